#pragma once
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace kestrova {

// Native file dialogs, modal to the main window. Each answers nothing when cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QCoro::Task<QStringList> openImages(QString title, bool multiple) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;
    // `extensions` without dots, e.g. {"png", "jpg"}.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                         QStringList extensions) = 0;
};

class QtFileDialogs final : public FileDialogs {
public:
    QCoro::Task<QStringList> openImages(QString title, bool multiple) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QStringList extensions) override;
};

}  // namespace kestrova
