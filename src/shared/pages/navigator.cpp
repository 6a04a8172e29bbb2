/*
 * Passes requested locations to one handler shared by the whole process. The handler lives outside
 * the Navigator object, so it can be set before any QML engine asks for the singleton.
 */
#include "shared/pages/navigator.h"

#include <QQmlEngine>
#include <QUrl>

#include "shared/pages/page_registry.h"

namespace kestrova {

namespace {
Navigator::Handler& currentHandler() {
    static Navigator::Handler handler;
    return handler;
}
}  // namespace

void Navigator::go(const QString& location) {
    // An empty std::function tests false, which makes the request a no-op instead of an exception.
    if (const auto& handler = currentHandler()) handler(location);
}

void Navigator::go(const QString& path, const QVariantMap& values) { go(locationOf(path, values)); }

QString Navigator::locationOf(const QString& path, const QVariantMap& values) {
    RouteLocation next = RouteLocation::parse(path);
    // Encoding comes first so that a value cannot split the query: "/jobs" with id "a&b" becomes
    // "/jobs?id=a%26b". A query already in `path` stays in front of the added items.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        next.query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                                QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
    }
    return next.toString();
}

void Navigator::setHandler(Handler handler) { currentHandler() = std::move(handler); }

Navigator* Navigator::instance() {
    static Navigator* navigator = new Navigator;
    return navigator;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*) {
    // One for every engine; no engine may delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

}  // namespace kestrova
