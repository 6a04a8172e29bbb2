// The streaming digest against published SHA-256 values, however the bytes are split.
#include <gtest/gtest.h>

#include "core/security/sha256.h"

namespace kestrova {
namespace {

struct DigestCase {
    const char* name;
    QByteArray input;
    // Must be positive, even for the empty input, because the loop advances by it.
    int pieceSize;  // bytes per update()
    const char* hex;
};
void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.name;
}

class Sha256Digests : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256Digests, MatchPublishedValues) {
    const auto& c = GetParam();
    Sha256 hash;
    // mid() shortens the last piece, and an empty input makes no update at all. A million bytes in
    // pieces of 4093 take 244 full updates and a last one of 1308 bytes.
    for (qsizetype at = 0; at < c.input.size(); at += c.pieceSize) hash.update(c.input.mid(at, c.pieceSize));
    EXPECT_EQ(hash.finishHex(), QByteArray(c.hex));
}

const char* const kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const char* const kMillionA = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

// Rows with the same input share one digest, so splitting must not alter it. SHA-256 works on
// 64-byte blocks, and 4093 is 63 blocks plus 61 bytes, so these pieces keep straddling block
// boundaries and exercise the carried-over remainder.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Sha256Digests,
    ::testing::Values(DigestCase{"empty", QByteArray(), 1,
                                 "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      DigestCase{"abc_whole", QByteArray("abc"), 3, kAbc},
                      DigestCase{"abc_byte_by_byte", QByteArray("abc"), 1, kAbc},
                      DigestCase{"million_a_in_one_piece", QByteArray(1'000'000, 'a'), 1'000'000, kMillionA},
                      DigestCase{"million_a_in_odd_pieces", QByteArray(1'000'000, 'a'), 4093, kMillionA}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova
