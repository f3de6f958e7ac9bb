/*
 * Tests the engine's client fronts in three groups. Plain cases check how answers are read and
 * requests written, and that a front without a link fails with a readable message. A second group
 * drives the deletion dialog in a real view against a queued front, where the order of queued
 * answers must match the order of preview and remove calls. The last group sends through a real
 * model and inspects the rows left in its database and the messages that were sent.
 */
#include "brenvik_app/src/cloud/business/engine/calls_api.h"
#include "brenvik_app/src/cloud/business/engine/delete_sheet.h"
#include "brenvik_app/src/cloud/business/engine/deletion_api.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/engine/order_calls_api.h"
#include "brenvik_app/src/cloud/business/engine/today_api.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace brenvik {
namespace {

using harlune::ui::testing::shown;
using harlune::ui::testing::startTask;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

// Runs the task to its end and returns the message of a UserError, or an empty string when it
// succeeds. Other exception types pass through and fail the calling test, so a matching sentence
// also proves the type.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return {};
}

TEST(EngineAnswerMap, OnlyAnObjectIsKept) {
    const Json object{{"on", true}, {"n", 3}};
    EXPECT_EQ(engineAnswerMap(object), object);
    // A list, a text, null and a number become an empty object instead of an error, so callers can
    // look up keys without checking the kind first.
    for (const Json& other : {Json::array({1, 2}), Json("text"), Json(), Json(4)})
        EXPECT_EQ(engineAnswerMap(other), Json::object()) << other.dump();
}

// Making a front with a null link succeeds; the failure appears when a call's task is run.
TEST(EngineFronts, WithoutAnEngineLinkEveryCallFailsWithItsFrontsSentence) {
    const QString engine = QStringLiteral("The business isn’t connected.");
    const auto calls = CallsApi::make(nullptr);
    const auto orders = OrderCallsApi::make(nullptr);
    const auto deletion = DeletionApi::make(nullptr);
    const auto extras = ManagerExtrasApi::make(nullptr);
    const auto today = TodayApi::make(nullptr);
    EXPECT_EQ(failureOf(calls->recent()), engine);
    EXPECT_EQ(failureOf(calls->detail(4)), engine);
    EXPECT_EQ(failureOf(orders->orderCallbacks()), engine);
    EXPECT_EQ(failureOf(orders->setOrderCallbacks(true)), engine);
    EXPECT_EQ(failureOf(orders->callCustomer(1, 2, QStringLiteral("Out of lamb"))), engine);
    EXPECT_EQ(failureOf(deletion->preview(DeleteRequest{})), engine);
    EXPECT_EQ(failureOf(deletion->remove(DeleteRequest{}, 2)), engine);
    EXPECT_EQ(failureOf(today->today()), engine);
    // This front words its failure differently from the others, so it is compared with its own
    // literal.
    EXPECT_EQ(failureOf(extras->call(QStringLiteral("reports"), 7)),
              QStringLiteral("Your business is not connected."));
}

TEST(ManagerExtras, TheAppIsAddedOrOverriddenAndOnlyAnObjectAnswers) {
    EXPECT_EQ(extrasParams(Json{{"question", "Sales?"}}, 7), (Json{{"question", "Sales?"}, {"app", 7}}));
    // The app argument wins over an app already in the parameters: 99 becomes 7 and the other keys
    // stay.
    EXPECT_EQ(extrasParams(Json{{"app", 99}, {"index", 1}}, 7), (Json{{"app", 7}, {"index", 1}}));
    EXPECT_EQ(extrasParams(Json(), 7), (Json{{"app", 7}}));
    EXPECT_EQ(extrasAnswer(Json{{"reports", Json::array()}}), (Json{{"reports", Json::array()}}));
    // Unlike engineAnswerMap, which turns such values into an empty object, extrasAnswer throws,
    // so a caller can tell an unreadable answer from an empty one.
    for (const Json& other : {Json::array(), Json("ok"), Json(), Json(true)})
        EXPECT_THROW(extrasAnswer(other), EngineAnswerUnreadable) << other.dump();
}

TEST(CallRows, ReadLooselyButACallNeedsItsId) {
    // The id arrives as the floating number 12.0 and is still accepted, and the fraction of the
    // time is cut, so 1700000000123.9 gives 1700000000123 milliseconds. The absent outcome and
    // duration fall back to "answered" and 0.
    const CallRow row =
        CallRow::fromJson(Json{{"id", 12.0}, {"number", "+447700900123"}, {"at", 1700000000123.9}});
    EXPECT_EQ(row.id, 12);
    EXPECT_EQ(row.number, QStringLiteral("+447700900123"));
    EXPECT_EQ(row.outcome, QStringLiteral("answered"));
    EXPECT_EQ(row.durationSeconds, 0);
    EXPECT_EQ(row.at.toMSecsSinceEpoch(), 1700000000123);
    EXPECT_THROW(CallRow::fromJson(Json::array()), EngineAnswerUnreadable);
    // An id in quotes is refused rather than converted.
    EXPECT_THROW(CallRow::fromJson(Json{{"id", "12"}}), EngineAnswerUnreadable);

    const CallDetail detail = CallDetail::fromJson(Json{
        {"summary", "Booked"}, {"said", Json::array({Json{{"text", "Hello"}}, 3, Json{{"who", "caller"}}})}});
    EXPECT_EQ(detail.summary, QStringLiteral("Booked"));
    // The bare 3 is skipped, so three entries leave two. An entry without a speaker is credited to
    // "ai", and one without a text is kept.
    ASSERT_EQ(detail.said.size(), 2);
    EXPECT_EQ(detail.said[0].who, QStringLiteral("ai"));
    EXPECT_EQ(detail.said[0].text, QStringLiteral("Hello"));
    EXPECT_EQ(detail.said[1].who, QStringLiteral("caller"));
    EXPECT_TRUE(CallDetail::fromJson(Json("x")).said.isEmpty());
}

TEST(DeleteRequest, WritesTheListAndOnlyTheKeysThatAreSet) {
    DeleteRequest calls;
    calls.list = QStringLiteral("calls");
    EXPECT_EQ(calls.toJson(), (Json{{"list", "calls"}}));
    // A fresh request already names the "orders" list, so it appears in the expected object
    // without being set here.
    DeleteRequest orders;
    orders.ids = {3, 5};
    orders.day = QStringLiteral("today");
    orders.payment = QStringLiteral("cash");
    orders.status = QStringLiteral("Cancelled");
    EXPECT_EQ(orders.toJson(), (Json{{"list", "orders"},
                                     {"ids", Json::array({3, 5})},
                                     {"day", "today"},
                                     {"payment", "cash"},
                                     {"status", "Cancelled"}}));
}

TEST(DeletePlan, CutsFractionsAndKeepsDefaultsForMissingKeys) {
    // The total arrives in whole currency units and is kept in hundredths, so 25.5 becomes 2550.
    // The count is cut, not rounded, so 3.9 becomes 3.
    const DeletePlan plan = DeletePlan::fromJson(
        Json{{"count", 3.9}, {"kept", 1}, {"minutes", 12}, {"total", 25.5}, {"summary", "3 orders"}});
    EXPECT_EQ(plan.count, 3);
    EXPECT_EQ(plan.kept, 1);
    EXPECT_EQ(plan.minutes, 12);
    EXPECT_EQ(plan.total, 2550);
    EXPECT_EQ(plan.currency, QStringLiteral("GBP"));
    // The batch stays empty unless the answer has one; the engine tests below tell a finished
    // deletion from a refused one by it.
    EXPECT_FALSE(plan.batch.has_value());
    const DeletePlan empty = DeletePlan::fromJson(Json::array());
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.summary, QString());
    EXPECT_EQ(DeletePlan::fromJson(Json{{"batch", "b1"}, {"deleted", 2}}).batch, QStringLiteral("b1"));
}

TEST(DeletePlanSummary, EnglishIsTheEnginesAndPersianCountsWhatIsKept) {
    // Kept rows split into two reasons, the waiting ones and the rest, so 3 kept with 1 waiting
    // must read as 2 kept for a card payment and 1 for the customer.
    DeletePlan plan;
    plan.count = 4;
    plan.kept = 3;
    plan.waiting = 1;
    plan.summary = QStringLiteral("4 orders, 3 kept");
    EXPECT_EQ(deletePlanSummary(QStringLiteral("en"), plan, QStringLiteral("orders")), plan.summary);
    const QString persian = deletePlanSummary(QStringLiteral("fa"), plan, QStringLiteral("orders"));
    // The numbers are wrapped in U+2066 and U+2069, a left-to-right isolate, so they do not
    // reorder the Persian around them. The "fa" wording keeps the Western 4 and "faDigits" turns
    // it into ۴.
    EXPECT_TRUE(persian.startsWith(QStringLiteral("\u20664\u2069 مورد از سفارش"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral(
        "\u20662\u2069 مورد نگه داشته می‌شود چون پرداخت کارتی")));
    EXPECT_TRUE(persian.contains(
        QStringLiteral("\u20661\u2069 مورد نگه داشته می‌شود چون مشتری")));
    EXPECT_TRUE(deletePlanSummary(QStringLiteral("faDigits"), plan, QStringLiteral("orders"))
                    .startsWith(QStringLiteral("\u2066۴\u2069")));
}

// A deletion front that answers what the test queued and notes what it was asked.
class QueuedDeletion : public DeletionApi {
public:
    QCoro::Task<DeletePlan> preview(DeleteRequest request) const override {
        // Recorded before the answer is taken, so the request is kept even when the answer throws.
        previews.push_back(request.toJson());
        co_return next();
    }
    QCoro::Task<DeletePlan> remove(DeleteRequest request, qint64 expected) const override {
        removals.push_back({request.toJson(), expected});
        co_return next();
    }

    // Both calls are const in the interface, so what they change here has to be mutable. They draw
    // from this one queue in call order.
    mutable std::deque<std::function<DeletePlan()>> answers;
    mutable std::vector<Json> previews;
    mutable std::vector<std::pair<Json, qint64>> removals;

private:
    DeletePlan next() const {
        // Taken off the queue before it runs, so an answer that throws is used up too and cannot
        // reach the next call. The queue must not be empty: a test has to queue one answer for
        // each call it triggers.
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer();
    }
};

DeletePlan planOf(Json json) {
    return DeletePlan::fromJson(json);
}

// Opens the real sheet from a small item inside a messenger, so that tests can press its buttons
// and read the message it leaves.
class DeleteSheetRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.load(QStringLiteral("SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n"
                                             " property string wording: \"en\"\n"
                                             " Item { objectName: \"asker\"; width: 10; height: 10 } }"),
                              {640, 600}))
            << view.errors().toStdString();
        context = view.find(QStringLiteral("asker"));
        snacks = qobject_cast<harlune::ui::SnackMessenger*>(view.find(QStringLiteral("snacks")));
        ASSERT_TRUE(context && snacks);
    }
    ~DeleteSheetRun() override {
        // The items go while the harness still exists, and posted deferred deletes are run here
        // instead of being left for a later event loop.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    harlune::ui::testing::Started<bool> run() {
        DeleteRequest request;
        request.ids = {8};
        return startTask(DeleteSheet::show(context, nullptr, request, api));
    }
    bool finished(const harlune::ui::testing::Started<bool>& started) {
        // Keeps handling events while it waits, since the sheet needs them to go on, and gives up
        // after QTest's default time limit.
        return QTest::qWaitFor([&] { return started.done(); });
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    QQuickItem* context = nullptr;
    harlune::ui::SnackMessenger* snacks = nullptr;
    std::shared_ptr<QueuedDeletion> api = std::make_shared<QueuedDeletion>();
};

TEST_F(DeleteSheetRun, NothingToDeleteSaysSoAndOpensNoDialog) {
    struct {
        const char* summary;
        QString told;
    } const cases[] = {{"", QStringLiteral("Nothing to delete.")},
                       {"No orders today", QStringLiteral("Nothing to delete: No orders today")}};
    for (const auto& each : cases) {
        // The lambda refers to the loop variable, so it must be used up within the same pass;
        // waiting for the run to finish ensures that.
        api->answers.push_back([&] { return planOf(Json{{"count", 0}, {"summary", each.summary}}); });
        const auto started = run();
        ASSERT_TRUE(finished(started));
        EXPECT_FALSE(**started.result);
        EXPECT_EQ(snacks->text(), each.told);
        EXPECT_FALSE(shown(view, QStringLiteral("delete-yes")));
    }
    EXPECT_TRUE(api->removals.empty());
}

TEST_F(DeleteSheetRun, ConfirmedDeletesWithThePreviewedCountExpected) {
    // The first answer serves the preview and the second the removal, where the batch marks the
    // deletion as done.
    api->answers.push_back([] { return planOf(Json{{"count", 2}, {"summary", "2 orders"}}); });
    api->answers.push_back([] { return planOf(Json{{"count", 2}, {"deleted", 2}, {"batch", "b7"}}); });
    const auto started = run();
    ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("delete-yes")));
    ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("delete-yes")));
    ASSERT_TRUE(finished(started));
    EXPECT_TRUE(**started.result);
    ASSERT_EQ(api->removals.size(), 1u);
    EXPECT_EQ(api->removals[0].first, (Json{{"list", "orders"}, {"ids", Json::array({8})}}));
    // The previewed count goes back as the expected one, so the engine can refuse if the rows have
    // changed since.
    EXPECT_EQ(api->removals[0].second, 2);
    EXPECT_EQ(snacks->text(), QStringLiteral("Deleted 2."));
}

TEST_F(DeleteSheetRun, KeepingSendsNothing) {
    api->answers.push_back([] { return planOf(Json{{"count", 2}}); });
    const auto started = run();
    ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("confirm-no")));
    ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("confirm-no")));
    ASSERT_TRUE(finished(started));
    EXPECT_FALSE(**started.result);
    EXPECT_TRUE(api->removals.empty());
    EXPECT_FALSE(snacks->showing());
}

TEST_F(DeleteSheetRun, ChangedRowsAndFailuresEndInAMessageAndFalse) {
    api->answers.push_back([] { return planOf(Json{{"count", 2}}); });
    // A count of 3 against the expected 2, with no batch, is how a refusal looks: an ordinary
    // answer, not an exception.
    api->answers.push_back([] { return planOf(Json{{"count", 3}, {"deleted", 0}}); });
    auto started = run();
    ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("delete-yes")));
    ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("delete-yes")));
    ASSERT_TRUE(finished(started));
    EXPECT_FALSE(**started.result);
    EXPECT_EQ(snacks->text(),
              QStringLiteral("That changed meanwhile (now 3): nothing was deleted. Try again."));

    // This throws during the preview, so no dialog button has to be pressed before the run ends.
    api->answers.push_back(
        []() -> DeletePlan { throw platform::UserError(QStringLiteral("The engine said no.")); });
    started = run();
    ASSERT_TRUE(finished(started));
    EXPECT_FALSE(**started.result);
    EXPECT_EQ(snacks->text(), QStringLiteral("The engine said no."));

    // Here no front is passed and the link is null, so the sheet itself has to turn the lack of a
    // connection into a message.
    const auto unconnected = startTask(DeleteSheet::show(context, nullptr, DeleteRequest{}));
    ASSERT_TRUE(finished(unconnected));
    EXPECT_FALSE(**unconnected.result);
    EXPECT_EQ(snacks->text(), QStringLiteral("The business isn’t connected."));
}

// The fronts over a real engine behind a stand-in of its own.
class FrontsOverEngine : public business_testing::SharedEngineTest {
protected:
    void SetUp() override {
        SharedEngineTest::SetUp();
        // A fatal failure in the base set-up ends only that function, so going on could use a
        // model that was not built.
        if (HasFatalFailure())
            return;
        // Existing calls are removed so that the counts below start at zero, and the log is
        // cleared last so that it holds just what a test sends.
        for (const Json& call : runTask(model->db().all(QStringLiteral("calls"))))
            runTask(model->db().delete_(QStringLiteral("calls"), call["id"].get<qint64>()));
        engine->clearSent();
    }
    qint64 addCall() {
        // The call starts now and lasts 60 seconds, so it falls under "today" and adds one minute:
        // two of them give the plan's 2 minutes.
        return runTask(model->db().insert(QStringLiteral("calls"),
                                          Json{{"direction", "incoming"},
                                               {"number", "+447700900555"},
                                               {"started_at", QDateTime::currentMSecsSinceEpoch()},
                                               {"duration_s", 60},
                                               {"outcome", "answered"}}));
    }
    qint64 callsLeft() {
        // A deleted row can stay in the table with deleted_at set, so a plain count would include
        // it.
        return runTask(model->db().count(QStringLiteral("calls"), QStringLiteral("deleted_at IS NULL")));
    }
};

TEST_F(FrontsOverEngine, ADeletionWhoseRowsChangedDeletesNothing) {
    addCall();
    addCall();
    const auto api = DeletionApi::make(model.get());
    DeleteRequest today;
    today.list = QStringLiteral("calls");
    today.day = QStringLiteral("today");
    const DeletePlan plan = runTask(api->preview(today));
    EXPECT_EQ(plan.count, 2);
    EXPECT_EQ(plan.minutes, 2);
    // A third call arrives between preview and removal, so the expected 2 no longer matches; the
    // answer carries the new count 3 and no batch.
    addCall();
    const DeletePlan refused = runTask(api->remove(today, plan.count));
    EXPECT_FALSE(refused.batch);
    EXPECT_EQ(refused.count, 3);
    EXPECT_EQ(callsLeft(), 3);
    EXPECT_EQ(engine->sent(QStringLiteral("business.delete"))["n"],
              (Json{{"filter", {{"list", "calls"}, {"day", "today"}}}, {"expected", 2}}));
    // Repeating the request with the new count goes through, so a refusal does not block a second
    // try.
    const DeletePlan done = runTask(api->remove(today, 3));
    EXPECT_TRUE(done.batch);
    EXPECT_EQ(done.deleted, 3);
    EXPECT_EQ(callsLeft(), 0);
}

TEST_F(FrontsOverEngine, RecentCallsWithoutAnIdSendNoBeforeAndExtrasSendTheirApp) {
    try {
        runTask(CallsApi::make(model.get())->recent());
    } catch (const std::exception&) {
        // The stand-in need not answer the list: what was sent is the point.
    }
    try {
        runTask(CallsApi::make(model.get())->recent(5));
    } catch (const std::exception&) {
    }
    // The link leaves out empty named arguments: no "before" at all, not a null one.
    const Json first = engine->sent(QStringLiteral("calls.recent"));
    // Checked before the arguments, so a message that was never sent is not mistaken for one
    // without "before".
    ASSERT_EQ(first["m"], "calls.recent");
    EXPECT_FALSE(first.contains("n") && first["n"].contains("before")) << first.dump();
    EXPECT_EQ(engine->sent(QStringLiteral("calls.recent"), 1)["n"], (Json{{"before", 5}}));
    try {
        runTask(ManagerExtrasApi::make(model.get())->call(QStringLiteral("reports"), 7, Json{{"app", 99}}));
    } catch (const std::exception&) {
    }
    EXPECT_EQ(engine->sent(QStringLiteral("business.reports"))["n"], (Json{{"app", 7}}));
}

TEST_F(FrontsOverEngine, TodayAsksWithoutArgumentsAndReadsTheEnginesFigures) {
    addCall();
    const Today today = runTask(TodayApi::make(model.get())->today());
    // The calls figure is optional in the answer, so a fatal check comes before it is
    // dereferenced.
    ASSERT_TRUE(today.calls);
    EXPECT_EQ(today.calls->count, 1);
    const Json sent = engine->sent(QStringLiteral("business.today"));
    ASSERT_EQ(sent["m"], "business.today");
    // An absent "n" and an empty one both count as sending no arguments.
    EXPECT_FALSE(sent.contains("n") && !sent["n"].empty()) << sent.dump();
}

} // namespace
} // namespace brenvik
