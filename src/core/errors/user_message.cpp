/*
 * Turns a caught exception into sanitised text for display, or into the caller's own wording when
 * it is not an ApiException.
 */
#include "core/errors/user_message.h"

#include <QCoreApplication>

#include "core/errors/app_error.h"
#include "core/security/public_text_sanitizer.h"

namespace kestrova {

QString userMessage(const std::exception_ptr& error) {
    const QString text = PublicTextSanitizer::sanitize(errorText(error).trimmed());
    // Tested after sanitising, so a text that is empty once scrubbed also gets the general
    // sentence.
    return text.isEmpty() ? QCoreApplication::translate("kestrova::Errors", "请求失败，请稍后重试。") : text;
}

QString userMessage(const std::exception_ptr& error, const QString& otherwise) {
    // std::rethrow_exception() must not be given a null pointer.
    if (!error) return otherwise;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException&) {
        return userMessage(error);
    } catch (...) {
        return otherwise;
    }
}

}  // namespace kestrova
