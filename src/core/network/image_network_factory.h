#pragma once
#include <QQmlNetworkAccessManagerFactory>
#include <QString>

#include <atomic>

namespace kestrova {

// Network access for images shown from addresses: every manager the QML engine asks for keeps a disk
// cache, so polls and page changes do not fetch the same picture again.
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    // `cacheRoot` empty: the user's cache folder.
    explicit ImageNetworkFactory(QString cacheRoot = {});
    QNetworkAccessManager* create(QObject* parent) override;

    static constexpr qint64 kCacheBytes = 256LL * 1024 * 1024;

private:
    QString m_cacheRoot;
    // The engine creates one manager per loading thread; each gets a folder of its own, since a
    // disk cache is not shared safely between threads.
    std::atomic<int> m_created{0};
};

}  // namespace kestrova
