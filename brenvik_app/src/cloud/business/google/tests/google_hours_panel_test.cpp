#include "brenvik_app/src/cloud/business/google/google_hours_panel.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using platform::testing::CloudStandin;
using platform::testing::runTask;

// The panel builds its paths from the tenant, so this value and the path below must name the same
// one; otherwise the counts stay at 0 and the faults are never met.
const QString kHoursTenant = QStringLiteral("biz_bakery");
const QString kHoursBase = QStringLiteral("/api/t/biz_bakery/google-profile/hours");
// Unicode's left-to-right isolate and its end mark. They enclose a time within Persian text, so
// that the surrounding right-to-left run does not reorder it.
const QChar kIsolate(0x2066);
const QChar kIsolateEnd(0x2069);

// The process on one time zone while it lives.
class HoursZone {
public:
    // The old value is read in the initialisers, before the body overwrites it. tzset makes the C
    // library take up the new zone.
    explicit HoursZone(const char* zone)
        : _had(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs also when a failed ASSERT leaves the test early, so the zone does not leak into later
    // tests. Objects must end in the reverse order of their creation, as scopes guarantee.
    ~HoursZone() {
        if (_had)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the old zone a second time, at a moment nobody chose.
    HoursZone(const HoursZone&) = delete;
    HoursZone& operator=(const HoursZone&) = delete;

private:
    // Kept beside the value because qgetenv gives an empty array both for an unset and for an
    // empty variable, and the destructor has to tell them apart.
    bool _had;
    QByteArray _zone;
};

// Reads the wall-clock time in the zone in force at the call, so a HoursZone has to be alive
// already when the test depends on one.
qint64 localMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

TEST(GoogleHoursTexts, TheTenantIsOneEncodedSegmentOfThePath) {
    EXPECT_EQ(googleHoursPath(QStringLiteral("biz_bakery")),
              QStringLiteral("/api/t/biz_bakery/google-profile/hours"));
    // Space, slash, question mark and hash are percent-encoded, so a tenant can neither add a
    // segment nor begin a query.
    EXPECT_EQ(googleHoursPath(QStringLiteral("a b/../c?d#e")),
              QStringLiteral("/api/t/a%20b%2F..%2Fc%3Fd%23e/google-profile/hours"));
}

TEST(GoogleHoursTexts, StatusAndHistoryTables) {
    const struct {
        const char* status;
        const char* text;
    } statuses[] = {
        {"up_to_date", "Google shows the same hours as Brenvik."},
        {"conflict", "Google shows different opening hours."},
        {"retry", "Google is busy. We’ll try again automatically."},
        {"needs_reconnect", "Connect Google again so your hours stay the same."},
        {"not_approved", "Google needs to give us access. We’re on it."},
        {"error", "Google didn’t accept your hours. Check your listing on Google, then try again."},
        {"", "We haven’t checked Google yet."},
        {"UP_TO_DATE", "We haven’t checked Google yet."},
    };
    // Statuses match exactly: the empty one and the upper-case one both get the sentence for hours
    // that were not checked yet.
    for (const auto& one : statuses)
        EXPECT_EQ(googleHoursStatusText(QStringLiteral("en"), QString::fromUtf8(one.status)),
                  QString::fromUtf8(one.text))
            << one.status;
    // "up_to_date" has two history lines. With "fields" absent or empty it was a mere check; with
    // at least one field named, hours were written to Google. A status that is no string reads
    // like "error".
    const struct {
        Json entry;
        const char* text;
    } entries[] = {
        {Json{{"status", "up_to_date"}}, "Checked: same as Brenvik"},
        {Json{{"status", "up_to_date"}, {"fields", Json::array()}}, "Checked: same as Brenvik"},
        {Json{{"status", "up_to_date"}, {"fields", Json::array({"regular_hours"})}},
         "Updated your hours on Google"},
        {Json{{"status", "conflict"}}, "Found different hours on Google"},
        {Json{{"status", "retry"}}, "Google was busy, tried again later"},
        {Json{{"status", "needs_reconnect"}}, "Google asked to connect again"},
        {Json{{"status", "not_approved"}}, "Google access missing"},
        {Json{{"status", "error"}}, "Google didn’t accept the change"},
        {Json{{"status", 5}}, "Google didn’t accept the change"},
    };
    for (const auto& one : entries)
        EXPECT_EQ(googleHoursHistoryText(QStringLiteral("en"), one.entry), QString::fromUtf8(one.text))
            << one.entry.dump();
    // Only the difference between the languages is checked here, not the Persian sentence itself.
    EXPECT_NE(googleHoursStatusText(QStringLiteral("fa"), QStringLiteral("conflict")),
              googleHoursStatusText(QStringLiteral("en"), QStringLiteral("conflict")));
}

TEST(GoogleHoursTexts, StampsInLocalTimeWithLatinTimesInPersian) {
    // One zone lies east of UTC and one west, so a stamp that stayed in UTC would show the wrong
    // time in both.
    for (const char* zone : {"Asia/Tehran", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        const HoursZone inZone(zone);
        const qint64 now = localMs(2026, 2, 4, 18, 0);
        // Turns a local wall-clock time into the UTC text a server would send: 09:05 in Tehran
        // goes out as 05:35Z and must come back as 09:05.
        const auto at = [](int year, int month, int day, int hour, int minute) {
            return Json(QDateTime(QDate(year, month, day), QTime(hour, minute))
                            .toUTC()
                            .toString(Qt::ISODate)
                            .toStdString());
        };
        // The date gets shorter the closer it is: "Today" on the same day, no year within the same
        // year, and the year for 2025.
        EXPECT_EQ(googleHoursStamp(at(2026, 2, 4, 9, 5), QStringLiteral("en"), now),
                  QStringLiteral("Today, 09:05"));
        EXPECT_EQ(googleHoursStamp(at(2026, 2, 2, 14, 5), QStringLiteral("en"), now),
                  QStringLiteral("Mon 2 Feb, 14:05"));
        EXPECT_EQ(googleHoursStamp(at(2025, 2, 3, 14, 5), QStringLiteral("en"), now),
                  QStringLiteral("Mon 3 Feb 2025, 14:05"));
        EXPECT_EQ(googleHoursStamp(at(2026, 2, 4, 9, 5), QStringLiteral("faDigits"), now),
                  QStringLiteral("امروز، ") + kIsolate + QStringLiteral("09:05") + kIsolateEnd);
        // Only the two ends of the text are compared, with the date taken from AccountDates, so
        // the test does not depend on how a Persian date is spelled.
        const QString persianDay = *googleHoursStamp(at(2026, 2, 2, 14, 5), QStringLiteral("fa"), now);
        EXPECT_TRUE(
            persianDay.endsWith(QStringLiteral("، ") + kIsolate + QStringLiteral("14:05") + kIsolateEnd))
            << persianDay.toStdString();
        EXPECT_TRUE(persianDay.startsWith(
            AccountDates::format(QDateTime(QDate(2026, 2, 2), QTime(14, 5)), QStringLiteral("fa"))));
    }
    // An offset in the text is honoured; local midnight decides the day.
    const HoursZone london("Europe/London");
    const qint64 now = localMs(2026, 2, 4, 12, 0);
    // 01:30 at +02:00 is 23:30 UTC on the day before, and London is on UTC in February, so the
    // stamp falls on 3 February although the text says the 4th.
    EXPECT_EQ(googleHoursStamp(Json("2026-02-04T01:30:00+02:00"), QStringLiteral("en"), now),
              QStringLiteral("Tue 3 Feb, 23:30"));
    // No text, an impossible date or a value that is no string gives no stamp at all, which lets
    // the panel leave the line out.
    for (const Json& bad : {Json("yesterday"), Json("2026-13-40T10:00:00Z"), Json(""), Json(12), Json()})
        EXPECT_FALSE(googleHoursStamp(bad, QStringLiteral("en"), now).has_value()) << bad.dump();
}

// Owns the panel under test. The callbacks and the clock given to the panel live in this fixture,
// so the panel must go before them.
class GoogleHoursPanelTest : public AccountViewTest {
protected:
    ~GoogleHoursPanelTest() override {
        panel.reset();
        session.reset();
        runFrames();
    }
    GoogleHoursPanelState& makePanel() {
        signInToWorkspace(QStringLiteral("acct_owner"), kHoursTenant);
        panel = std::make_unique<GoogleHoursPanelState>();
        panel->useClock(today);
        panel->setSessionObject(session.get());
        panel->setTenant(kHoursTenant);
        panel->onStatus = [this](const QString& status) { told << status; };
        return *panel;
    }
    // An idle panel satisfies this at once, even when an expected effect has not happened, so
    // tests that trigger an action wait for that effect as well. Without a panel it runs into the
    // timeout and gives false.
    bool waitIdle() {
        return QTest::qWaitFor([&] { return panel && !panel->busy(); }, 10'000);
    }
    // Starts the panel and waits for its first answer.
    void startShown() {
        panel->start();
        // The first answer ends in data or in an error. A comparison may follow it directly, hence
        // the second wait for the panel to be idle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasData() || !panel->error().isEmpty(); }, 10'000));
        ASSERT_TRUE(waitIdle());
    }
    Json layHours(Json body) {
        body["business"] = kHoursTenant.toStdString();
        return cloud->control("POST", QStringLiteral("/_standin/google-hours"), body);
    }
    // An empty ending stands for the status path alone; requests to its sub-paths are counted
    // separately.
    int hoursCount(const char* method, const QString& ending) {
        return int(sent(method, kHoursBase + ending).size());
    }
    // Builds the blocks anew on each call, so the result is a snapshot and must be fetched again
    // after an action. An unknown key gives an empty map whose flags all read false, which is why
    // the tests check "mark" as well.
    QVariantMap block(const QString& key) {
        for (const QVariant& one : panel->fieldBlocks()) {
            if (one.toMap().value(QStringLiteral("key")) == key)
                return one.toMap();
        }
        return {};
    }

    // Begins at the present; a test with fixed dates moves it before starting the panel.
    platform::ManualClock today{QDateTime::currentMSecsSinceEpoch()};
    std::unique_ptr<GoogleHoursPanelState> panel;
    // Gets one entry for each announcement, so its size tells apart answers that were announced
    // from those that were not.
    QStringList told;
};

// Hours with a single period, Sunday 10 to 14. It serves whole as Google's side, or lends its
// period to another week.
const Json kSundayOnGoogle{
    {"periods", Json::array({Json{
                    {"openDay", "SUNDAY"}, {"openTime", {{"hours", 10}}}, {"closeTime", {{"hours", 14}}}}})}};

TEST_F(GoogleHoursPanelTest, AStatusWithoutFieldsOffersTheComparisonWhichIsUsedAsItComes) {
    GoogleHoursPanelState& state = makePanel();
    startShown();
    EXPECT_EQ(hoursCount("GET", {}), 1);
    // The plain status lists no fields and reports no conflict, so the panel does not fetch the
    // comparison by itself but offers it.
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 0);
    EXPECT_TRUE(state.upToDate());
    EXPECT_EQ(state.statusText(), QStringLiteral("Google shows the same hours as Brenvik."));
    EXPECT_TRUE(state.compareShown());
    EXPECT_TRUE(state.fieldBlocks().isEmpty());
    EXPECT_EQ(told, QStringList{QStringLiteral("up_to_date")});
    state.compare();
    // The comparison's answer is used directly: the blocks appear and the offer to compare goes
    // away, with no further status request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.fieldBlocks().isEmpty(); }, 10'000));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 1);
    EXPECT_FALSE(state.compareShown());
    ASSERT_EQ(state.fieldBlocks().size(), 3);
    const QVariantMap weekly = block(QStringLiteral("regular_hours"));
    EXPECT_EQ(weekly.value(QStringLiteral("mark")), QStringLiteral("same"));
    EXPECT_FALSE(weekly.value(QStringLiteral("compareShown")).toBool());
}

TEST_F(GoogleHoursPanelTest, AFieldManagedOnGoogleBringsTheComparisonAtOnce) {
    GoogleHoursPanelState& state = makePanel();
    // Kept on Google earlier: the stand-in answers the status with Google's authority over closed days.
    cloud->fault(answerWith(kHoursBase, 200,
                            Json{{"status", "up_to_date"}, {"authority", {{"special_hours", "google"}}}}));
    // Google's authority over one field is enough for the panel to ask for the comparison,
    // although the status is "up_to_date" and nobody called compare().
    startShown();
    EXPECT_EQ(hoursCount("GET", {}), 1);
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 1);
    // The panel shows the second answer.
    EXPECT_TRUE(state.data()->contains("fields"));
    EXPECT_FALSE(state.compareShown());
    // Two answers arrived, but they belong to one load, so the status is announced once.
    EXPECT_EQ(told.size(), 1);
}

TEST_F(GoogleHoursPanelTest, AConflictIsChosenWithoutASheetForBrenvikAndAfterItForGoogle) {
    GoogleHoursPanelState& state = makePanel();
    // Google adds Sunday to Brenvik's week and says the business is closed for now.
    Json week = layHours(Json::object())["hours"]["fields"]["regular_hours"]["brenvik"];
    // The week starts as Brenvik's own and gains one period, so Sunday is the only day that
    // differs: row 6 is marked and row 5 is not.
    week["periods"].push_back(kSundayOnGoogle["periods"][0]);
    // Two fields differ on purpose of the sequence below: settling the first must leave the panel
    // in conflict over the second.
    layHours(Json{{"google", {{"regular_hours", week}, {"open_info", {{"status", "CLOSED_TEMPORARILY"}}}}}});
    startShown();
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 1);
    EXPECT_TRUE(state.inConflict());
    EXPECT_FALSE(state.syncEnabled());
    EXPECT_FALSE(state.compareShown());
    const QVariantMap weekly = block(QStringLiteral("regular_hours"));
    EXPECT_EQ(weekly.value(QStringLiteral("mark")), QStringLiteral("different"));
    EXPECT_TRUE(weekly.value(QStringLiteral("choicesShown")).toBool());
    EXPECT_FALSE(weekly.value(QStringLiteral("manageShown")).toBool());
    const QVariantList rows = weekly.value(QStringLiteral("rows")).toList();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows.at(6).toMap().value(QStringLiteral("marked")).toBool());
    EXPECT_FALSE(rows.at(5).toMap().value(QStringLiteral("marked")).toBool());
    // "Check Google now" does nothing in conflict.
    state.sync();
    // An action that sends a request makes the panel busy before it returns, so an idle panel
    // right after the call means that nothing was sent.
    EXPECT_FALSE(state.busy());

    // Copied before the choice, because later answers replace data(). The request must carry the
    // hash of the Google hours that were on show when the choice was made.
    const std::string weeklyHash = state.data()->at("fields").at("regular_hours").at("google_hash");
    state.choose(QStringLiteral("regular_hours"), QStringLiteral("brenvik"));
    EXPECT_FALSE(state.confirmShown());
    // A request may be counted while its answer is still on the way, so the count alone would let
    // the test read the old state; being idle covers the answer and the comparison after it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return hoursCount("POST", QStringLiteral("/resolve")) == 1 && !state.busy(); }, 10'000));
    EXPECT_EQ(sent("POST", kHoursBase + QStringLiteral("/resolve")).back()["body"],
              (Json{{"field", "regular_hours"}, {"choice", "brenvik"}, {"google_hash", weeklyHash}}));
    // Still in conflict over the status: the comparison followed.
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 2);
    EXPECT_TRUE(state.inConflict());

    // Read again from the comparison that followed the first choice.
    const std::string openHash = state.data()->at("fields").at("open_info").at("google_hash");
    state.choose(QStringLiteral("open_info"), QStringLiteral("google"));
    ASSERT_TRUE(state.confirmShown());
    EXPECT_EQ(state.confirmTexts().value(QStringLiteral("title")), QStringLiteral("Keep Google’s status?"));
    // Keeping Google's value asks first: the sheet is open and the count is still 1.
    EXPECT_EQ(hoursCount("POST", QStringLiteral("/resolve")), 1);
    // Declining closes the sheet and drops the choice, so the same choice has to be made again
    // before it can be confirmed.
    state.answerConfirm(false);
    EXPECT_FALSE(state.confirmShown());
    EXPECT_EQ(hoursCount("POST", QStringLiteral("/resolve")), 1);
    state.choose(QStringLiteral("open_info"), QStringLiteral("google"));
    state.answerConfirm(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return hoursCount("POST", QStringLiteral("/resolve")) == 2 && !state.busy(); }, 10'000));
    EXPECT_EQ(sent("POST", kHoursBase + QStringLiteral("/resolve")).back()["body"],
              (Json{{"field", "open_info"}, {"choice", "google"}, {"google_hash", openHash}}));
    // Settled, and the field now managed on Google comes with its comparison.
    EXPECT_TRUE(state.upToDate());
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 3);
    // The hours are settled but not identical, so the panel has a sentence of its own here and
    // does not claim that both sides are the same.
    EXPECT_EQ(state.statusText(),
              QStringLiteral("Google shows your Brenvik hours, except what you chose to keep on Google."));
    const QVariantMap open = block(QStringLiteral("open_info"));
    EXPECT_EQ(open.value(QStringLiteral("mark")), QStringLiteral("managed"));
    EXPECT_TRUE(open.value(QStringLiteral("manageShown")).toBool());
    EXPECT_TRUE(state.syncEnabled());
}

TEST_F(GoogleHoursPanelTest, ADifferentFieldManagedOnGoogleShowsNoMarksAndNoManageButton) {
    makePanel();
    // The same field is listed as managed on Google and as in conflict. The conflict decides the
    // block: it is "different" and offers the choices, not the manage button.
    const Json comparison{
        {"status", "conflict"},
        {"authority", {{"regular_hours", "google"}}},
        {"conflicts", Json::array({"regular_hours"})},
        {"fields",
         {{"regular_hours",
           {{"brenvik", Json::object()}, {"google", kSundayOnGoogle}, {"google_hash", "h1"}}}}}};
    cloud->fault(answerWith(kHoursBase + QStringLiteral("/conflicts"), 200, comparison));
    // This status names a conflict but no fields, which sends the panel on to the comparison
    // prepared above.
    cloud->fault(answerWith(kHoursBase, 200, Json{{"status", "conflict"}}));
    startShown();
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 1);
    const QVariantMap weekly = block(QStringLiteral("regular_hours"));
    EXPECT_EQ(weekly.value(QStringLiteral("mark")), QStringLiteral("different"));
    EXPECT_TRUE(weekly.value(QStringLiteral("choicesShown")).toBool());
    EXPECT_FALSE(weekly.value(QStringLiteral("manageShown")).toBool());
    // The rows do differ, as Brenvik's side is closed on Sunday and Google's is open from 10 to
    // 14. They stay unmarked because the field is managed on Google.
    for (const QVariant& row : weekly.value(QStringLiteral("rows")).toList())
        EXPECT_FALSE(row.toMap().value(QStringLiteral("marked")).toBool());
}

TEST_F(GoogleHoursPanelTest, OneCallAtATimeAndASyncAnnouncesItsAnswer) {
    GoogleHoursPanelState& state = makePanel();
    startShown();
    // The answer is held for 300 ms, which keeps the check under way while the other actions are
    // tried.
    cloud->fault(holdAnswers(kHoursBase + QStringLiteral("/sync"), std::chrono::milliseconds(300), "POST"));
    state.sync();
    EXPECT_TRUE(state.busy());
    EXPECT_TRUE(state.syncing());
    EXPECT_EQ(state.syncLabel(), QStringLiteral("Checking Google…"));
    EXPECT_FALSE(state.syncEnabled());
    // Every other action returns at once while the check runs.
    state.retry();
    state.compare();
    state.sync();
    // Filled beforehand, so that an empty value afterwards can only have come from _call.
    std::optional<Json> refused = std::make_optional(Json::object());
    // The lambda captures nothing and gets its pointers as parameters: a coroutine copies its
    // parameters into its frame, whereas captures would vanish with the temporary lambda.
    platform::startGuarded(&state,
                           [](GoogleHoursPanelState* s, std::optional<Json>* out) -> QCoro::Task<void> {
                               auto call = s->_call("GET", QString());
                               *out = co_await call;
                           }(&state, &refused));
    // Checked without waiting: a call made while another one runs gives its empty answer at once
    // and does not queue.
    EXPECT_FALSE(refused.has_value());
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(state.syncing());
    // One sync, the one status request from the start and no comparison: the refused actions sent
    // nothing, neither then nor after the sync ended.
    EXPECT_EQ(hoursCount("POST", QStringLiteral("/sync")), 1);
    EXPECT_EQ(hoursCount("GET", {}), 1);
    EXPECT_EQ(hoursCount("GET", QStringLiteral("/conflicts")), 0);
    // One announcement comes from the first load and one from the sync.
    EXPECT_EQ(told.size(), 2);
}

TEST_F(GoogleHoursPanelTest, AFailedCallKeepsTheLastAnswerAndTheNextGoodOneClearsTheError) {
    GoogleHoursPanelState& state = makePanel();
    startShown();
    // A copy, since the comparison below is about whether the panel's own data was touched.
    const Json before = *state.data();
    cloud->fault(
        answerWith(kHoursBase + QStringLiteral("/conflicts"), 503,
                   Json{{"error", {{"code", "google_down"}, {"message", "Google isn’t answering."}}}}));
    state.compare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.error().isEmpty(); }, 10'000));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state.error(), QStringLiteral("Google isn’t answering."));
    // The failure adds its message but leaves the last answer on show, and it announces no status.
    EXPECT_EQ(*state.data(), before);
    EXPECT_EQ(told.size(), 1);
    state.retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.error().isEmpty() && !state.busy(); }, 10'000));
    EXPECT_EQ(told.size(), 2);
    // An answer that is no object reads as an empty one: nothing compared yet, nothing thrown.
    cloud->fault(answerWith(kHoursBase, 200, Json::array({1, 2})));
    state.retry();
    // The panel was already free of errors, so the wait is for the old "up_to_date" to disappear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.upToDate() && !state.busy(); }, 10'000));
    EXPECT_EQ(state.statusText(), QStringLiteral("We haven’t checked Google yet."));
    EXPECT_TRUE(state.historyRows().isEmpty());
}

TEST_F(GoogleHoursPanelTest, AFailureThatIsNoCloudRefusalHasThePanelsOwnSentence) {
    // This panel has neither session nor tenant, so the failure is not a message from the cloud
    // and the panel has to supply the sentence.
    GoogleHoursPanelState lone;
    std::optional<Json> answer = Json::object();
    platform::startGuarded(&lone,
                           [](GoogleHoursPanelState* s, std::optional<Json>* out) -> QCoro::Task<void> {
                               auto call = s->_call("GET", QString());
                               *out = co_await call;
                           }(&lone, &answer));
    // The wait also keeps the local panel and the answer alive until the coroutine that points to
    // them has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lone.busy(); }, 10'000));
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(lone.error(), QStringLiteral("Your Google hours could not be checked. Please try again."));
    EXPECT_FALSE(lone.hasData());
}

TEST_F(GoogleHoursPanelTest, ACallEndingAfterThePanelIsGoneChangesNothing) {
    makePanel();
    // The status answer is held for 200 ms and used once, which leaves time to destroy the panel
    // while its request is open.
    CloudStandin::Fault held = holdAnswers(kHoursBase, std::chrono::milliseconds(200));
    held.count = 1;
    cloud->fault(held);
    // 600 ms outlasts the 200 ms above, so when this second request ends, the first answer has
    // certainly had its chance to arrive.
    cloud->fault(holdAnswers(kHoursBase + QStringLiteral("/conflicts"), std::chrono::milliseconds(600)));
    panel->start();
    EXPECT_TRUE(panel->busy());
    panel.reset();
    // A later, slower request of the same session ends after the panel's answer has arrived to nobody.
    runTask(session->api().send("GET", kHoursBase + QStringLiteral("/conflicts")), std::chrono::seconds(10));
    EXPECT_EQ(hoursCount("GET", {}), 1);
    // The list belongs to the fixture and outlives the panel, so a late announcement would still
    // show up here.
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(GoogleHoursPanelTest, RetryNextTryAndHistoryFollowTheAnswer) {
    // Set before any local time is computed, since the history stamps and the panel's "Today" both
    // depend on the zone.
    const HoursZone zone("Asia/Tehran");
    GoogleHoursPanelState& state = makePanel();
    today.setNowMs(localMs(2026, 2, 4, 18, 0));
    // Gives an instant at five past the hour in February 2026, so at(4, 9) shows as "Today, 09:05"
    // against a clock at 18:00 on the 4th.
    const auto at = [](int day, int hour) {
        return QDateTime(QDate(2026, 2, day), QTime(hour, 5)).toUTC().toString(Qt::ISODate).toStdString();
    };
    // Nine entries lead to five rows. The bad date, the plain string and the entry without a date
    // are dropped first; of the six left, the panel keeps the first five, so "not_approved" is
    // cut. Cutting before dropping would leave too few rows.
    Json history = Json::array({Json{{"status", "retry"}, {"created_at", at(4, 9)}},
                                Json{{"status", "up_to_date"}, {"created_at", "not a date"}},
                                Json{{"status", "conflict"}, {"created_at", at(3, 10)}}, "junk",
                                Json{{"status", "up_to_date"}, {"fields", {"open_info"}}},
                                Json{{"status", "up_to_date"}, {"created_at", at(2, 11)}},
                                Json{{"status", "error"}, {"created_at", at(2, 8)}},
                                Json{{"status", "needs_reconnect"}, {"created_at", at(1, 7)}},
                                Json{{"status", "not_approved"}, {"created_at", at(1, 6)}}});
    layHours(Json{{"status", "retry"}, {"next_attempt_at", "soon"}, {"history", history}});
    startShown();
    EXPECT_EQ(state.statusText(), QStringLiteral("Google is busy. We’ll try again automatically."));
    // "soon" is no date, so the line about the next try is left out even though the status is
    // "retry".
    EXPECT_TRUE(state.nextTryText().isEmpty());
    QVariantList rows = state.historyRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).toMap().value(QStringLiteral("stamp")), QStringLiteral("Today, 09:05"));
    EXPECT_EQ(rows.at(1).toMap().value(QStringLiteral("line")),
              QStringLiteral("Found different hours on Google"));
    EXPECT_EQ(rows.at(4).toMap().value(QStringLiteral("line")),
              QStringLiteral("Google asked to connect again"));

    // Of these two history entries the second has the bad date, so a single row marks the arrival
    // of the new answer.
    layHours(Json{{"next_attempt_at", at(4, 20)}, {"history", Json::array({history[0], history[1]})}});
    state.retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.historyRows().size() == 1 && !state.busy(); }, 10'000));
    EXPECT_EQ(state.nextTryText(), QStringLiteral("Next try: Today, 20:05"));
    // Changing the wording needs no request: the texts are made from the answer already held.
    state.setWording(QStringLiteral("faDigits"));
    // The wording's digits reach the "Next try" line; the stamps under the history keep Latin times.
    EXPECT_EQ(state.nextTryText(),
              QStringLiteral("تلاش بعدی: امروز، ") + kIsolate + QStringLiteral("۲۰:۰۵") + kIsolateEnd);
    EXPECT_EQ(state.historyRows().at(0).toMap().value(QStringLiteral("stamp")),
              QStringLiteral("امروز، ") + kIsolate + QStringLiteral("09:05") + kIsolateEnd);
    layHours(Json{{"status", "needs_reconnect"}});
    state.retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.reconnectShown() && !state.busy(); }, 10'000));
    int reconnects = 0;
    state.onReconnect = [&] { ++reconnects; };
    // The panel does not reconnect by itself; it hands the request to its owner through the
    // callback.
    state.reconnect();
    EXPECT_EQ(reconnects, 1);
    // Opening the business's own hours is the owner's, and it needs no call.
    int opened = 0;
    state.onChangeHours = [&] { ++opened; };
    // Keeps the panel busy to show that changeHours, unlike the actions that call the cloud, is
    // not refused meanwhile.
    cloud->fault(holdAnswers(kHoursBase, std::chrono::milliseconds(300)));
    state.retry();
    ASSERT_TRUE(state.busy());
    state.changeHours();
    EXPECT_EQ(opened, 1);
    // Lets the held call end while the counters captured by the callbacks still exist.
    ASSERT_TRUE(waitIdle());
}

} // namespace
} // namespace brenvik
