#include "harlune_core/services/companion/pairing_code.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace harlune {
namespace {

// A source that hands out the given draws in turn, counting how many were taken.
struct ScriptedSource {
    std::vector<quint64> draws;
    size_t taken = 0;
    quint64 operator()() { return draws.at(taken++ % draws.size()); }
};

TEST(PairingCode, EveryResultIsEquallyLikelyOverAWholeSource) {
    // Each value of a small source once, the incomplete last run first: the remainder alone would favour the
    // low results (for 3 over 8 values, three ways to 0 and 1 but two to 2). One result per whole run of n
    // values must come out, each as often as the others, having used up every value.
    struct SpanCase {
        quint64 n;
        quint64 span;
    };
    for (const SpanCase c :
         {SpanCase{3, 8}, SpanCase{5, 16}, SpanCase{7, 7}, SpanCase{10, 64}, SpanCase{1, 4}}) {
        SCOPED_TRACE(::testing::Message() << c.n << " over " << c.span);
        const quint64 whole = c.span - c.span % c.n;
        ScriptedSource source;
        for (quint64 v = whole; v < c.span; ++v)
            source.draws.push_back(v);
        for (quint64 v = 0; v < whole; ++v)
            source.draws.push_back(v);
        std::map<quint64, quint64> counts;
        for (quint64 i = 0; i < whole; ++i)
            ++counts[uniformBelow(c.n, c.span, std::ref(source))];
        EXPECT_EQ(source.taken, c.span);
        ASSERT_EQ(counts.size(), c.n);
        for (const auto& [result, count] : counts) {
            EXPECT_LT(result, c.n);
            EXPECT_EQ(count, whole / c.n) << "result " << result;
        }
    }
}

TEST(PairingCode, DrawsPastTheLastWholeRunAreDrawnAgain) {
    // 2^32 = 4772 * 900000 + 67296: the top 67296 words would make the low codes likelier.
    const quint64 span = quint64(1) << 32;
    const quint64 firstSkewed = span - span % 900'000;
    ScriptedSource source{{span - 1, firstSkewed, firstSkewed - 1}};
    EXPECT_EQ(pairingCodeFrom(std::ref(source)), QString::number(100'000 + (firstSkewed - 1) % 900'000));
    EXPECT_EQ(source.taken, 3u);
    ScriptedSource lowest{{0}};
    EXPECT_EQ(pairingCodeFrom(std::ref(lowest)), QStringLiteral("100000"));
    ScriptedSource highest{{firstSkewed - 1}};
    EXPECT_EQ(pairingCodeFrom(std::ref(highest)), QStringLiteral("999999"));
}

TEST(PairingCode, ARangeTheSourceCannotCoverIsRefused) {
    ScriptedSource source{{0}};
    EXPECT_THROW(uniformBelow(0, 8, std::ref(source)), std::invalid_argument);
    EXPECT_THROW(uniformBelow(9, 8, std::ref(source)), std::invalid_argument);
}

TEST(PairingCode, SystemCodesAreSixDigitsAndSpread) {
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString code = newPairingCode();
        ASSERT_EQ(code.size(), 6) << code.toStdString();
        const int value = code.toInt();
        ASSERT_GE(value, 100'000);
        ASSERT_LE(value, 999'999);
        seen.insert(code);
    }
    // 2000 draws of 900000 codes repeat a handful at most.
    EXPECT_GT(seen.size(), 1980);
}

} // namespace
} // namespace harlune
