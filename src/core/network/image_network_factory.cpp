/*
 * Builds network managers that each own a disk cache in a numbered folder under one root, which
 * the constructor settles.
 */
#include "core/network/image_network_factory.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace kestrova {

ImageNetworkFactory::ImageNetworkFactory(QString cacheRoot) : m_cacheRoot(std::move(cacheRoot)) {
    if (m_cacheRoot.isEmpty()) {
        m_cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    }
}

QNetworkAccessManager* ImageNetworkFactory::create(QObject* parent) {
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new QNetworkDiskCache(manager);
    // fetch_add returns the count before adding, so the first manager gets folder 0 and the next
    // 1, even when threads ask at once.
    cache->setCacheDirectory(QDir(m_cacheRoot).filePath(QString::number(m_created.fetch_add(1))));
    cache->setMaximumCacheSize(kCacheBytes);
    manager->setCache(cache);
    return manager;
}

}  // namespace kestrova
