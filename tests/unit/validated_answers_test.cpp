/*
 * Checks a store that keeps one answer per address together with the validator it came with, and
 * hands the value back only to a caller naming that validator. remember writes an entry,
 * validatorFor and valueFor read it, and settle passes a conditional read through the store: a
 * full answer is kept, an unchanged one gets its value from the entry.
 */
#include <gtest/gtest.h>

#include "core/network/validated_answers.h"

namespace kestrova {
namespace {

TEST(ValidatedAnswers, ValueOnlyWithTheValidatorItCameWith) {
    ValidatedAnswers<int> answers;
    answers.remember(QStringLiteral("a"), "\"1\"", 10);
    EXPECT_EQ(answers.validatorFor(QStringLiteral("a")), QByteArray("\"1\""));
    // ASSERT ends the test on null, so the dereference below never sees one.
    ASSERT_NE(answers.valueFor(QStringLiteral("a"), "\"1\""), nullptr);
    EXPECT_EQ(*answers.valueFor(QStringLiteral("a"), "\"1\""), 10);
    EXPECT_EQ(answers.valueFor(QStringLiteral("a"), "\"2\""), nullptr);
    EXPECT_EQ(answers.valueFor(QStringLiteral("a"), QByteArray()), nullptr);
    EXPECT_EQ(answers.valueFor(QStringLiteral("b"), "\"1\""), nullptr);

    answers.remember(QStringLiteral("a"), "\"2\"", 20);
    EXPECT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.valueFor(QStringLiteral("a"), "\"1\""), nullptr);
    EXPECT_EQ(*answers.valueFor(QStringLiteral("a"), "\"2\""), 20);
}

TEST(ValidatedAnswers, AnswerWithoutValidatorForgetsTheAddress) {
    ValidatedAnswers<int> answers;
    answers.remember(QStringLiteral("a"), "\"1\"", 10);
    // The entry stored under "1" goes as well, so the size drops from 1 to 0 instead of leaving 10
    // behind.
    answers.remember(QStringLiteral("a"), QByteArray(), 11);
    EXPECT_TRUE(answers.validatorFor(QStringLiteral("a")).isEmpty());
    EXPECT_EQ(answers.size(), 0);
}

// A 304 to an older validator than the one remembered now is dropped, not shown.
TEST(ValidatedAnswers, SettleTakesA304FromWhatItWasSentWith) {
    ValidatedAnswers<int> answers;
    // The first field tells an unchanged answer from a full one: false brings 10 and its
    // validator, true brings neither.
    Conditional<int> read{false, 10, "\"1\""};
    ASSERT_TRUE(answers.settle(QStringLiteral("a"), QByteArray(), read));
    Conditional<int> unchanged{true, std::nullopt, QByteArray()};
    ASSERT_TRUE(answers.settle(QStringLiteral("a"), "\"1\"", unchanged));
    EXPECT_EQ(unchanged.value, 10);

    answers.remember(QStringLiteral("a"), "\"2\"", 20);  // a load stored a newer one meanwhile
    Conditional<int> late{true, std::nullopt, QByteArray()};
    EXPECT_FALSE(answers.settle(QStringLiteral("a"), "\"1\"", late));
    EXPECT_FALSE(late.value);
}

TEST(ValidatedAnswers, StaysSmallTheOldestAddressLeavesFirst) {
    ValidatedAnswers<int> answers(2);
    answers.remember(QStringLiteral("a"), "\"a\"", 1);
    answers.remember(QStringLiteral("b"), "\"b\"", 2);
    answers.remember(QStringLiteral("a"), "\"a2\"", 3);  // a is now the newest
    // Storing a again moved it behind b, so with room for two it is b that makes way for c.
    answers.remember(QStringLiteral("c"), "\"c\"", 4);
    EXPECT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers.validatorFor(QStringLiteral("b")).isEmpty());
    EXPECT_EQ(answers.validatorFor(QStringLiteral("a")), QByteArray("\"a2\""));
    EXPECT_EQ(answers.validatorFor(QStringLiteral("c")), QByteArray("\"c\""));
}

}  // namespace
}  // namespace kestrova
