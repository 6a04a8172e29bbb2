// Names and texts from requests are made UTF-8 before they are kept: what is already UTF-8 stays as it is,
// every maximal run that cannot start or continue a character becomes one U+FFFD.

#include <gtest/gtest.h>

#include "http_util.h"

namespace kestrova::local::testing {
namespace {

struct Utf8Case {
    const char* name;
    std::string in;
    std::string out;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class ToValidUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ToValidUtf8, ReplacesOnlyWhatIsNotUtf8) {
    EXPECT_EQ(toValidUtf8(GetParam().in), GetParam().out);
}

const std::string kBad = "\uFFFD";

INSTANTIATE_TEST_SUITE_P(
    Texts, ToValidUtf8,
    ::testing::Values(Utf8Case{"Ascii", "front.png", "front.png"},
                      Utf8Case{"Chinese", "商品主图.png", "商品主图.png"},
                      Utf8Case{"FourByteCharacter", "\U0001F600.png", "\U0001F600.png"},
                      Utf8Case{"HighestCodePoint", "\U0010FFFF", "\U0010FFFF"},
                      Utf8Case{"BytesThatNeverStartACharacter", "\xff\xfe.png", kBad + kBad + ".png"},
                      Utf8Case{"LoneContinuationByte", "a\x80z", "a" + kBad + "z"},
                      Utf8Case{"CutOffAtTheEnd", "图\xe5\x9b", "图" + kBad},
                      Utf8Case{"CutOffBeforeAscii", "\xe5\x9b.png", kBad + ".png"},
                      Utf8Case{"CutOffBeforeAnotherLead", "\xe5\xe5\x9b\xbe", kBad + "图"},
                      Utf8Case{"Overlong", "\xc0\xaf", kBad + kBad},
                      Utf8Case{"OverlongThreeBytes", "\xe0\x80\xaf", kBad + kBad + kBad},
                      Utf8Case{"Surrogate", "\xed\xa0\x80", kBad + kBad + kBad},
                      Utf8Case{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", kBad + kBad + kBad + kBad},
                      Utf8Case{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
