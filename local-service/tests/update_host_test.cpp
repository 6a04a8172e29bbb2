// Update host (feed and installer) over HTTP and HTTPS.

#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

// Hashes all the bytes in one EVP_Digest call and spells the digest as lowercase hex, two digits
// per byte, so SHA-256 gives 64 characters. The tests compare this text with the feed's "sha256"
// as it stands, so the case of the digits matters.
std::string sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    // Two hex digits and the terminating NUL that snprintf writes.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// The path part of an absolute address on the stand-in.
std::string pathOf(const std::string& url, const std::string& origin) {
    // rfind with position 0 tries only the start of the string, so 0 means "begins with". The
    // added slash keeps port 8080 from matching an address on port 80801.
    EXPECT_EQ(url.rfind(origin + "/", 0), 0u) << url << " is not on " << origin;
    return url.substr(origin.size());
}

class UpdateHostTest : public ServiceFixture {};

TEST_F(UpdateHostTest, DefaultFeedOffersTheClientsOwnVersionWithAMatchingInstaller) {
    const Reply feed = get(wire::kUpdateFeedPath);
    ASSERT_EQ(feed.status, 200) << feed.raw;
    EXPECT_FALSE(feed.body.contains("success")) << "the feed is plain JSON";
    EXPECT_EQ(feed.body["version"], "0.3.2");
    EXPECT_EQ(feed.body["mandatory"], false);
    EXPECT_FALSE(feed.body.contains("minimum_supported_version"));
    EXPECT_TRUE(feed.body["release_notes"].is_array());

    const std::string path = pathOf(feed.body["download_url"], service->origin());
    // The result is false when no response arrived at all, so it is asserted before the status or
    // body is read through it.
    const auto installer = client->Get(path.c_str());
    ASSERT_TRUE(installer);
    ASSERT_EQ(installer->status, 200);
    // 384 KiB is 393216 bytes, the size when no option sets installerBytes.
    EXPECT_EQ(installer->body.size(), 384u * 1024);
    EXPECT_EQ(feed.body["sha256"], sha256(installer->body));

    // Binary mode keeps line-end translation from changing bytes, since the comparison below is
    // byte for byte.
    std::ifstream stored(service->dataDir() / "updates" / "kestrova-studio-setup-0.3.2.exe",
                         std::ios::binary);
    // The parentheses around the first iterator keep this from being read as a function
    // declaration. A file that cannot be opened gives an empty string, which fails the comparison.
    const std::string onDisk((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, installer->body) << "the installer is kept in the data folder";
}

class ConfiguredUpdate : public ServiceFixture {
protected:
    // Each feed value differs from what the default feed test expects: 0.4.0 against 0.3.2,
    // mandatory true against false, and a minimum version where the default feed has none. A feed
    // that ignored the options could not pass.
    void configure(Options& options) override {
        options.updateVersion = "0.4.0";
        options.updateMinimumVersion = "0.3.3";
        options.updateMandatory = true;
        options.updateNotes = {"新增批量海报", "修复下载问题"};
        options.installerBytes = 4096;
    }
};

TEST_F(ConfiguredUpdate, FeedCarriesTheOptions) {
    const Reply feed = get(wire::kUpdateFeedPath);
    ASSERT_EQ(feed.status, 200);
    EXPECT_EQ(feed.body["version"], "0.4.0");
    EXPECT_EQ(feed.body["minimum_supported_version"], "0.3.3");
    EXPECT_EQ(feed.body["mandatory"], true);
    // Two plain strings in braces make a JSON array, so the order of the notes is compared too.
    EXPECT_EQ(feed.body["release_notes"], Json({"新增批量海报", "修复下载问题"}));
    const std::string path = pathOf(feed.body["download_url"], service->origin());
    EXPECT_NE(path.find("0.4.0"), std::string::npos);
    const auto installer = client->Get(path.c_str());
    ASSERT_TRUE(installer);
    EXPECT_EQ(feed.body["sha256"], sha256(installer->body));
}

TEST_F(UpdateHostTest, DownloadAddressFollowsTheHostOnlyWhenItIsThisLoopbackPort) {
    const std::string port = std::to_string(service->port());
    // The request still goes to the same client and port; only the Host header changes, and the
    // download address has to follow it.
    const auto viaLocalhost = client->Get(wire::kUpdateFeedPath, {{"Host", "localhost:" + port}});
    ASSERT_TRUE(viaLocalhost);
    EXPECT_EQ(Json::parse(viaLocalhost->body)["download_url"].get<std::string>().rfind(
                  "http://localhost:" + port + "/", 0),
              0u);

    // Neither this name nor its port belongs to the service, so the address falls back to the
    // service's own origin.
    const auto forged = client->Get(wire::kUpdateFeedPath, {{"Host", "downloads.example:443"}});
    ASSERT_TRUE(forged);
    EXPECT_EQ(Json::parse(forged->body)["download_url"].get<std::string>().rfind(service->origin() + "/", 0),
              0u);
}

// HTTPS with a self-signed certificate made for the test.
class TlsTest : public ServiceFixture {
protected:
    // Runs once for the suite, before any fixture object exists, so the RSA key is made only once
    // and its results live in static fields. The process id in the folder name keeps test programs
    // running side by side apart.
    static void SetUpTestSuite() {
        folder = std::filesystem::temp_directory_path() / ("kestrova-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // -nodes leaves the key without a passphrase, as the options name only the two files. The
        // quotes keep a temporary path with spaces in one piece.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout '" +
            (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() + "' >/dev/null 2>&1";
        // A missing openssl or a failed run both give a nonzero status, which SetUp turns into a
        // skip.
        generated = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void configure(Options& options) override {
        options.tlsCertFile = folder / "cert.pem";
        options.tlsKeyFile = folder / "key.pem";
    }
    // The check comes first because configure names files that exist only if openssl succeeded.
    // GTEST_SKIP returns from SetUp, so the base SetUp is not run and tls stays null. The client
    // is made last because it needs the service's port.
    void SetUp() override {
        if (!generated) GTEST_SKIP() << "openssl could not make a test certificate";
        ServiceFixture::SetUp();
        tls = std::make_unique<httplib::SSLClient>("127.0.0.1", service->port());
        // No authority signed the certificate, so verification would refuse every connection.
        tls->enable_server_certificate_verification(false);
    }

    static inline std::filesystem::path folder;
    static inline bool generated = false;
    std::unique_ptr<httplib::SSLClient> tls;
};

TEST_F(TlsTest, ServesApiFeedAndInstallerOverHttps) {
    EXPECT_EQ(service->origin(), "https://127.0.0.1:" + std::to_string(service->port()));

    const auto health = tls->Get(api(wire::kHealthPath).c_str());
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    const auto feed = tls->Get(wire::kUpdateFeedPath);
    ASSERT_TRUE(feed);
    const Json body = Json::parse(feed->body);
    const std::string path = pathOf(body["download_url"], service->origin());
    const auto installer = tls->Get(path.c_str());
    ASSERT_TRUE(installer);
    EXPECT_EQ(body["sha256"], sha256(installer->body));

    // The result is false only when no HTTP response came back; even an error status would make it
    // true and fail this.
    EXPECT_FALSE(client->Get(api(wire::kHealthPath).c_str())) << "plain HTTP gets no answer";
}

}  // namespace
}  // namespace kestrova::local::testing
