// Bad input gets a 4xx with a message in the path's form, and the service keeps serving.

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

// Posts raw request bodies that are broken, of the wrong type, too large or nested too deeply, and
// checks both the status and the shape of the error. BadRequests covers paths and size limits,
// with Form choosing which error shape a case expects. NestedBodies covers depth, with bodies on
// both sides of the limit. Every case ends with a health request, because a body that brings the
// service down would otherwise show only in a later test.
enum class Form { Envelope, Detail, Text };

// `signedIn` says whether a studio token is fetched first. Paths that need an account use it, so
// that the body and not a missing sign-in causes the refusal.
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
    // Small limits keep the oversized bodies small. The upload limit is the larger of the two,
    // which allows a body above one or above both.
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
            // Outside the API no JSON shape is promised, so any text will do.
            EXPECT_FALSE(reply.raw.empty());
            break;
    }
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

// Valid JSON of 65,556 bytes: 65,536 digits plus 20 characters around them. It is just over the 64
// KiB limit, and its size is the only reason to refuse it.
const std::string kOverJsonLimit = R"({"phone_number": ")" + std::string(64 * 1024, '1') + R"("})";
// 300 KiB, over the 256 KiB upload limit, and not JSON at all. Getting 413 rather than 400 shows
// that size is judged before the content is parsed.
const std::string kOverUploadLimit(300 * 1024, 'x');

// The account paths answer in the Detail form and the studio paths in the Envelope form, so
// similar mistakes are sent to both. An unknown path under the API still gets an Envelope, an
// unknown page plain text.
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

// `depth` levels of open…close around `inner`.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner) {
    // With "[", "]", 2 and "1" the result is [[1]]. `depth` counts the wrapping only, so brackets
    // inside `inner` add further levels.
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Compared word for word, so this has to change together with the service's message.
const char* const kTooDeep = "请求内容嵌套过深。";

// A null `message` marks a body that must be accepted; the error checks are then skipped.
struct NestingCase {
    const char* name;
    std::string body;
    int status;
    const char* message;  // the refusal's message, when refused
    friend void PrintTo(const NestingCase& c, std::ostream* os) { *os << c.name; }
};

// Product creation keeps "raw_data" as sent, so nesting reaches everything that copies or writes it.
class NestedBodies : public ServiceFixture, public ::testing::WithParamInterface<NestingCase> {};

TEST_P(NestedBodies, AreRefusedBeyondTheDepthLimitOnly) {
    const NestingCase& c = GetParam();
    const Reply reply = postRaw(api(wire::kProductsPath), c.body, studioToken());
    // Cut to 300 bytes, since an accepted reply can carry a name of 100,000 characters.
    EXPECT_EQ(reply.status, c.status) << reply.raw.substr(0, 300);
    if (c.message) {
        // ASSERT, so the fields below are read only from a reply that has the error form.
        ASSERT_TRUE(isEnvelopeError(reply));
        EXPECT_EQ(reply.body["error"]["code"], "INVALID_JSON");
        EXPECT_EQ(reply.body["error"]["message"], c.message);
    }
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

// Left open after "raw_data": each case has to add a value and the closing brace.
const std::string kNamed = R"({"name": "杯子", "raw_data": )";

// The limit is 256 levels. In "AtTheLimit" the body is level 1, the 254 nested objects reach 255
// and the empty array makes 256; "[[]]" makes 257 and is refused. Brackets inside strings do not
// count, which is why a name holding 101,000 of them passes. "UnclosedRun" is not valid JSON
// either, yet it gets the depth message, so the depth is noticed before the missing ends are.
INSTANTIATE_TEST_SUITE_P(
    Depths, NestedBodies,
    ::testing::Values(
        NestingCase{"DeepArray", kNamed + R"({"x": )" + nested("[", "]", 100000, "1") + "}}", 400, kTooDeep},
        NestingCase{"DeepObject", kNamed + nested(R"({"a": )", "}", 100000, "1") + "}", 400, kTooDeep},
        NestingCase{"DeepTopLevelArray", nested("[", "]", 100000, ""), 400, kTooDeep},
        NestingCase{"UnclosedRun", std::string(100000, '['), 400, kTooDeep},
        NestingCase{"RunInsideAString",
                    R"({"name": ")" + std::string(100000, '[') + std::string(1000, '{') + R"("})", 200,
                    nullptr},
        NestingCase{"RunAfterAnEscapedQuote", R"({"name": "\")" + std::string(100000, '[') + R"("})", 200,
                    nullptr},
        // An escaped backslash ends no string: the quote after it does.
        NestingCase{"RunAfterAnEscapedBackslash",
                    R"({"name": "a\\", "raw_data": )" + nested(R"({"a": )", "}", 300, "1") + "}", 400,
                    kTooDeep},
        // The body's own object is the first level.
        NestingCase{"AtTheLimit", kNamed + nested(R"({"a": )", "}", 254, "[]") + "}", 200, nullptr},
        NestingCase{"OneOverTheLimit", kNamed + nested(R"({"a": )", "}", 254, "[[]]") + "}", 400, kTooDeep},
        NestingCase{"Ordinary", kNamed + R"({"colour": "白", "sizes": [[1, 2], [3]]}})", 200, nullptr}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrova::local::testing
