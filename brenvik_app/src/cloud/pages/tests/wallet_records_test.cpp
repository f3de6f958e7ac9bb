/*
 * Checks how a JSON wallet answer becomes a BusinessWallet and what is worked out from it.
 * goodAnswer() builds an answer that reads in full, and the tests start from it: one compares its
 * values, one drops its optional parts, and a table of cases breaks it in one place at a time and
 * expects the whole read to fail. Another table puts single gifts into it to check how much of
 * each is left, judged by the answer's own asOf time and not by the clock. The last table covers
 * the sentence an alert shows.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"

#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace brenvik {
namespace {

// A wallet answer that reads, for the cases to break one key at a time.
Json goodAnswer() {
    // The balances are added in an order that is not alphabetical, so that the reader test can
    // tell whether the answer's order is kept.
    Json balances = Json::object();
    balances["sms_texts"] = Json{{"available", 3}, {"reserved", 0}};
    balances["tokens"] =
        Json{{"available", 1'500'000.9}, {"reserved", 2000}, {"nextExpiry", "2026-06-01T00:00:00Z"}};
    // Here the expiry is an explicit null, while the texts balance above has no such key; both
    // forms have to be accepted.
    balances["minute_seconds"] = Json{{"available", 6000}, {"reserved", 0}, {"nextExpiry", nullptr}};
    return Json{
        {"wallet",
         {{"usage", {{"units", {{"tokens", 500'000}, {"minute_seconds", 1200}}}}},
          {"revision", 7},
          {"asOf", "2026-05-10T12:00:00.000Z"},
          {"balances", balances},
          {"gifts", Json::array({Json{{"asset", "plan_days"},
                                      {"details", {{"plan", "Pro"}}},
                                      {"remaining_seconds", 172800},
                                      {"remaining", 2},
                                      {"reserved", 0},
                                      {"expires_at", "2026-06-10T00:00:00Z"},
                                      {"revoked_at", nullptr}}})}}},
        {"controls",
         {{"tokensCommitted", 500'000}, {"tokenLimit", 3'000'000}, {"minuteSecondLimit", nullptr}}},
        {"alerts", Json::array({Json{
                       {"asset", "tokens"}, {"kind", "usage_80"}, {"created_at", "2026-05-09T08:00:00Z"}}})},
        {"activity", Json::array({Json{{"asset", "tokens"},
                                       {"kind", "used"},
                                       {"source", nullptr},
                                       {"units", -500'000},
                                       {"day", "2026-05-09"}}})}};
}

TEST(WalletReader, ReadsEveryPartKeepingTheBalancesInTheAnswersOrder) {
    const BusinessWallet wallet = BusinessWallet::fromJson(goodAnswer());
    ASSERT_EQ(wallet.balances.size(), 3u);
    EXPECT_EQ(wallet.balances[0].first, QStringLiteral("sms_texts"));
    EXPECT_EQ(wallet.balances[1].first, QStringLiteral("tokens"));
    EXPECT_EQ(wallet.balances[2].first, QStringLiteral("minute_seconds"));
    // The answer holds 1,500,000.9: the fraction is cut off, as rounding would give 1,500,001.
    EXPECT_EQ(wallet.balances[1].second.available, 1'500'000);
    EXPECT_EQ(wallet.balances[1].second.reserved, 2000);
    ASSERT_TRUE(wallet.balances[1].second.nextExpiry);
    // The time is midnight UTC, so it is converted before the date is taken; in a zone west of
    // Greenwich the local date would still be 31 May.
    EXPECT_EQ(wallet.balances[1].second.nextExpiry->toUTC().date(), QDate(2026, 6, 1));
    EXPECT_FALSE(wallet.balances[2].second.nextExpiry);
    EXPECT_EQ(wallet.revision, 7);
    ASSERT_TRUE(wallet.usedUnits);
    EXPECT_EQ(wallet.usedUnits->value(QStringLiteral("minute_seconds")), 1200);
    ASSERT_EQ(wallet.gifts.size(), 1u);
    EXPECT_EQ(wallet.gifts[0].units, 2);
    // The gift's two figures agree: 2 days remaining, and 172,800 seconds at 86,400 to the day.
    EXPECT_DOUBLE_EQ(wallet.giftRemaining(wallet.gifts[0]), 2.0);
    EXPECT_EQ(wallet.controls.tokenLimit, 3'000'000);
    EXPECT_FALSE(wallet.controls.minuteSecondLimit);
    // The controls have no key for this count, so it reads as 0, whereas the limit on the line
    // above was null and reads as not set.
    EXPECT_EQ(wallet.controls.minuteSecondsCommitted, 0);
    ASSERT_EQ(wallet.alerts.size(), 1u);
    ASSERT_EQ(wallet.activity.size(), 1u);
    EXPECT_EQ(wallet.activity[0].units, -500'000);
    // A null source becomes an empty string and does not cause the row to be refused.
    EXPECT_TRUE(wallet.activity[0].source.isEmpty());
    EXPECT_EQ(wallet.activity[0].day.date(), QDate(2026, 5, 9));
}

TEST(WalletReader, OptionalPartsReadAsEmptyWhenNullOrAbsent) {
    // Some parts are erased and others set to null, because both have to lead to the same empty
    // result.
    Json answer = goodAnswer();
    answer.erase("controls");
    answer["alerts"] = nullptr;
    answer.erase("activity");
    answer["wallet"]["usage"] = nullptr;
    answer["wallet"].erase("gifts");
    const BusinessWallet wallet = BusinessWallet::fromJson(answer);
    EXPECT_FALSE(wallet.controls.anyLimit());
    EXPECT_TRUE(wallet.alerts.empty());
    EXPECT_TRUE(wallet.activity.empty());
    EXPECT_TRUE(wallet.gifts.empty());
    // An answer without usage leaves usedUnits unset, which differs from totals that are zero.
    EXPECT_FALSE(wallet.usedUnits);

    // A usage without an object of units has no totals, and the rest still reads.
    answer["wallet"]["usage"] = Json{{"units", "soon"}};
    // The leniency covers the units only. If usage itself has the wrong type, as in the UsageList
    // case below, the whole answer is refused.
    EXPECT_FALSE(BusinessWallet::fromJson(answer).usedUnits);
}

// `breakIt` changes the answer it is given in place.
struct Broken {
    const char* name;
    std::function<void(Json&)> breakIt;
};

class WalletReaderRefuses : public ::testing::TestWithParam<Broken> {};

TEST_P(WalletReaderRefuses, TheWholeAnswer) {
    // Every case breaks a fresh answer of its own, so no change carries over to the next one.
    Json answer = goodAnswer();
    GetParam().breakIt(answer);
    // A try block is used, not EXPECT_THROW, because the error's code is checked as well as its
    // type. ADD_FAILURE is reached only when the broken answer was read after all, and an
    // exception of another type passes the catch and fails the test.
    try {
        BusinessWallet::fromJson(answer);
        ADD_FAILURE() << "read";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("invalid_answer"));
    }
}

// Optional parts may be absent or null, but a wrong type is refused, including numbers written as
// text and a boolean for a count. One bad entry spoils the whole answer even beside good ones:
// GiftNotObject appends a string after a gift that reads. Dates have to be both well formed and
// real, so 30 February, month 13 and "2026-5-9" are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletReaderRefuses,
    ::testing::Values(
        Broken{"NotAnObject", [](Json& a) { a = Json::array(); }},
        Broken{"NoWallet", [](Json& a) { a.erase("wallet"); }},
        Broken{"WalletNull", [](Json& a) { a["wallet"] = nullptr; }},
        Broken{"NoRevision", [](Json& a) { a["wallet"].erase("revision"); }},
        Broken{"RevisionText", [](Json& a) { a["wallet"]["revision"] = "7"; }},
        Broken{"NoAsOf", [](Json& a) { a["wallet"].erase("asOf"); }},
        Broken{"AsOfMalformed", [](Json& a) { a["wallet"]["asOf"] = "10 May 2026"; }},
        Broken{"AsOfImpossibleDay", [](Json& a) { a["wallet"]["asOf"] = "2026-02-30T10:00:00Z"; }},
        Broken{"AsOfNumber", [](Json& a) { a["wallet"]["asOf"] = 1778400000000; }},
        Broken{"NoBalances", [](Json& a) { a["wallet"].erase("balances"); }},
        Broken{"BalancesList", [](Json& a) { a["wallet"]["balances"] = Json::array(); }},
        Broken{"BalanceNotObject", [](Json& a) { a["wallet"]["balances"]["tokens"] = 5; }},
        Broken{"BalanceNoReserved", [](Json& a) { a["wallet"]["balances"]["tokens"].erase("reserved"); }},
        Broken{"AvailableBoolean", [](Json& a) { a["wallet"]["balances"]["tokens"]["available"] = true; }},
        Broken{"NextExpiryMalformed",
               [](Json& a) { a["wallet"]["balances"]["tokens"]["nextExpiry"] = "soon"; }},
        Broken{"UsageList", [](Json& a) { a["wallet"]["usage"] = Json::array(); }},
        Broken{"GiftsObject", [](Json& a) { a["wallet"]["gifts"] = Json::object(); }},
        Broken{"GiftNotObject", [](Json& a) { a["wallet"]["gifts"].push_back("gift"); }},
        Broken{"GiftNoAsset", [](Json& a) { a["wallet"]["gifts"][0].erase("asset"); }},
        Broken{"GiftNoRemaining", [](Json& a) { a["wallet"]["gifts"][0].erase("remaining"); }},
        Broken{"GiftDetailsText", [](Json& a) { a["wallet"]["gifts"][0]["details"] = "x"; }},
        Broken{"GiftSecondsText", [](Json& a) { a["wallet"]["gifts"][0]["remaining_seconds"] = "1"; }},
        Broken{"GiftNoExpiry", [](Json& a) { a["wallet"]["gifts"][0].erase("expires_at"); }},
        Broken{"GiftExpiryMalformed", [](Json& a) { a["wallet"]["gifts"][0]["expires_at"] = "2026-13-01"; }},
        Broken{"ControlsList", [](Json& a) { a["controls"] = Json::array(); }},
        Broken{"LimitText", [](Json& a) { a["controls"]["tokenLimit"] = "3000000"; }},
        Broken{"AlertsObject", [](Json& a) { a["alerts"] = Json::object(); }},
        Broken{"AlertNotObject", [](Json& a) { a["alerts"].push_back(1); }},
        Broken{"AlertNoKind", [](Json& a) { a["alerts"][0].erase("kind"); }},
        Broken{"AlertBadDate", [](Json& a) { a["alerts"][0]["created_at"] = "yesterday"; }},
        Broken{"ActivityNotObject", [](Json& a) { a["activity"].push_back(Json::array()); }},
        Broken{"ActivityNoUnits", [](Json& a) { a["activity"][0].erase("units"); }},
        Broken{"ActivitySourceNumber", [](Json& a) { a["activity"][0]["source"] = 3; }},
        Broken{"ActivityNoDay", [](Json& a) { a["activity"][0].erase("day"); }},
        Broken{"ActivityBadDay", [](Json& a) { a["activity"][0]["day"] = "2026-5-9"; }}),
    [](const ::testing::TestParamInfo<Broken>& named) { return std::string(named.param.name); });

// `remaining` is a double because gifts counted in days can have part of a day left.
struct GiftCase {
    const char* name;
    Json gift;
    double remaining;
};

class WalletGiftRemaining : public ::testing::TestWithParam<GiftCase> {};

TEST_P(WalletGiftRemaining, JudgedAgainstAsOf) {
    Json answer = goodAnswer();
    // Replaces the list of gifts, so the case's gift is the only one and is found at index 0.
    answer["wallet"]["gifts"] = Json::array({GetParam().gift});
    const BusinessWallet wallet = BusinessWallet::fromJson(answer);
    ASSERT_EQ(wallet.gifts.size(), 1u);
    // The asOf of goodAnswer() is noon UTC on 10 May 2026, and the expiry dates in the cases are
    // chosen around it. The results therefore do not depend on the day the test runs.
    EXPECT_DOUBLE_EQ(wallet.giftRemaining(wallet.gifts[0]), GetParam().remaining);
}

// The counts are Json so that rows can pass whole numbers, fractions or 5e15 alike. `revoked` and
// `seconds` default to null, and a row gives them only when its case is about them.
Json gift(const char* asset, Json remaining, Json reserved, const char* expires, Json revoked = nullptr,
          Json seconds = nullptr) {
    return Json{{"asset", asset},
                {"details", nullptr},
                {"remaining", remaining},
                {"reserved", reserved},
                {"expires_at", expires},
                {"revoked_at", revoked},
                {"remaining_seconds", seconds}};
}

// What is reserved is taken off, 1,000,000 - 250,000 = 750,000, with a floor of 0 and a ceiling of
// 1e12. A gift that expires exactly at asOf is already worth nothing. Any revoked_at other than
// null revokes the gift, even false. Trial days come from the seconds, 129,600 / 86,400 = 1.5, and
// the remaining count of 9 is ignored, while call time keeps its 1,800 units although it has
// seconds too.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletGiftRemaining,
    ::testing::Values(
        GiftCase{"Units", gift("tokens", 1'000'000, 250'000, "2026-06-01T00:00:00Z"), 750'000},
        GiftCase{"ReservedAboveRemainingIsZero", gift("tokens", 10, 25, "2026-06-01T00:00:00Z"), 0},
        GiftCase{"ClampedAtATrillion", gift("tokens", 5e15, 0, "2026-06-01T00:00:00Z"), 1e12},
        GiftCase{"FractionsTruncated", gift("sms_texts", 7.9, 0.5, "2026-06-01T00:00:00Z"), 7},
        GiftCase{"ExpiredBeforeAsOf", gift("tokens", 5000, 0, "2026-05-01T00:00:00Z"), 0},
        GiftCase{"ExpiringAtAsOf", gift("tokens", 5000, 0, "2026-05-10T12:00:00Z"), 0},
        GiftCase{"Revoked", gift("tokens", 5000, 0, "2026-06-01T00:00:00Z", "2026-05-01T00:00:00Z"), 0},
        GiftCase{"RevokedByAnyValue", gift("tokens", 5000, 0, "2026-06-01T00:00:00Z", false), 0},
        GiftCase{"DaysFromSeconds", gift("trial_days", 9, 0, "2026-06-01T00:00:00Z", nullptr, 129'600), 1.5},
        GiftCase{"CallTimeKeepsItsUnits", gift("minute_seconds", 1800, 0, "2026-06-01", nullptr, 1800),
                 1800}),
    [](const ::testing::TestParamInfo<GiftCase>& named) { return std::string(named.param.name); });

// There is no name here, so gtest numbers these cases by position; a row added in the middle
// changes the names of those after it.
struct AlertCase {
    const char* asset;
    const char* kind;
    const char* message;
};

class WalletAlertMessage : public ::testing::TestWithParam<AlertCase> {};

TEST_P(WalletAlertMessage, BySubjectAndKind) {
    WalletAlert alert;
    alert.asset = QString::fromUtf8(GetParam().asset);
    alert.kind = QString::fromUtf8(GetParam().kind);
    EXPECT_EQ(alert.message(), QString::fromUtf8(GetParam().message));
}

// The asset picks the subject and the kind picks the rest. An asset that is not known, such as
// "pictures", is called "Top-up", just as sms_pence is. A kind that is not known gives "needs
// attention", and since letter case counts, "USAGE_100" ends up there as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletAlertMessage,
    ::testing::Values(AlertCase{"tokens", "balance_low", "AI credit balance is low (20% or less available)."},
                      AlertCase{"minute_seconds", "balance_empty",
                                "Call minute balance has no available units."},
                      AlertCase{"tokens", "usage_80", "AI credit monthly limit is at 80%."},
                      AlertCase{"sms_pence", "spending_80", "Top-up monthly limit is at 80%."},
                      AlertCase{"tokens", "usage_100", "AI credit monthly limit has been reached."},
                      AlertCase{"sms_pence", "spending_100", "Top-up monthly limit has been reached."},
                      AlertCase{"pictures", "strange", "Top-up balance needs attention."},
                      AlertCase{"tokens", "USAGE_100", "AI credit balance needs attention."}));

} // namespace
} // namespace brenvik
