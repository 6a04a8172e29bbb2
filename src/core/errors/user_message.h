#pragma once
#include <QString>

#include <exception>

namespace kestrova {

// The one text a person sees for a failure: the message of an ApiException or of an error the
// program raised itself, else the error's own text; always scrubbed of secrets and vendor names.
[[nodiscard]] QString userMessage(const std::exception_ptr& error);

// The same for a page that words only the service's own refusals: the message of an ApiException,
// and `otherwise` for every other failure.
[[nodiscard]] QString userMessage(const std::exception_ptr& error, const QString& otherwise);

}  // namespace kestrova
