/*
 * Exercises the calls list, the call sheet and the new messages without an engine, using queued
 * pages and failures and a gate that holds answers back until a test opens it. The list tests
 * follow the `before` argument, the flags and the model signals through first loads, older pages,
 * refreshes and errors. The sheet tests read a row of that list and load its transcript on top.
 * The message tests look at the query that is sent, the entries made from its rows and the update
 * that marks one done.
 */
#include "brenvik_app/src/cloud/business/calls/call_sheet.h"
#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/calls/calls_list_model.h"
#include "brenvik_app/src/cloud/business/calls/new_messages.h"
#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"

#include "brenvik_app/src/cloud/business/calls/tests/calls_fakes.h"
#include "platform/testing/category_messages.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using calls_testing::callJson;
using calls_testing::callPage;
using calls_testing::ScriptedCalls;

// Puts scripted answers behind a list with a fixed clock and watches the list's row model
// throughout, so each test also checks that the model's signals are consistent.
class CallsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory is shared by the whole process, so the old one is kept for TearDown to put
        // back.
        previous = CallsApi::make;
        CallsApi::make = [script = script](harlune::ui::AppModel*) {
            return std::unique_ptr<CallsApi>(new ScriptedCalls(script));
        };
        // Times are worded relative to now; at a fixed noon on 1 January 2026 a call from the
        // evening before always reads as "Wed".
        list.setClock([] { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); });
    }
    void TearDown() override { CallsApi::make = previous; }

    // The loading flag alone isn't enough: a load that was overtaken can still be held at the gate
    // after the latest has finished. Gives false after five seconds.
    bool settle() {
        return QTest::qWaitFor([&] { return !list.loading() && script->gate.waiting() == 0; }, 5000);
    }
    std::vector<qint64> ids() {
        std::vector<qint64> out;
        for (const CallRow& row : list.rows()->rows())
            out.push_back(row.id);
        return out;
    }

    // Shared with the factory and with the fronts it makes, so a test can queue answers and read
    // what was asked while a load is under way.
    std::shared_ptr<ScriptedCalls::Script> script = std::make_shared<ScriptedCalls::Script>();
    CallsApi::Factory previous;
    SimpleCallsListState list;
    // Qt's tester checks the model on each change, and in Fatal mode an inconsistent insert or
    // removal aborts the run. It is declared after the list so that it is destroyed first.
    QAbstractItemModelTester tester{list.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Counts resets from the start of the test. A reset makes a view drop its delegates and its
    // place, so the tests expect rows to be inserted and removed instead.
    QSignalSpy resets{list.rows(), &QAbstractItemModel::modelReset};
};

TEST_F(CallsListTest, AFullPageOffersOlderCallsAskedBeforeTheLastRow) {
    // The first page is 100 down to 51 and, being full, suggests there is more. The second is 50
    // down to 39; its 12 rows end the list at 62.
    script->pages = {callPage(100, 50), callPage(50, 12)};
    list.start();
    list.start(); // a second showing loads nothing
    ASSERT_TRUE(settle());
    EXPECT_EQ(list.count(), 50);
    EXPECT_TRUE(list.moreShown());
    ASSERT_EQ(script->befores.size(), 1u);
    EXPECT_EQ(script->befores[0], std::nullopt);

    list.load(true);
    EXPECT_FALSE(list.moreShown()); // hidden while loading
    ASSERT_TRUE(settle());
    ASSERT_EQ(script->befores.size(), 2u);
    EXPECT_EQ(script->befores[1], 51); // the 50th row's id, not the first's
    EXPECT_EQ(list.count(), 62);
    EXPECT_EQ(ids().front(), 100);
    EXPECT_EQ(ids().back(), 39);
    EXPECT_FALSE(list.moreShown());
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(CallsListTest, ShortPagesEmptyAnswersAndTheEmptyView) {
    // One row short of a full page, which is enough to know that nothing older follows.
    script->pages = {callPage(49, 49)};
    list.start();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(list.hasMore());

    // When the calls end exactly on a page boundary, the full page still offers more, and only the
    // empty answer after it shows that there is none.
    script->pages = {callPage(100, 50), {}};
    list.load(false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(list.hasMore());
    list.load(true);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(list.hasMore());
    EXPECT_EQ(list.count(), 50); // an empty older page removes nothing

    // Unlike an empty older page, an empty answer to a load from the newest does clear the rows.
    script->pages = {{}};
    list.load(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.empty());
    // Clearing the list has to go through row removal as well.
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(CallsListTest, AFailedLoadKeepsTheRowsAndRefreshStartsFromTheNewest) {
    script->pages = {callPage(100, 50)};
    list.start();
    ASSERT_TRUE(settle());
    // A queued failure is used up by one request and leaves the queued pages alone.
    script->failures = {QStringLiteral("The business isn’t connected.")};
    list.load(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(list.error(), QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(list.count(), 50);
    // A failed load must not bring up the empty view while there are rows to show.
    EXPECT_FALSE(list.empty());

    // Rows stay while the refresh runs and are replaced when its page arrives.
    script->failures.clear();
    script->pages = {callPage(200, 3)};
    // Holds the refresh between its request and its answer, so the old rows can be seen still in
    // place.
    script->gate.close();
    list.load(false);
    EXPECT_EQ(list.count(), 50);
    script->gate.open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ids(), (std::vector<qint64>{200, 199, 198}));
    EXPECT_TRUE(list.error().isEmpty());
    EXPECT_EQ(script->befores.back(), std::nullopt);
}

TEST_F(CallsListTest, OnlyTheLatestLoadIsApplied) {
    // The fake takes a page when it is asked, before the gate, so the first load holds 100 to 51
    // and the second 300 and 299.
    script->pages = {callPage(100, 50), callPage(300, 2)};
    script->gate.close();
    list.load(false);
    list.load(false);
    // Both answers must be held at once; otherwise there would be no outdated one to drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script->gate.waiting() == 2; }, 5000));
    script->gate.open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ids(), (std::vector<qint64>{300, 299}));
    // This too must come from the second answer with its 2 rows; the dropped page of 50 would have
    // set it.
    EXPECT_FALSE(list.hasMore());
}

TEST_F(CallsListTest, TenThousandCallsAreInsertedNotReset) {
    QSignalSpy inserted(list.rows(), &QAbstractItemModel::rowsInserted);
    script->pages = {callPage(10000, 10000)};
    list.start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(list.count(), 10000);
    // One signal covers the whole page; with one per row a view would have to react 10000 times.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    // The ids count down from 10000, so the row at index 9999 is call 1.
    const QModelIndex last = list.rows()->index(9999);
    EXPECT_EQ(last.data(CallsListModel::KeyRole).toString(), QStringLiteral("call-1"));
}

TEST_F(CallsListTest, LinesReadAgainstOneNowInTheWording) {
    // A minute before midnight is only about twelve hours before the fixed noon, but on the
    // previous date, so the weekday is shown with the time.
    script->pages = {{CallRow::fromJson(
        callJson(5, Json{{"at", QDateTime(QDate(2025, 12, 31), QTime(23, 59)).toMSecsSinceEpoch()},
                         {"duration_s", 125}}))}};
    list.start();
    ASSERT_TRUE(settle());
    const QModelIndex first = list.rows()->index(0);
    EXPECT_EQ(first.data(CallsListModel::WhenRole).toString(), QStringLiteral("Wed 23:59"));
    EXPECT_EQ(first.data(CallsListModel::DurationRole).toString(), QStringLiteral("2:05"));
    EXPECT_EQ(first.data(CallsListModel::TitleRole).toString(), QStringLiteral("Sam"));
    EXPECT_EQ(first.data(CallsListModel::ToneRole).toString(), QStringLiteral("green"));
    // The rows are already loaded, so the same index has to give its texts in the new wording
    // without another load.
    list.setWording(QStringLiteral("faDigits"));
    // The marks around the digits are a left-to-right isolate and its end; they keep minutes and
    // seconds in order inside right-to-left text.
    EXPECT_EQ(first.data(CallsListModel::DurationRole).toString(), QStringLiteral("\u2066۲:۰۵\u2069"));
    EXPECT_EQ(list.words().value(QStringLiteral("Older calls")).toString(),
              QStringLiteral("تماس\u200cهای قبلی"));
}

TEST_F(CallsListTest, TheSheetLoadsTheTranscriptAndRetriesAfterAFailure) {
    script->pages = {{CallRow::fromJson(
        callJson(9, Json{{"who", "+447700900123"},
                         {"at", QDateTime(QDate(2026, 1, 1), QTime(9, 30)).toMSecsSinceEpoch()}}))}};
    list.start();
    ASSERT_TRUE(settle());
    CallSheetState sheet;
    sheet.setList(&list);
    sheet.setCallIndex(0);
    EXPECT_EQ(sheet.title(), QStringLiteral("+447700900123"));
    // The number only once, as the title.
    EXPECT_EQ(sheet.meta(), QStringLiteral("Order · 09:30 · 1:05"));
    EXPECT_FALSE(sheet.canDelete()); // no owner or admin without a workspace

    // Unlike the queued failures of the list, this one stays until it is reset, so the retry below
    // has to clear it first.
    script->detailFailure = QStringLiteral("The business isn’t connected.");
    sheet.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.waiting(); }, 5000));
    EXPECT_EQ(sheet.error(), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(sheet.loaded());

    script->detailFailure.reset();
    CallDetail detail;
    detail.summary = QStringLiteral("Ordered two pizzas");
    detail.said = {{QStringLiteral("them"), QStringLiteral("Two pizzas please")},
                   {QStringLiteral("caller"), QStringLiteral("Hi")},
                   {QStringLiteral("ai"), QStringLiteral("Anything else?")}};
    script->detail = detail;
    // Without the closed gate the answer might be in before the waiting state is checked.
    script->gate.close();
    sheet.loadDetail();
    EXPECT_TRUE(sheet.waiting()); // the error is cleared at once
    script->gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.loaded(); }, 5000));
    // Both the failed attempt and the retry asked for call 9.
    EXPECT_EQ(script->details, (std::vector<qint64>{9, 9}));
    EXPECT_EQ(sheet.summary(), QStringLiteral("Ordered two pizzas"));
    const QVariantList said = sheet.said();
    ASSERT_EQ(said.size(), 3);
    EXPECT_TRUE(said[0].toMap().value(QStringLiteral("them")).toBool());
    EXPECT_FALSE(said[1].toMap().value(QStringLiteral("them")).toBool()); // only "them" is the caller
    EXPECT_FALSE(said[2].toMap().value(QStringLiteral("them")).toBool());

    // Without owner or admin rights nothing is asked.
    bool deleted = true;
    // `deleted` starts as true so that a false can only come from the callback, and this flag
    // tells that the callback ran.
    bool done = false;
    QCoro::connect(sheet.deleting(nullptr), &sheet, [&](bool answer) {
        deleted = answer;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(deleted);
}

TEST_F(CallsListTest, AMissedCallSheetExplainsAndHidesTheSummary) {
    // The missed reason needs an empty number. The line has a straight apostrophe, while the
    // reason expected below has the curly one of the known wording.
    script->pages = {{CallRow::fromJson(callJson(
        4, Json{{"who", ""}, {"number", ""}, {"line", "Missed call — you didn't have enough credit."}}))}};
    list.start();
    ASSERT_TRUE(settle());
    CallSheetState sheet;
    // The index is set before the list here, the other way round from the tests around it, so the
    // sheet has to work with either order.
    sheet.setCallIndex(0);
    sheet.setList(&list);
    CallDetail detail;
    // A real summary is supplied so that the empty one at the end shows it was hidden, not that it
    // was missing.
    detail.summary = QStringLiteral("not shown");
    script->detail = detail;
    sheet.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.loaded(); }, 5000));
    EXPECT_EQ(sheet.title(), QStringLiteral("Missed call"));
    // No outcome label beside a missed reason, and no number to show.
    EXPECT_EQ(sheet.meta(), callWhenText(QDateTime::fromMSecsSinceEpoch(1767225600000), list.rows()->now(),
                                         QStringLiteral("en")) +
                                QStringLiteral(" · 1:05"));
    EXPECT_TRUE(sheet.reason().startsWith(QStringLiteral("You didn’t have enough credit. Your phone line")));
    EXPECT_TRUE(sheet.summary().isEmpty());
}

TEST_F(CallsListTest, LogsHoldNoNumberNorTranscript) {
    // Collects messages only while it exists, so it has to be there before the first load.
    platform::testing::CategoryMessages logs("brenvik.business.calls");
    script->pages = {callPage(10, 1)};
    list.start();
    ASSERT_TRUE(settle());
    CallSheetState sheet;
    sheet.setList(&list);
    sheet.setCallIndex(0);
    // The failures are what gets logged here, one from the sheet and one from the list.
    script->detailFailure = QStringLiteral("The engine is busy.");
    sheet.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.waiting(); }, 5000));
    script->failures = {QStringLiteral("The engine is busy.")};
    list.load(false);
    ASSERT_TRUE(settle());
    // Fatal, because with no lines the loop below would pass without checking anything.
    ASSERT_EQ(logs.lines.size(), 2);
    for (const QString& line : logs.lines) {
        // Searched without the country code, so the number would be found in its international and
        // its national form.
        EXPECT_FALSE(line.contains(QStringLiteral("7700900123"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Two pizzas"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Sam"))) << line.toStdString();
    }
}

// The callers' new messages over the engine's "requests" rows.
class NewMessagesTest : public ::testing::Test {
protected:
    // Of 23 rows, number 22 is done and 23 is an order, which leaves 21 new messages, one more
    // than are shown. Ids divisible by 3 have a name, those with remainder 1 a phone number and
    // the others neither, so each source of a title occurs.
    void SetUp() override {
        model.dataService = &data;
        for (int id = 1; id <= 23; ++id) {
            Json row{{"id", id}, {"kind", "message"}, {"status", "new"}, {"summary", "Call me back"}};
            if (id == 23)
                row["kind"] = "order";
            if (id == 22)
                row["status"] = "done";
            if (id % 3 == 0)
                row["name"] = "<b>Ana</b>";
            else if (id % 3 == 1)
                row["phone"] = "+4420";
            data.requests.append(row);
        }
    }
    // On a timeout it gives an empty list, so a caller expecting entries fails on the size instead
    // of reading a partial result.
    QVariantList waitEntries(qsizetype count) {
        // The caller checks the size it got.
        if (!QTest::qWaitFor([&] { return messages.entries().size() == count; }, 5000))
            return {};
        return messages.entries();
    }

    // Members are destroyed in reverse, so the messages go before the model they listen to, and
    // the model before the data it points to.
    calls_testing::RequestsData data;
    calls_testing::CallsFakeModel model;
    NewMessagesState messages;
};

TEST_F(NewMessagesTest, TheValuesTravelAsArgumentsAndTwentyAreShown) {
    messages.setEngine(&model);
    const QVariantList entries = waitEntries(20);
    ASSERT_EQ(entries.size(), 20);
    ASSERT_FALSE(data.wheres.empty());
    EXPECT_EQ(data.wheres.back(), QStringLiteral("status = ? AND kind = ?"));
    EXPECT_EQ(data.argsSeen.back(), (QList<Json>{Json("new"), Json("message")}));
    // Newest first: 22 is done and 23 an order.
    EXPECT_EQ(entries[0].toMap().value(QStringLiteral("id")).toLongLong(), 21);
    // 21 is divisible by 3 and shows its name, 20 has neither name nor phone and falls back to
    // "Caller", and 19 shows its phone number.
    EXPECT_EQ(entries[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("<b>Ana</b>"));
    EXPECT_EQ(entries[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Caller"));
    EXPECT_EQ(entries[2].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("+4420"));
    EXPECT_EQ(entries[2].toMap().value(QStringLiteral("key")).toString(), QStringLiteral("message-19"));
    const qint64 oldestShown = entries.back().toMap().value(QStringLiteral("id")).toLongLong();
    // Twenty entries from 21 down end at 2, so message 1 is waiting for a place.
    EXPECT_EQ(oldestShown, 2);

    // With 21 done, twenty new messages remain and number 1 moves in at the end. The size is 20
    // before and after, so the wait has to look at the last id; waiting for the size would end
    // before the reload.
    messages.markDone(21);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QVariantList now = messages.entries();
            return !now.isEmpty() && now.back().toMap().value(QStringLiteral("id")).toLongLong() == 1;
        },
        5000));
    ASSERT_EQ(data.updates.size(), 1u);
    EXPECT_EQ(data.updates[0].first, 21);
    // Only the status is sent, so the update leaves the other values of the row alone.
    EXPECT_EQ(data.updates[0].second, (Json{{"status", "done"}}));
    EXPECT_EQ(messages.entries().size(), 20);
    EXPECT_EQ(messages.entries().front().toMap().value(QStringLiteral("id")).toLongLong(), 20);
}

} // namespace
} // namespace brenvik
