#pragma once
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace kestrova {

// Holds one busy flag of `owner` for the rest of the enclosing scope, in a coroutine too: set when
// made, cleared when the scope ends however it ends (a failure on its way to PageState::run()
// included), unless the owner has gone meanwhile. For a flag that covers only part of an action;
// one that covers all of it is the busy setter of PageState::run().
class BusyHold {
public:
    BusyHold(QObject* owner, std::function<void(bool)> set) : m_owner(owner), m_set(std::move(set)) { m_set(true); }
    ~BusyHold() {
        if (m_owner) m_set(false);
    }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    QPointer<QObject> m_owner;
    std::function<void(bool)> m_set;
};

}  // namespace kestrova
