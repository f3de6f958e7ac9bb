#include "brenvik_app/src/cloud/pages/usage/usage_report.h"

#include "brenvik_app/src/cloud/pages/tests/usage_fixture.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace brenvik::usage_testing {
namespace {

// The text has to be well-formed JSON, wrong only in its values, so that an exception a test
// expects comes from fromJson and not from the parser.
UsageReport read(const char* text) {
    return UsageReport::fromJson(Json::parse(text));
}

TEST(UsageReportReader, ReadsEveryFigureOfAFullAnswer) {
    const UsageReport report = read(R"({
        "from": "2026-12-10", "to": "2026-12-16", "calls": 12.5, "callMinutes": 40.25,
        "phoneMinutes": 31, "aiTokens": 1200, "sttMinutes": 18.5, "ttsChars": 9000,
        "callsBilledAs": "minutes", "ratePence": 2.5, "chargedPence": 100.6, "paidPence": 1500,
        "ai": {"chargedPence": 96.2, "byPurpose": [
            {"purpose": "call", "label": "Answering calls", "uses": 14, "chargedPence": 96.2, "included": true},
            "not a row",
            {"purpose": "menu_import", "uses": 2, "chargedPence": 0.3}]},
        "personMinutes": 6, "personChargedMinutes": 3.5,
        "callList": [{"endedAt": "2026-12-16T09:30:00Z", "minutes": 4.5, "chargedPence": 11.25,
                      "personMinutes": 2, "personChargedMinutes": 1, "phone": true}]})");
    // 12.5 calls become 13, since calls are counted whole; the minutes and pence below keep their
    // fractions.
    EXPECT_EQ(report.calls, 13);
    EXPECT_DOUBLE_EQ(report.callMinutes, 40.25);
    EXPECT_DOUBLE_EQ(report.phoneMinutes, 31);
    EXPECT_DOUBLE_EQ(report.sttMinutes, 18.5);
    EXPECT_TRUE(report.callsInMinutes);
    ASSERT_TRUE(report.ratePence.has_value());
    EXPECT_DOUBLE_EQ(*report.ratePence, 2.5);
    EXPECT_DOUBLE_EQ(report.chargedPence, 100.6);
    ASSERT_TRUE(report.paidPence.has_value());
    EXPECT_DOUBLE_EQ(*report.paidPence, 1500);
    EXPECT_DOUBLE_EQ(report.aiChargedPence, 96.2);
    EXPECT_DOUBLE_EQ(report.personMinutes, 6);
    EXPECT_DOUBLE_EQ(report.personChargedMinutes, 3.5);
    // The entry that is no object is skipped; a missing label is the purpose.
    ASSERT_EQ(report.purposes.size(), 2u);
    EXPECT_EQ(report.purposes[0].label, QStringLiteral("Answering calls"));
    EXPECT_TRUE(report.purposes[0].included);
    EXPECT_EQ(report.purposes[1].label, QStringLiteral("menu_import"));
    ASSERT_EQ(report.callList.size(), 1u);
    const ReportCall& call = report.callList[0];
    ASSERT_TRUE(call.endedAt.has_value());
    // In the device's time.
    EXPECT_EQ(call.endedAt->toString(Qt::ISODate), call.endedAt->toLocalTime().toString(Qt::ISODate));
    // The same instant whatever the time zone of the machine. The line before compares ISO texts,
    // because Qt ends a UTC time with "Z" and a local one without, which tells the two apart even
    // on a machine that runs on UTC.
    EXPECT_EQ(call.endedAt->toUTC(), QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC));
    EXPECT_DOUBLE_EQ(call.minutes, 4.5);
    EXPECT_DOUBLE_EQ(call.chargedPence, 11.25);
    EXPECT_DOUBLE_EQ(call.personMinutes, 2);
    EXPECT_DOUBLE_EQ(call.personChargedMinutes, 1);
    EXPECT_TRUE(call.phone);
}

TEST(UsageReportReader, MissingAndNullKeysTakeTheirDefaults) {
    // An empty object and one full of nulls must read alike, so the checks below serve both.
    for (const char* text : {"{}", R"({"calls": null, "ai": null, "callList": null, "ratePence": null,
                                        "paidPence": null, "callsBilledAs": null, "aiTokens": null})"}) {
        SCOPED_TRACE(text);
        const UsageReport report = read(text);
        EXPECT_EQ(report.calls, 0);
        EXPECT_DOUBLE_EQ(report.chargedPence, 0);
        EXPECT_DOUBLE_EQ(report.aiChargedPence, 0);
        EXPECT_TRUE(report.purposes.empty());
        EXPECT_TRUE(report.callList.empty());
        EXPECT_FALSE(report.ratePence.has_value());
        EXPECT_FALSE(report.paidPence.has_value());
        // Without "callsBilledAs" the calls count as billed in minutes.
        EXPECT_TRUE(report.callsInMinutes);
    }
}

TEST(UsageReportReader, ValuesOfTheWrongKindFailTheWholeAnswer) {
    // Each text breaks one rule. The call list is stricter than the purposes: a 3 or a null among
    // the calls fails the whole answer, while an entry of "byPurpose" that is no object is just
    // left out.
    const std::vector<const char*> malformed = {
        R"([])",
        R"({"calls": "3"})",
        R"({"callMinutes": true})",
        R"({"chargedPence": "1.5"})",
        R"({"ratePence": "2.5"})",
        R"({"paidPence": {}})",
        R"({"personMinutes": [1]})",
        R"({"aiTokens": "12"})",
        R"({"ttsChars": false})",
        R"({"ai": "none"})",
        R"({"ai": []})",
        R"({"callList": {"minutes": 1}})",
        R"({"callList": [3]})",
        R"({"callList": [{"minutes": 1}, null]})",
        R"({"callList": [{"minutes": "4"}]})",
        R"({"callList": [{"chargedPence": "1p"}]})",
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_THROW(read(text), ApiException);
    }
}

TEST(UsageReportReader, LenientKeysNeverFail) {
    struct Case {
        const char* text;
        bool callsInMinutes;
        double aiCharged;
        size_t purposes;
    };
    // Only the exact text "ai" turns callsInMinutes off; "AI" and 1 leave it on. Inside "ai" a
    // quoted "9" reads as 0, though a quoted "chargedPence" at the top level throws, and of [1,
    // {"purpose": "chat"}] one purpose remains.
    const std::vector<Case> cases = {
        {R"({"callsBilledAs": "ai"})", false, 0, 0},
        {R"({"callsBilledAs": "AI"})", true, 0, 0},
        {R"({"callsBilledAs": 1})", true, 0, 0},
        {R"({"callsBilledAs": "minutes"})", true, 0, 0},
        {R"({"ai": {"chargedPence": "9", "byPurpose": "many"}})", true, 0, 0},
        {R"({"ai": {"chargedPence": 4.5, "byPurpose": [1, {"purpose": "chat"}]}})", true, 4.5, 1},
        {R"({"from": 3, "to": {"day": 1}})", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UsageReport report = read(c.text);
        EXPECT_EQ(report.callsInMinutes, c.callsInMinutes);
        EXPECT_DOUBLE_EQ(report.aiChargedPence, c.aiCharged);
        EXPECT_EQ(report.purposes.size(), c.purposes);
    }
}

TEST(UsageReportReader, CallsAreRoundedToWholeCalls) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. 1e300 is held at the largest
    // qint64, because converting a double that far out of range is undefined in C++.
    const std::vector<std::pair<const char*, qint64>> cases = {
        {R"({"calls": 3})", 3},
        {R"({"calls": 2.5})", 3},
        {R"({"calls": 2.49})", 2},
        {R"({"calls": -2.5})", -3},
        {R"({"calls": 1e300})", std::numeric_limits<qint64>::max()}};
    for (const auto& [text, calls] : cases)
        EXPECT_EQ(read(text).calls, calls) << text;
}

TEST(UsageReportReader, ACallsTimeThatDoesNotParseIsNoTime) {
    // No key, a word, a bare number and a month 13: each costs the call its time, but the call
    // itself stays in the list.
    for (const char* text : {R"({"callList": [{}]})", R"({"callList": [{"endedAt": "yesterday"}]})",
                             R"({"callList": [{"endedAt": 1765877400}]})",
                             R"({"callList": [{"endedAt": "2026-13-40T25:00:00Z"}]})"}) {
        SCOPED_TRACE(text);
        const UsageReport report = read(text);
        ASSERT_EQ(report.callList.size(), 1u);
        EXPECT_FALSE(report.callList[0].endedAt.has_value());
    }
    // Only true itself marks a phone call.
    const UsageReport flags =
        read(R"({"callList": [{"phone": "true"}, {"phone": 1}, {"phone": true}, {"phone": false}]})");
    ASSERT_EQ(flags.callList.size(), 4u);
    EXPECT_FALSE(flags.callList[0].phone);
    EXPECT_FALSE(flags.callList[1].phone);
    EXPECT_TRUE(flags.callList[2].phone);
    EXPECT_FALSE(flags.callList[3].phone);
}

class UsageReportRequestTest : public session_testing::SessionTest {};

TEST_F(UsageReportRequestTest, AsksForThePeriodsDaysAndReadsTheStandinsAnswer) {
    layReport(*cloud, bakery, Json{{"calls", 4}, {"chargedPence", 250}, {"ratePence", 2.5}});
    const std::unique_ptr<ControlApi> api = signedInApi(owner);
    // Requests sent before this point, such as those of signing in, must not count, as the checks
    // below look for one recorded request.
    cloud->clearRequests();
    // The span crosses the end of February, so both months show up in the query, each day written
    // as year, month and day.
    const UsageReport report =
        runTask(usageReport(*api, bakery, QDate(2026, 2, 25), QDate(2026, 3, 3)), std::chrono::seconds(20));
    EXPECT_EQ(report.calls, 4);
    EXPECT_DOUBLE_EQ(report.chargedPence, 250);
    ASSERT_TRUE(report.ratePence.has_value());
    const Json request = onlyRecorded();
    EXPECT_EQ(request.value("method", std::string()), "GET");
    EXPECT_EQ(request.value("path", std::string()), "/api/t/biz_bakery/billing/usage/report");
    // The query is compared whole: an extra parameter would fail this as surely as a wrong day.
    EXPECT_EQ(request["query"], (Json{{"from", "2026-02-25"}, {"to", "2026-03-03"}}));

    // A year before 1000 still has four digits; a day before the 10th a leading zero.
    runTask(usageReport(*api, bakery, QDate(999, 1, 5), QDate(999, 1, 5)), std::chrono::seconds(20));
    EXPECT_EQ(onlyRecorded()["query"], (Json{{"from", "0999-01-05"}, {"to", "0999-01-05"}}));
}

TEST_F(UsageReportRequestTest, TheStandinsRefusalsComeBackAsApiExceptions) {
    const std::unique_ptr<ControlApi> api = signedInApi(owner);
    // "from" after "to".
    const ApiException late =
        standin_client::standinRefusal(usageReport(*api, bakery, QDate(2026, 3, 3), QDate(2026, 3, 1)));
    EXPECT_EQ(late.status(), 400);
    EXPECT_EQ(late.code(), QStringLiteral("invalid_request"));
    // A person of the business without the billing role.
    const std::unique_ptr<ControlApi> viewer = signedInApi(QStringLiteral("acct_viewer"));
    // The days are in order this time, so the refusal can only be about who asks: 403, where the
    // reversed days gave 400.
    const ApiException refused =
        standin_client::standinRefusal(usageReport(*viewer, bakery, QDate(2026, 3, 1), QDate(2026, 3, 1)));
    EXPECT_EQ(refused.status(), 403);
}

} // namespace
} // namespace brenvik::usage_testing
