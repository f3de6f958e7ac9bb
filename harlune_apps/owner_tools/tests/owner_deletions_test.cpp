/*
 * Tests deletion below the level of the tools, by calling CallDeletion and RecordDeletion
 * directly. Tool arguments are parsed into a DeleteFilter, plan reports what that filter would
 * remove, and confirm carries it out under a batch id and logs it. Plans are mostly compared as
 * dumped JSON text, so the order of the keys and the exact wording of the summary count as much as
 * the values. The expected texts rely on the test clock standing at noon on 1 December 2026.
 */
#include "harlune_apps/owner_tools/owner_deletions.h"
#include "harlune_apps/owner_tools/tests/owner_b_fixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace harlune::testing::owner_deletions_test {
namespace {

using platform::testing::runTask;

constexpr qint64 kMinuteMs = 60LL * 1000;

class OwnerDeletionsTest : public OwnerBTest {
protected:
    // Writes the row straight into the calls table, with the start in milliseconds and the length
    // in seconds. A null name or number leaves that column out of the row, which is how the tests
    // get a caller who can't be identified.
    qint64 call(const char* direction, qint64 startedAt, qint64 seconds, const char* name = nullptr,
                const char* number = nullptr) {
        DbRow row{{QStringLiteral("direction"), QString::fromLatin1(direction)},
                  {QStringLiteral("started_at"), startedAt},
                  {QStringLiteral("duration_s"), seconds},
                  {QStringLiteral("outcome"), QStringLiteral("answered")}};
        if (name)
            row.set(QStringLiteral("name"), QString::fromUtf8(name));
        if (number)
            row.set(QStringLiteral("number"), QString::fromLatin1(number));
        return db->insert(QStringLiteral("calls"), row);
    }
};

TEST_F(OwnerDeletionsTest, BatchIdsAreTheUtcDayAndThreeFreshRandomBytesInHex) {
    // Half past eleven at night in UTC is still the first of December there.
    const qint64 late = QDateTime(QDate(2026, 12, 1), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch();
    // Four characters of prefix, eight of date, a dash and six hex digits make the 19 checked
    // below.
    static const QRegularExpression shape(QStringLiteral("^del-20261201-[0-9a-f]{6}$"));
    // Three bytes give 16,777,216 values, so even one repeat in 300 draws is unlikely. Asking for
    // more than 290 different ids leaves room for chance, yet still catches a generator that keeps
    // giving the same value.
    QSet<QString> seen;
    QSet<QChar> digits;
    for (int i = 0; i < 300; ++i) {
        const QString batch = deletionBatchId(late);
        ASSERT_TRUE(shape.match(batch).hasMatch()) << batch.toStdString();
        // Not covered by the pattern alone: "$" also matches just before a final newline, so the
        // length rules out a stray one.
        ASSERT_EQ(batch.size(), 19);
        seen.insert(batch);
        for (const QChar digit : batch.right(6))
            digits.insert(digit);
    }
    // Drawn afresh each time, and every hex digit turns up over 1800 of them.
    EXPECT_GT(seen.size(), 290);
    EXPECT_EQ(digits.size(), 16);
    // 23:30 plus 31 minutes is 00:01, so the date part has to move on to the next day.
    EXPECT_TRUE(deletionBatchId(late + 31 * kMinuteMs).startsWith(QStringLiteral("del-20261202-")));
}

TEST_F(OwnerDeletionsTest, ACallPlanGivesItsMinutesAndTheFirstFiveCallsAsJson) {
    const qint64 now = clock.nowMs();
    // The starts run from nine minutes ago to three, oldest first, and the plan's sample is
    // expected in that same order.
    const qint64 ana = call("in", now - 9 * kMinuteMs, 30, "Ana");
    // A name of blanks counts as no name, so the title falls back to the number.
    const qint64 dialled = call("out", now - 8 * kMinuteMs, 61, "  ", "+447700900123");
    // With neither name nor number the title is "Caller". A call of no length still counts as one
    // of the six.
    const qint64 unknown = call("in", now - 7 * kMinuteMs, 0);
    // Its 600 seconds would add ten minutes to the plan, so leaving it out of a day's calls shows
    // up in the minutes as well as in the count.
    const qint64 bench = call("test", now - 6 * kMinuteMs, 600, "Test bench");
    const qint64 fourth = call("in", now - 5 * kMinuteMs, 29, "Bo");
    const qint64 fifth = call("in", now - 4 * kMinuteMs, 1, "Cy");
    // The sixth call of the day: it counts towards the total and the minutes but falls outside the
    // sample of five.
    call("in", now - 3 * kMinuteMs, 1, "Di");
    // Twenty-five hours back is 11:00 on 30 November, outside "today".
    call("in", now - 25 * 60 * kMinuteMs, 1, "Yesterday");

    const DeleteFilter filter = DeleteFilter::fromArgs({{"list", "calls"}, {"day", "today"}});
    // The date passed in is the day that "today" stands for. Seconds are added up before rounding:
    // 122 seconds make 3 minutes, whereas rounding each call up by itself would give 1 + 2 + 0 + 1
    // + 1 + 1 = 6.
    const CallPlan plan = CallDeletion(*db, QDate(2026, 12, 1)).plan(filter);
    // 30 + 61 + 0 + 29 + 1 + 1 seconds: three minutes once rounded up; the test call is left out.
    const Json expected = Json::parse(QStringLiteral(R"({"list": "calls",
        "filter": {"list": "calls", "day": "today"}, "count": 6, "minutes": 3,
        "summary": "6 calls (today): 3 minutes, with what was said.",
        "sample": [{"id": %1, "title": "Ana", "created": %6}, {"id": %2, "title": "+447700900123", "created": %7},
                   {"id": %3, "title": "Caller", "created": %8}, {"id": %4, "title": "Bo", "created": %9},
                   {"id": %5, "title": "Cy", "created": %10}]})")
                                          .arg(ana)
                                          .arg(dialled)
                                          .arg(unknown)
                                          .arg(fourth)
                                          .arg(fifth)
                                          .arg(now - 9 * kMinuteMs)
                                          .arg(now - 8 * kMinuteMs)
                                          .arg(now - 7 * kMinuteMs)
                                          .arg(now - 5 * kMinuteMs)
                                          .arg(now - 4 * kMinuteMs)
                                          .toStdString());
    EXPECT_EQ(plan.toJson().dump(), expected.dump());

    // One call of half a minute is one minute, in the singular; by id, a test call is planned too.
    CallDeletion deletion(*db, QDate(2026, 12, 1));
    const Json one = deletion.plan(DeleteFilter::fromArgs({{"list", "calls"}, {"ids", {ana}}})).toJson();
    EXPECT_EQ(one.at("summary"), "1 call (id " + std::to_string(ana) + "): 1 minute, with what was said.");
    EXPECT_EQ(one.at("minutes"), 1);
    const Json byId = deletion.plan(DeleteFilter::fromArgs({{"list", "calls"}, {"ids", {bench}}})).toJson();
    EXPECT_EQ(byId.at("sample").dump(),
              (Json::array({Json{{"id", bench}, {"title", "Test bench"}, {"created", now - 6 * kMinuteMs}}}))
                  .dump());
}

TEST_F(OwnerDeletionsTest, ACallPlanOfNothingHasNoSampleAndConfirmingIsLoggedWithItsBatch) {
    // Ninety seconds round up to the 2 minutes expected in the log line.
    const qint64 first = call("in", clock.nowMs() - kMinuteMs, 90, "Ana");
    CallDeletion deletion(*db, QDate(2026, 12, 1));
    const DeleteFilter filter = DeleteFilter::fromArgs({{"list", "calls"}, {"ids", {first}}});
    const DeletionDone<CallPlan> done = deletion.confirm(filter, QStringLiteral("Mia"), 1, clock.nowMs());
    // Stops the test here if there is no batch, because the log check below dereferences it.
    ASSERT_TRUE(done.batch);
    EXPECT_EQ(done.deleted, 1);
    // The log line is the plan's summary with "Deleted" in front and the batch id behind, so a
    // deletion can be traced from the log.
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("Mia | Deleted 1 call (id %1): 2 minutes, with what was "
                                         "said. Deletion %2")
                              .arg(first)
                              .arg(*done.batch)});
    // The same filter now finds nothing, as the deleted call no longer counts. The filter is still
    // echoed with its id, while the summary drops the part about minutes.
    const Json again = deletion.plan(filter).toJson();
    EXPECT_EQ(again.dump(),
              Json::parse(QStringLiteral(R"({"list": "calls", "filter": {"list": "calls", "ids": [%1]},
                  "count": 0, "minutes": 0, "summary": "0 calls (id %1).", "sample": []})")
                              .arg(first)
                              .toStdString())
                  .dump());
}

TEST_F(OwnerDeletionsTest, ARecordPlanGivesTotalKeptWaitingAndTitledSamplesAsJson) {
    // Orders 1 and 2 alone make up the total: 10 + 12.35 = 22.35.
    const qint64 a = order(1, "2026-12-01", {{"total", 10}, {"payment", "Cash"}});
    // The blanks around the name are there to be trimmed: the sample title reads "#2 · Jo Park".
    const qint64 b = order(2, "2026-12-01", {{"total", 12.35}, {"name", "  Jo Park "}});
    // A cancelled order is deleted and counted like the others, but its 5 pounds stay out of the
    // total.
    const qint64 c = order(3, "2026-12-01", {{"total", 5}, {"status", "Cancelled"}});
    // This order and the next are held back by their payment and market state. They make up the
    // "kept" of 2 and are absent from the count, the total and the sample.
    order(4, "2026-12-01", {{"total", 9}, {"_pay", {{"state", "texted"}}}});
    order(5, "2026-12-01", {{"total", 9}, {"_market", {{"id", "m1"}}}, {"status", "Preparing"}});
    // Has no number, day or name, and a total that isn't a number. It still falls under "today",
    // adds nothing to the money, and is titled with its record id in place of an order number,
    // with nothing after the dot.
    const qint64 unnumbered = store(QStringLiteral("orders"), {{"status", "New"}, {"total", "lots"}});
    RecordDeletion deletion(*data);
    // The filter names no list, and the plan is expected to come out for orders.
    const RecordPlan plan = runTask(deletion.plan(DeleteFilter::fromArgs({{"day", "today"}})));
    // The sum is kept in whole pence, and the JSON gives it in pounds as 22.35.
    EXPECT_EQ(plan.totalPence, 2235);
    const Json expected = Json::parse(QStringLiteral(R"({"list": "orders",
        "filter": {"list": "orders", "day": "today"}, "count": 4, "total": 22.35, "currency": "£",
        "kept": 2, "waiting": 1,
        "summary": "4 orders (today): £22.35. 1 kept: its card payment is still going through (finish or refund it first). 1 kept: a Brenvik customer is still waiting for it (finish or cancel it first).",
        "sample": [{"id": %1, "title": "#1 · Sam Lee", "created": "2026-12-01 12:00"},
                   {"id": %2, "title": "#2 · Jo Park", "created": "2026-12-01 12:00"},
                   {"id": %3, "title": "#3 · Sam Lee", "created": "2026-12-01 12:00"},
                   {"id": %4, "title": "#%4 ·", "created": "2026-12-01 12:00"}]})")
                                          .arg(a)
                                          .arg(b)
                                          .arg(c)
                                          .arg(unnumbered)
                                          .toStdString());
    EXPECT_EQ(plan.toJson().dump(), expected.dump());
}

TEST_F(OwnerDeletionsTest, ABookingPlanHasNoTotalNorWaitingAndKeepsOnlyFiveSamples) {
    std::vector<qint64> ids;
    // Six bookings, one more than the sample holds.
    for (int i = 0; i < 6; ++i)
        ids.push_back(store(QStringLiteral("bookings"), {{"name", "Guest " + std::to_string(i)},
                                                         {"date", "2026-12-02"},
                                                         {"time", "19:00"},
                                                         {"status", "Booked"}}));
    RecordDeletion deletion(*data);
    // "tomorrow" has to be matched against the booking's own date, 2 December, since all six were
    // created on the 1st.
    const RecordPlan plan =
        runTask(deletion.plan(DeleteFilter::fromArgs({{"list", "bookings"}, {"day", "tomorrow"}})));
    const Json json = plan.toJson();
    // Collecting the keys in order shows that "total" and "waiting" are absent for bookings, not
    // merely zero, while "currency" and "kept" stay.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"list", "filter", "count", "currency", "kept", "summary", "sample"}));
    EXPECT_EQ(json.at("count"), 6);
    EXPECT_EQ(json.at("summary"), "6 bookings (tomorrow).");
    // Has to stop the test on a mismatch, because indexing a const JSON array past its end is
    // undefined behaviour.
    ASSERT_EQ(json.at("sample").size(), 5u);
    // Bookings are stored without a number of the day, so the title uses the record id. The last
    // sample being the fifth booking stored shows that the sixth is the one left out.
    EXPECT_EQ(json.at("sample")[4].dump(), (Json{{"id", ids[4]},
                                                 {"title", "#" + std::to_string(ids[4]) + " · Guest 4"},
                                                 {"created", "2026-12-01 12:00"}})
                                               .dump());
}

} // namespace
} // namespace harlune::testing::owner_deletions_test
