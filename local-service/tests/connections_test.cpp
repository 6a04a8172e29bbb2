// Misbehaving connections: clients that stall or trickle, and bodies larger than the endpoint takes.
// None of them may keep the service from answering everyone else.

#include <thread>

#include "raw_connection.h"
#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

enum class Form { Envelope, Detail };

std::string requestHead(const std::string& path, const std::string& fields) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}

Reply asReply(const RawReply& raw) {
    return Reply{raw.status, raw.body, Json::parse(raw.body, nullptr, false), {}};
}

class Connections : public ServiceFixture {};

TEST_F(Connections, SlowClientsDoNotKeepOthersWaiting) {
    // More connections than a small fixed pool would have threads, each stalled after one byte.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 40; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(service->port()));
        ASSERT_TRUE(stalled.back()->connected());
        ASSERT_TRUE(stalled.back()->send("G"));
    }
    // Waits less than the server does for a silent client, so the stalled ones are all still held.
    auto other = makeClient();
    other->set_read_timeout(3s);
    const auto health = other->Get(api(wire::kHealthPath).c_str());
    ASSERT_TRUE(health) << "no answer while slow clients were connected: "
                        << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
}

TEST_F(Connections, AnEndlessHeaderIsCutOff) {
    RawConnection client(service->port());
    // All sent at once, well within the time limit: only a limit on the size can end it.
    client.send("GET /api/health HTTP/1.1\r\nX-Padding: " + std::string(256 * 1024, 'a'));
    EXPECT_TRUE(client.closedByPeer(3s)) << "still reading the header";
    EXPECT_TRUE(client.received().starts_with("HTTP/1.1 431")) << client.received().substr(0, 300);
}

class HeaderDeadline : public ServiceFixture {
protected:
    void configure(Options& options) override { options.requestHeaderTimeout = 300ms; }
};

TEST_F(HeaderDeadline, DropsAClientThatTricklesItsHeaders) {
    RawConnection slow(service->port());
    ASSERT_TRUE(slow.send("GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // A byte every 100 ms: every single read is quick, only the whole takes too long.
    bool dropped = false;
    for (int i = 0; i < 50 && !dropped; ++i) dropped = !slow.send("X") || slow.closedByPeer(100ms);
    EXPECT_TRUE(dropped) << "still open after 5 s of headers";
    EXPECT_TRUE(slow.received().starts_with("HTTP/1.1 408")) << slow.received();
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

TEST_F(HeaderDeadline, LeavesASlowBodyAlone) {
    RawConnection client(service->port());
    const std::string body = R"({"phone_number": "13800000000", "device_id": "d", "platform": "windows"})";
    ASSERT_TRUE(client.send(requestHead(
        api(wire::kPhoneStartPath),
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n")));
    for (std::size_t at = 0; at < body.size(); at += 12) {
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(client.send(body.substr(at, 12)));
    }
    EXPECT_EQ(client.readReply(5s).status, 200) << client.received();
}

// Small limits, so going past them is cheap.
class LimitedBodies : public StudioFixture {
protected:
    void configureStudio(Options& options) override {
        options.jsonBodyLimit = 64 * 1024;
        options.uploadBodyLimit = 256 * 1024;
    }
};

TEST_F(LimitedBodies, UploadsKeepTheirLargerLimit) {
    const Reply reply = upload(wire::kMaterialsUploadPath, {{"note", std::string(100 * 1024, 'x'), "", ""},
                                                            {"file", pictureBytes(), "a.png", "image/png"}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
}

TEST_F(LimitedBodies, ChunkedJsonIsCutOffAtTheLimit) {
    RawConnection client(service->port());
    ASSERT_TRUE(client.send(requestHead(api(wire::kRedeemPath),
                                        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n")));
    const std::string chunk = "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
    // Up to 4 MiB against a 64 KiB limit: the refusal has to come while the body is still arriving.
    RawReply reply;
    for (int i = 0; i < 256 && reply.status < 0; ++i) {
        if (!client.send(chunk)) break;
        reply = client.readReply(10ms);
    }
    if (reply.status < 0) reply = client.readReply(1s);
    EXPECT_EQ(reply.status, 413) << client.received().substr(0, 300);
    EXPECT_TRUE(isEnvelopeError(asReply(reply)));
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

struct AnnouncedCase {
    const char* name;
    std::string path;
    std::string contentType;
    std::size_t length;
    Form form;
    friend void PrintTo(const AnnouncedCase& c, std::ostream* os) { *os << c.name; }
};

class AnnouncedBodies : public LimitedBodies, public ::testing::WithParamInterface<AnnouncedCase> {};

TEST_P(AnnouncedBodies, OverTheLimitAreRefusedBeforeTheyArrive) {
    const AnnouncedCase& c = GetParam();
    RawConnection client(service->port());
    const std::string type = c.contentType.empty() ? "" : "Content-Type: " + c.contentType + "\r\n";
    ASSERT_TRUE(client.send(
        requestHead(c.path, type + "Content-Length: " + std::to_string(c.length) + "\r\n") + "{\"a\""));
    // The rest of the body never comes: only a refusal made from the headers alone arrives.
    const RawReply raw = client.readReply(3s);
    ASSERT_EQ(raw.status, 413) << client.received().substr(0, 300);
    const Reply reply = asReply(raw);
    EXPECT_TRUE(c.form == Form::Envelope ? isEnvelopeError(reply) : isDetailError(reply));
    if (c.form == Form::Envelope) {
        EXPECT_EQ(reply.body["error"]["code"], "PAYLOAD_TOO_LARGE");
    }
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Announced, AnnouncedBodies,
    ::testing::Values(
        AnnouncedCase{"JsonOf50Mb", api(wire::kRedeemPath), "application/json", 50u << 20, Form::Envelope},
        AnnouncedCase{"JsonJustOverItsLimit", api(wire::kRedeemPath), "application/json", 64 * 1024 + 1,
                      Form::Envelope},
        AnnouncedCase{"AccountPath", api(wire::kPhoneStartPath), "application/json", 50u << 20, Form::Detail},
        AnnouncedCase{"NoContentType", api(wire::kRedeemPath), "", 50u << 20, Form::Envelope},
        AnnouncedCase{"UploadOverItsLimit", api(wire::kMaterialsUploadPath),
                      "multipart/form-data; boundary=b", 256 * 1024 + 1, Form::Envelope}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
