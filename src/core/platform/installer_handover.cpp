/*
 * Hands control from the running program to its installer through a script. launchInstaller builds
 * the command, writes the script beside the installer and starts it detached. The script polls
 * until the given process has ended, so the caller must quit afterwards or the installer never
 * runs. It then runs the installer, starts the application again only after exit code 0, and
 * deletes itself.
 */
#include "core/platform/installer_handover.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "core/platform/process_launcher.h"

namespace kestrova {

HandOverKind nativeHandOverKind() {
#ifdef Q_OS_WIN
    return HandOverKind::powershell;
#else
    return HandOverKind::posixShell;
#endif
}

QString installerFileName(HandOverKind kind) {
    return kind == HandOverKind::powershell ? QStringLiteral("update-installer.exe")
                                            : QStringLiteral("update-installer");
}

// Both scripts in handOverScript spell out these same switches as text, so a change here must be
// made there as well.
QStringList silentInstallSwitches() {
    return {QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
            QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS")};
}

// In the POSIX script the EXIT trap removes the file on the early exits too. The process id must
// be digits only: an empty one or "12a" ends with code 1 before the loop. `kill -0` sends no
// signal and only tests whether the process can be signalled. `|| code=$?` keeps the installer's
// status for the check and the final exit, and the application is started in the background so the
// script can finish.
QByteArray handOverScript(HandOverKind kind) {
    if (kind == HandOverKind::powershell) {
        // 'Stop' turns cmdlet errors into exceptions, so a failed start of the installer ends in
        // the catch block with code 1. -PassThru is what returns the process object whose ExitCode
        // is read, and -Wait makes that code available. The finally block deletes the script
        // whichever way it ends.
        return QByteArrayLiteral(
            "param(\r\n"
            "    [Parameter(Mandatory = $true)][string]$InstallerPath,\r\n"
            "    [Parameter(Mandatory = $true)][string]$ApplicationPath,\r\n"
            "    [Parameter(Mandatory = $true)][int]$ProcessId\r\n"
            ")\r\n"
            "$ErrorActionPreference = 'Stop'\r\n"
            "try {\r\n"
            "    while (Get-Process -Id $ProcessId -ErrorAction SilentlyContinue) {\r\n"
            "        Start-Sleep -Milliseconds 250\r\n"
            "    }\r\n"
            "    $installer = Start-Process -FilePath $InstallerPath -ArgumentList @('/VERYSILENT', "
            "'/SUPPRESSMSGBOXES', '/NORESTART', '/CLOSEAPPLICATIONS', '/RESTARTAPPLICATIONS') -Wait -PassThru\r\n"
            "    $code = $installer.ExitCode\r\n"
            "    if ($code -eq 0 -and (Test-Path -LiteralPath $ApplicationPath)) {\r\n"
            "        Start-Process -FilePath $ApplicationPath\r\n"
            "    }\r\n"
            "    exit $code\r\n"
            "} catch {\r\n"
            "    exit 1\r\n"
            "} finally {\r\n"
            "    Remove-Item -LiteralPath $PSCommandPath -Force -ErrorAction SilentlyContinue\r\n"
            "}\r\n");
    }
    // Arguments: installer, application, process id. Paths are only ever used quoted.
    return QByteArrayLiteral(
        "#!/bin/sh\n"
        "# Waits for the program to end, runs its installer silently and starts it again.\n"
        "script=$0\n"
        "trap 'rm -f -- \"$script\"' EXIT\n"
        "[ $# -eq 3 ] || exit 1\n"
        "installer=$1\n"
        "application=$2\n"
        "pid=$3\n"
        "case $pid in ''|*[!0-9]*) exit 1 ;; esac\n"
        "while kill -0 \"$pid\" 2>/dev/null; do sleep 0.25 || exit 1; done\n"
        "code=0\n"
        "\"$installer\" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /CLOSEAPPLICATIONS /RESTARTAPPLICATIONS "
        "</dev/null >/dev/null 2>&1 || code=$?\n"
        "if [ \"$code\" -eq 0 ] && [ -e \"$application\" ]; then\n"
        "    \"$application\" </dev/null >/dev/null 2>&1 &\n"
        "fi\n"
        "exit \"$code\"\n");
}

// The arguments after the script path are positional: installer, application, process id. Both
// scripts read them in that order, so the order must change in all places together.
HandOverCommand handOverCommand(HandOverKind kind, const QString& installerPath, const QString& applicationPath,
                                qint64 processId) {
    // The script goes into the installer's own folder: for /tmp/u/update-installer it is
    // /tmp/u/run-installer.sh.
    const QString folder = QFileInfo(installerPath).absolutePath();
    HandOverCommand command;
    if (kind == HandOverKind::powershell) {
        command.scriptPath = QDir::toNativeSeparators(folder + QStringLiteral("/run-installer.ps1"));
        command.program = QStringLiteral("powershell.exe");
        // -File has to be the last switch, since PowerShell passes everything after the script's
        // path to the script itself.
        command.arguments = {QStringLiteral("-NoLogo"),       QStringLiteral("-NoProfile"),
                             QStringLiteral("-NonInteractive"), QStringLiteral("-WindowStyle"),
                             QStringLiteral("Hidden"),        QStringLiteral("-ExecutionPolicy"),
                             QStringLiteral("Bypass"),        QStringLiteral("-File"),
                             command.scriptPath,              installerPath,
                             applicationPath,                 QString::number(processId)};
    } else {
        command.scriptPath = QDir::toNativeSeparators(folder + QStringLiteral("/run-installer.sh"));
        command.program = QStringLiteral("/bin/sh");
        // The script is an argument of sh, so it needs no execute permission, and its $0 is the
        // path it later deletes.
        command.arguments = {command.scriptPath, installerPath, applicationPath, QString::number(processId)};
    }
    return command;
}

void launchInstaller(ProcessLauncher& launcher, HandOverKind kind, const QString& installerPath,
                     const QString& applicationPath, qint64 processId) {
    const auto command = handOverCommand(kind, installerPath, applicationPath, processId);
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves no
    // half-written script under the final name.
    QSaveFile script(command.scriptPath);
    // The steps run left to right and stop at the first failure. Permissions are set before
    // commit(), so the script is readable and writable by its owner alone from the moment it
    // appears.
    if (!script.open(QIODevice::WriteOnly) || script.write(handOverScript(kind)) < 0 ||
        !script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !script.commit()) {
        throw std::runtime_error("the installer script could not be written");
    }
    // Started only after the commit, when the complete script is in place under the name the
    // command refers to.
    if (!launcher.startDetached(command.program, command.arguments))
        throw std::runtime_error("the installer script could not be started");
}

}  // namespace kestrova
