/*
 * Checks the functions that turn a claim's codes, times and amounts into shown text. They depend
 * on a value and a wording, so the tests call them directly with no fixture, partly through tables
 * of cases. Known input must give the exact English text and a Persian counterpart; codes and
 * times that are not understood have to come back as sent and not vanish.
 */
#include "brenvik_app/src/claims/claim_words.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace brenvik {
namespace {

struct ClaimWordCase {
    const char* name = "";
    // Reason, status and event words share this signature (wording, then code), so one test body
    // serves all three kinds.
    QString (*word)(const QString&, const QString&) = nullptr;
    QString code{};
    QString english{};
};

class ClaimWordTable : public testing::TestWithParam<ClaimWordCase> {};

TEST_P(ClaimWordTable, GivesTheEnglishWordAndAPersianTwin) {
    const ClaimWordCase& wordCase = GetParam();
    EXPECT_EQ(wordCase.word(QStringLiteral("en"), wordCase.code), wordCase.english);
    const QString persian = wordCase.word(QStringLiteral("fa"), wordCase.code);
    EXPECT_FALSE(persian.isEmpty());
    EXPECT_NE(persian, wordCase.english);
    // "faDigits" is a second Persian wording; it must pick the very same word as "fa".
    EXPECT_EQ(wordCase.word(QStringLiteral("faDigits"), wordCase.code), persian);
}

// The name must be unique and made of letters, digits or underscores, as it becomes part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Words, ClaimWordTable,
    testing::Values(
        ClaimWordCase{"reason_not_delivered", claimReasonWord, "not_delivered", "Not delivered"},
        ClaimWordCase{"reason_missing", claimReasonWord, "missing", "Missing items"},
        ClaimWordCase{"reason_wrong", claimReasonWord, "wrong", "Wrong food"},
        ClaimWordCase{"reason_damaged", claimReasonWord, "damaged", "Damaged"},
        ClaimWordCase{"reason_late", claimReasonWord, "late", "Late"},
        ClaimWordCase{"reason_food_safety", claimReasonWord, "food_safety", "Food safety"},
        ClaimWordCase{"status_review", claimStatusWord, "review", "In review"},
        ClaimWordCase{"status_appealed", claimStatusWord, "appealed", "Appealed"},
        ClaimWordCase{"status_rejected", claimStatusWord, "rejected", "Rejected"},
        ClaimWordCase{"status_redelivery", claimStatusWord, "redelivery", "Redelivery"},
        ClaimWordCase{"status_refund_pending", claimStatusWord, "refund_pending", "Refund pending"},
        ClaimWordCase{"status_refunded", claimStatusWord, "refunded", "Refunded"},
        ClaimWordCase{"status_refund_failed", claimStatusWord, "refund_failed", "Refund failed"},
        ClaimWordCase{"event_opened", claimEventWord, "opened", "Claim opened"},
        ClaimWordCase{"event_appeal", claimEventWord, "appeal", "Appeal"},
        ClaimWordCase{"event_challenge", claimEventWord, "business_challenge", "Business response"},
        ClaimWordCase{"event_evidence", claimEventWord, "customer_evidence", "Customer evidence"},
        ClaimWordCase{"event_triage", claimEventWord, "triage", "First check"},
        ClaimWordCase{"event_decision", claimEventWord, "decision", "Decision"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(ClaimWords, UnknownCodesShowAsSentInEnglish) {
    EXPECT_EQ(claimReasonWord(QStringLiteral("en"), QStringLiteral("cold_food")),
              QStringLiteral("cold_food"));
    // A code without a word stays as sent in Persian too, so a new one from the cloud is still
    // visible.
    EXPECT_EQ(claimReasonWord(QStringLiteral("fa"), QStringLiteral("cold_food")),
              QStringLiteral("cold_food"));
    EXPECT_EQ(claimStatusWord(QStringLiteral("en"), QStringLiteral("escalated")),
              QStringLiteral("escalated"));
    EXPECT_EQ(claimEventWord(QStringLiteral("en"), QStringLiteral("note")), QStringLiteral("note"));
}

TEST(ClaimWords, TimeTextIsLocalDayMonthYearAndClock) {
    // Made in the machine's own zone and passed on as UTC, so the expected 09:07 does not depend
    // on where the test runs.
    const QDateTime local(QDate(2026, 3, 5), QTime(9, 7));
    const QString iso = local.toUTC().toString(Qt::ISODate);
    EXPECT_EQ(claimTimeText(iso, QStringLiteral("en")), QStringLiteral("5 Mar 2026, 09:07"));
    // The same instant with ".000" for the milliseconds must read alike.
    const QString withMs = local.toUTC().toString(Qt::ISODateWithMs);
    EXPECT_EQ(claimTimeText(withMs, QStringLiteral("en")), QStringLiteral("5 Mar 2026, 09:07"));
}

TEST(ClaimWords, PersianTimeIsSolarHijriWithPersianDigits) {
    const QDateTime local(QDate(2026, 3, 5), QTime(9, 7));
    const QString persian = claimTimeText(local.toUTC().toString(Qt::ISODate), QStringLiteral("fa"));
    // 5 March 2026 is 14 Esfand 1404.
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۴"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۰۹:۰۷"))) << persian.toStdString();
    // One Latin digit left anywhere, in day, year or clock, fails the test.
    for (const QChar digit : persian)
        EXPECT_FALSE(digit >= u'0' && digit <= u'9') << persian.toStdString();
}

TEST(ClaimWords, TextThatIsNoTimeComesBackUnchanged) {
    // The last has the shape of a time but month 13 and hour 99; it must not be turned into some
    // other date.
    for (const QString& text : {QStringLiteral("soon"), QString(), QStringLiteral("2026-13-45T99:00:00Z")})
        EXPECT_EQ(claimTimeText(text, QStringLiteral("en")), text);
    EXPECT_EQ(claimTimeText(QStringLiteral("soon"), QStringLiteral("fa")), QStringLiteral("soon"));
}

struct ClaimAmountCase {
    const char* name = "";
    Json claim{};
    QString english{};
};

class ClaimAmountText : public testing::TestWithParam<ClaimAmountCase> {};

TEST_P(ClaimAmountText, WritesTheAmountWithTwoDecimals) {
    EXPECT_EQ(claimAmountText(GetParam().claim, QStringLiteral("en")), GetParam().english);
}

// 1234 pence over 100 give 12.34, and 5 is padded to 0.05. The minus stands before the currency
// sign. A missing currency counts as pounds, "EUR" matches in capitals, and "sek", which has no
// sign here, is written in capitals with a space before the number. An amount sent as text is not
// parsed and counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ClaimAmountText,
    testing::Values(ClaimAmountCase{"missing_both", Json::object(), "£0.00"},
                    ClaimAmountCase{"pounds", Json{{"amount_pence", 1234}, {"currency", "gbp"}}, "£12.34"},
                    ClaimAmountCase{"negative", Json{{"amount_pence", -250}}, "-£2.50"},
                    ClaimAmountCase{"dollars", Json{{"amount_pence", 5}, {"currency", "usd"}}, "$0.05"},
                    ClaimAmountCase{"euros", Json{{"amount_pence", 100}, {"currency", "EUR"}}, "€1.00"},
                    ClaimAmountCase{"other_code", Json{{"amount_pence", 1000}, {"currency", "sek"}},
                                    "SEK 10.00"},
                    ClaimAmountCase{"amount_as_text", Json{{"amount_pence", "12"}}, "£0.00"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(ClaimWords, PersianAmountIsHeldLeftToRightWithPersianDigits) {
    const QString amount = claimAmountText(Json{{"amount_pence", 1234}}, QStringLiteral("fa"));
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps sign, digits and
    // decimal mark in order inside a Persian line.
    EXPECT_TRUE(amount.startsWith(QChar(0x2066))) << amount.toStdString();
    EXPECT_TRUE(amount.endsWith(QChar(0x2069))) << amount.toStdString();
    EXPECT_TRUE(amount.contains(QStringLiteral("۱۲"))) << amount.toStdString();
}

} // namespace
} // namespace brenvik
