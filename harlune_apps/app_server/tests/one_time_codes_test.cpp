/*
 * Exercises one-time codes against a clock that the tests move by hand: a code is made for a
 * value, opens once, ends with its life and drops out when too many are held. Each test starts
 * with its own clock and an empty store from the fixture. Ages are exact to the millisecond,
 * because time passes only where a test advances the clock.
 */
#include "harlune_apps/app_server/one_time_codes.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace harlune::testing::one_time_codes_test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLife = 60s;

class OneTimeCodesTest : public ::testing::Test {
protected:
    platform::ManualClock clock;
    // Built from the clock, so it must stay declared after it: members are constructed in order of
    // declaration. The cap of 3 is what the cap tests below count against.
    OneTimeCodes codes{clock, kLife, 3};
};

TEST_F(OneTimeCodesTest, ACodeOpensOnceAndGivesItsValue) {
    const QString code = codes.make(QStringLiteral("website"));
    static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    EXPECT_TRUE(urlSafe.match(code).hasMatch()) << code.toStdString();
    EXPECT_EQ(codes.take(code), std::optional<QString>(QStringLiteral("website")));
    EXPECT_EQ(codes.take(code), std::nullopt);
}

TEST_F(OneTimeCodesTest, EachCodeIsNew) {
    OneTimeCodes many(clock, kLife, 64);
    QSet<QString> seen;
    // A set drops repeats, so one repeated code would leave fewer than 64 entries.
    for (int n = 0; n < 64; ++n)
        seen.insert(many.make());
    EXPECT_EQ(seen.size(), 64);
}

struct LifeCase {
    const char* label;
    std::chrono::milliseconds after;
    bool opens;
};

class OneTimeCodesLife : public OneTimeCodesTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(OneTimeCodesLife, EndsWhenItsLifeIsOver) {
    const QString code = codes.make(QStringLiteral("v"));
    clock.advance(GetParam().after);
    EXPECT_EQ(codes.take(code).has_value(), GetParam().opens);
}

// The end itself is outside the life: a code opens at 59,999 ms and no longer at 60,000 ms.
INSTANTIATE_TEST_SUITE_P(
    Ages, OneTimeCodesLife,
    ::testing::Values(LifeCase{"at_once", 0ms, true}, LifeCase{"a_moment_before_the_end", kLife - 1ms, true},
                      LifeCase{"at_the_end", kLife, false}, LifeCase{"long_after", 24h, false}),
    [](const ::testing::TestParamInfo<LifeCase>& each) { return std::string(each.param.label); });

TEST_F(OneTimeCodesTest, TextsThatAreNotTheCodeOpenNothingAndSpendNothing) {
    const QString code = codes.make(QStringLiteral("v"));
    QString changed = code;
    // Puts in a character that surely differs: an 'A' becomes 'B', anything else becomes 'A'.
    changed[10] = changed[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const QString others[] = {QString(),
                              changed,
                              code.left(42),
                              code + QLatin1Char('A'),
                              code.toLower() == code ? code.toUpper() : code.toLower(),
                              QLatin1Char(' ') + code};
    for (const QString& other : others)
        EXPECT_EQ(codes.take(other), std::nullopt) << other.toStdString();
    // The real code must still open after all the failed tries, so a wrong text uses up nothing.
    EXPECT_EQ(codes.take(code), std::optional<QString>(QStringLiteral("v")));
}

TEST_F(OneTimeCodesTest, PastTheCapTheOldestIsForgotten) {
    const QString first = codes.make(QStringLiteral("1"));
    // Makes the first code strictly older than the other three, which share one instant. The
    // fourth then exceeds the cap of 3 and pushes the first out.
    clock.advance(1s);
    const QString second = codes.make(QStringLiteral("2"));
    const QString third = codes.make(QStringLiteral("3"));
    const QString fourth = codes.make(QStringLiteral("4"));
    EXPECT_EQ(codes.take(first), std::nullopt);
    EXPECT_EQ(codes.take(third), std::optional<QString>(QStringLiteral("3")));
    EXPECT_EQ(codes.take(second), std::optional<QString>(QStringLiteral("2")));
    EXPECT_EQ(codes.take(fourth), std::optional<QString>(QStringLiteral("4")));
}

TEST_F(OneTimeCodesTest, EndedCodesMakeRoomBeforeLiveOnesAreForgotten) {
    codes.make(QStringLiteral("old"));
    codes.make(QStringLiteral("old"));
    // Ends both earlier codes at once. Five codes are made in all, but only three are live, which
    // just fits the cap.
    clock.advance(kLife);
    const QString kept = codes.make(QStringLiteral("kept"));
    codes.make(QStringLiteral("b"));
    codes.make(QStringLiteral("c"));
    EXPECT_EQ(codes.take(kept), std::optional<QString>(QStringLiteral("kept")));
}

} // namespace
} // namespace harlune::testing::one_time_codes_test
