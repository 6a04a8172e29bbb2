#pragma once
// The local stand-in of the content service, the account service, the payment page and the update host.
// Tests start it in-process on an ephemeral loopback port; kestrova-local-service runs it as a process.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::local {

class ServiceState;

// Every setting of the stand-in; the executable fills it from its command line.
struct Options {
    using TimePoint = std::chrono::system_clock::time_point;

    int port = 0;                        // 0 = any free port
    std::filesystem::path dataDir;       // empty = a fresh temporary folder, removed on stop()
    std::optional<std::string> smsCode;  // fixed code instead of a random one

    std::chrono::milliseconds jobDuration{8000};
    std::string generationOutcome = "success";  // success, partial (last picture of a job missing) or fail
    std::chrono::seconds tokenLifetime{3600};   // service (studio) tokens
    std::chrono::seconds accountAccessLifetime{7200};
    std::chrono::seconds accountRefreshLifetime{30 * 24 * 3600};
    std::chrono::seconds smsCodeLifetime{300};
    std::chrono::seconds smsResendInterval{60};

    std::filesystem::path tlsCertFile;  // both set = serve HTTPS
    std::filesystem::path tlsKeyFile;

    std::vector<std::string> faults;  // "PATTERN=SPEC", see usageText()

    int signupGrant = 200;
    std::map<std::string, int> redeemCodes{{"KESTROVA100", 100}, {"KESTROVA500", 500}};

    std::string updateVersion = "0.3.2";
    std::optional<std::string> updateMinimumVersion;
    bool updateMandatory = false;
    std::vector<std::string> updateNotes{"修复已知问题，提升生成稳定性。"};
    std::size_t installerBytes = 384 * 1024;
    // Served instead of the generated installer (tests serve a script that records its arguments).
    std::optional<std::string> installerContent;
    // The feed's "sha256" instead of the installer's own (a tampered or corrupted download).
    std::optional<std::string> updateChecksum;
    // The origin the feed's download address names instead of the feed's own (another host, plain http).
    std::optional<std::string> updateDownloadOrigin;
    // Base64 raw 32-byte Ed25519 private key: the feed entry then carries a "signature".
    std::optional<std::string> updateSigningKey;

    // The answers clients poll (an image workspace, the job and batch lists) carry an ETag and answer a
    // matching If-None-Match with 304; off, they carry none, as a service without validators.
    bool validators = true;

    std::size_t jsonBodyLimit = 1024 * 1024;
    std::size_t uploadBodyLimit = 64 * 1024 * 1024;
    // Most connections served at once: each open connection holds a thread (a long generate too, while
    // the client keeps polling on others). Threads start as connections need them.
    int workerThreads = 512;
    // Worker threads beyond a few end after this long without a connection to serve, so that a burst
    // of clients leaves no crowd of idle threads behind.
    std::chrono::milliseconds workerIdleTimeout{5000};
    // A request's line and headers must have arrived this long after its first byte, or the
    // connection is dropped: a client trickling them would otherwise hold a thread for ever.
    std::chrono::milliseconds requestHeaderTimeout{10000};

    // Called with the masked phone and the code each time a code is issued (the executable prints it).
    std::function<void(const std::string& phoneMasked, const std::string& code)> onSmsCode;
    // Time source; tests move it forward instead of sleeping.
    std::function<TimePoint()> clock;
    // Called on a worker thread after each answer, with its method, path, status and body bytes
    // (measurements count requests and bytes with it).
    std::function<void(const std::string& method, const std::string& path, int status, std::size_t bytes)>
        onAnswered;
};

// Parses the command line (without the program name). Throws std::invalid_argument with a message
// naming the bad option. `help` is set when --help was given.
struct CommandLine {
    Options options;
    bool help = false;
};
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

// The running stand-in: an HTTP(S) server on 127.0.0.1 with in-memory state.
class LocalService {
public:
    explicit LocalService(Options options);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Binds 127.0.0.1 on options.port (0 = ephemeral), serves on a background thread, returns the port.
    // Throws std::runtime_error when it cannot listen and std::invalid_argument on a bad option.
    int start();
    void stop();

    [[nodiscard]] int port() const;
    // "http://127.0.0.1:N" (https with TLS), without a trailing slash.
    [[nodiscard]] std::string origin() const;
    // The client's base URL: origin() + "/api/".
    [[nodiscard]] std::string baseUrl() const;
    [[nodiscard]] std::filesystem::path dataDir() const;

    // The shared state, for endpoints added later and for tests that set up accounts directly.
    [[nodiscard]] ServiceState& state();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kestrova::local
