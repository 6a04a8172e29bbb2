// The Windows notifier: the tray icon's message. Windows has no notification ids, so the last
// message shown is the one a click answers.
#include "core/platform/desktop_notifier.h"

#ifdef Q_OS_WIN
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

namespace kestrova {

namespace {
class TrayNotifier final : public DesktopNotifier {
public:
    TrayNotifier() {
        m_icon.setIcon(QGuiApplication::windowIcon());
        m_icon.setToolTip(QStringLiteral("Kestrova Studio"));
        connect(&m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
            if (m_shown) Q_EMIT clicked(m_lastKey);
        });
    }

    void show(const DesktopNotice& notice) override {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
        if (!m_icon.isVisible()) m_icon.show();
        m_icon.showMessage(notice.title, notice.body, QSystemTrayIcon::Information);
        m_lastKey = notice.key;
        m_shown = true;
    }

private:
    QSystemTrayIcon m_icon;
    QString m_lastKey;
    bool m_shown = false;
};
}  // namespace

std::shared_ptr<DesktopNotifier> makeSystemDesktopNotifier() { return std::make_shared<TrayNotifier>(); }

}  // namespace kestrova
#endif
