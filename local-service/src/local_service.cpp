/*
 * Runs the local HTTP service from its options to shutdown. start() checks the options, builds a
 * TLS or plain server, adds the routes around one shared context, binds to loopback, fills the
 * data folder and only then accepts requests; stop() takes this down again, jobs first. Requests
 * pass a size and fault check before routing, and what a handler throws becomes an error answer in
 * the style of its path. The running state has no lock of its own here, so start() and stop() must
 * not overlap.
 */
#include "kestrova/local_service.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>
#include <regex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "faults.h"
#include "file_store.h"
#include "guarded_server.h"
#include "job_engine.h"
#include "routes.h"
#include "state.h"
#include "wire_contract.h"
#include "worker_pool.h"

namespace kestrova::local {

namespace {

// Only 404 depends on the style. Statuses without a case fall into two groups: 503 reads as an
// internal error, 409 as a failed request.
std::string statusMessage(int status, ErrorStyle style) {
    switch (status) {
        case 400:
            return "请求格式不正确。";
        case 404:
            return style == ErrorStyle::Text ? "页面不存在。" : "接口不存在。";
        case 408:
            return "请求发送超时，请重试。";
        case 413:
            return "请求内容过大。";
        case 414:
            return "请求地址过长。";
        case 431:
            return "请求头过大。";
        default:
            return status >= 500 ? "服务内部错误，请稍后重试。" : "请求失败，请稍后重试。";
    }
}

// Throws at the first broken rule, before start() has changed anything. Port 0 is valid and asks
// for a free port.
void validate(const Options& options) {
    if (options.port < 0 || options.port > 65535) throw std::invalid_argument("port must be 0 to 65535");
    if (options.smsCode && !std::regex_match(*options.smsCode, std::regex("[0-9]{4,8}"))) {
        throw std::invalid_argument("the SMS code must be 4 to 8 digits");
    }
    // Unequal means that just one of the two is set. Both empty selects plain HTTP, both set
    // selects TLS.
    if (options.tlsCertFile.empty() != options.tlsKeyFile.empty()) {
        throw std::invalid_argument("TLS needs both a certificate and a key");
    }
    // The version becomes part of the installer's file name and address.
    const std::regex version("[0-9A-Za-z][0-9A-Za-z.+-]{0,31}");
    // The whole text must match: 1 to 32 characters, starting with a letter or digit and without a
    // slash, so it stays within one file name.
    if (!std::regex_match(options.updateVersion, version)) throw std::invalid_argument("bad update version");
    if (options.updateMinimumVersion && !std::regex_match(*options.updateMinimumVersion, version)) {
        throw std::invalid_argument("bad minimum update version");
    }
    // 32 bytes in base64.
    if (options.updateSigningKey && !std::regex_match(*options.updateSigningKey, std::regex("[A-Za-z0-9+/]{43}="))) {
        // 32 bytes are 256 bits, which need 43 base64 characters of 6 bits; one "=" fills the last
        // group of four.
        throw std::invalid_argument("the update signing key must be 32 bytes in base64");
    }
    if (options.tokenLifetime.count() < 0 || options.accountAccessLifetime.count() < 0 ||
        options.accountRefreshLifetime.count() < 0 || options.jobDuration.count() < 0) {
        throw std::invalid_argument("durations cannot be negative");
    }
    if (options.signupGrant < 0) throw std::invalid_argument("the signup grant cannot be negative");
    for (const auto& [code, coins] : options.redeemCodes) {
        if (code.empty() || coins <= 0)
            throw std::invalid_argument("redeem codes need a name and coins above 0");
    }
    if (options.installerBytes < 1024 || options.installerBytes > (std::size_t{512} << 20)) {
        throw std::invalid_argument("the installer size must be 1 KiB to 512 MiB");
    }
    // start() dereferences the parsed outcome without a check and relies on this one.
    if (!parseOutcome(options.generationOutcome))
        throw std::invalid_argument("the generation outcome must be success, partial or fail");
    if (options.workerThreads < 1) throw std::invalid_argument("at least one worker thread is needed");
    if (options.workerIdleTimeout.count() <= 0)
        throw std::invalid_argument("the worker idle time limit must be above 0");
    if (options.requestHeaderTimeout.count() <= 0)
        throw std::invalid_argument("the request header time limit must be above 0");
    // The upload limit is also the server's overall body maximum, so a smaller value would cut off
    // JSON bodies that their own limit allows.
    if (options.jsonBodyLimit == 0 || options.uploadBodyLimit < options.jsonBodyLimit) {
        throw std::invalid_argument("bad body limits");
    }
}

// Stand-in installer: a shell script that installs nothing and ends with 0, padded with bytes derived from
// the version (the shell stops at "exit"), so a hand-over can run it and its SHA-256 is stable.
std::string makeInstaller(const Options& options) {
    // Given content is used as it is; installerBytes does not apply to it.
    if (options.installerContent) return *options.installerContent;
    std::string bytes = "#!/bin/sh\n# Kestrova Studio stand-in installer " + options.updateVersion +
                        ": installs nothing.\nexit 0\n";
    // The C++ standard fixes the output of seed_seq and mt19937, so the same version and size give
    // the same bytes on each run.
    std::seed_seq seed(options.updateVersion.begin(), options.updateVersion.end());
    std::mt19937 generator(seed);
    bytes.reserve(options.installerBytes);
    while (bytes.size() < options.installerBytes) bytes += static_cast<char>(generator() & 0xff);
    // At least 1024 bytes are asked for and a version has at most 32 characters, so the script
    // head always fits whole.
    bytes.resize(options.installerBytes);
    return bytes;
}

// A body announced over the limit of its kind is refused before it is read. The connection then closes:
// the unread body would be taken for the next request.
bool refuseAnnouncedOversize(const Options& options, const httplib::Request& req, httplib::Response& res) {
    // Without an announced length there is nothing to compare yet, so the request goes on.
    if (!req.has_header("Content-Length")) return false;
    const std::size_t limit = req.is_multipart_form_data() ? options.uploadBodyLimit : options.jsonBodyLimit;
    // A body of exactly the limit is still accepted.
    if (req.get_header_value<std::uint64_t>("Content-Length") <= limit) return false;
    const ErrorStyle style = errorStyleFor(req.path);
    writeError(res, style, 413, {}, statusMessage(413, style));
    res.set_header("Connection", "close");
    return true;
}

// Rethrowing is how the type behind an exception_ptr is found. An ApiError keeps its status, code
// and details; for other exceptions the client gets a general 500, and the text of a
// std::exception goes only to the log.
void answerException(const httplib::Request& req, httplib::Response& res, const std::exception_ptr& ep) {
    const ErrorStyle style = errorStyleFor(req.path);
    try {
        std::rethrow_exception(ep);
    } catch (const ApiError& e) {
        writeError(res, style, e.status, e.code, e.what(), e.details);
    } catch (const std::exception& e) {
        std::cerr << "local service: " << req.method << ' ' << req.path << " failed: " << e.what() << '\n';
        writeError(res, style, 500, "INTERNAL_ERROR", statusMessage(500, style));
    } catch (...) {
        writeError(res, style, 500, "INTERNAL_ERROR", statusMessage(500, style));
    }
}

// httplib's own refusals come without a body; a refusal made while reading gets its real reason.
bool answerRefusal(const httplib::Request& req, httplib::Response& res) {
    switch (currentConnectionTrouble()) {
        case ConnectionTrouble::None:
            break;
        case ConnectionTrouble::HeadersTooSlow:
            res.status = 408;
            break;
        case ConnectionTrouble::HeadersTooLarge:
            res.status = 431;
            break;
        case ConnectionTrouble::BodyTooLarge:
            res.status = 413;
            break;
    }
    // A body means a handler has already written its own error, which must stay. The error handler
    // then reports the answer as unhandled.
    if (!res.body.empty()) return false;
    const ErrorStyle style = errorStyleFor(req.path);
    writeError(res, style, res.status, {}, statusMessage(res.status, style));
    return true;
}

}  // namespace

// Members are destroyed in reverse order: the server goes before the context its handlers refer
// to, and the context before the engine it points to. Keep that order when adding members.
struct LocalService::Impl {
    // The clock is read from the options member because o has been moved from by then, so options
    // must stay declared before state.
    explicit Impl(Options o) : options(std::move(o)), state(options.clock) {}

    Options options;
    ServiceState state;
    FaultSet faults;
    JobEngine engine;
    std::unique_ptr<ServiceContext> context;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::filesystem::path dataDir;
    // True only for a temporary folder made here; it keeps a folder named in the options from
    // being deleted.
    bool ownsDataDir = false;
    int port = 0;

    void prepareDataDir();
    void removeOwnedDataDir();
    void configure(httplib::Server& svr, const std::string& installer);
};

void LocalService::Impl::prepareDataDir() {
    if (!options.dataDir.empty()) {
        dataDir = options.dataDir;
        std::filesystem::create_directories(dataDir);
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-local-service-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, so pattern holds the real
    // path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary data folder");
    dataDir = pattern;
    ownsDataDir = true;
}

void LocalService::Impl::removeOwnedDataDir() {
    if (!ownsDataDir) return;
    // With an error code a failed removal is ignored instead of thrown, which matters because the
    // destructor gets here through stop().
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    ownsDataDir = false;
}

void LocalService::Impl::configure(httplib::Server& svr, const std::string& installer) {
    const auto threads = static_cast<std::size_t>(options.workerThreads);
    // httplib deletes the returned pool itself. Both values are captured by copy, so the factory
    // does not depend on this call's locals.
    svr.new_task_queue = [threads, idle = options.workerIdleTimeout] {
        return new WorkerPool(threads, idle);
    };
    // One maximum covers every kind of body, so it is the larger limit; the smaller JSON limit is
    // applied to the announced length before routing.
    svr.set_payload_max_length(options.uploadBodyLimit);
    // An answer goes out as two writes (head, then body); with Nagle's algorithm the body waits for the
    // client's delayed acknowledgement of the head, about 40 ms on every kept-alive request.
    svr.set_tcp_nodelay(true);
    // Short idle keep-alive so stop() does not wait long for idle connections to end.
    svr.set_keep_alive_timeout(2);

    if (options.onAnswered) {
        svr.set_logger([observe = options.onAnswered](const httplib::Request& req, const httplib::Response& res) {
            std::size_t bytes = res.body.size();
            // Content that is streamed rather than held in res.body leaves it empty, so the size
            // then comes from the header.
            if (bytes == 0 && res.has_header("Content-Length")) {
                bytes = static_cast<std::size_t>(std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10));
            }
            observe(req.method, req.path, res.status, bytes);
        });
    }

    // An answer a "lose" fault marked is never sent: the work is done, the connection ends. The plain
    // server does this in its own post-routing handler.
    if (!dynamic_cast<GuardedServer*>(&svr)) {
        svr.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) { loseMarkedAnswer(req, res); });
    }

    // Runs before the body is read.
    svr.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The size check comes first, so no fault is applied to a request that is refused for its
        // length.
        if (refuseAnnouncedOversize(options, req, res)) return httplib::Server::HandlerResponse::Handled;
        return applyFault(faults, req, res);
    });

    // Both handlers run where anything they throw ends the process, so neither lets anything out.
    svr.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            answerException(req, res, ep);
        } catch (...) {
            res.status = 500;
            res.body.clear();  // the error handler answers it
        }
    });
    svr.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            try {
                if (answerRefusal(req, res)) return httplib::Server::HandlerResponse::Handled;
            } catch (...) {
                // Drops a half-written message, so that only the status remains to be answered.
                res.body.clear();
            }
            return httplib::Server::HandlerResponse::Unhandled;
        }));

    addAccountRoutes(svr, *context);
    addSessionRoutes(svr, *context);
    addDashboardRoutes(svr, *context);
    addWalletRoutes(svr, *context);
    addPaymentPageRoutes(svr, *context);
    addUpdateHostRoutes(svr, *context, installer);
    addAdminRoutes(svr, *context);
    addFileRoutes(svr, *context);
    addProductRoutes(svr, *context);
    addCopyRoutes(svr, *context);
    addMaterialRoutes(svr, *context);
    addJobRoutes(svr, *context);
    addImageWorkspaceRoutes(svr, *context);
    addTemplateRoutes(svr, *context);
    addPosterRoutes(svr, *context);
    addBatchRoutes(svr, *context);
}

LocalService::LocalService(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

LocalService::~LocalService() {
    stop();
}

int LocalService::start() {
    Impl& d = *m_impl;
    // The server pointer doubles as the running flag. That is why the failure checks below reset
    // it before throwing: start() can then be tried again.
    if (d.server) throw std::logic_error("the local service is already running");
    validate(d.options);
    // Faults are rebuilt from the options at each start, so those left from an earlier run do not
    // carry over.
    d.faults.clear();
    for (const std::string& fault : d.options.faults) d.faults.add(parseFault(fault));

    // A client that goes away mid-answer must not kill the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    const bool tls = !d.options.tlsCertFile.empty();
    if (tls) {
        d.server =
            std::make_unique<httplib::SSLServer>(d.options.tlsCertFile.c_str(), d.options.tlsKeyFile.c_str());
    } else {
        d.server = std::make_unique<GuardedServer>(ConnectionLimits{
            d.options.requestHeaderTimeout, d.options.jsonBodyLimit, d.options.uploadBodyLimit});
    }
    if (!d.server->is_valid()) {
        d.server.reset();
        throw std::runtime_error("cannot load the TLS certificate or key");
    }

    const std::string installer = makeInstaller(d.options);
    // Port and data folder are still blank here. Both are filled in below, before the accept loop
    // starts, and the handlers see them through their reference.
    d.context =
        std::make_unique<ServiceContext>(ServiceContext{d.options, d.state, d.faults, tls, 0, &d.engine, {}});
    d.configure(*d.server, installer);

    const char* host = "127.0.0.1";
    // bind_to_any_port returns the chosen port or a negative value, while bind_to_port returns
    // only a bool; both are brought to a port or -1.
    const int port = d.options.port == 0
                         ? d.server->bind_to_any_port(host)
                         : (d.server->bind_to_port(host, d.options.port) ? d.options.port : -1);
    if (port <= 0) {
        d.server.reset();
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(d.options.port));
    }
    d.port = port;
    d.context->port = port;
    // The cast holds because the branch without TLS above always creates a GuardedServer.
    if (!tls) static_cast<GuardedServer&>(*d.server).widenBacklog();

    // The folder is made only after a successful bind, so a taken port leaves no temporary folder
    // behind. Neither the engine nor the thread has started yet, so a failure has only the server
    // and the folder to undo.
    try {
        d.prepareDataDir();
        std::filesystem::create_directories(d.dataDir / "updates");
        std::filesystem::create_directories(d.dataDir / "files");
        // A run killed mid-write leaves its unfinished files behind; nothing refers to them.
        removeUnfinishedWrites(d.dataDir / "updates");
        removeUnfinishedWrites(d.dataDir / "files");
        writeWholeFile(d.dataDir / "updates" / ("kestrova-studio-setup-" + d.options.updateVersion + ".exe"),
                       installer, true, 0644);
        d.context->dataDir = d.dataDir;
    } catch (...) {
        d.server.reset();
        d.removeOwnedDataDir();
        throw;
    }

    d.engine.start(*parseOutcome(d.options.generationOutcome));
    // The thread uses a plain pointer, so the server must live until the thread is joined; stop()
    // resets it only after that.
    httplib::Server* server = d.server.get();
    d.thread = std::thread([server] { server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it (bounded).
    for (int i = 0; i < 5000 && !server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above ends after 5000 sleeps of 1 ms, roughly five seconds, and the port is
    // returned either way.
    return port;
}

void LocalService::stop() {
    Impl& d = *m_impl;
    // Makes stop() harmless before a start and when repeated, as when the destructor runs after an
    // explicit stop.
    if (!d.server) return;
    // Running generations end first: the server waits for its request threads.
    d.engine.stop();
    // Stopping ends the accept loop, so the join can return. The folder goes last, when no request
    // can still be using its files.
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    d.server.reset();
    d.removeOwnedDataDir();
}

int LocalService::port() const {
    return m_impl->port;
}

// Empty before the first start. stop() keeps the context, so the last origin stays readable
// afterwards.
std::string LocalService::origin() const {
    return m_impl->context ? m_impl->context->defaultOrigin() : std::string();
}

// Before the first start this is just the API prefix, without a host.
std::string LocalService::baseUrl() const {
    return origin() + wire::kApiPrefix;
}

std::filesystem::path LocalService::dataDir() const {
    return m_impl->dataDir;
}

// The state belongs to Impl, not to a run, so it can be reached before start() and keeps its data
// across a stop and restart.
ServiceState& LocalService::state() {
    return m_impl->state;
}

std::string ServiceContext::defaultOrigin() const {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
}

std::string ServiceContext::originFor(const httplib::Request& req) const {
    const std::string host = req.get_header_value("Host");
    const std::string portText = ":" + std::to_string(port);
    if (host == "127.0.0.1" + portText || host == "localhost" + portText) {
        return std::string(tls ? "https" : "http") + "://" + host;
    }
    return defaultOrigin();
}

// The result refers into data, so use it only while holding the state lock under which data was
// handed out. Failures leave as a 401 ApiError, so callers need no check.
Account& ServiceContext::requireStudioAccount(ServiceData& data, const httplib::Request& req) const {
    const std::string token = bearerToken(req);
    if (token.empty()) throw ApiError(401, "UNAUTHORIZED", "请先登录。");
    const auto session = data.studioSessions.find(token);
    if (session == data.studioSessions.end())
        throw ApiError(401, "UNAUTHORIZED", "登录状态已失效，请重新登录。");
    // A session whose end equals the current time is already expired. It gets its own code, so a
    // client can tell expiry from an unknown token.
    if (session->second.expiresAt <= state.now()) {
        throw ApiError(401, "TOKEN_EXPIRED", "服务会话已过期，请重新连接。");
    }
    const auto account = data.accounts.find(session->second.accountId);
    // A session stores only the account's id, so the account may be gone while its token is still
    // listed.
    if (account == data.accounts.end()) throw ApiError(401, "UNAUTHORIZED", "登录状态已失效，请重新登录。");
    return account->second;
}

}  // namespace kestrova::local
