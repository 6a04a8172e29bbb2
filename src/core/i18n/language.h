#pragma once
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace kestrova {

// The language the program speaks. Its texts are written in Simplified Chinese; English comes
// from the translation compiled into the program. Process-wide, like the translator it installs
// and the default locale it sets. Views follow through their engine's retranslate(); objects
// that make texts in C++ listen to changed() and publish them again.
class Language : public QObject {
    Q_OBJECT

public:
    enum class Choice { system, chinese, english };

    static Language& instance();

    // Speaks `choice` from now on: installs or removes the translation, sets the default locale
    // (numbers and dates follow it) and emits changed() when the language spoken moved.
    void apply(Choice choice);
    [[nodiscard]] Choice choice() const { return m_choice; }
    // What is spoken now: the choice, with the system's resolved.
    [[nodiscard]] bool english() const { return m_english; }

    // The choice as the preferences keep it ("system", "zh_CN", "en"); an unknown or missing
    // value reads as Chinese, the language the program has always spoken.
    [[nodiscard]] static Choice fromKey(const QString& key);
    [[nodiscard]] static QString key(Choice choice);
    // The system's language resolved: Chinese when its first interface language is, else English.
    [[nodiscard]] static bool systemPrefersEnglish(const QLocale& system);

Q_SIGNALS:
    void changed();

private:
    Language();
    ~Language() override;

    Choice m_choice = Choice::chinese;
    bool m_english = false;
    std::unique_ptr<QTranslator> m_translator;
};

}  // namespace kestrova
