/*
 * Checks that a manager with a disk cache asks the server only once for a picture loaded twice. A
 * loopback server counts hits on its own thread while a coroutine fetches the same address two
 * times. The server must be running before the first fetch and stopped before its thread is
 * joined.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <qcoro/qcoronetworkreply.h>

#include <atomic>
#include <thread>

#include "core/network/image_network_factory.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

QCoro::Task<QByteArray> fetch(QNetworkAccessManager* manager, QUrl url) {
    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    QByteArray body = reply->readAll();
    reply->deleteLater();
    co_return body;
}

// Pictures shown twice are fetched once: the second comes from the disk cache.
TEST(ImageCache, SecondLoadComesFromTheDiskCache) {
    std::atomic<int> hits{0};
    httplib::Server server;
    server.Get("/files/a.png", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        // Keeps the answer fresh for an hour, so the second load may be served from the cache
        // without asking the server again.
        res.set_header("Cache-Control", "public, max-age=3600");
        res.set_content("PNG-BYTES", "image/png");
    });
    // One request per connection, so no idle connection keeps a server thread waiting when the
    // server stops.
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread loop([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    QTemporaryDir cacheDir;
    ImageNetworkFactory factory(cacheDir.path());
    QObject owner;
    QNetworkAccessManager* manager = factory.create(&owner);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/files/a.png").arg(port));
    EXPECT_EQ(await(fetch(manager, url)), QByteArray("PNG-BYTES"));
    EXPECT_EQ(await(fetch(manager, url)), QByteArray("PNG-BYTES"));
    EXPECT_EQ(hits.load(), 1);
    // A second loading thread gets a cache folder of its own.
    EXPECT_NE(factory.create(&owner)->cache(), manager->cache());

    // listen_after_bind returns only once the server is stopped, so joining first would wait
    // forever.
    server.stop();
    loop.join();
}

}  // namespace
}  // namespace kestrova::testkit
