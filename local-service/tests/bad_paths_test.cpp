// Paths from outside never reach a file outside the registered names, however they are spelled,
// and odd paths get a plain refusal while the service keeps serving.
#include <fstream>

#include "raw_connection.h"
#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

struct BadPathCase {
    const char* name;
    std::string target;  // the request target exactly as sent
    friend void PrintTo(const BadPathCase& c, std::ostream* os) { *os << c.name; }
};

class BadPaths : public ServiceFixture, public ::testing::WithParamInterface<BadPathCase> {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // A file in the data folder that no upload registered, and one beside the data folder.
        std::ofstream(service->dataDir() / "secret.png") << "inside";
        std::ofstream(service->dataDir().parent_path() / "kestrova-outside.png") << "outside";
    }
    void TearDown() override {
        std::filesystem::remove(service->dataDir().parent_path() / "kestrova-outside.png");
        ServiceFixture::TearDown();
    }
};

TEST_P(BadPaths, ServeNothingAndTheServiceGoesOn) {
    RawConnection connection(service->port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("GET " + GetParam().target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const RawReply reply = connection.readReply(5s);
    // Refused with an answer, never served.
    EXPECT_GE(reply.status, 400);
    EXPECT_LT(reply.status, 500);
    EXPECT_EQ(reply.body.find("inside"), std::string::npos);
    EXPECT_EQ(reply.body.find("outside"), std::string::npos);
    EXPECT_EQ(reply.body.find("root:"), std::string::npos);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

const std::string kFiles = wire::kFilesPrefix;

INSTANTIATE_TEST_SUITE_P(
    Targets, BadPaths,
    ::testing::Values(
        BadPathCase{"DotDot", kFiles + "../../../../etc/passwd"},
        BadPathCase{"EncodedDotDot", kFiles + "%2e%2e%2f%2e%2e%2fetc%2fpasswd"},
        BadPathCase{"EncodedSlashOnly", kFiles + "..%2f..%2fkestrova-outside.png"},
        BadPathCase{"DoubleEncoded", kFiles + "%252e%252e%252fkestrova-outside.png"},
        BadPathCase{"Backslashes", kFiles + "..\\..\\kestrova-outside.png"},
        BadPathCase{"UnregisteredName", kFiles + "secret.png"},
        BadPathCase{"EncodedNul", kFiles + "secret.png%00.png"},
        BadPathCase{"AbsoluteInside", kFiles + "%2fetc%2fpasswd"},
        BadPathCase{"OddUnicode", kFiles + "%E2%80%AE%EF%BF%BF%F0%9F%98%80.png"},
        BadPathCase{"BrokenUtf8", kFiles + "%C3%28%FF.png"},
        BadPathCase{"VeryLongName", kFiles + std::string(20000, 'a') + ".png"},
        BadPathCase{"PaymentPageDotDot", "/pay/..%2f..%2fetc%2fpasswd"},
        BadPathCase{"UpdateFolderDotDot", "/downloads/kestrova/updates/..%2f..%2f..%2fetc%2fpasswd"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
