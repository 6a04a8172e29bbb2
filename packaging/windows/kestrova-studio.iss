; Windows installer of Kestrova Studio (Inno Setup 6).
; Build: ISCC /DAppVersion=0.3.2 /DStagingDir=<folder with kestrova-studio.exe and the windeployqt output> kestrova-studio.iss
; The program's self-update runs it with /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /CLOSEAPPLICATIONS
; /RESTARTAPPLICATIONS and starts the program itself afterwards, so nothing here may ask a question.

#ifndef AppVersion
  #define AppVersion "0.3.2"
#endif
#ifndef StagingDir
  #define StagingDir "..\..\build\windows\stage"
#endif
#define AppName "Kestrova Studio"
#define AppExeName "kestrova-studio.exe"

[Setup]
; Fixed for every release: updates find and replace the earlier installation by this id.
AppId={{0B04A856-BBD2-4C39-91EF-F2F269984585}
AppName={#AppName}
AppVersion={#AppVersion}
AppVerName={#AppName} {#AppVersion}
AppPublisher=Kestrova Studio
AppContact=support@kestrova.example
VersionInfoVersion={#AppVersion}
DefaultDirName={autopf}\{#AppName}
DefaultGroupName={#AppName}
DisableProgramGroupPage=yes
DisableDirPage=auto
DisableReadyPage=yes
; Per-user install: the silent update started by the program needs no elevation prompt.
PrivilegesRequired=lowest
ArchitecturesAllowed=x64compatible
ArchitecturesInstallIn64BitMode=x64compatible
CloseApplications=yes
RestartApplications=yes
UninstallDisplayIcon={app}\{#AppExeName}
OutputBaseFilename=kestrova-studio-{#AppVersion}-setup
OutputDir=Output
Compression=lzma2
SolidCompression=yes
WizardStyle=modern

[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"

[Files]
Source: "{#StagingDir}\{#AppExeName}"; DestDir: "{app}"; Flags: ignoreversion
; The licence of the program's font, Kestrova Sans, which is compiled into the program.
Source: "..\..\assets\fonts\OFL.txt"; DestDir: "{app}\licenses"; DestName: "KestrovaSans-OFL.txt"; Flags: ignoreversion
; Qt libraries, plugins and QML modules copied by windeployqt.
; A per-user install cannot run the Visual C++ redistributable, so its runtime DLLs ship app-local.
Source: "{#StagingDir}\*"; Excludes: "{#AppExeName},vc_redist.*.exe"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs createallsubdirs

[Icons]
Name: "{group}\{#AppName}"; Filename: "{app}\{#AppExeName}"
Name: "{group}\{cm:UninstallProgram,{#AppName}}"; Filename: "{uninstallexe}"

[Run]
; Silent updates are restarted by the program's own hand-over script, so only an interactive install offers this.
Filename: "{app}\{#AppExeName}"; Description: "{cm:LaunchProgram,{#AppName}}"; Flags: nowait postinstall skipifsilent
