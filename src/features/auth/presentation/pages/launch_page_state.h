#pragma once
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "features/auth/application/auth_controller.h"
#include "shared/models/property_changes.h"
#include "shared/pages/page_state.h"

namespace kestrova {

class UrlOpener;

// Everything the sign-in screen shows and does; the view only lays it out.
class LaunchPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(kestrova::AccountController* account READ account CONSTANT)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(Panel panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QString panelName READ panelName NOTIFY panelChanged)
    Q_PROPERTY(QString panelUrl READ panelUrl NOTIFY panelChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString sendButtonText READ sendButtonText NOTIFY sendButtonTextChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY sendEnabledChanged)
    Q_PROPERTY(Banner banner READ banner NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerName READ bannerName NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerTextChanged)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY submitEnabledChanged)
    Q_PROPERTY(QString serviceErrorText READ serviceErrorText NOTIFY serviceErrorTextChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool consentGiven READ consentGiven NOTIFY consentGivenChanged)

public:
    enum class Panel { LOADING, SERVICE_ERROR, FORM };
    Q_ENUM(Panel)
    enum class Banner { NONE, FAILURE, CODE_SENT };
    Q_ENUM(Banner)

    LaunchPageState(std::shared_ptr<AccountController> controller, std::shared_ptr<UrlOpener> urlOpener,
                    QUrl privacyPolicyUrl, QObject* parent = nullptr);

    static constexpr int kPhoneLength = 11;
    static constexpr int kCodeLength = 8;

    [[nodiscard]] AccountController* account() const { return m_controller.get(); }
    [[nodiscard]] QString phone() const { return m_phone; }
    // Keeps digits only, at most 11.
    void setPhone(const QString& text);
    [[nodiscard]] QString code() const { return m_code; }
    // Keeps digits only, at most 8.
    void setCode(const QString& text);

    [[nodiscard]] Panel panel() const;
    [[nodiscard]] QString panelName() const;
    // The view of the panel shown.
    [[nodiscard]] QString panelUrl() const;
    [[nodiscard]] QStringList firstViews() const override { return {panelUrl()}; }
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString bannerName() const;
    [[nodiscard]] QString sendButtonText() const;
    [[nodiscard]] bool sendEnabled() const;
    [[nodiscard]] Banner banner() const;
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] bool submitEnabled() const;
    [[nodiscard]] QString serviceErrorText() const;
    // While the encrypted store waits on a desktop prompt, that is what the user waits for.
    [[nodiscard]] QString statusText() const {
        return m_controller->keyringWaiting() ? m_controller->keyringNotice() : m_controller->statusText();
    }
    [[nodiscard]] bool consentGiven() const { return m_controller->privacyPolicyAccepted(); }

    Q_INVOKABLE void sendCode();
    // Signs in when the consent is given; does nothing otherwise.
    Q_INVOKABLE void verify();
    Q_INVOKABLE void setConsent(bool accepted);
    Q_INVOKABLE void toggleConsent();
    // Opens the privacy policy in the system browser; false when it could not.
    Q_INVOKABLE bool openPrivacyPolicy();
    Q_INVOKABLE void retryConnection();
    // What the once-a-second tick does: refill the phone field, move the countdown on.
    void tick();

Q_SIGNALS:
    void phoneChanged();
    void codeChanged();
    // panel, its name and its view.
    void panelChanged();
    void busyChanged();
    void sendButtonTextChanged();
    void sendEnabledChanged();
    // banner and its name.
    void bannerChanged();
    void bannerTextChanged();
    void submitEnabledChanged();
    void serviceErrorTextChanged();
    void statusTextChanged();
    void consentGivenChanged();

private:
    void restorePendingPhone();
    // Follows the controller: emits the signal of each property whose value it moved.
    void refresh();

    std::shared_ptr<AccountController> m_controller;
    std::shared_ptr<UrlOpener> m_urlOpener;
    QUrl m_privacyPolicyUrl;
    QString m_phone;
    QString m_code;
    QTimer m_ticker;
    PropertyChanges m_changes;
};

}  // namespace kestrova
