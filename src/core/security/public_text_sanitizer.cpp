/*
 * Scrubs text by running three ordered lists of patterns over it: assignments with their values,
 * then bare key names and key-like strings, then vendor names. The lists are built on first use
 * and shared by later calls. Exceptions are first turned into text by the two functions at the
 * end, one for people and one for the log, and the scrubber uses the log form.
 */
#include "core/security/public_text_sanitizer.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <vector>

#include "core/errors/app_error.h"

namespace kestrova {

namespace {

// ECMAScript's \s is wider than PCRE's ASCII one; spell it out so a value stops at the same places.
#define KS_WS "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"
// Matches a separator and its value, which ends at a comma, semicolon, quote or whitespace: after
// "model" in "model: abc, x" it takes ": abc".
#define KS_VALUE "\\s*[:=]\\s*[\"']?[^,\"';\\s]+[\"']?"

QString ecmaPattern(const char* pattern) {
    QString text = QString::fromLatin1(pattern);
    // Inside a character class the whitespace class must lose its brackets.
    const QString ws = QStringLiteral(KS_WS);
    const QString wsInner = ws.mid(1, ws.size() - 2);
    // Must run before the general replacement below, which would otherwise put a bracketed class
    // inside this one and change what it matches.
    text.replace(QStringLiteral("[^,\"';\\s]"), QStringLiteral("[^,\"';") + wsInner + QStringLiteral("]"));
    text.replace(QStringLiteral("\\s"), ws);
    return text;
}

QRegularExpression make(const QString& pattern) {
    QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    re.optimize();
    return re;
}

const std::vector<QRegularExpression>& fieldAssignments() {
    static const std::vector<QRegularExpression> list{
        make(ecmaPattern("\\bprovider\\b" KS_VALUE)),
        make(ecmaPattern("\\bmodel\\b" KS_VALUE)),
        make(ecmaPattern("\\bapi[_ -]?key\\b" KS_VALUE)),
        make(ecmaPattern("\\bauthorization\\b\\s*[:=]\\s*[\"']?bearer\\s+[A-Za-z0-9._\\-]+[\"']?")),
    };
    return list;
}

const std::vector<QRegularExpression>& apiKeyPatterns() {
    static const std::vector<QRegularExpression> list{
        make(QStringLiteral("\\bapi[_ -]?key\\b")),
        make(QStringLiteral("\\bsk-[A-Za-z0-9]{8,}\\b")),
    };
    return list;
}

const std::vector<QRegularExpression>& sensitiveTerms() {
    static const std::vector<QRegularExpression> list = [] {
        std::vector<QRegularExpression> terms;
        // The terms are applied in this order, so a longer name stands before the shorter one it
        // begins with; the other way round, the tail of the longer name would be left in the text.
        for (const char* term : {"火山引擎", "火山", "方舟", "豆包", "seedream", "doubao", "volcengine", "openai",
                                 "deepseek"}) {
            terms.push_back(make(QRegularExpression::escape(QString::fromUtf8(term))));
        }
        return terms;
    }();
    return list;
}

// Copies the text between matches and puts a fixed label in place of each match, so name and value
// go together: "Model: abc, x" becomes "engine=[INTERNAL], x".
QString replaceAssignments(const QRegularExpression& re, const QString& text) {
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        const QString lowered = match.captured().toLower();
        if (lowered.contains(QLatin1String("provider")) || lowered.contains(QLatin1String("model"))) {
            out += QStringLiteral("engine=[INTERNAL]");
        } else {
            out += QStringLiteral("credential=[REDACTED]");
        }
        last = match.capturedEnd();
    }
    // No pattern matches an empty string, so a zero here means there was no match at all.
    if (last == 0) return text;
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace

QString PublicTextSanitizer::sanitize(const QString& text) {
    if (text.isEmpty()) return text;
    QString out = text;
    // Assignments go first. If the bare key names were replaced before them, "api_key=abc" would
    // become "[REDACTED]=abc" and keep its value. Vendor names go last because their replacement
    // contains a space, where a value ends, so part of it would be left behind an assignment's
    // label.
    for (const auto& re : fieldAssignments()) out = replaceAssignments(re, out);
    for (const auto& re : apiKeyPatterns()) out.replace(re, QStringLiteral("[REDACTED]"));
    // The program's own engine name, a name in every language: it stands where the service's text
    // (always shown as sent) named a vendor, and the log stays the same whatever the language.
    const QString engine = QStringLiteral("Kestrova 自研算法引擎");
    for (const auto& re : sensitiveTerms()) out.replace(re, engine);
    return out;
}

QString PublicTextSanitizer::sanitizeObject(const std::exception& error) {
    return sanitize(QString::fromUtf8(error.what()));
}

QString PublicTextSanitizer::sanitizeObject(const std::exception_ptr& error) { return sanitize(errorLogText(error)); }

namespace {
// The macro only marks the text for translation; errorText looks it up under the same context, and
// errorLogText uses it as it stands.
const char* const kUnknownError = QT_TRANSLATE_NOOP("kestrova::Errors", "未知错误");
}  // namespace

QString errorText(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so no error gives an empty text.
    if (!error) return {};
    try {
        // Rethrowing is how the type held by the pointer is found. Handlers are tried in order, so
        // the one for AppError, with its message for people, stands before the general one.
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("kestrova::Errors", kUnknownError);
    }
}

QString errorLogText(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString::fromUtf8(kUnknownError);
    }
}

}  // namespace kestrova
