/*
 * Puts the process id, detached start and exit behind an interface, so a caller can be handed
 * another implementation; the system one forwards to Qt.
 */
#pragma once
#include <QString>
#include <QStringList>

namespace kestrova {

// Starting other programs and ending this one.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    [[nodiscard]] virtual qint64 currentProcessId() const = 0;
    // False when the program could not be started.
    [[nodiscard]] virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    virtual void exit(int code) = 0;
};

class SystemProcessLauncher final : public ProcessLauncher {
public:
    [[nodiscard]] qint64 currentProcessId() const override;
    [[nodiscard]] bool startDetached(const QString& program, const QStringList& arguments) override;
    void exit(int code) override;
};

}  // namespace kestrova
