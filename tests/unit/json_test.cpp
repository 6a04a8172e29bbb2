/*
 * Feeds generated JSON texts to the depth scan and to both parsers, which must agree on what nests
 * too deeply. Each table row carries the verdict its text should get, and one test body checks
 * that verdict on the raw bytes first and then through the parsers. A last test pins the wording
 * of the error.
 */
#include <gtest/gtest.h>

#include "core/json/json.h"
#include "core/json/json_depth.h"

namespace kestrova {
namespace {

struct DepthCase {
    const char* name;
    std::string text;
    bool tooDeep;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

// Stored and received JSON alike: refused before it can exhaust the stack, never for text.
TEST_P(JsonDepth, IsMeasuredOutsideStrings) {
    const auto& c = GetParam();
    EXPECT_EQ(nestsDeeperThan(c.text.data(), c.text.size()), c.tooDeep);
    const QByteArray bytes = QByteArray::fromStdString(c.text);
    if (c.tooDeep) {
        EXPECT_THROW((void)parseJson(bytes), JsonTooDeepError);
        EXPECT_THROW((void)parseOutsideJson(bytes), JsonTooDeepError);
    } else {
        // A discarded value marks malformed text, so an allowed text must also parse.
        EXPECT_FALSE(parseOutsideJson(bytes).is_discarded());
    }
}

// Wraps a single 1 in depth levels: depth 2 gives [[1]] or {"a":{"a":1}}. An object level needs a
// key to be valid JSON, hence the longer opener.
std::string nested(int depth, char open, char close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
    text += "1";
    text += std::string(std::size_t(depth), close);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDepth,
    ::testing::Values(DepthCase{"flat", R"({"a":[1,2,{"b":3}]})", false},
                      DepthCase{"arrays_at_limit", nested(kMaxJsonDepth, '[', ']'), false},
                      DepthCase{"arrays_past_limit", nested(kMaxJsonDepth + 1, '[', ']'), true},
                      DepthCase{"objects_past_limit", nested(50000, '{', '}'), true},
                      DepthCase{"brackets_in_text", "{\"a\":\"" + std::string(50000, '[') + "\"}", false},
                      DepthCase{"escaped_quote_in_text", "{\"a\":\"\\\"" + std::string(50000, '{') + "\"}", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDepthError, SaysWhyInWords) {
    EXPECT_EQ(JsonTooDeepError().message(), QStringLiteral("内容层级过深，无法读取。"));
}

}  // namespace
}  // namespace kestrova
