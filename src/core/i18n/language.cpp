/*
 * Resolves a choice to Chinese or English and moves the process there: the default locale first,
 * then the translator, then changed(). m_english records what is spoken, and m_translator owns the
 * installed translator while it is true. A call that resolves to the language already spoken
 * updates just the choice and the locale.
 */
#include "core/i18n/language.h"

#include <QCoreApplication>
#include <QTranslator>

#include "core/logging/app_logger.h"
#include "core/logging/startup_trace.h"

namespace kestrova {

namespace {
const QString kTranslation = QStringLiteral(":/i18n/kestrova_en.qm");
}  // namespace

Language& Language::instance() {
    static Language language;
    return language;
}

Language::Language() = default;
Language::~Language() = default;

Language::Choice Language::fromKey(const QString& key) {
    if (key == QLatin1String("system")) return Choice::system;
    if (key == QLatin1String("en")) return Choice::english;
    return Choice::chinese;
}

QString Language::key(Choice choice) {
    switch (choice) {
    case Choice::system:
        return QStringLiteral("system");
    case Choice::english:
        return QStringLiteral("en");
    case Choice::chinese:
        break;
    }
    return QStringLiteral("zh_CN");
}

bool Language::systemPrefersEnglish(const QLocale& system) {
    // The list is in order of preference and its first entry decides: en-US before zh-CN gives
    // English, and so does fr-FR.
    const QStringList languages = system.uiLanguages();
    const QString first = languages.isEmpty() ? system.name() : languages.first();
    return !first.startsWith(QLatin1String("zh"));
}

void Language::apply(Choice choice) {
    m_choice = choice;
    const QLocale system = QLocale::system();
    const bool english = choice == Choice::english || (choice == Choice::system && systemPrefersEnglish(system));
    // The system's own locale where it speaks the language chosen (its date order, its separators).
    const bool systemSpeaksIt = system.language() == (english ? QLocale::English : QLocale::Chinese);
    // With English chosen, a British system keeps its own locale and a French one gets en_US. This
    // comes before the early return because a first call for Chinese finds m_english already false
    // and still needs its locale set.
    QLocale::setDefault(systemSpeaksIt ? system
                        : english      ? QLocale(QLocale::English, QLocale::UnitedStates)
                                       : QLocale(QLocale::Chinese, QLocale::China));
    if (english == m_english) return;
    if (english) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(kTranslation)) {
            // Only a broken build lacks it; the program goes on in Chinese.
            AppLogger::instance().error(QStringLiteral("The English translation is missing from the program."));
            // m_english stays false, so a later call for English tries the load again.
            return;
        }
        // The application keeps a plain pointer and takes no ownership, so the translator has to
        // move into the member to outlive this block.
        QCoreApplication::installTranslator(translator.get());
        startup_trace::mark("translator installed");
        m_translator = std::move(translator);
    } else {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // Set before the signal, so that a listener asking english() gets the new answer.
    m_english = english;
    Q_EMIT changed();
}

}  // namespace kestrova
