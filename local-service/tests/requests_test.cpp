// Bad input gets a 4xx with a message in the path's form, and the service keeps serving.

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

enum class Form { Envelope, Detail, Text };

struct BadRequestCase {
    const char* name;
    std::string path;
    std::string body;
    bool signedIn;
    int status;
    Form form;
    friend void PrintTo(const BadRequestCase& c, std::ostream* os) { *os << c.name; }
};

class BadRequests : public ServiceFixture, public ::testing::WithParamInterface<BadRequestCase> {
protected:
    void configure(Options& options) override {
        options.jsonBodyLimit = 64 * 1024;
        options.uploadBodyLimit = 256 * 1024;
    }
};

TEST_P(BadRequests, Get4xxWithAMessage) {
    const BadRequestCase& c = GetParam();
    const std::string token = c.signedIn ? studioToken() : std::string();
    const Reply reply = postRaw(c.path, c.body, token);
    EXPECT_EQ(reply.status, c.status) << reply.raw;
    switch (c.form) {
        case Form::Envelope:
            EXPECT_TRUE(isEnvelopeError(reply));
            break;
        case Form::Detail:
            EXPECT_TRUE(isDetailError(reply));
            break;
        case Form::Text:
            EXPECT_FALSE(reply.raw.empty());
            break;
    }
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

const std::string kOverJsonLimit = R"({"phone_number": ")" + std::string(64 * 1024, '1') + R"("})";
const std::string kOverUploadLimit(300 * 1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadRequests,
    ::testing::Values(
        BadRequestCase{"AccountBrokenJson", api(wire::kPhoneVerifyPath), "{", false, 400, Form::Detail},
        BadRequestCase{"AccountArrayBody", api(wire::kPhoneVerifyPath), "[]", false, 400, Form::Detail},
        BadRequestCase{"AccountEmptyBody", api(wire::kAccountRefreshPath), "", false, 400, Form::Detail},
        BadRequestCase{"AccountWrongType", api(wire::kPhoneVerifyPath),
                       R"({"phone_number": "13800000000", "code": 246810})", false, 400, Form::Detail},
        BadRequestCase{"AccountOverJsonLimit", api(wire::kPhoneStartPath), kOverJsonLimit, false, 413,
                       Form::Detail},
        BadRequestCase{"SessionRefreshBrokenJson", api(wire::kStudioSessionRefreshPath), "{bad", false, 400,
                       Form::Envelope},
        BadRequestCase{"SessionRefreshWrongType", api(wire::kStudioSessionRefreshPath),
                       R"({"studio_token": 5, "device_id": "d"})", false, 400, Form::Envelope},
        BadRequestCase{"RedeemNullCode", api(wire::kRedeemPath), R"({"redeem_code": null})", true, 400,
                       Form::Envelope},
        BadRequestCase{"OrderPackIdArray", api(wire::kWalletOrdersPath), R"({"pack_id": ["pack-pro"]})", true,
                       400, Form::Envelope},
        BadRequestCase{"RedeemOverJsonLimit", api(wire::kRedeemPath), kOverJsonLimit, true, 413,
                       Form::Envelope},
        BadRequestCase{"OverUploadLimit", api(wire::kRedeemPath), kOverUploadLimit, true, 413,
                       Form::Envelope},
        BadRequestCase{"UnknownApiPath", api("no/such/endpoint"), "{}", false, 404, Form::Envelope},
        BadRequestCase{"UnknownPage", "/no/such/page", "{}", false, 404, Form::Text}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrova::local::testing
