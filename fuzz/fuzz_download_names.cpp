// Download naming: whatever name the service sends, the file name stays inside its folder.
#include <QSet>

#include "data/domain/download_names.h"
#include "fuzz_support.h"

// Splits the input at its first line break into a name and an extension, then traps when a file
// name built from them is empty, a dot entry, or holds a separator or NUL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const auto cut = text.indexOf(QLatin1Char('\n'));
    const QString name = text.left(cut < 0 ? text.size() : cut);
    // Without a line break the whole input is the name and the extension is png.
    const QString ext = cut < 0 ? QStringLiteral("png") : text.mid(cut + 1);
    (void)fileExtension(name);
    QSet<QString> used;
    for (int i = 0; i < 3; ++i) {
        const QString file = uniqueDownloadFileName(downloadFileName(name, ext), used);
        if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) ||
            file == QLatin1String(".") || file == QLatin1String("..") || file.contains(QChar(0))) {
            __builtin_trap();
        }
    }
    return 0;
}
