// The stand-in as a process, killed (SIGKILL) while it writes and started again on the same data folder
// and port. Accounts, products and the file index live in memory only, so a restart begins empty; what
// it must do is start, answer, serve its installer whole, store and serve new uploads, and leave no torn
// file in the folder: every picture there is whole, or not there at all.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <QBuffer>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "service_fixture.h"

// Starts the service twice on one folder and compares what the second run finds and serves with
// what the first was doing when it died. KillMoment picks the instant, KilledMidWrite owns the
// temporary folder, ServiceProcess handles the child and its log files, and Writers keeps it busy
// from four threads while remembering each upload that was answered. The test kills first and
// stops the writers afterwards, then restarts, signs in again and checks the replies before the
// files. The environment declared here is handed to the child unchanged.
extern char** environ;

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kCode = "246810";
constexpr const char* kPhone = "13800000000";
constexpr const char* kDevice = "device-1";

// Repeats `done` until it holds or `limit` has passed, and returns its last answer. `done` is
// asked before the first wait, so a condition that already holds costs no time.
template <class Done>
bool pollUntil(const Done& done, std::chrono::milliseconds every = 10ms,
               std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Asked once more at the deadline, because the condition may have come true during the
        // last sleep.
        if (std::chrono::steady_clock::now() >= end) return done();
        // An interval of zero only yields, for states that last milliseconds and would slip
        // through a 10 ms sleep.
        if (every.count() > 0) {
            std::this_thread::sleep_for(every);
        } else {
            std::this_thread::yield();
        }
    }
    return true;
}

// A file that does not exist yet gives an empty string. waitForPort relies on this when it polls
// the log.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes two lower-case digits per byte, with a leading zero where needed (10 becomes "0a"), which
// is the form compared with the update feed's hash.
std::string sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// A noisy picture: large enough as PNG (about 0.5 MB) that writing it takes a while.
std::string noisyPng(unsigned seed) {
    // 420 × 420 pixels with three random bytes each are 529,200 bytes that PNG can hardly
    // compress. The seed fixes the picture, so equal seeds give equal bytes.
    QImage image(420, 420, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Only the low 24 bits are random; the top byte stays at 0xff, fully opaque.
        for (int x = 0; x < image.width(); ++x) line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// kestrova-local-service run as a child, its output kept in files.
class ServiceProcess {
public:
    ServiceProcess(const fs::path& logs, const std::string& name, const fs::path& dataDir, int port,
                   const std::vector<std::string>& extra = {})
        : m_out(logs / (name + ".out")), m_err(logs / (name + ".err")) {
        std::vector<std::string> args{KESTROVA_LOCAL_SERVICE_EXE,
                                      "--port",
                                      std::to_string(port),
                                      "--data-dir",
                                      dataDir.string(),
                                      "--sms-code",
                                      kCode};
        // All arguments are in place before the pointers are taken below. Adding one later could
        // move the strings and leave argv pointing at freed memory.
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Files instead of pipes: the child can never block on a full pipe, and its output can
        // still be read after it has been killed.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // posix_spawn returns an error number instead of setting errno. A pid of -1 makes
        // running() false, and the other calls then give up early.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A test that returns early through an ASSERT leaves no service running.
    ~ServiceProcess() { killHard(); }
    // A copy would kill and reap the same child twice.
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The port it announced; -1 when it ended or stayed silent.
    int waitForPort() {
        static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
        // Declared outside the lambda because `match` points into this string: it has to stay
        // unchanged until the port is read from it.
        std::string out;
        std::smatch match;
        const auto announced = [&] {
            out = readAll(m_out);
            return std::regex_search(out, match, listening);
        };
        // Also stops when the child ends, so a failed start does not use up the whole limit.
        pollUntil([&] { return announced() || !running(); });
        // Looks again instead of trusting the poll, which may have ended because the child exited
        // or the time ran out.
        return announced() ? std::stoi(match[1]) : -1;
    }

    // Reaps the child as a side effect. waitpid yields its status only once, so the result is kept
    // and the pid never waited for again.
    bool running() {
        if (m_pid <= 0 || m_exited) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
        }
        return !m_exited;
    }

    void killHard() {
        // Does nothing for a child that never started or was already reaped, so the destructor may
        // follow an explicit kill.
        if (!running()) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
        // Set after a waitpid that blocks until the child is gone. When killHard returns, no write
        // is in progress any more and the folder can be inspected.
        m_exited = true;
    }

    // SIGTERM, as an operator stops it; its exit status, or -1 when it did not end by itself in time.
    int stop() {
        // A service that ended before being asked is reported as -1, not with its own status.
        if (!running()) return -1;
        ::kill(m_pid, SIGTERM);
        // If it does not end within the limit it is left running here, and the destructor kills
        // it.
        if (!pollUntil([&] { return !running(); })) return -1;
        // Death by a signal also gives -1, so only a regular exit can return 0.
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

    // Whether it has a file under `folder` open (is writing one).
    bool writingUnder(const fs::path& folder) const {
        // The trailing slash keeps a folder such as "files-old" from matching "files".
        const std::string prefix = folder.string() + "/";
        std::error_code ec;
        // Linux lists a process's open files as links in this folder. A descriptor closed during
        // the walk gives an empty link target, which matches nothing.
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", ec)) {
            if (fs::read_symlink(entry.path(), ec).string().starts_with(prefix)) return true;
        }
        return false;
    }

    [[nodiscard]] std::string output() const { return readAll(m_out) + readAll(m_err); }

private:
    fs::path m_out;
    fs::path m_err;
    pid_t m_pid = -1;
    bool m_exited = false;
    // Holds a wait status only once m_exited is true; until then the 0 does not mean success.
    int m_status = 0;
};

constexpr const char* kInstallerName = "kestrova-studio-setup-0.3.2.exe";
// In MiB, as the command line takes it. Shifted left by 20 it becomes 8,388,608 bytes.
constexpr std::uintmax_t kInstallerMib = 8;  // larger than the default, so that writing it takes a moment

// The files directly in `folder` with their sizes; those gone while looked at are left out.
std::map<fs::path, std::uintmax_t> sizesIn(const fs::path& folder) {
    std::map<fs::path, std::uintmax_t> sizes;
    std::error_code ec;
    // A folder that does not exist yet gives an empty map rather than an exception, which the test
    // needs while the service is still creating it.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code sizeError;
        const std::uintmax_t size = entry.file_size(sizeError);
        if (!sizeError) sizes[entry.path()] = size;
    }
    return sizes;
}

std::unique_ptr<httplib::Client> clientFor(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    // Without time limits a request caught by the kill could hold up its thread, and with it the
    // join in Writers::stop.
    client->set_connection_timeout(5s);
    client->set_read_timeout(10s);
    return client;
}

httplib::Headers bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

// A service token of the test phone's account.
std::string signIn(httplib::Client& client) {
    // Three steps, each needing the one before: ask for a code, trade the code for an access
    // token, trade that for a studio token. The device id is the same throughout.
    const Json start{{"phone_number", kPhone}, {"device_id", kDevice}, {"platform", "windows"}};
    const Reply sent =
        toReply(client.Post(api(wire::kPhoneStartPath).c_str(), start.dump(), "application/json"));
    EXPECT_EQ(sent.status, 200) << sent.raw;
    const Json check{{"phone_number", kPhone}, {"code", kCode}, {"device_id", kDevice}};
    const Reply verified =
        toReply(client.Post(api(wire::kPhoneVerifyPath).c_str(), check.dump(), "application/json"));
    EXPECT_EQ(verified.status, 200) << verified.raw;
    const Reply session = toReply(client.Post(api(wire::kStudioSessionPath).c_str(),
                                              bearer(verified.body.value("access_token", "")),
                                              Json{{"device_id", kDevice}}.dump(), "application/json"));
    EXPECT_EQ(session.status, 200) << session.raw;
    // An answer of another shape gives an empty token instead of an exception; the callers then
    // stop with an ASSERT.
    return session.body.is_object() && session.body["data"].is_object()
               ? session.body["data"].value(wire::kStudioTokenKey, "")
               : "";
}

// Expects nothing of the status, since Writers also calls it while the service is dying.
Reply uploadPicture(httplib::Client& client, const std::string& token, const std::string& bytes) {
    const httplib::MultipartFormDataItems items{{"file", bytes, "noise.png", "image/png"}};
    return toReply(client.Post(api(wire::kMaterialsUploadPath).c_str(), bearer(token), items));
}

// Uploads and product creations from a few threads until stopped; keeps what was answered.
class Writers {
public:
    // The threads start in the constructor's body, when all members are initialised, so write()
    // may use them at once.
    Writers(int port, std::string token) : m_token(std::move(token)) {
        for (unsigned lane = 0; lane < 4; ++lane) {
            m_threads.emplace_back([this, port, lane] { write(port, lane); });
        }
    }
    ~Writers() { stop(); }

    // The flag is read between requests, so each thread first finishes the one it is in. Joined
    // threads are skipped, which lets the destructor call this again.
    void stop() {
        m_stop = true;
        for (std::thread& thread : m_threads) {
            if (thread.joinable()) thread.join();
        }
    }

    [[nodiscard]] int answered() const { return m_answered.load(); }

    // The address the service gave and the bytes sent to it, kept to compare with the file on disk
    // after the restart.
    struct Stored {
        std::string url;
        std::string bytes;
    };
    // Uploads answered before the kill; read once stopped.
    [[nodiscard]] const std::vector<Stored>& uploads() const { return m_uploads; }

private:
    void write(int port, unsigned lane) {
        // Each thread has its own connection and its own picture, so the lanes share only the
        // members below.
        const auto client = clientFor(port);
        const std::string picture = noisyPng(lane);
        for (int i = 0; !m_stop; ++i) {
            // Two uploads, then one product: i = 0 and 1 upload, i = 2 creates, and so on. The
            // records in memory change along with the files.
            if (i % 3 == 2) {
                const Json body{{"name", "商品 " + std::to_string(lane) + "-" + std::to_string(i)}};
                const Reply r = toReply(client->Post(api(wire::kProductsPath).c_str(), bearer(m_token),
                                                     body.dump(), "application/json"));
                if (r.status == 200) ++m_answered;
            } else {
                const Reply r = uploadPicture(*client, m_token, picture);
                // Once the service is dead every request ends here, and the loop goes on until
                // stop() is called. An upload that was stored but whose answer got lost is not
                // recorded.
                if (r.status != 200) continue;
                {
                    std::lock_guard lock(m_mutex);
                    m_uploads.push_back({r.body["data"].value("public_url", ""), picture});
                }
                // Counted after the entry is in the list, so answered() never runs ahead of what
                // uploads() will hold.
                ++m_answered;
            }
        }
    }

    std::string m_token;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    // Guards m_uploads while the threads run. uploads() takes no lock, which is why it may be read
    // only after stop().
    std::mutex m_mutex;
    std::vector<Stored> m_uploads;
    std::vector<std::thread> m_threads;
};

// 0 for `afterWrites` is met at once, so the kill follows directly on starting the writers.
// `midPicture` matters only when `afterWrites` is not negative.
struct KillMoment {
    const char* name;
    int afterWrites;  // -1: while it starts, writing its installer, before it listens
    bool midPicture;  // then also wait until it has a picture file open
    friend void PrintTo(const KillMoment& m, std::ostream* os) { *os << m.name; }
};

// Gives each case a fresh folder. The logs lie beside "data" and not in it, so the checks of the
// data folder never meet them.
class KilledMidWrite : public ::testing::TestWithParam<KillMoment> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kestrova-restart-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets the string's own buffer and why
        // the root is read from `pattern` afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // Only named, not created: the first start meets a data folder that does not exist.
        dataDir = m_root / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // Port 0 leaves the choice to the service, which then announces it. A name used twice
    // overwrites the earlier logs, so only the latest start's output is kept.
    std::unique_ptr<ServiceProcess> launch(const std::string& name, int port = 0,
                                           const std::vector<std::string>& extra = {}) {
        return std::make_unique<ServiceProcess>(m_root, name, dataDir, port, extra);
    }

    fs::path dataDir;

private:
    fs::path m_root;
};

TEST_P(KilledMidWrite, RestartsOnTheSameFolderAndPortAndServes) {
    const KillMoment& moment = GetParam();

    // The first run, killed.
    int port = 0;
    int starts = 1;
    std::vector<Writers::Stored> answered;
    if (moment.afterWrites < 0) {
        // Its installer takes milliseconds to write: start it again until the kill lands in the writing.
        const fs::path updates = dataDir / "updates";
        bool landed = false;
        for (starts = 1; !landed && starts <= 10; ++starts) {
            std::error_code ec;
            // A start that finished its installer before the kill leaves it whole. Removing it
            // makes the next start write again.
            fs::remove(updates / kInstallerName, ec);
            std::set<fs::path> before;  // left by earlier starts
            // Files cut short by an earlier kill would otherwise look like the current start's
            // unfinished installer.
            for (const auto& [path, size] : sizesIn(updates)) before.insert(path);
            const auto first = launch("first", 0, {"--installer-mib", std::to_string(kInstallerMib)});
            bool written = false;
            ASSERT_TRUE(pollUntil(
                [&] {
                    for (const auto& [path, size] : sizesIn(updates)) {
                        // A new file below 8,388,608 bytes means the kill can land in the middle
                        // of the writing; one of full size means this start was too fast and
                        // another is needed.
                        if (!before.contains(path)) (size < (kInstallerMib << 20) ? landed : written) = true;
                    }
                    // Ends as well when the service exits by itself, so the poll does not wait for
                    // a file that will never come.
                    return landed || written || !first->running();
                },
                0ms))
                << first->output();
            first->killHard();
        }
        // The loop adds one more after the last start. A hit on the first try leaves 2 here and
        // ten misses leave 11, so taking one off gives the true number.
        --starts;
    } else {
        const auto first = launch("first");
        port = first->waitForPort();
        ASSERT_GT(port, 0) << first->output();
        const std::string token = signIn(*clientFor(port));
        ASSERT_FALSE(token.empty());
        Writers writers(port, token);
        ASSERT_TRUE(pollUntil([&] { return writers.answered() >= moment.afterWrites; }))
            << writers.answered() << " writes answered";
        if (moment.midPicture) {
            // Polled without sleeping, because a picture file is open only briefly.
            ASSERT_TRUE(pollUntil([&] { return first->writingUnder(dataDir / "files"); }, 0ms));
        }
        // The order matters: the writers are still sending when the service dies. Stopping them
        // first would let the requests finish and leave nothing to interrupt.
        first->killHard();
        writers.stop();
        // Copied once the threads are joined, because `writers` goes out of scope with this block.
        answered = writers.uploads();
    }

    int unfinished = 0;  // files the kill cut short, for the record
    for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
        // Only counted for the line printed at the end. Whether such files are gone is checked
        // after the second start.
        if (entry.path().filename().string().ends_with(".tmp")) ++unfinished;
    }

    // The second run, on what the first left behind.
    const auto second = launch("second", port);
    const int again = second->waitForPort();
    ASSERT_GT(again, 0) << "did not start again: " << second->output();
    // The first run of the installer case never got as far as a port, so there is nothing to
    // compare.
    if (port != 0) {
        EXPECT_EQ(again, port);
    }
    const auto client = clientFor(again);

    const Reply health = toReply(client->Get(api(wire::kHealthPath).c_str()));
    EXPECT_EQ(health.status, 200) << health.raw;
    EXPECT_EQ(health.body["data"]["status"], "ok");

    // The installer it offers is whole, served and on disk alike.
    const Reply feed = toReply(client->Get(wire::kUpdateFeedPath));
    ASSERT_EQ(feed.status, 200) << feed.raw;
    const std::string download = feed.body.value("download_url", "");
    const std::string origin = "http://127.0.0.1:" + std::to_string(again);
    // The client takes a path, not a full address. With port 43210 the origin has 22 characters,
    // and cutting them off leaves the part from the slash on.
    ASSERT_TRUE(download.starts_with(origin)) << download;
    const Reply installer = toReply(client->Get(download.substr(origin.size()).c_str()));
    ASSERT_EQ(installer.status, 200);
    // Hash, reply and file are compared with each other and not with a fixed value, because the
    // second run is started without the 8 MiB setting.
    EXPECT_EQ(sha256(installer.raw), feed.body["sha256"]);
    EXPECT_EQ(readAll(dataDir / "updates" / kInstallerName), installer.raw);

    // Memory only: the killed run's records are gone as a whole, its files no longer served.
    const std::string token = signIn(*client);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(toReply(client->Get(api(wire::kProductsPath).c_str(), bearer(token))).body["data"],
              Json::array());
    EXPECT_EQ(toReply(client->Get(api(wire::kMaterialsPath).c_str(), bearer(token))).body["data"],
              Json::array());
    for (const Writers::Stored& earlier : answered) {
        // Not found although the bytes are still in the folder, as the loop near the end confirms:
        // a file without its record is not served.
        EXPECT_EQ(toReply(client->Get(earlier.url.c_str())).status, 404) << earlier.url;
    }

    // New uploads are stored and served.
    const std::string bytes = noisyPng(99);
    const Reply uploaded = uploadPicture(*client, token, bytes);
    ASSERT_EQ(uploaded.status, 200) << uploaded.raw;
    // The original has to come back byte for byte. The thumbnail is made by the service, so it
    // only has to decode.
    EXPECT_EQ(toReply(client->Get(uploaded.body["data"].value("public_url", "").c_str())).raw, bytes);
    const Reply thumb = toReply(client->Get(uploaded.body["data"].value("thumbnail_url", "").c_str()));
    EXPECT_FALSE(
        QImage::fromData(reinterpret_cast<const uchar*>(thumb.raw.data()), int(thumb.raw.size())).isNull());

    // The folder holds whole pictures only, those answered before the kill among them.
    std::map<std::string, fs::path> onDisk;  // stored name → path
    for (const auto& entry : fs::recursive_directory_iterator(dataDir / "files")) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        onDisk[name] = entry.path();
        // Any other ending, ".tmp" above all, means the restart did not clear away what the kill
        // had cut short.
        EXPECT_TRUE(name.ends_with(".png") || name.ends_with(".jpg")) << "left behind: " << entry.path();
        // Loading the file decodes the picture; a null image means that it could not be read.
        EXPECT_FALSE(QImage(QString::fromStdString(entry.path().string())).isNull())
            << "torn picture: " << entry.path() << " (" << entry.file_size() << " bytes)";
    }
    for (const auto& entry : fs::directory_iterator(dataDir / "updates")) {
        EXPECT_EQ(entry.path().filename(), "kestrova-studio-setup-0.3.2.exe")
            << "left behind: " << entry.path();
    }
    for (const Writers::Stored& earlier : answered) {
        // The stored name is what follows the last slash of the address.
        const std::string name = earlier.url.substr(earlier.url.rfind('/') + 1);
        // ASSERT before the lookup, since operator[] would insert an empty path for a missing
        // name.
        ASSERT_TRUE(onDisk.contains(name)) << name;
        EXPECT_EQ(readAll(onDisk[name]), earlier.bytes) << name;
    }
    std::cout << "[ measured ] " << moment.name << ": " << starts << " start(s), " << answered.size()
              << " uploads answered before the kill, " << unfinished << " unfinished files left, "
              << onDisk.size() << " files in the folder after the restart\n";

    // The service that took over the folder must also end cleanly on SIGTERM; a kill or a timeout
    // would give -1.
    EXPECT_EQ(second->stop(), 0) << second->output();
}

// From -1, before the service listens, to a kill with a picture file seen open. The last case also
// waits for one answered write, so the sign-in and the first request are known to have worked.
INSTANTIATE_TEST_SUITE_P(Moments, KilledMidWrite,
                         ::testing::Values(KillMoment{"WhileTheInstallerIsWritten", -1, false},
                                           KillMoment{"AsTheWritesBegin", 0, false},
                                           KillMoment{"AfterAFewWrites", 3, false},
                                           KillMoment{"WhileAPictureIsWritten", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
