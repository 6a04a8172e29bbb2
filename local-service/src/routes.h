#pragma once
// What every endpoint group gets, and the functions that add each group to the server.

#include <filesystem>
#include <string>

#include <httplib.h>

#include "faults.h"
#include "http_util.h"
#include "kestrova/local_service.h"
#include "state.h"

namespace kestrova::local {

class JobEngine;

struct ServiceContext {
    const Options& options;
    ServiceState& state;
    FaultSet& faults;
    bool tls = false;
    int port = 0;
    JobEngine* engine = nullptr;    // runs generations; stopped before the server
    std::filesystem::path dataDir;  // stored files live under dataDir/files/<account id>/

    // Our own origin as the client reached it: the Host header when it names this loopback port,
    // otherwise 127.0.0.1, so a forged Host never leaks into the addresses we hand out.
    [[nodiscard]] std::string originFor(const httplib::Request& req) const;
    [[nodiscard]] std::string defaultOrigin() const;

    // The account behind a valid service token; answers 401 (envelope) otherwise.
    // The caller must hold the state lock (runs inside state.locked).
    Account& requireStudioAccount(ServiceData& data, const httplib::Request& req) const;
};

void addAccountRoutes(httplib::Server& server, ServiceContext& ctx);
void addSessionRoutes(httplib::Server& server, ServiceContext& ctx);
void addDashboardRoutes(httplib::Server& server, ServiceContext& ctx);
void addWalletRoutes(httplib::Server& server, ServiceContext& ctx);
void addPaymentPageRoutes(httplib::Server& server, ServiceContext& ctx);
void addUpdateHostRoutes(httplib::Server& server, ServiceContext& ctx, const std::string& installerBytes);
void addAdminRoutes(httplib::Server& server, ServiceContext& ctx);
void addFileRoutes(httplib::Server& server, ServiceContext& ctx);
void addProductRoutes(httplib::Server& server, ServiceContext& ctx);
void addCopyRoutes(httplib::Server& server, ServiceContext& ctx);
void addMaterialRoutes(httplib::Server& server, ServiceContext& ctx);
void addJobRoutes(httplib::Server& server, ServiceContext& ctx);
void addImageWorkspaceRoutes(httplib::Server& server, ServiceContext& ctx);
void addTemplateRoutes(httplib::Server& server, ServiceContext& ctx);
void addPosterRoutes(httplib::Server& server, ServiceContext& ctx);
void addBatchRoutes(httplib::Server& server, ServiceContext& ctx);

}  // namespace kestrova::local
