/*
 * Answers questions about the host, opens addresses and local paths on the desktop, and starts or
 * ends processes, all through Qt. Web addresses, folders and files each pass their own check
 * before reaching QDesktopServices, so a local path given to open() is refused.
 */
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include "core/platform/host_info.h"
#include "core/platform/process_launcher.h"
#include "core/platform/url_opener.h"

namespace kestrova {

QString SystemHostInfo::hostName() const { return QSysInfo::machineHostName(); }

QString SystemHostInfo::osVersion() const { return QSysInfo::prettyProductName(); }

QString SystemHostInfo::platformName() const {
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    // On Linux this is the distribution's id, such as "ubuntu", not "linux".
    return QSysInfo::productType();
#endif
}

bool isWebAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

bool DesktopUrlOpener::open(const QUrl& url) {
    if (!isWebAddress(url)) return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::openFolder(const QString& path) {
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir()) return false;
    // Made absolute first, since a relative path would not give a usable file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder.absoluteFilePath()));
}

bool DesktopUrlOpener::openFile(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

qint64 SystemProcessLauncher::currentProcessId() const { return QCoreApplication::applicationPid(); }

bool SystemProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

// Only asks the event loop to end: the call returns, and code after it still runs.
void SystemProcessLauncher::exit(int code) { QCoreApplication::exit(code); }

}  // namespace kestrova
