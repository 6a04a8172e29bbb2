/*
 * Offers open, folder and save dialogs as coroutines. Each method sets up its own dialog, hands it
 * to a shared helper that suspends until the dialog finishes, and turns the picked paths into its
 * result. The owning pointer sits in the method's coroutine frame, so the dialog outlives the
 * wait. A cancelled dialog comes back as an empty list or as nullopt.
 */
#include <QFileDialog>

#include <qcoro/qcorosignal.h>

#include <memory>

#include "core/platform/file_dialogs.h"

namespace kestrova {

namespace {
// The coroutine may resume inside the dialog's own finished signal, where a direct delete would
// destroy an object still emitting; deleteLater leaves that to the event loop.
struct DialogDeleter {
    void operator()(QFileDialog* dialog) const { dialog->deleteLater(); }
};
using DialogPtr = std::unique_ptr<QFileDialog, DialogDeleter>;

DialogPtr makeDialog(const QString& title) {
    DialogPtr dialog(new QFileDialog(nullptr, title));
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

// Shows the dialog without a nested event loop and answers the chosen files.
QCoro::Task<QStringList> choose(QFileDialog* dialog) {
    // Set up before open(), so a dialog that closes early is still noticed.
    auto finished = qCoro(dialog, &QFileDialog::finished);
    dialog->open();
    const int result = co_await std::move(finished);
    if (result != QDialog::Accepted) co_return QStringList{};
    co_return dialog->selectedFiles();
}
}  // namespace

QCoro::Task<QStringList> QtFileDialogs::openImages(QString title, bool multiple) {
    auto dialog = makeDialog(title);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(QCoreApplication::translate("kestrova::QtFileDialogs", "图片 (*.png *.jpg *.jpeg *.webp)"));
    co_return co_await choose(dialog.get());
}

QCoro::Task<std::optional<QString>> QtFileDialogs::chooseFolder(QString title) {
    auto dialog = makeDialog(title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    const auto files = co_await choose(dialog.get());
    if (files.isEmpty()) co_return std::nullopt;
    co_return files.first();
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString title, QString suggestedName,
                                                            QStringList extensions) {
    auto dialog = makeDialog(title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(suggestedName);
    QStringList patterns;
    // "png" and "jpg" give the filter "(*.png *.jpg)"; without extensions no filter is set.
    for (const auto& ext : extensions) patterns << QStringLiteral("*.") + ext;
    if (!patterns.isEmpty()) dialog->setNameFilter(QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
    // Added when the user types no extension: "cat" becomes "cat.png".
    if (!extensions.isEmpty()) dialog->setDefaultSuffix(extensions.first());
    const auto files = co_await choose(dialog.get());
    if (files.isEmpty()) co_return std::nullopt;
    co_return files.first();
}

}  // namespace kestrova
