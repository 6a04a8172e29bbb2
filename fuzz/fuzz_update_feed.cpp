// The update feed entry, the usable-entry rule, its signed text and version order.
#include "features/update/domain/client_update.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    fuzz::readJson(data, size, [](const Json& json) {
        const ClientUpdate update = ClientUpdate::fromJson(json);
        (void)isUsable(update);
        (void)update.signedText();
        (void)verifyEd25519(update.signedText(), update.signature, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
        (void)compareVersions(update.version, update.minimumSupportedVersion.value_or(QString()));
    });
    // Two versions as plain text, split at the first line break: the order is antisymmetric.
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const auto cut = text.indexOf(QLatin1Char('\n'));
    const QString a = text.left(cut < 0 ? text.size() : cut);
    const QString b = cut < 0 ? QString() : text.mid(cut + 1);
    const int ab = compareVersions(a, b);
    const int ba = compareVersions(b, a);
    if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0)) __builtin_trap();
    if (compareVersions(a, a) != 0) __builtin_trap();
    return 0;
}
