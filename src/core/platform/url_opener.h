#pragma once
#include <QString>
#include <QUrl>

namespace kestrova {

// Shows an address in the system browser, and local files and folders in the system's programs.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was refused or could not be opened. Only http and https are opened.
    [[nodiscard]] virtual bool open(const QUrl& url) = 0;
    // Shows an existing local folder in the file manager; false for anything else.
    [[nodiscard]] virtual bool openFolder(const QString& path) {
        Q_UNUSED(path)
        return false;
    }
    // Opens an existing local file with the system's program for its type; false for anything else.
    [[nodiscard]] virtual bool openFile(const QString& path) {
        Q_UNUSED(path)
        return false;
    }
};

class DesktopUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool open(const QUrl& url) override;
    [[nodiscard]] bool openFolder(const QString& path) override;
    [[nodiscard]] bool openFile(const QString& path) override;
};

// Only web addresses may reach the system browser.
[[nodiscard]] bool isWebAddress(const QUrl& url);

}  // namespace kestrova
