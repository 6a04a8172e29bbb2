#pragma once
#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace kestrova {

// A failure the program raises itself with a message meant for people.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    [[nodiscard]] const QString& message() const noexcept { return m_message; }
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
