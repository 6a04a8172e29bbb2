#include "core/async/guarded.h"

#include "core/logging/app_logger.h"
#include "core/security/public_text_sanitizer.h"

namespace kestrova {

void reportUncaught(const std::exception_ptr& error) {
    AppLogger::instance().error(QStringLiteral("Uncaught error: ") + PublicTextSanitizer::sanitizeObject(error));
}

namespace {
QCoro::Task<> guard(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}
}  // namespace

void runDetached(QCoro::Task<> task) {
    // The guard's frame outlives its Task object and frees itself when done.
    [[maybe_unused]] auto running = guard(std::move(task));
}

}  // namespace kestrova
