#include "brenvik_app/src/cloud/business/engine/order_calls_api.h"
#include "brenvik_app/src/cloud/business/orders/calls/cancel_call_switch.h"
#include "brenvik_app/src/cloud/business/orders/calls/problem_call.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;

// The id (12) and the number (40) differ, so a test can tell which one was used. The items mix a
// repeated name with stray spaces, an entry without a name and a bare string.
Json lambOrder() {
    return Json{{"id", "12"},
                {"callable", true},
                {"number", 40},
                {"customer", "Sam"},
                {"items", Json::array({Json{{"name", "Lamb"}}, Json{{"name", " Lamb "}},
                                       Json{{"name", "Rice"}}, Json{{"qty", 1}}, "Bread"})}};
}

TEST(ProblemCallOrder, OnlyACallableOrderWithAWholeNumberIdIsCalledAbout) {
    const struct {
        const char* name;
        Json order;
        std::optional<qint64> id;
    } cases[] = {
        {"id as text", Json{{"id", "12"}, {"callable", true}}, 12},
        {"id as number", Json{{"id", 12}, {"callable", true}}, 12},
        // Rows handed on through QML carry their numbers as doubles.
        {"id as a whole double", Json{{"id", 12.0}, {"callable", true}}, 12},
        {"id as a fraction", Json{{"id", 12.5}, {"callable", true}}, std::nullopt},
        {"callable missing", Json{{"id", "12"}}, std::nullopt},
        {"callable false", Json{{"id", "12"}, {"callable", false}}, std::nullopt},
        {"callable as text", Json{{"id", "12"}, {"callable", "true"}}, std::nullopt},
        {"id not whole", Json{{"id", "12.5"}, {"callable", true}}, std::nullopt},
        {"id a word", Json{{"id", "ab"}, {"callable", true}}, std::nullopt},
        {"no object", Json::array(), std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(problemCallOrder(each.order), each.id) << each.name;
}

TEST(ProblemCallOrder, ItemNamesAndTheTitleLine) {
    // Names are trimmed but repeats are kept, so Lamb appears twice. The entry with only a
    // quantity and the bare "Bread" add nothing.
    EXPECT_EQ(problemItemNames(lambOrder()),
              (QStringList{QStringLiteral("Lamb"), QStringLiteral("Lamb"), QStringLiteral("Rice")}));
    // Items that aren't an array give an empty list, not an error.
    EXPECT_TRUE(problemItemNames(Json{{"items", "Lamb"}}).isEmpty());
    // The title prefers the number and falls back to the id when there is none. A customer made
    // only of spaces is dropped together with the separator, and an id of 12.0 prints as 12.
    EXPECT_EQ(problemTitleLine(lambOrder(), QStringLiteral("en")), QStringLiteral("Order #40 · Sam"));
    EXPECT_EQ(problemTitleLine(Json{{"id", "12"}, {"customer", "   "}}, QStringLiteral("en")),
              QStringLiteral("Order #12"));
    EXPECT_EQ(problemTitleLine(Json{{"id", 12.0}}, QStringLiteral("en")), QStringLiteral("Order #12"));
    // Both Persian wordings isolate the order number, but only "faDigits" turns 40 into ۴۰.
    EXPECT_EQ(problemTitleLine(lambOrder(), QStringLiteral("fa")),
              QStringLiteral("سفارش #\u206640\u2069 ، Sam"));
    EXPECT_EQ(problemTitleLine(lambOrder(), QStringLiteral("faDigits")),
              QStringLiteral("سفارش #\u2066۴۰\u2069 ، Sam"));
}

TEST(ProblemSheetState, ChipsFillTheFieldAndThreeCharactersMayBeSent) {
    // The sheet merges the repeated Lamb itself: three names give two run-out chips, followed by
    // the two fixed ones.
    ProblemSheetState sheet(QStringLiteral("Order #40"), problemItemNames(lambOrder()), QStringLiteral("en"));
    EXPECT_EQ(sheet.chips(),
              (QStringList{QStringLiteral("We’ve run out of Lamb"), QStringLiteral("We’ve run out of Rice"),
                           QStringLiteral("We can’t deliver to this address"),
                           QStringLiteral("It will be much later than we said")}));
    EXPECT_EQ(sheet.chosenChip(), -1);
    sheet.choose(2);
    EXPECT_EQ(sheet.problem()->text(), QStringLiteral("We can’t deliver to this address"));
    EXPECT_EQ(sheet.chosenChip(), 2);
    // The choice follows the field's text, so one added character takes it from chip 2 back to -1.
    sheet.problem()->setText(sheet.problem()->text() + QStringLiteral("!"));
    EXPECT_EQ(sheet.chosenChip(), -1);

    // Length counts after trimming: "  ab " is five characters long but only two count, so call()
    // leaves the result unset. "  abc " just reaches three and is handed on without its spaces.
    sheet.problem()->setText(QStringLiteral("  ab "));
    EXPECT_FALSE(sheet.canCall());
    sheet.call();
    EXPECT_FALSE(sheet.result());
    sheet.problem()->setText(QStringLiteral("  abc "));
    EXPECT_TRUE(sheet.canCall());
    sheet.call();
    EXPECT_EQ(sheet.result(), QStringLiteral("abc"));

    const ProblemSheetState persian(QString(), {QStringLiteral("Lamb")}, QStringLiteral("fa"));
    EXPECT_EQ(persian.chips().front(), QStringLiteral("Lamb تمام شده"));
}

// An order-call front that notes what it was asked and answers as the test says.
class NotedOrderCalls : public OrderCallsApi {
public:
    // Lives apart from the front because the factory makes fronts on demand. The test keeps its
    // own pointer to queue failures beforehand and to read the calls afterwards.
    struct Log {
        std::vector<Json> sent;
        // Each call takes one entry from the front. An empty entry lets that call succeed, which
        // allows a later one to fail, and once the queue has run out every call succeeds.
        std::deque<std::optional<QString>> failures; // none: answers
        bool on = false;
    };
    explicit NotedOrderCalls(std::shared_ptr<Log> log)
        : _log(std::move(log)) {}
    // The failure is thrown inside the coroutine body, so it reaches whoever awaits the task, as a
    // failed remote call would.
    QCoro::Task<bool> orderCallbacks() const override {
        next(Json{{"m", "calls.orderCallbacks"}});
        co_return _log->on;
    }
    QCoro::Task<void> setOrderCallbacks(bool on) const override {
        // Runs before the value is stored, so a queued failure leaves the setting as it was.
        next(Json{{"m", "calls.setOrderCallbacks"}, {"on", on}});
        _log->on = on;
        co_return;
    }
    QCoro::Task<void> callCustomer(qint64 app, qint64 order, QString problem) const override {
        next(Json{
            {"m", "orders.callCustomer"}, {"app", app}, {"id", order}, {"problem", problem.toStdString()}});
        co_return;
    }

private:
    // Notes the call before deciding whether it fails, so failed calls are in the log too.
    void next(Json sent) const {
        _log->sent.push_back(std::move(sent));
        if (_log->failures.empty())
            return;
        // Copied, because pop_front destroys the entry that a reference would point to.
        const std::optional<QString> failure = _log->failures.front();
        _log->failures.pop_front();
        if (failure)
            throw platform::UserError(*failure);
    }
    std::shared_ptr<Log> _log;
};

class ProblemCallView : public ::testing::Test {
protected:
    void SetUp() override {
        previous = OrderCallsApi::make;
        // The capture copies the shared pointer, so each front co-owns the log and doesn't reach
        // it through the fixture.
        OrderCallsApi::make = [log = log](harlune::ui::AppModel*) {
            return std::unique_ptr<OrderCallsApi>(new NotedOrderCalls(log));
        };
    }
    void TearDown() override {
        // The page goes first, then the objects waiting for deleteLater, all while the noting
        // factory is still in place. Only then does the previous factory return for the tests that
        // follow.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OrderCallsApi::make = previous;
    }
    void page(const QString& body, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The body becomes a child of the messenger, which is why the pages can bind to
        // parent.wording. Passing both strings to one arg call fills the places in a single pass,
        // so a percent sign with a digit in the body would not be replaced.
        const QString qml = QStringLiteral("SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n"
                                           " property string wording: \"%1\"\n %2 }")
                                .arg(wording, body);
        ASSERT_TRUE(view.load(qml, {640, 640}, look)) << view.errors().toStdString();
    }
    void showButton(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The appId of 3 is the "app" value expected later in the noted call.
        page("OrderProblemCallButton { objectName: \"button-host\"; appId: 3; wording: parent.wording }",
             wording, look);
        view.find(QStringLiteral("button-host"))->setProperty("order", platform::toVariant(lambOrder()));
        view.grab();
    }
    // Dialogs live in the window's overlay, outside the page's tree.
    QString shownText(const QString& name) {
        // An item that isn't shown gives an empty string, the same as a shown item without text.
        QQuickItem* item = shown(view, name);
        return item ? item->property("text").toString() : QString();
    }
    QString snack() { return view.property(QStringLiteral("snacks"), "text").toString(); }
    // The pictures are only written; no test here compares them with anything.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }
    void typeShown(const QString& name, const QString& text) {
        QQuickItem* item = shown(view, name);
        ASSERT_TRUE(item) << name.toStdString();
        typeInto(view.window(), item, text);
        view.grab();
    }
    bool enabled(const QString& name) {
        QQuickItem* item = shown(view, name);
        return item && item->isEnabled() && item->property("press").isValid() &&
               !item->property("press").isNull();
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    // Failures have to be queued before the step that uses them, since the front takes them in
    // call order.
    std::shared_ptr<NotedOrderCalls::Log> log = std::make_shared<NotedOrderCalls::Log>();
    OrderCallsApi::Factory previous;
};

TEST_F(ProblemCallView, TheButtonShowsOnlyForACallableOrder) {
    showButton();
    ASSERT_TRUE(shown(view, QStringLiteral("call-customer-12")));
    Json notCallable = lambOrder();
    notCallable["callable"] = false;
    // Changes the order on the same item, so the button has to follow the property without the
    // page being loaded again.
    view.find(QStringLiteral("button-host"))->setProperty("order", platform::toVariant(notCallable));
    view.grab();
    EXPECT_FALSE(shown(view, QStringLiteral("call-customer-12")));
}

TEST_F(ProblemCallView, AChosenProblemIsSentAndTheCustomerIsCalled) {
    showButton();
    ASSERT_TRUE(press(view, QStringLiteral("call-customer-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("problem-text")));
    EXPECT_TRUE(shown(view, QStringLiteral("problem-chip-1")));
    // Chips count from zero: two distinct item names plus two fixed problems make chips 0 to 3, so
    // there must be no chip 4.
    EXPECT_FALSE(shown(view, QStringLiteral("problem-chip-4")));
    savePng(QStringLiteral("problem-call-light"));
    typeShown(QStringLiteral("problem-text"), QStringLiteral("ab"));
    // Two characters are too few, so the press leaves the sheet open and sends nothing.
    ASSERT_TRUE(press(view, QStringLiteral("problem-call")));
    EXPECT_TRUE(shown(view, QStringLiteral("problem-text")));
    EXPECT_TRUE(log->sent.empty());

    ASSERT_TRUE(press(view, QStringLiteral("problem-chip-0")));
    // The chip replaces the typed "ab" and isn't added to it.
    EXPECT_EQ(shownText(QStringLiteral("problem-text")), QStringLiteral("We’ve run out of Lamb"));
    ASSERT_TRUE(press(view, QStringLiteral("problem-call")));
    // The message is awaited before the log is read, since the outcome isn't there as soon as the
    // press returns.
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    // An assertion, so that an empty log ends the test before its first entry is read.
    ASSERT_EQ(log->sent.size(), 1u);
    // The order carries its id as the text "12", but the call gets it as a number.
    EXPECT_EQ(
        log->sent[0],
        (Json{{"m", "orders.callCustomer"}, {"app", 3}, {"id", 12}, {"problem", "We’ve run out of Lamb"}}));
    EXPECT_EQ(
        snack(),
        QStringLiteral(
            "Calling the customer now. What they choose shows on the order, and the call is in Calls."));
}

TEST_F(ProblemCallView, TheFieldTakesAtMostThreeHundredCharactersAndCancelSendsNothing) {
    showButton();
    ASSERT_TRUE(press(view, QStringLiteral("call-customer-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("problem-text")));
    // Sets the property directly, without typing, and the limit still holds: 320 characters become
    // 300.
    shown(view, QStringLiteral("problem-text"))->setProperty("text", QString(320, u'x'));
    view.grab();
    EXPECT_EQ(shownText(QStringLiteral("problem-text")).size(), 300);
    ASSERT_TRUE(press(view, QStringLiteral("problem-cancel")));
    ASSERT_TRUE(waitUntil([&] { return !shown(view, QStringLiteral("problem-text")); }));
    EXPECT_TRUE(log->sent.empty());
}

TEST_F(ProblemCallView, AFailedCallIsToldInTheSnackBar) {
    // Opening the sheet sends nothing, so this single failure is met by the customer call itself.
    log->failures.push_back(QStringLiteral("The business isn’t connected."));
    showButton();
    ASSERT_TRUE(press(view, QStringLiteral("call-customer-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("problem-chip-3")));
    ASSERT_TRUE(press(view, QStringLiteral("problem-chip-3")));
    ASSERT_TRUE(press(view, QStringLiteral("problem-call")));
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("The business isn’t connected."));
}

TEST_F(ProblemCallView, TheSheetInTheDarkLookAndInPersian) {
    showButton(QStringLiteral("en"), {.dark = true});
    ASSERT_TRUE(press(view, QStringLiteral("call-customer-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("problem-chip-0")));
    ASSERT_TRUE(press(view, QStringLiteral("problem-chip-0")));
    savePng(QStringLiteral("problem-call-dark"));
    ASSERT_TRUE(press(view, QStringLiteral("problem-cancel")));
    // Both pages use the same object names, so the first one is removed before the second is
    // loaded into the same view.
    delete view.root();

    showButton(QStringLiteral("faDigits"), {.rtl = true});
    EXPECT_EQ(view.property(QStringLiteral("call-customer-12"), "label").toString(),
              QStringLiteral("تماس با مشتری"));
    ASSERT_TRUE(press(view, QStringLiteral("call-customer-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("problem-chip-0")));
    EXPECT_EQ(shownText(QStringLiteral("order-dialog-title")), QStringLiteral("تماس دربارهٔ مشکل سفارش"));
    savePng(QStringLiteral("problem-call-persian"));
    ASSERT_TRUE(press(view, QStringLiteral("problem-cancel")));
    EXPECT_TRUE(waitUntil([&] { return !shown(view, QStringLiteral("problem-chip-0")); }));
}

TEST_F(ProblemCallView, TheSwitchLoadsRetriesAndKeepsItsValueWhenAChangeFails) {
    // The first failure meets the load that the page starts itself, the second meets the first
    // retry. The second retry finds the queue empty and loads the stored value, off.
    log->failures = {QStringLiteral("No link."), QStringLiteral("No link again.")};
    page(QStringLiteral(
        "CancelCallSwitch { objectName: \"switch-host\"; width: 600; wording: parent.wording }"));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancel-call-retry")));
    EXPECT_EQ(view.property(QStringLiteral("cancel-call-error"), "text").toString(),
              QStringLiteral("No link."));
    // While the stored value is unknown the switch can't be used.
    EXPECT_FALSE(view.property(QStringLiteral("cancel-call-switch"), "enabled").toBool());
    ASSERT_TRUE(press(view, QStringLiteral("cancel-call-retry")));
    // Waits for the new text, because a retry button on show could still belong to the first
    // failure.
    ASSERT_TRUE(waitUntil([&] {
        return view.property(QStringLiteral("cancel-call-error"), "text").toString() == u"No link again.";
    }));
    EXPECT_TRUE(shown(view, QStringLiteral("cancel-call-retry")));
    ASSERT_TRUE(press(view, QStringLiteral("cancel-call-retry")));
    ASSERT_TRUE(
        waitUntil([&] { return view.property(QStringLiteral("cancel-call-switch"), "enabled").toBool(); }));
    EXPECT_FALSE(shown(view, QStringLiteral("cancel-call-retry")));
    EXPECT_FALSE(shown(view, QStringLiteral("cancel-call-error")));
    EXPECT_FALSE(view.property(QStringLiteral("cancel-call-switch"), "checked").toBool());

    // Taking the state object from the view lets the test run a change to its end with runTask,
    // without pressing the switch and waiting.
    auto* state =
        view.find(QStringLiteral("switch-host"))->property("viewState").value<CancelCallSwitchState*>();
    ASSERT_TRUE(state);
    log->failures = {QStringLiteral("Not saved.")};
    // The task ends without throwing: the state turns the failure into error text, and the switch
    // keeps its old value.
    runTask(state->changing(true));
    view.grab();
    EXPECT_FALSE(view.property(QStringLiteral("cancel-call-switch"), "checked").toBool());
    EXPECT_EQ(view.property(QStringLiteral("cancel-call-error"), "text").toString(),
              QStringLiteral("Not saved."));
    // Unlike a failed load, a failed change offers no retry button; changing the switch again is
    // the retry.
    EXPECT_FALSE(shown(view, QStringLiteral("cancel-call-retry")));
    runTask(state->changing(true));
    view.grab();
    EXPECT_TRUE(view.property(QStringLiteral("cancel-call-switch"), "checked").toBool());
    EXPECT_FALSE(shown(view, QStringLiteral("cancel-call-error")));
    // The change is the last call noted, so no reload follows a successful save.
    EXPECT_EQ(log->sent.back(), (Json{{"m", "calls.setOrderCallbacks"}, {"on", true}}));
}

// The order-call front over a real engine behind a stand-in of its own.
class OrderCallsOverEngine : public business_testing::SharedEngineTest {
protected:
};

TEST_F(OrderCallsOverEngine, TheSettingIsSavedAndTheProblemCallCarriesAppIdAndProblem) {
    const auto api = OrderCallsApi::make(model.get());
    // Saved and read back in both directions, so an answer that never changed would fail one of
    // the two checks.
    runTask(api->setOrderCallbacks(true));
    EXPECT_TRUE(runTask(api->orderCallbacks()));
    runTask(api->setOrderCallbacks(false));
    EXPECT_FALSE(runTask(api->orderCallbacks()));

    // A business app made as the set-up makes it, and an order in the table its ordering skill names.
    const Json overview = runTask(model->call(QStringLiteral("business.create"), Json::array(),
                                              Json{{"type", "restaurant"}, {"name", "Harbour"}}));
    // A reply without "app" gives 0, which the next assertion rejects while printing the whole
    // reply.
    const qint64 app = overview.value("app", Json(0)).get<qint64>();
    ASSERT_GT(app, 0) << overview.dump();
    const QList<Json> skills =
        runTask(model->db().all(QStringLiteral("skills"), QStringLiteral("app_kind LIKE 'order:%'")));
    ASSERT_FALSE(skills.isEmpty());
    // Cuts off the six characters of "order:", which the LIKE filter guarantees are there, and
    // leaves the table name.
    const std::string table = skills.front()["app_kind"].get<std::string>().substr(6);
    // The row's data is JSON kept as text, and the insert gives back the new row's id, used below
    // as the order id.
    const qint64 order =
        runTask(model->db().insert(QStringLiteral("app_rows"), Json{{"app_id", app},
                                                                    {"tbl", table},
                                                                    {"data", "{\"status\":\"new\"}"},
                                                                    {"created_at", 1},
                                                                    {"updated_at", 1}}));
    runTask(api->callCustomer(app, order, QStringLiteral("We’ve run out of Lamb")));
    // The named arguments are compared as a whole, so an extra or missing one fails as well.
    EXPECT_EQ(engine->sent(QStringLiteral("orders.callCustomer"))["n"],
              (Json{{"app", app}, {"id", order}, {"problem", "We’ve run out of Lamb"}}));
    try {
        // An id well past the row just inserted stands for an order that is gone. The line after
        // it is reached only if the call doesn't throw.
        runTask(api->callCustomer(app, order + 100, QStringLiteral("Late")));
        ADD_FAILURE() << "a missing order was called about";
    } catch (const std::exception& error) {
        // Compares the characters, since what() returns a C string and EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(error.what(), "That order isn’t there any more.");
    }
}

} // namespace
} // namespace brenvik
