#pragma once
// Small files on disk for the upload tests: real PNG pictures, and files of given bytes that only
// look like pictures by their names.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova::testkit {

// A PNG of one colour at `path`; false when it could not be written. The colour makes the bytes
// differ, so two pictures are two uploads.
[[nodiscard]] inline bool writePicture(const QString& path, QSize size, const QColor& color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

// The same picture as `name` in `folder`; a failed write fails the test that asked for it.
inline QString pictureIn(const QTemporaryDir& folder, const QString& name, QSize size, const QColor& color) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(writePicture(path, size, color)) << path.toStdString();
    return path;
}

// A new file of exactly these bytes; false when it already exists or could not be written.
[[nodiscard]] inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size();
}

}  // namespace kestrova::testkit
