#pragma once
#include <QString>
#include <QStringList>

namespace kestrova {

class ProcessLauncher;

// How the downloaded installer takes over: a small script that waits for this process to end, runs
// the installer silently and starts the program again. Windows uses PowerShell, elsewhere POSIX sh.
enum class HandOverKind { powershell, posixShell };

[[nodiscard]] HandOverKind nativeHandOverKind();

// The installer's file name inside its download folder.
[[nodiscard]] QString installerFileName(HandOverKind kind);

// The switches every installer is run with.
[[nodiscard]] QStringList silentInstallSwitches();

// The script's text.
[[nodiscard]] QByteArray handOverScript(HandOverKind kind);

struct HandOverCommand {
    QString scriptPath;
    QString program;
    QStringList arguments;
};

// The script's path beside the installer and the argument vector that starts it.
[[nodiscard]] HandOverCommand handOverCommand(HandOverKind kind, const QString& installerPath,
                                              const QString& applicationPath, qint64 processId);

// Writes the script beside the installer (replacing one of that name) and starts it detached.
// Throws std::runtime_error when the script cannot be written or started.
void launchInstaller(ProcessLauncher& launcher, HandOverKind kind, const QString& installerPath,
                     const QString& applicationPath, qint64 processId);

}  // namespace kestrova
