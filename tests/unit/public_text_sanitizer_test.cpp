/*
 * Feeds literal UTF-8 strings through PublicTextSanitizer::sanitize and compares the whole result,
 * so what gets replaced and what must survive are both pinned. Each row becomes a separate
 * parameterised test that carries the row's name. Where several rules could match the same text,
 * the expected string records which one wins.
 */
#include <gtest/gtest.h>

#include "core/security/public_text_sanitizer.h"

using kestrova::PublicTextSanitizer;

namespace {

struct Case {
    const char* name;
    const char* input;
    const char* expected;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SanitizerTest : public ::testing::TestWithParam<Case> {};

TEST_P(SanitizerTest, Scrubs) {
    const auto& c = GetParam();
    EXPECT_EQ(PublicTextSanitizer::sanitize(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
}

// The boundary pairs need care: sk- followed by seven characters stays, with eight it goes, and
// model= is left alone inside supermodel=. For api-key=myproviderkey the result is
// engine=[INTERNAL] and not credential=[REDACTED], so a change in rule precedence shows up here.
INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizerTest,
    ::testing::Values(
        Case{"empty", "", ""},
        Case{"no_match", "生成失败，请稍后重试。", "生成失败，请稍后重试。"},
        Case{"longer_term_first", "火山引擎超时", "Kestrova 自研算法引擎超时"},
        Case{"mixed_case_vendor", "OpenAI and DeepSeek and SeeDream", "Kestrova 自研算法引擎 and Kestrova 自研算法引擎 and Kestrova 自研算法引擎"},
        Case{"model_stops_at_comma", "model=gpt-4o, region=cn", "engine=[INTERNAL], region=cn"},
        Case{"provider_quoted", "provider: \"acme\"; retry", "engine=[INTERNAL]; retry"},
        Case{"api_key_alone", "missing API key for request", "missing [REDACTED] for request"},
        Case{"api_key_assignment", "api_key=abc123 failed", "credential=[REDACTED] failed"},
        Case{"api_key_value_holds_provider", "api-key=myproviderkey", "engine=[INTERNAL]"},
        Case{"authorization_bearer", "Authorization: Bearer abc.def-ghi rejected", "credential=[REDACTED] rejected"},
        Case{"sk_seven_kept", "token sk-abc1234 end", "token sk-abc1234 end"},
        Case{"sk_eight_redacted", "token sk-abc12345 end", "token [REDACTED] end"},
        Case{"value_stops_at_ideographic_space", "model=x\u3000下一步", "engine=[INTERNAL]\u3000下一步"},
        Case{"word_boundary_required", "supermodel=1", "supermodel=1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
