#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrova {

// Stops a running download from wherever the user asked (a page's cancel button). One handle can
// serve several downloads; once cancelled it stays so.
class CancelHandle : public QObject {
    Q_OBJECT
public:
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Settings of one download to a file.
struct DownloadOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    // No byte for this long ends the download.
    std::chrono::milliseconds receiveTimeout{30'000};
    // Largest file accepted; 0: no limit.
    qint64 maxBytes = 0;
    // An existing target: false fails the download, true writes "name-1.ext", "name-2.ext" …
    bool numberIfTaken = false;
    // Lower-case hex SHA-256 the file must have; empty: not checked.
    QByteArray expectedSha256;
    // Bytes received so far and the announced size (-1 when unknown); called as bytes arrive.
    std::function<void(qint64 received, qint64 total)> onProgress;
    std::shared_ptr<CancelHandle> cancel;
};

enum class DownloadStatus {
    completed,
    failed,
    cancelled,
    timedOut,
    targetExists,
    writeFailed,
    tooLarge,
    checksumMismatch
};

// How a download ended. Anything but `completed` leaves no file behind.
struct DownloadResult {
    DownloadStatus status = DownloadStatus::failed;
    QString filePath;  // the file written, once completed
    qint64 bytes = 0;
    QByteArray sha256;  // lower-case hex of the bytes written, once completed
    int httpStatus = 0;
    QString message;  // for people; empty once completed
    [[nodiscard]] bool ok() const { return status == DownloadStatus::completed; }
};

// The text shown for a download that ended with `status`.
[[nodiscard]] QString downloadMessage(DownloadStatus status);

// Streams the answer to `request` into a new file at `targetPath` as it arrives, hashing it on
// the way, so memory stays flat whatever the size. Never writes over an existing file. `manager`
// must outlive the download.
QCoro::Task<DownloadResult> streamToFile(QNetworkAccessManager* manager, QNetworkRequest request,
                                         QString targetPath, DownloadOptions options);

}  // namespace kestrova
