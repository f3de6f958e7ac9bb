#include "brenvik_app/src/cloud/pages/tests/usage_fixture.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brenvik::usage_testing {
namespace {

using Days = std::vector<std::pair<std::string, std::string>>;

// A week of a business on a package: person minutes, a rate, a payment, purposes and three calls.
Json fullReport() {
    // The values are picked for their edges: 40.25 and 100.6 need rounding, one purpose is
    // included in the minutes and one is not, and the calls are of this year, of an earlier year
    // and of no readable time. Call times are made from local times and sent as UTC, so the
    // section shows 09:05 and 23:40 in whatever zone the test runs.
    return Json{
        {"calls", 12},
        {"callMinutes", 40.25},
        {"phoneMinutes", 31},
        {"sttMinutes", 18},
        {"callsBilledAs", "minutes"},
        {"ratePence", 2.5},
        {"chargedPence", 100.6},
        {"paidPence", 1500},
        {"personMinutes", 6},
        {"personChargedMinutes", 3.5},
        {"ai",
         Json{{"chargedPence", 96.2},
              {"byPurpose",
               Json::array(
                   {Json{{"purpose", "call"},
                         {"label", "Answering calls"},
                         {"uses", 14},
                         {"chargedPence", 96.2},
                         {"included", true}},
                    Json{{"purpose", "chat"}, {"label", "Chats"}, {"uses", 1}, {"chargedPence", 24.2}}})}}},
        {"callList",
         Json::array(
             {Json{{"endedAt",
                    QDateTime(QDate(2026, 12, 16), QTime(9, 5)).toUTC().toString(Qt::ISODate).toStdString()},
                   {"minutes", 4.5},
                   {"chargedPence", 11.25},
                   {"personMinutes", 2},
                   {"personChargedMinutes", 1},
                   {"phone", true}},
              Json{
                  {"endedAt",
                   QDateTime(QDate(2025, 12, 31), QTime(23, 40)).toUTC().toString(Qt::ISODate).toStdString()},
                  {"minutes", 3},
                  {"chargedPence", 7.5}},
              Json{{"endedAt", "not a time"}, {"minutes", 1}, {"chargedPence", 0.2}, {"phone", true}}})}};
}

class UsageReportSectionTest : public UsageSectionTest {
protected:
    // The report is laid before a test shows the section, because the section sends its first
    // request as soon as it gets the session. A later layReport changes just the members it names
    // and leaves the rest of fullReport standing.
    void SetUp() override {
        signIn(owner);
        layReport(*cloud, bakery, fullReport());
    }

    // A tile's figure is an item of its own, named after the tile: "usage-calls" has its text in
    // "usage-calls-value".
    QString tileValue(const char* key) { return textOf(QString::fromLatin1(key) + QStringLiteral("-value")); }
    // A chip that can't be found counts as not selected.
    bool chipSelected(const char* name) {
        QQuickItem* chip = item(QStringLiteral("range-") + QString::fromLatin1(name));
        return chip && chip->property("selected").toBool();
    }
};

TEST_F(UsageReportSectionTest, AsksForTodayOnItsClockAndShowsTheFigures) {
    UsageReportSectionState* state = showLoaded();
    ASSERT_NE(state, nullptr);
    // The clock stands on 16 December 2026, and a single day is asked for with the same "from" and
    // "to".
    EXPECT_EQ(askedDays(), (Days{{"2026-12-16", "2026-12-16"}}));
    ASSERT_EQ(state->phase(), QStringLiteral("report"));
    ASSERT_TRUE(waitShown(QStringLiteral("usage-report-figures")));
    EXPECT_EQ(textOf(QStringLiteral("usage-report-title")), QStringLiteral("Usage details"));
    EXPECT_EQ(textOf(QStringLiteral("usage-report-subtitle")),
              QStringLiteral("What was used and charged, 16 Dec 2026."));
    EXPECT_TRUE(chipSelected("today"));
    EXPECT_FALSE(chipSelected("week"));
    EXPECT_EQ(textOf(QStringLiteral("range-custom")), QStringLiteral("Custom"));

    EXPECT_EQ(tileValue("usage-calls"), QStringLiteral("12"));
    // Minutes show one decimal at most: 40.25 becomes 40.3, while 31 and 6 go without one.
    EXPECT_EQ(tileValue("usage-minutes"), QStringLiteral("40.3 min"));
    EXPECT_EQ(textOf(QStringLiteral("usage-minutes-line")), QStringLiteral("on the phone network: 31 min"));
    EXPECT_EQ(tileValue("usage-person-minutes"), QStringLiteral("6 min"));
    // 100.6 pence round to 101 before they are written as pounds, hence £1.01.
    EXPECT_EQ(tileValue("usage-charged"), QStringLiteral("£1.01"));
    EXPECT_EQ(textOf(QStringLiteral("usage-charged-line")),
              QStringLiteral("at 2.5p a minute of your package"));
    // AI amounts below a pound are written in pence, so 96.2 gives 96p, unlike the call amounts
    // further down, where 11.25 gives £0.11.
    EXPECT_EQ(tileValue("usage-ai-charged"), QStringLiteral("96p"));
    EXPECT_EQ(tileValue("usage-paid"), QStringLiteral("£15.00"));
    // Seven tiles at a width for three columns take two.
    QQuickItem* tiles = item(QStringLiteral("usage-tiles"));
    ASSERT_NE(tiles, nullptr);
    // These two bounds hold the tiles inside the width band that the column count below is about;
    // if the layout around them changes, the test fails here first.
    EXPECT_GE(tiles->width(), 560);
    EXPECT_LT(tiles->width(), 860);
    EXPECT_EQ(tiles->property("columns").toInt(), 2);
    EXPECT_EQ(item(QStringLiteral("usage-call-list"))->property("count").toInt(), 3);

    EXPECT_TRUE(shownNow(QStringLiteral("usage-ai-purposes")));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-label-0")), QStringLiteral("Answering calls"));
    // This purpose was charged 96.2 pence but is marked as included, so words take the place of
    // the amount. The next one is not included and shows its 24.2 pence as 24p.
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-amount-0")), QStringLiteral("In your minutes"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-amount-1")), QStringLiteral("24p"));
    // The second sentence of the note depends on how calls are billed; the test with "ai" billing
    // gets a longer one.
    EXPECT_EQ(textOf(QStringLiteral("usage-purposes-note")),
              QStringLiteral("Before this month’s free AI. Your calls are in your call minutes."));

    // The rows: this year's without its year, an earlier year's with it, an unreadable time.
    ASSERT_TRUE(waitShown(QStringLiteral("usage-call-2")));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-0-title")), QStringLiteral("16 Dec, 09:05"));
    // Person minutes show both as they were, 2, and as they were charged, 1. The second call has
    // neither person minutes nor a "phone" flag, so its line ends after the AI part with "App".
    EXPECT_EQ(textOf(QStringLiteral("usage-call-0-line")),
              QStringLiteral("4.5 min AI + 2 min person (charged as 1 min) · Phone"));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-0-amount")), QStringLiteral("£0.11"));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-1-title")), QStringLiteral("31 Dec 2025, 23:40"));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-1-line")), QStringLiteral("3 min AI · App"));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-2-title")), QStringLiteral("Unknown time"));
    // 0.2 pence of a call billed in minutes round down to £0.00. The same 0.2 reads "under 1p"
    // when calls are billed as AI, as the next test shows.
    EXPECT_EQ(textOf(QStringLiteral("usage-call-2-amount")), QStringLiteral("£0.00"));
    EXPECT_FALSE(shownNow(QStringLiteral("usage-no-calls")));
    savePicture(QStringLiteral("usage-report-light"));
}

TEST_F(UsageReportSectionTest, CallsPaidAsAiShowSmallChargesAndEveryDefault) {
    // Person minutes 0 hide the person tile and the person part; no rate, no payment: five tiles, which at
    // three columns stay three.
    layReport(
        *cloud, bakery,
        Json{{"callsBilledAs", "ai"},
             {"ratePence", nullptr},
             {"paidPence", nullptr},
             {"personMinutes", 0},
             {"chargedPence", 0.2},
             {"callList", Json::array({Json{{"minutes", 2}, {"personMinutes", 0}, {"chargedPence", 0.2}},
                                       Json{{"minutes", 1}, {"chargedPence", 0}}})}});
    // What was not laid over above still comes from fullReport, such as its purposes, which is why
    // a purposes note can be read further down.
    UsageReportSectionState* state = showLoaded();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitShown(QStringLiteral("usage-call-1")));
    // A tile without a figure is not made at all, so there is no item to find; it is not merely
    // hidden.
    EXPECT_EQ(item(QStringLiteral("usage-person-minutes")), nullptr);
    EXPECT_EQ(item(QStringLiteral("usage-paid")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("usage-charged-label")), QStringLiteral("Charged for these calls"));
    EXPECT_EQ(tileValue("usage-charged"), QStringLiteral("under 1p"));
    EXPECT_EQ(textOf(QStringLiteral("usage-charged-line")), QStringLiteral("as AI usage"));
    EXPECT_EQ(item(QStringLiteral("usage-tiles"))->property("columns").toInt(), 3);
    EXPECT_EQ(textOf(QStringLiteral("usage-call-0-line")), QStringLiteral("2 min AI · App"));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-0-amount")), QStringLiteral("under 1p"));
    // A charge of exactly 0 is £0.00: "under 1p" is kept for amounts above nothing, such as the
    // 0.2 of the row before.
    EXPECT_EQ(textOf(QStringLiteral("usage-call-1-amount")), QStringLiteral("£0.00"));
    EXPECT_EQ(
        textOf(QStringLiteral("usage-purposes-note")),
        QStringLiteral("Before this month’s free AI. Your calls are paid as AI usage: listening, thinking, "
                       "speaking and the phone line."));

    // A null "ai" only empties the purposes; no calls say so.
    layReport(*cloud, bakery, Json{{"callList", Json::array()}});
    // The answer is set as a fault because a null given to layReport would take "ai" out of the
    // report instead of sending it as null. This body has no "callList" either, which reads as no
    // calls.
    cloud->fault(answerWith(reportPath, 200, Json{{"calls", 2}, {"ai", nullptr}}));
    // A new reload count makes the section ask again without a chip being pressed.
    setReloadCount(1);
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    EXPECT_EQ(state->phase(), QStringLiteral("report"));
    EXPECT_TRUE(waitGone(QStringLiteral("usage-ai-purposes")));
    EXPECT_TRUE(shownNow(QStringLiteral("usage-no-calls")));
    EXPECT_EQ(textOf(QStringLiteral("usage-no-calls")), QStringLiteral("No calls in this period."));
    EXPECT_EQ(tileValue("usage-ai-charged"), QStringLiteral("£0.00"));
    EXPECT_EQ(tileValue("usage-calls"), QStringLiteral("2"));
}

TEST_F(UsageReportSectionTest, EachRangeAsksForItsDaysAndTheLastViewStaysUntilTheAnswer) {
    // The clock has to be set before the section is shown, as the first request takes its day from
    // it. 1 March of a leap year makes yesterday 29 February and leaves this month one day long.
    reportClock.setNowMs(localMs(QDate(2028, 3, 1)));
    UsageReportSectionState* state = showLoaded();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(tileValue("usage-calls"), QStringLiteral("12"));

    // The next answer is held back: the figures of today stay while it is on its way.
    layReport(*cloud, bakery, Json{{"calls", 9}});
    CloudStandin::Fault held = holdAnswers(reportPath, std::chrono::milliseconds(600));
    // Only the next request is held; the four chips pressed afterwards get their answers without
    // the delay.
    held.count = 1;
    cloud->fault(held);
    ASSERT_TRUE(press(QStringLiteral("range-yesterday")));
    // Loading is on by the time the press returns. The waits for loading to end count on that: if
    // it came on later, they would pass at once and the checks would see the old report.
    EXPECT_TRUE(state->loading());
    EXPECT_TRUE(chipSelected("yesterday"));
    // The subtitle follows the chosen range and not the figures on screen: it already names 29
    // February while the tile below still says 12.
    EXPECT_EQ(textOf(QStringLiteral("usage-report-subtitle")),
              QStringLiteral("What was used and charged, 29 Feb 2028."));
    EXPECT_EQ(state->phase(), QStringLiteral("report"));
    EXPECT_TRUE(shownNow(QStringLiteral("usage-report-figures")));
    EXPECT_FALSE(shownNow(QStringLiteral("usage-report-loading")));
    EXPECT_EQ(tileValue("usage-calls"), QStringLiteral("12"));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    // The state can be done a moment before the tile has its new text, so the tile is polled
    // instead of read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileValue("usage-calls") == u"9"; }, 5000));

    for (const char* name : {"week", "month", "today", "today"}) {
        ASSERT_TRUE(press(QStringLiteral("range-") + QString::fromLatin1(name)));
        ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
        EXPECT_TRUE(chipSelected(name));
    }
    // On the 1st, this month is today only; choosing the chosen chip asks again.
    EXPECT_EQ(askedDays(), (Days{{"2028-03-01", "2028-03-01"},
                                 {"2028-02-29", "2028-02-29"},
                                 {"2028-02-24", "2028-03-01"},
                                 {"2028-03-01", "2028-03-01"},
                                 {"2028-03-01", "2028-03-01"},
                                 {"2028-03-01", "2028-03-01"}}));
}

TEST_F(UsageReportSectionTest, TheBillingPagesReloadCountAsksAgainForTheChosenRange) {
    UsageReportSectionState* state = showLoaded();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(press(QStringLiteral("range-week")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    // The tester watches the model through every change below and aborts the test as soon as the
    // model's signals and its contents disagree.
    QAbstractItemModelTester tester(state->calls(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies start after the week's answer has been taken in, so they count only what the
    // reloads do to the rows.
    QSignalSpy resets(state->calls(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(state->calls(), &QAbstractItemModel::dataChanged);

    // The same answer again: no call row is redrawn.
    setReloadCount(1);
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    // The count is 1 already, so setting it again asks nothing: the list below has two requests
    // from before and a single one for the reloads.
    setReloadCount(1);
    EXPECT_EQ(
        askedDays(),
        (Days{{"2026-12-16", "2026-12-16"}, {"2026-12-10", "2026-12-16"}, {"2026-12-10", "2026-12-16"}}));
    EXPECT_EQ(state->chosenRange(), ReportRange::week);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 0);

    // One call changed: only its row is told.
    Json report = fullReport();
    // The second call goes from 3 to 5 minutes. The whole list is laid again for it, since a
    // member of the report is replaced as a whole.
    report["callList"][1]["minutes"] = 5;
    layReport(*cloud, bakery, Json{{"callList", report["callList"]}});
    setReloadCount(2);
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    EXPECT_EQ(resets.count(), 0);
    // One dataChanged and no reset: a reset would make the list build its rows anew, while this
    // touches a single row.
    ASSERT_EQ(changes.count(), 1);
    // The first argument of the first signal is the top left index of the change.
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textOf(QStringLiteral("usage-call-1-line")) == u"5 min AI · App"; }, 5000));
}

TEST_F(UsageReportSectionTest, AFailedRequestOffersLoadAgain) {
    struct Case {
        const char* name;
        platform::testing::CloudStandin::Fault fault;
    };
    // The cases fail at different places: one by its status, two with status 200 whose body the
    // report reader refuses, and one with a page that is no JSON. To the user they must all look
    // the same.
    const std::vector<Case> cases = {
        {"server error",
         answerWith(reportPath, 500, Json{{"error", {{"code", "internal_error"}, {"message", "Boom."}}}})},
        {"a quoted number", answerWith(reportPath, 200, Json{{"calls", "3"}})},
        {"a call that is no object", answerWith(reportPath, 200, Json{{"callList", Json::array({"call"})}})},
        {"no JSON",
         [] {
             // This fault is set by its kind and carries no body, so it is put together here in a
             // lambda that is called on the spot.
             CloudStandin::Fault fault;
             fault.method = "GET";
             fault.path = reportPath;
             fault.kind = CloudStandin::FaultKind::html502;
             return fault;
         }()},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        cloud->fault(c.fault);
        // Only the first case loads the view. The later ones go on with the same section, which by
        // then shows the report of the case before, so they also check that a failure takes the
        // figures away.
        UsageReportSectionState* state =
            first ? showSection() : modelOf<UsageReportSectionState>(item(QStringLiteral("view")));
        ASSERT_NE(state, nullptr);
        // The retry is called on the state itself, as "Load again" is a button of the failed view
        // and the section shows a report at this point.
        if (!first)
            state->retry();
        first = false;
        // Both conditions are needed: the phase keeps its earlier value while a request runs, and
        // the end of loading alone doesn't say how the request ended.
        ASSERT_TRUE(waitOn(*state, [&] { return !state->loading() && state->phase() == u"failed"; }));
        ASSERT_TRUE(waitShown(QStringLiteral("usage-report-retry")));
        EXPECT_EQ(textOf(QStringLiteral("usage-report-failed")),
                  QStringLiteral("Usage isn’t available right now. Please try again in a moment."));
        EXPECT_EQ(textOf(QStringLiteral("usage-report-retry")), QStringLiteral("Load again"));
        EXPECT_FALSE(shownNow(QStringLiteral("usage-report-figures")));
        // The failure is told inside the section; a snack as well would say it twice.
        EXPECT_TRUE(snackText().isEmpty());
        if (std::string(c.name) == "server error")
            savePicture(QStringLiteral("usage-report-failed"));
        // "Load again" asks for the same period and shows it.
        const size_t before = askedDays().size();
        cloud->clearFaults();
        ASSERT_TRUE(press(QStringLiteral("usage-report-retry")));
        ASSERT_TRUE(waitOn(*state, [&] { return !state->loading() && state->phase() == u"report"; }));
        EXPECT_EQ(askedDays().size(), before + 1);
        // The retry repeats the days of the failed request, here still today on the section's
        // clock.
        EXPECT_EQ(askedDays().back(), (std::pair<std::string, std::string>{"2026-12-16", "2026-12-16"}));
        EXPECT_TRUE(waitShown(QStringLiteral("usage-report-figures")));
        // The next failure hides those figures again.
    }
}

TEST_F(UsageReportSectionTest, AnAnswerThatALaterRequestOvertookIsDropped) {
    // Today's answer comes late; yesterday's, asked after it, comes first.
    CloudStandin::Fault held = holdAnswers(reportPath, std::chrono::milliseconds(800));
    // Only today's request is held back. Yesterday's has to pass it, or nothing would be
    // overtaken.
    held.count = 1;
    cloud->fault(held);
    // showLoaded would wait for the held answer, so the section is shown here without waiting.
    UsageReportSectionState* state = showSection();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitShown(QStringLiteral("usage-report-loading")));
    EXPECT_EQ(textOf(QStringLiteral("usage-report-loading")), QStringLiteral("Loading"));
    // Today's request reached the stand-in (and is held there) before yesterday's is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedDays().size() == 1; }, 5000));
    layReport(*cloud, bakery, Json{{"calls", 9}});
    ASSERT_TRUE(press(QStringLiteral("range-yesterday")));
    // Loading ends with yesterday's answer although today's is still held: what counts is the
    // latest request and not whether all of them are answered.
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    EXPECT_EQ(state->report()->calls, 9);
    // The stand-in sends the held answer; once the client has had it, nothing changed.
    QSignalSpy told(state, &UsageReportSectionState::changed);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The oldest recorded request is today's. Its record having a "status" is the sign
            // that the held answer has been sent.
            const std::vector<Json> asked = sent("GET", reportPath);
            return !asked.empty() && asked.front().contains("status");
        },
        5000));
    // A change that must not happen can't be waited for, so the client gets 300 ms to receive the
    // late answer and, if it were to act on it, to show that.
    QTest::qWait(300);
    EXPECT_EQ(askedDays().size(), 2u);
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(state->report()->calls, 9);
    EXPECT_EQ(tileValue("usage-calls"), QStringLiteral("9"));
    // The range must not fall back to today either, or the chip and the figures would speak of
    // different days.
    EXPECT_EQ(state->chosenRange(), ReportRange::yesterday);
}

TEST_F(UsageReportSectionTest, TheCustomChipOpensTheDaysPicker) {
    UsageReportSectionState* state = showLoaded();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(press(QStringLiteral("range-custom")));
    ASSERT_TRUE(waitShown(QStringLiteral("usage-days-dialog")));
    EXPECT_EQ(textOf(QStringLiteral("usage-days-help")), QStringLiteral("Choose the days"));
    EXPECT_EQ(textOf(QStringLiteral("usage-days-show")), QStringLiteral("Show"));
    EXPECT_EQ(textOf(QStringLiteral("usage-days-month")), QStringLiteral("December 2026"));
    // No day is chosen yet, so there is nothing to show, and December 2026 is the month of the
    // section's clock, so there is no later month to go to.
    EXPECT_FALSE(item(QStringLiteral("usage-days-show"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("usage-days-forward"))->isEnabled());
    // Two presses make a span, the first for its start and the second for its end.
    ASSERT_TRUE(press(QStringLiteral("day-2026-12-10")));
    ASSERT_TRUE(press(QStringLiteral("day-2026-12-16")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textOf(QStringLiteral("usage-days-span")) == u"10 Dec – 16 Dec 2026"; }, 5000));
    savePicture(QStringLiteral("usage-report-days"));
    ASSERT_TRUE(press(QStringLiteral("usage-days-show")));
    ASSERT_TRUE(waitGone(QStringLiteral("usage-days-dialog")));
    // The range is part of the condition because loading is off before the dialog's choice reaches
    // the state; waiting for loading alone could end too early.
    ASSERT_TRUE(
        waitOn(*state, [&] { return state->chosenRange() == ReportRange::custom && !state->loading(); }));
    EXPECT_EQ(askedDays().back(), (std::pair<std::string, std::string>{"2026-12-10", "2026-12-16"}));
    EXPECT_TRUE(chipSelected("custom"));
    // While the custom range is chosen, its chip carries the span in place of the word "Custom".
    EXPECT_EQ(textOf(QStringLiteral("range-custom")), QStringLiteral("10 Dec – 16 Dec 2026"));
    EXPECT_EQ(textOf(QStringLiteral("usage-report-subtitle")),
              QStringLiteral("What was used and charged, 10 Dec – 16 Dec 2026."));

    // Opened again it starts on that span; dismissing it changes nothing.
    const size_t asked = askedDays().size();
    ASSERT_TRUE(press(QStringLiteral("range-custom")));
    ASSERT_TRUE(waitShown(QStringLiteral("usage-days-dialog")));
    EXPECT_EQ(textOf(QStringLiteral("usage-days-span")), QStringLiteral("10 Dec – 16 Dec 2026"));
    // This starts a new span that is never finished; Cancel has to throw it away and leave the
    // earlier one in place.
    ASSERT_TRUE(press(QStringLiteral("day-2026-12-01")));
    ASSERT_TRUE(press(QStringLiteral("usage-days-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("usage-days-dialog")));
    // Gives a request that should not be sent the time to turn up before the requests are counted.
    QTest::qWait(50);
    EXPECT_EQ(askedDays().size(), asked);
    EXPECT_EQ(state->customSpan(), (usage_texts::ReportSpan{QDate(2026, 12, 10), QDate(2026, 12, 16)}));

    // Another range keeps the span for later, and the chip says "Custom" again.
    ASSERT_TRUE(press(QStringLiteral("range-today")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
    EXPECT_EQ(textOf(QStringLiteral("range-custom")), QStringLiteral("Custom"));
    // The span outlives the change of range: the chip no longer names it, but the state still has
    // it.
    EXPECT_TRUE(state->customSpan().has_value());
}

TEST_F(UsageReportSectionTest, AThousandCallsStayQuick) {
    Json calls = Json::array();
    // Charging call i with i pence gives each row an amount of its own, so the last one can be
    // told by its £9.99. The minutes run from 0 to 6 and every other call is a phone call.
    for (int i = 0; i < 1000; ++i)
        calls.push_back(Json{{"endedAt", "2026-12-16T09:00:00Z"},
                             {"minutes", i % 7},
                             {"chargedPence", i},
                             {"phone", i % 2 == 0}});
    layReport(*cloud, bakery, Json{{"callList", calls}});
    // The timer starts before the section is shown, because showLoaded already covers the request,
    // the reading and a first picture.
    QElapsedTimer timer;
    timer.start();
    UsageReportSectionState* state = showLoaded();
    harness->grab();
    // Taken before any check runs, so that the checks don't add to the measured time.
    const qint64 elapsed = timer.elapsed();
    ASSERT_NE(state, nullptr);
    // The model holds all thousand calls; the limit further down is on the items the list makes
    // for them.
    EXPECT_EQ(state->calls()->rowCount(), 1000);
    QQuickItem* list = item(QStringLiteral("usage-call-list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1000);
    // Only the rows on screen are made.
    const QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    EXPECT_LT(content->childItems().size(), 30);
    // The request, the reading and the first frame together (about 80 ms here).
    EXPECT_LT(elapsed, 1000) << elapsed;
    // Scrolling to the end shows the last row.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // The row for call 999 does not exist until the list has moved to its end, hence the wait
    // before its text is read.
    EXPECT_TRUE(waitShown(QStringLiteral("usage-call-999")));
    EXPECT_EQ(textOf(QStringLiteral("usage-call-999-amount")), QStringLiteral("£9.99"));
}

TEST_F(UsageReportSectionTest, PicturesInDarkAndInPersianRightToLeft) {
    struct Case {
        const char* name;
        const char* wording;
        Look look;
    };
    const std::vector<Case> cases = {
        {"usage-report-dark", "en", Look{true, false}},
        {"usage-report-persian", "faDigits", Look{false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new harness, so its picture starts from a newly loaded section with its
        // own look and wording, untouched by the case before.
        harness = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // The view is taller here than the usual 1100, which leaves more room for the call rows in
        // the picture.
        UsageReportSectionState* state = showLoaded(QString::fromLatin1(c.wording), c.look, {760, 1260});
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(waitShown(QStringLiteral("usage-call-2")));
        savePicture(QString::fromLatin1(c.name));
        // Only the Persian case has texts to check; the dark one is here for its picture.
        if (std::string(c.wording) == "faDigits") {
            EXPECT_EQ(textOf(QStringLiteral("usage-report-title")), QStringLiteral("جزئیات مصرف"));
            EXPECT_EQ(tileValue("usage-calls"), QStringLiteral("۱۲"));
            // The amount stands between U+2066 and U+2069, so the pound sign stays to the left of
            // its digits inside right-to-left text. The decimal sign is the Persian one too.
            EXPECT_EQ(tileValue("usage-paid"), QStringLiteral("\u2066£۱۵٫۰۰\u2069"));
            // The date changes its calendar along with its digits: 16 December 2026 is 25 Azar
            // 1405.
            EXPECT_EQ(textOf(QStringLiteral("usage-report-subtitle")),
                      QStringLiteral("آنچه مصرف و دریافت شد، ۲۵ آذر ۱۴۰۵."));
            EXPECT_EQ(textOf(QStringLiteral("range-week")), QStringLiteral("۷ روز گذشته"));
            EXPECT_EQ(textOf(QStringLiteral("usage-call-0-amount")), QStringLiteral("\u2066£۰٫۱۱\u2069"));
            // Right to left: the title starts at the right edge.
            QQuickItem* title = item(QStringLiteral("usage-report-title"));
            // This property gives the alignment after mirroring; the plain horizontalAlignment
            // could still say left in a mirrored layout.
            EXPECT_TRUE(title->property("effectiveHorizontalAlignment").toInt() == Qt::AlignRight);
        }
    }
}

// Built on the plain section fixture, because the SetUp of UsageReportSectionTest would sign in as
// the owner, who has a business.
class UsageReportWithoutBusinessTest : public UsageSectionTest {};

TEST_F(UsageReportWithoutBusinessTest, TheFailureShowsAndNothingIsAsked) {
    // A session of an account with no business of its own.
    cloud->seed(
        Json{{"accounts", Json::array({Json{{"id", "acct_lonely"}, {"email", "lou.lonely@example.test"}}})}},
        false);
    signIn(QStringLiteral("acct_lonely"));
    UsageReportSectionState* state = showSection();
    ASSERT_NE(state, nullptr);
    // Makes sure of the premise: with a workspace there would be a business to ask about, and the
    // test would prove nothing.
    ASSERT_FALSE(session->workspace().has_value());
    ASSERT_TRUE(waitOn(*state, [&] { return state->phase() == u"failed"; }));
    // The request path needs a business, so the section goes to its failed view without sending
    // anything.
    EXPECT_TRUE(askedDays().empty());
    EXPECT_TRUE(waitShown(QStringLiteral("usage-report-retry")));
}

} // namespace
} // namespace brenvik::usage_testing
