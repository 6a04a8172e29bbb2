/*
 * Judges a file by its leading bytes and not by its extension. Access, emptiness and signature are
 * checked in that order, and the first failure picks the message.
 */
#include "core/platform/image_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace kestrova {

namespace {
bool looksLikePicture(const QByteArray& head) {
    if (head.startsWith("\x89PNG\r\n\x1a\n")) return true;
    if (head.startsWith("\xff\xd8\xff")) return true;
    // In a RIFF file bytes 4 to 7 hold a size, so the format tag starts at 8 and ends at 11, which
    // needs 12 bytes.
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}
}  // namespace

std::optional<QString> imageFileProblem(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // isFile() turns folders away before an open is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return QCoreApplication::translate("kestrova::Errors", "无法读取文件「%1」，请确认文件存在且有读取权限。").arg(name);
    }
    // 16 bytes cover the longest signature test, which needs 12.
    const QByteArray head = file.read(16);
    if (head.isEmpty()) return QCoreApplication::translate("kestrova::Errors", "文件「%1」是空的，请重新选择图片。").arg(name);
    if (!looksLikePicture(head)) {
        return QCoreApplication::translate("kestrova::Errors", "文件「%1」不是可识别的图片，请选择 PNG、JPEG 或 WebP 图片。").arg(name);
    }
    return std::nullopt;
}

}  // namespace kestrova
