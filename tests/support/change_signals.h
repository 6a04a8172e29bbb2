#pragma once
// Which change signals of an object fired while a test drove it.
#include <QMetaMethod>
#include <QObject>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/local_service.h"

namespace kestrova::testkit {

// Spies on every signal of the object whose name ends in "Changed", its base classes' included.
class ChangeSignals {
public:
    explicit ChangeSignals(const QObject* object) {
        const QMetaObject* meta = object->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal || !method.name().endsWith("Changed")) continue;
            m_spies.emplace_back(method.name().toStdString(), std::make_unique<QSignalSpy>(object, method));
        }
    }

    // The names of the signals that fired since the start or the last clear().
    [[nodiscard]] std::set<std::string> fired() const {
        std::set<std::string> names;
        for (const auto& [name, spy] : m_spies) {
            if (!spy->isEmpty()) names.insert(name);
        }
        return names;
    }
    // How often one signal fired.
    [[nodiscard]] qsizetype count(const std::string& name) const {
        for (const auto& [known, spy] : m_spies) {
            if (known == name) return spy->count();
        }
        return -1;
    }
    void clear() {
        for (auto& entry : m_spies) entry.second->clear();
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<QSignalSpy>>> m_spies;
};

// One row of a table of change signals: what comes before, the action, and the signals it fires.
template <class Fixture>
struct SignalCase {
    const char* name;
    std::function<void(Fixture&)> arrange;
    std::function<void(Fixture&)> act;
    std::set<std::string> fired;
    // The stand-in's answers, where the row needs its own.
    std::function<void(local::Options&)> service = {};
};
template <class Fixture>
void PrintTo(const SignalCase<Fixture>& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace kestrova::testkit
