#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <concepts>
#include <exception>
#include <optional>

namespace kestrova {

// A text the program makes for people where no object is at hand, in both of its forms: `shown`
// in the language spoken, `source` the Chinese the log keeps whatever the language. The source is
// marked where it is written: ProgramText(QT_TRANSLATE_NOOP("kestrova::Errors", "…")).
struct ProgramText {
    QString source;
    QString shown;

    ProgramText(const char* context, const char* text)
        : source(QString::fromUtf8(text)), shown(QCoreApplication::translate(context, text)) {}
    // A value in the sentence: text from elsewhere goes into both forms as it is, a ProgramText
    // (a kind of value, say) in its own form.
    template <class... Values>
    [[nodiscard]] ProgramText arg(const Values&... values) const {
        return ProgramText(source.arg(sourceForm(values)...), shown.arg(shownForm(values)...));
    }

private:
    ProgramText(QString s, QString t) : source(std::move(s)), shown(std::move(t)) {}
    static QString sourceForm(const ProgramText& value) { return value.source; }
    static QString shownForm(const ProgramText& value) { return value.shown; }
    static QString sourceForm(const QString& value) { return value; }
    static QString shownForm(const QString& value) { return value; }
    template <std::integral N>
    static QString sourceForm(N value) { return QString::number(value); }
    template <std::integral N>
    static QString shownForm(N value) { return QString::number(value); }
};

// A failure's text, marked in the context every failure shares:
// errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "…")).
[[nodiscard]] inline ProgramText errorMessage(const char* text) { return ProgramText("kestrova::Errors", text); }

// A failure the program raises itself with a message meant for people.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    // Shown translated; what() keeps the source, which is what the log writes.
    explicit AppError(const ProgramText& text) : m_message(text.shown), m_utf8(text.source.toUtf8()) {}
    // For people, in the language spoken.
    [[nodiscard]] const QString& message() const noexcept { return m_message; }
    // For the log: the Chinese source of a ProgramText, else the message.
    [[nodiscard]] const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Raised when a feature has no implementation, e.g. a root provider read without an override.
class UnimplementedError : public AppError {
public:
    using AppError::AppError;
};

// A stored record that cannot be read back.
class DecodingError : public AppError {
public:
    using AppError::AppError;
};

// The error type of the whole program: a scrubbed, user-facing message and an optional code.
class ApiException : public AppError {
public:
    explicit ApiException(QString message, std::optional<QString> code = std::nullopt)
        : AppError(std::move(message)), m_code(std::move(code)) {}
    explicit ApiException(const ProgramText& text, std::optional<QString> code = std::nullopt)
        : AppError(text), m_code(std::move(code)) {}
    [[nodiscard]] const std::optional<QString>& code() const noexcept { return m_code; }
    // The HTTP status the service answered with; 0 when the failure had none.
    [[nodiscard]] int httpStatus() const noexcept { return m_httpStatus; }
    ApiException& withHttpStatus(int status) noexcept {
        m_httpStatus = status;
        return *this;
    }

private:
    std::optional<QString> m_code;
    int m_httpStatus = 0;
};

}  // namespace kestrova
