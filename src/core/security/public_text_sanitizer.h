#pragma once
#include <QString>

#include <exception>

namespace kestrova {

// Scrubs engine vendors, model names, keys and authorization values out of every text that a
// user or the log can see. Stateless.
class PublicTextSanitizer {
public:
    [[nodiscard]] static QString sanitize(const QString& text);
    // The value's text form, scrubbed; a failure in its log form (errorLogText).
    [[nodiscard]] static QString sanitizeObject(const QString& textForm) { return sanitize(textForm); }
    [[nodiscard]] static QString sanitizeObject(const std::exception& error);
    [[nodiscard]] static QString sanitizeObject(const std::exception_ptr& error);
};

// Text form of any failure for people: the message of an exception that carries one, else a
// generic text, in the language spoken.
[[nodiscard]] QString errorText(const std::exception_ptr& error);
// The same for the log: the program's own messages in their Chinese source, whatever the language.
[[nodiscard]] QString errorLogText(const std::exception_ptr& error);

}  // namespace kestrova
