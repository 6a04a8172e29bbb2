#pragma once
#include "core/providers/provider_container.h"

namespace kestrova {

class ApiClient;
class SessionInvalidationNotifier;
class DeviceProfileService;
class HostInfo;
class Clock;
class UrlOpener;
class FileDialogs;
class ProcessLauncher;
class DesktopNotifier;
class WorkNotices;

// Platform services; tests override them with fakes.
extern const Provider<HostInfo> hostInfoProvider;
extern const Provider<Clock> clockProvider;
extern const Provider<UrlOpener> urlOpenerProvider;
extern const Provider<FileDialogs> fileDialogsProvider;
extern const Provider<ProcessLauncher> processLauncherProvider;
extern const Provider<DesktopNotifier> desktopNotifierProvider;
// Notices on the desktop when long work this program started ends.
extern const Provider<WorkNotices> workNoticesProvider;

extern const Provider<SessionInvalidationNotifier> sessionInvalidationNotifierProvider;
// Rebuilt (and the old one disposed) when invalidated; everything built on it follows.
extern const Provider<ApiClient> apiClientProvider;
extern const Provider<DeviceProfileService> deviceProfileServiceProvider;

}  // namespace kestrova
