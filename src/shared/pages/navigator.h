#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace kestrova {

// Where pages ask to go elsewhere. The application's router answers; pages never see it.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using Handler = std::function<void(const QString& location)>;

    // Goes to a location (a path with its query, already encoded).
    Q_INVOKABLE void go(const QString& location);
    // Goes to `path` with `values` as its query, each encoded.
    Q_INVOKABLE void go(const QString& path, const QVariantMap& values);

    // The path with its query; an id holding "&", "%" or "=" comes back as it was.
    [[nodiscard]] static QString locationOf(const QString& path, const QVariantMap& values);

    // Set by the router for its lifetime; without one, going anywhere does nothing.
    static void setHandler(Handler handler);

    static Navigator* instance();
    static Navigator* create(QQmlEngine*, QJSEngine*);

private:
    using QObject::QObject;
};

}  // namespace kestrova
