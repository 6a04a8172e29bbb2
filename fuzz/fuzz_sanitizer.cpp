// The scrubber every outside text passes before it is shown or logged: it must settle in one pass.
#include "core/security/public_text_sanitizer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestrova::PublicTextSanitizer;
    const QString once = PublicTextSanitizer::sanitize(QString::fromUtf8(kestrova::fuzz::bytes(data, size)));
    if (PublicTextSanitizer::sanitize(once) != once) __builtin_trap();
    return 0;
}
