/*
 * Drives the section home through its buttons and state object and checks what it shows and what
 * it sends. SectionHomeEngine puts a real engine behind the page and counts its calls, while
 * SectionHomeHeld swaps in a HeldSectionApi to give failed, late or malformed answers. Loads and
 * changes run as tasks, so a test acts, waits for the page to be idle and only then reads texts or
 * counts. Time for the poll passes through tick. Counts include the calls a test's own preparation
 * makes, so they are cleared or noted before the step under test.
 */
#include "brenvik_app/src/cloud/pages/sections/tests/section_fixture.h"

#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/ui/cloud_print_station.h"
#include "harlune_ui/testing/window_driver.h"

#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik::section_testing {
namespace {

using namespace std::chrono_literals;

// The page over the real engine: a restaurant with orders added as the owner's other device adds them.
class SectionHomeEngine : public SectionHomeTest {
protected:
    // The engine must exist before makeRestaurant can call it, and the restaurant before the
    // session connects, so that the page finds an app on its first load.
    void SetUp() override {
        engine = std::make_unique<testing::RemoteEngine>();
        app = makeRestaurant();
        readyAs(QStringLiteral("acct_owner"), engine.get());
        // Drops the calls made during the set-up, so the counts in a test start at zero.
        engine->clearSent();
    }
    // Collects the calls of one method, oldest first; a call's named arguments are under "n".
    std::vector<Json> sentCalls(const QString& method) {
        std::vector<Json> found;
        for (int nth = 0; nth < engine->sentCount(method); ++nth)
            found.push_back(engine->sent(method, nth));
        return found;
    }
    // Opens the bill of an order in the cloud as the till would, with what is left.
    void openBill(qint64 order, qint64 pence) {
        // App 0 is also what the tests pass to setStatus, so the page's question about this order
        // meets this bill.
        const Json body{{"app", 0}, {"runtime_order", order}, {"amount", pence}};
        runTask(session->api().send(QByteArrayLiteral("POST"),
                                    QStringLiteral("/api/t/biz_bakery/in-person/bills"),
                                    RequestOptions{body}));
        // Without this, the POST above would be counted as one the page had sent.
        cloud->clearRequests();
    }

    qint64 app = 0;
};

TEST_F(SectionHomeEngine, TheFirstLoadAsksOnceThenEveryFifteenSeconds) {
    const std::vector<qint64> ids = addOrders(
        app, {Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}, {"payment", "Paid card"}},
              Json{{"name", "Bo"},
                   {"type", "Delivery"},
                   {"status", "Done"},
                   {"payment", "Paid card"},
                   {"address", "1 High St"},
                   {"postcode", "AB1 2CD"}}});
    // The ids are looked up by customer name, so a row the engine had not taken would show here
    // before ids[0] and ids[1] are read.
    ASSERT_EQ(ids.size(), 2u);
    // addOrders itself asks for business.orders to learn the ids; left in, that call would make
    // the first count below 2.
    engine->clearSent();
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.orders")), 1);
    EXPECT_EQ(textOf(QStringLiteral("section-label")), QStringLiteral("Orders"));
    EXPECT_FALSE(textOf(QStringLiteral("section-business")).isEmpty());
    EXPECT_TRUE(shownNow(QStringLiteral("order-orders-") + QString::number(ids[0])));
    // Ann's "New" is in progress and Bo's "Done" is finished, so each part of the summary counts
    // one.
    EXPECT_EQ(textOf(QStringLiteral("todo-0")), QStringLiteral("In progress (1)"));
    EXPECT_EQ(textOf(QStringLiteral("orders-summary-0")), QStringLiteral("1 in progress · 1 finished"));
    EXPECT_TRUE(shownNow(QStringLiteral("orders-tab-deliveries")));
    // The owner may add orders from receipts here.
    EXPECT_TRUE(shownNow(QStringLiteral("section-add-from-receipt")));
    EXPECT_FALSE(shownNow(QStringLiteral("section-loading")));
    savePicture(QStringLiteral("section-home"));

    // 14 seconds must bring no request and the next second must bring one, which pins the interval
    // to 15 seconds.
    tick(14s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.orders")), 1);
    tick(1s);
    // The tick only starts the load, so the count is waited for; settled could otherwise return
    // before the request had left.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine->sentCount(QStringLiteral("business.orders")) == 2; }, 20'000));
    ASSERT_TRUE(settled());
    tick(15s);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine->sentCount(QStringLiteral("business.orders")) == 3; }, 20'000));
    // The load has to end before the clock moves again, so that the next tick meets an idle page.
    ASSERT_TRUE(settled());

    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("section-home-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("todo-0")), QStringLiteral("در حال انجام (۱)"));
    // English parts the two counts with a middle dot, while the Persian line uses its own comma.
    EXPECT_TRUE(textOf(QStringLiteral("orders-summary-0")).contains(QStringLiteral("،")));
    savePicture(QStringLiteral("section-home-fa"));
}

TEST_F(SectionHomeEngine, AStatusChangeGoesToTheEngineAndTheCardMovesOn) {
    const std::vector<qint64> ids = addOrders(
        app, {Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}, {"payment", "Paid card"}}});
    ASSERT_EQ(ids.size(), 1u);
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    const QString id = QString::number(ids[0]);
    // The button's name carries the status exactly as the table spells it, capital letter
    // included.
    EXPECT_EQ(textOf(QStringLiteral("set-") + id + QStringLiteral("-Preparing")),
              QStringLiteral("Mark Preparing"));
    ASSERT_TRUE(press(QStringLiteral("set-") + id + QStringLiteral("-Preparing")));
    // "Ready" follows "Preparing" in the table, so its button proves that the card took over the
    // new status.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownNow(QStringLiteral("set-") + id + QStringLiteral("-Ready")); }, 20'000));
    ASSERT_TRUE(settled());
    const std::vector<Json> sent = sentCalls(QStringLiteral("business.setOrderStatus"));
    ASSERT_EQ(sent.size(), 1u);
    // The arguments are compared as a whole, so an extra key would fail as well as a wrong value.
    EXPECT_EQ(sent[0]["n"], (Json{{"table", "orders"}, {"id", ids[0]}, {"status", "Preparing"}}));
    EXPECT_TRUE(state->busyOrder().isEmpty());
    // The engine refuses a status the table does not know; the snack says so and the card stays usable.
    state->setStatus(0, QStringLiteral("orders"), id, QStringLiteral("Lost"));
    ASSERT_TRUE(waitSnack(QStringLiteral("That status isn’t one of this table’s.")));
    ASSERT_TRUE(settled());
    // A refused change must release the card, or the order could not be moved on until the page
    // was opened again.
    EXPECT_TRUE(item(QStringLiteral("set-") + id + QStringLiteral("-Ready"))->isEnabled());
}

TEST_F(SectionHomeEngine, InPersonPaymentComesFirstWithPenceLeftAndNotWithNone) {
    // Ann's total of 2.5 pounds matches the 250 pence of the bill opened below; Bo has paid and
    // gets no bill.
    const std::vector<qint64> ids = addOrders(app, {Json{{"name", "Ann"},
                                                         {"type", "Collection"},
                                                         {"status", "Ready"},
                                                         {"payment", "Unpaid"},
                                                         {"total", 2.5}},
                                                    Json{{"name", "Bo"},
                                                         {"type", "Collection"},
                                                         {"status", "Ready"},
                                                         {"payment", "Paid cash"},
                                                         {"total", 9}}});
    ASSERT_EQ(ids.size(), 2u);
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    openBill(ids[0], 250);

    // Nothing left to collect: the status changes at once.
    state->setStatus(0, QStringLiteral("orders"), QString::number(ids[1]), QStringLiteral("Done"));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(shownNow(QStringLiteral("finish-payment-dialog")));
    ASSERT_EQ(sentCalls(QStringLiteral("business.setOrderStatus")).size(), 1u);
    // For a paid order the page must not open a bill just to find out that nothing is left.
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills")).empty());

    // 250 pence left: the dialog first; a failed payment keeps its request id and body for the resend.
    state->setStatus(0, QStringLiteral("orders"), QString::number(ids[0]), QStringLiteral("Done"));
    ASSERT_TRUE(waitShown(QStringLiteral("finish-payment-cash")));
    EXPECT_EQ(textOf(QStringLiteral("finish-payment-title")), QStringLiteral("Has this order been paid?"));
    EXPECT_EQ(textOf(QStringLiteral("finish-payment-cash")), QStringLiteral("Paid by cash £2.50"));
    savePicture(QStringLiteral("section-pay-dialog"));
    const QString cashPath = QStringLiteral("/api/t/{tenant}/in-person/bills/{id}/cash");
    // The fault is set on the path pattern with its placeholders, while the sent requests are
    // looked up further down by their real path. It stays in force until clearFaults.
    cloud->fault(session_testing::SessionTest::answerWith(
        cashPath, 503, Json{{"error", {{"code", "unavailable"}, {"message", "The till is resting."}}}},
        "POST"));
    ASSERT_TRUE(press(QStringLiteral("finish-payment-cash")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return textOf(QStringLiteral("finish-payment-error")) == QStringLiteral("The till is resting.");
        },
        20'000));
    // The one change is still Bo's: a failed payment must not mark Ann's order as done.
    EXPECT_TRUE(sentCalls(QStringLiteral("business.setOrderStatus")).size() == 1u);
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("finish-payment-cash")));
    ASSERT_TRUE(waitGone(QStringLiteral("finish-payment-dialog")));
    ASSERT_TRUE(settled());
    const std::vector<Json> parts =
        sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills/bill_1/cash"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]["body"]["amount"], 250);
    // The amount and the request id are the same both times. With a new id, the cloud could not
    // tell the resend from a second payment of 250 pence.
    EXPECT_EQ(parts[1]["body"], parts[0]["body"]);
    const std::vector<Json> changes = sentCalls(QStringLiteral("business.setOrderStatus"));
    // Bo's change came first and Ann's second, the latter only after her payment went through.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1]["n"]["status"], "Done");
}

TEST_F(SectionHomeEngine, AnOpenOrderOffersTakePaymentAndAClosedOneDoesNot) {
    const std::vector<qint64> ids = addOrders(
        app, {Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "Ready"}, {"payment", "Unpaid"}},
              Json{{"name", "Bo"}, {"type", "Collection"}, {"status", "Cancelled"}, {"payment", "Unpaid"}}});
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(showPage());
    const QString open = QString::number(ids[0]);
    ASSERT_TRUE(waitShown(QStringLiteral("take-order-payment-") + open));
    EXPECT_EQ(textOf(QStringLiteral("take-order-payment-") + open), QStringLiteral("Take payment"));
    // On the order's own card.
    QQuickItem* card = item(QStringLiteral("order-orders-") + open);
    ASSERT_NE(card, nullptr);
    // Searches inside the card alone, so a button of that name elsewhere on the page would not do.
    EXPECT_NE(harlune::ui::testing::findItem(card, QStringLiteral("take-order-payment-") + open), nullptr);
    // Bo's order is unpaid too, so it is the cancelled status that takes the button away.
    EXPECT_FALSE(shownNow(QStringLiteral("take-order-payment-") + QString::number(ids[1])));
}

// An order's print button shows only below a print station; its sheet asks the engine through that station.
TEST_F(SectionHomeEngine, AnOrdersPrintButtonOpensItsSheetOverThePrintStationAbove) {
    const std::vector<qint64> ids =
        addOrders(app, {Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "Ready"}}});
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(showPage());
    const QString order = QString::number(ids[0]);
    const QString button = QStringLiteral("print-") + order;
    ASSERT_TRUE(waitShown(QStringLiteral("order-orders-") + order));
    EXPECT_FALSE(shownNow(button)) << "no station, no print button";

    // Declared before the station, so the folder outlives it and is removed only after the station
    // is gone.
    QTemporaryDir journal;
    PrintStationParts parts;
    // The station prints over the session's own engine model, so its calls show up in the engine's
    // counts below.
    parts.api = remotePrintApi(session->model());
    parts.journalFolder = journal.path();
    PrintStation station(prefs, std::move(parts));
    // The station is given to a page already on show, so the button has to appear through the
    // property change and not through a new page.
    harness->find(QStringLiteral("view"))
        ->setProperty("printStation", QVariant::fromValue<QObject*>(&station));
    ASSERT_TRUE(waitShown(button));
    ASSERT_TRUE(press(button));
    ASSERT_TRUE(waitShown(QStringLiteral("print-sheet-title")));
    EXPECT_EQ(textOf(QStringLiteral("print-sheet-title")), QStringLiteral("Print order #") + order);
    // The business has no printer yet: the engine's empty list and the order's preview came back.
    ASSERT_TRUE(waitShown(QStringLiteral("print-sheet-empty")));
    // At least one call is asked for, since how often the sheet asks is not the point here.
    EXPECT_GE(engine->sentCount(QStringLiteral("print.setup")), 1);
    EXPECT_GE(engine->sentCount(QStringLiteral("print.ticket")), 1);
}

TEST_F(SectionHomeEngine, ClosingThePaymentDialogLeavesTheStatus) {
    const std::vector<qint64> ids = addOrders(app, {Json{{"name", "Ann"},
                                                         {"type", "Collection"},
                                                         {"status", "Ready"},
                                                         {"payment", "Unpaid"},
                                                         {"total", 2.5}}});
    ASSERT_EQ(ids.size(), 1u);
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    openBill(ids[0], 250);
    // The first load is already counted, so the reload after closing is measured against this
    // number.
    const int before = engine->sentCount(QStringLiteral("business.orders"));
    state->setStatus(0, QStringLiteral("orders"), QString::number(ids[0]), QStringLiteral("Done"));
    // The dialog has its bill once the cash button shows.
    ASSERT_TRUE(waitShown(QStringLiteral("finish-payment-cash")));
    ASSERT_TRUE(waitShown(QStringLiteral("finish-payment-cancel")));
    // The order stays busy as long as the dialog is open, which marks it as having a change under
    // way.
    EXPECT_EQ(state->busyOrder(), QString::number(ids[0]));
    ASSERT_TRUE(press(QStringLiteral("finish-payment-cancel")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.setOrderStatus")), 0);
    // Closing reloads the orders exactly once and sends no status change.
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.orders")), before + 1);
    EXPECT_TRUE(state->busyOrder().isEmpty());
}

TEST_F(SectionHomeEngine, ADriverIsChosenEvenWhenTheDriversListFails) {
    const std::vector<qint64> ids = addOrders(
        app, {Json{{"name", "Ann"},
                   {"type", "Delivery"},
                   {"status", "Preparing"},
                   {"address", "1 High St"},
                   {"postcode", "AB1 2CD"},
                   {"payment", "Paid card"}},
              Json{{"name", "Bo"}, {"type", "Collection"}, {"status", "New"}, {"payment", "Paid card"}}});
    ASSERT_EQ(ids.size(), 2u);
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    // The drivers come from the cloud and the delivery board from the engine, so this fault breaks
    // only the first of the two.
    CloudStandin::Fault broken;
    broken.method = "GET";
    broken.path = QStringLiteral("/api/t/{tenant}/drivers");
    broken.kind = CloudStandin::FaultKind::html502;
    cloud->fault(broken);
    const QString id = QString::number(ids[0]);
    EXPECT_EQ(textOf(QStringLiteral("assign-driver-") + id), QStringLiteral("Assign a driver"));
    ASSERT_TRUE(press(QStringLiteral("assign-driver-") + id));
    // The choice of nobody has an empty driver id, so its name ends at the dash; it must be there
    // even when no driver could be listed.
    ASSERT_TRUE(waitShown(QStringLiteral("driver-choice-")));
    // The failed list is asked for once and not again, and the board is still read.
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/drivers")).size(), 1u);
    EXPECT_EQ(engine->sentCount(QStringLiteral("deliveries.board")), 1);
    EXPECT_EQ(state->busyOrder(), id);
    savePicture(QStringLiteral("section-driver-sheet"));
    // Nobody is the driver already: choosing nobody sends nothing.
    ASSERT_TRUE(press(QStringLiteral("driver-choice-")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine->sentCount(QStringLiteral("deliveries.assign")), 0);
    EXPECT_TRUE(state->busyOrder().isEmpty());

    // An order the board does not have.
    state->assignDriver(0, QStringLiteral("orders"), QString::number(ids[1]));
    // Bo's order is a collection, so the board has no delivery for it and the page must say so
    // without opening a sheet.
    ASSERT_TRUE(waitSnack(QStringLiteral("This delivery is no longer available. Refresh Orders.")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine->sentCount(QStringLiteral("deliveries.assign")), 0);
}

TEST_F(SectionHomeEngine, TheHandOverEvidenceOfADeliveryOnTheWay) {
    const std::vector<qint64> ids = addOrders(app, {Json{{"name", "Ann"},
                                                         {"type", "Delivery"},
                                                         {"status", "Out for delivery"},
                                                         {"address", "1 High St"},
                                                         {"postcode", "AB1 2CD"},
                                                         {"payment", "Paid card"}}});
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(showPage());
    const QString id = QString::number(ids[0]);
    ASSERT_TRUE(press(QStringLiteral("order-evidence-") + id));
    ASSERT_TRUE(waitShown(QStringLiteral("evidence-close")));
    // The order's id goes out as a number although the button's name holds it as text.
    EXPECT_EQ(engine->sent(QStringLiteral("deliveries.evidence"))["n"],
              (Json{{"order", ids[0]}, {"app", 0}}));
    // Reads the lines from the page's state, so the check does not depend on how the dialog lays
    // them out.
    const QStringList lines = page()->evidence().value(QStringLiteral("lines")).toStringList();
    EXPECT_TRUE(lines.contains(QStringLiteral("status: Out for delivery"))) << lines.join(u'|').toStdString();
    ASSERT_TRUE(press(QStringLiteral("evidence-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("evidence-close")));
}

TEST_F(SectionHomeEngine, TheBookingsPageShowsOnlyTheBookings) {
    addOrders(app,
              {Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}, {"payment", "Paid card"}}});
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    // Noted before the switch, to show that the change of mode loads once by itself with no tick.
    const int before = engine->sentCount(QStringLiteral("business.orders"));
    state->setBookingsOnly(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.orders")), before + 1);
    EXPECT_EQ(textOf(QStringLiteral("section-label")), QStringLiteral("Bookings"));
    // The reservations table is listed although no booking was added.
    EXPECT_EQ(textOf(QStringLiteral("bookings-0")), QStringLiteral("Reservations"));
    // Ann's order exists, so the tabs, the summary and the to-do line are gone because of the mode
    // and not for want of orders.
    EXPECT_FALSE(shownNow(QStringLiteral("orders-tab-deliveries")));
    EXPECT_FALSE(shownNow(QStringLiteral("orders-summary-0")));
    EXPECT_FALSE(shownNow(QStringLiteral("todo-0")));
    EXPECT_TRUE(view().value(QStringLiteral("error")).toString().isEmpty());
    savePicture(QStringLiteral("section-bookings"));
}

TEST_F(SectionHomeEngine, DecliningSendsTheReasonAndTheEnginesRefusalShows) {
    const std::vector<qint64> ids = addOrders(
        app, {Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}, {"payment", "Paid card"}}});
    ASSERT_EQ(ids.size(), 1u);
    SectionHomeState* state = showPage();
    ASSERT_TRUE(state);
    // The engine here takes no orders that wait for the business: the source shows this one waiting.
    auto held = std::make_shared<HeldSectionApi>();
    // Replaces the default id 1 with 0, the app value the other tests use for this engine's
    // orders.
    held->description["apps"][0]["id"] = 0;
    // The held order has the id of a real one, so the engine gets an answer to an order it knows
    // but does not hold as waiting, and refuses it.
    held->answers = {Json{
        {"orders", Json::array({Json{
                       {"id", ids[0]},
                       {"table", "orders"},
                       {"status", "New"},
                       {"acceptance", {{"state", "waiting"}, {"label", "Waiting"}, {"brenvik", true}}}}})}}};
    state->setSectionApi(held);
    ASSERT_TRUE(settled());
    const QString key = QStringLiteral("orders-") + QString::number(ids[0]);
    ASSERT_TRUE(press(QStringLiteral("decline-") + key));
    ASSERT_TRUE(waitShown(QStringLiteral("decline-reason")));
    type(QStringLiteral("decline-reason"), QStringLiteral("Closed early"));
    ASSERT_TRUE(press(QStringLiteral("decline-confirm")));
    ASSERT_TRUE(waitSnack(QStringLiteral("This was decided already.")));
    ASSERT_TRUE(settled());
    // The typed reason travels with the refusal to the engine, next to accepted set to false.
    EXPECT_EQ(engine->sent(QStringLiteral("business.answerOrder"))["n"],
              (Json{{"table", "orders"}, {"id", ids[0]}, {"accepted", false}, {"reason", "Closed early"}}));
    EXPECT_TRUE(state->busyOrder().isEmpty());
    // One load came with the new source and one after the engine's refusal; the second finds the
    // queue empty and gets no orders.
    EXPECT_EQ(held->asked, 2);
}

// Pages over a data source the test holds.
class SectionHomeHeld : public SectionHomeTest {
protected:
    // With no engine given, the session keeps its usual models, and the orders come from the held
    // source alone.
    void SetUp() override { readyAs(QStringLiteral("acct_owner"), nullptr); }
    // The page on the held source from its start: the session is handed over after the source.
    SectionHomeState* showHeld(const QString& wording = QStringLiteral("en")) {
        // While the session is set aside the page has none to start with, so its first load cannot
        // go to a source of its own.
        std::unique_ptr<CloudSession> kept = std::move(session);
        QQuickItem* shown = show(QStringLiteral("SectionHome"), wording, {}, {1000, 1100});
        session = std::move(kept);
        auto* state = modelOf<SectionHomeState>(shown);
        EXPECT_NE(state, nullptr) << harness->errors().toStdString();
        if (!state)
            return nullptr;
        // Has to be set before idle is called, since idle finds the page through it.
        held = shown;
        // The timers come first, so the poll is on the test's clock from the first load on.
        state->useTimers(&timers, &clock);
        state->setSectionApi(api);
        // Handing over the session last starts the first load with the clock and the source
        // already in place.
        shown->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        EXPECT_TRUE(idle());
        return state;
    }
    SectionHomeState* heldPage() const { return modelOf<SectionHomeState>(held); }
    // Stands in for settled, which looks at the page opened by showPage and would find none here.
    // The grab draws a frame so that the list makes its rows.
    bool idle() {
        SectionHomeState* state = heldPage();
        const bool done = state && QTest::qWaitFor([&] { return !state->busy(); }, 5'000);
        harness->grab();
        return done;
    }
    // Null until showHeld has run.
    QQuickItem* held = nullptr;
    // Shared with the page's state, so a test can change the answers or hold them while the page
    // is using the source.
    std::shared_ptr<HeldSectionApi> api = std::make_shared<HeldSectionApi>();
};

TEST_F(SectionHomeHeld, WithoutAnEngineTheLoadErrorShowsAndEveryTickRetries) {
    // The manager's source refuses at once without an engine model.
    ManagerOrdersApi manager(RpcBusinessApi(nullptr), false);
    try {
        runTask(manager.load());
        // Reached only when nothing was thrown; an error of another type would leave the test and
        // fail it.
        ADD_FAILURE() << "the load went through";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The business isn’t connected."));
    }
    // Set before the page is shown, so that the very first load fails.
    api->unconnected = true;
    SectionHomeState* state = showHeld();
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("section-error")), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(shownNow(QStringLiteral("section-loading")));
    EXPECT_FALSE(state->data());
    EXPECT_EQ(api->loads, 1);
    // With no description read yet, a tick has to repeat load itself and not only ask for the
    // orders.
    tick(15s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->loads == 2; }, 5'000));
    api->unconnected = false;
    tick(15s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow(QStringLiteral("section-error")); }, 5'000));
    EXPECT_TRUE(state->data());
    // The 1 is the app id in the held description; its summary shows even though the queue gives
    // no orders.
    EXPECT_TRUE(waitShown(QStringLiteral("orders-summary-1")));
}

TEST_F(SectionHomeHeld, AnOlderRefreshAnsweringLastIsDropped) {
    api->answers = {Json{{"orders", Json::array({Json{{"id", 1}, {"table", "orders"}, {"status", "new"}}})}}};
    SectionHomeState* state = showHeld();
    ASSERT_TRUE(state);
    EXPECT_EQ(api->loads, 1);
    // Holding begins after the first load, which was request 1, so the two refreshes below are
    // requests 2 and 3.
    api->hold = true;
    // Answers are handed out in the order of asking: request 2 gets order 2 and request 3 gets
    // order 3.
    api->answers = {Json{{"orders", Json::array({Json{{"id", 2}, {"table", "orders"}, {"status", "new"}}})}},
                    Json{{"orders", Json::array({Json{{"id", 3}, {"table", "orders"}, {"status", "new"}}})}}};
    state->refresh();
    state->refresh();
    // Both requests must be waiting before either is released, because a release that comes too
    // early is lost and the request would hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->waiting == 2; }, 5'000));
    // The newer request answers first and the older one last, the order in which a page that took
    // every answer would end up showing order 2.
    api->release(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->waiting == 1; }, 5'000));
    api->release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->busy(); }, 5'000));
    ASSERT_TRUE(waitShown(QStringLiteral("order-orders-3")));
    EXPECT_FALSE(shownNow(QStringLiteral("order-orders-2")));
    // A refresh asks for the orders again but not for the section's description.
    EXPECT_EQ(api->loads, 1);
}

TEST_F(SectionHomeHeld, BadInputShowsPlainTextAndThePageKeepsWorking) {
    // Holds markup, a right-to-left override with its closing mark, and a run of 10,000 letters to
    // strain the layout.
    const QString markup = QStringLiteral("<b>Bold</b> \u202Eevil\u202C ") + QString(10'000, u'x');
    // Almost every field has an odd type: the id is text, the quantity a word, the creation time a
    // number, and the details mix a good row with a string and a number. The second answer is no
    // list at all.
    api->answers = {
        Json{{"orders", Json::array({Json{
                            {"id", "7"},
                            {"table", "orders"},
                            {"title", markup.toStdString()},
                            {"status", "teleported"},
                            {"notes", markup.toStdString()},
                            {"items", {{{"qty", "many"}, {"name", "<i>x</i>"}}}},
                            {"details", Json::array({Json::array({"Note", "<a href='x'>y</a>"}), "odd", 5})},
                            {"acceptance", "waiting"},
                            {"stale", "yes"},
                            {"created", 12}}})}},
        Json{{"orders", "not a list"}}};
    SectionHomeState* state = showHeld();
    ASSERT_TRUE(state);
    // The id came as the text "7" and still names the card's items.
    QQuickItem* title = item(QStringLiteral("order-title-7"));
    ASSERT_TRUE(title);
    // Plain text shows the tags as letters; any other format could render them.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(title->property("text").toString().startsWith(QStringLiteral("<b>Bold</b>")));
    // The override that would show "evil" as "live" is taken out.
    EXPECT_TRUE(title->property("text").toString().startsWith(QStringLiteral("<b>Bold</b> evil ")));
    // An unknown status: every listed status is offered.
    EXPECT_TRUE(shownNow(QStringLiteral("set-7-new")));
    // An unknown status is shown as it came, so staff can see what the record says.
    EXPECT_EQ(textOf(QStringLiteral("order-status-7")), QStringLiteral("teleported"));
    savePicture(QStringLiteral("section-bad-input"));
    // The next answer is of the wrong type: its error shows over the last good orders.
    ASSERT_TRUE(press(QStringLiteral("section-refresh")));
    ASSERT_TRUE(idle());
    EXPECT_EQ(textOf(QStringLiteral("section-error")),
              QStringLiteral("The orders couldn’t be read. Try again."));
    // A failed read must not empty the page: the orders read before stay usable.
    EXPECT_TRUE(shownNow(QStringLiteral("order-orders-7")));
    // The poll goes on and the next good answer clears the error.
    const int asked = api->asked;
    // The queue is used up, so this poll gets the empty default list, which is a good answer and
    // clears the error.
    tick(15s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->asked == asked + 1; }, 5'000));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(shownNow(QStringLiteral("section-error")));
}

TEST_F(SectionHomeHeld, KeysFocusAndTabs) {
    // One waiting order at a table and one collection, so that each tab has exactly one card.
    api->answers = {Json{
        {"orders",
         Json::array({Json{{"id", 1},
                           {"table", "orders"},
                           {"status", "new"},
                           {"type", "Dine-in"},
                           {"acceptance", {{"state", "waiting"}, {"label", "Waiting"}, {"brenvik", true}}}},
                      Json{{"id", 2}, {"table", "orders"}, {"status", "new"}, {"type", "Collection"}}})}}};
    SectionHomeState* state = showHeld();
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("orders-tab-tables")), QStringLiteral("Tables · 1 waiting"));
    // The page opens on the other tab, where the collection shows and the table order does not;
    // only the count on the tab tells of it.
    EXPECT_TRUE(shownNow(QStringLiteral("order-orders-2")));
    EXPECT_FALSE(shownNow(QStringLiteral("order-orders-1")));
    ASSERT_TRUE(press(QStringLiteral("orders-tab-tables")));
    ASSERT_TRUE(waitShown(QStringLiteral("order-orders-1")));
    EXPECT_TRUE(state->showTables());
    EXPECT_TRUE(shownNow(QStringLiteral("accept-orders-1")));
    EXPECT_TRUE(shownNow(QStringLiteral("decline-orders-1")));
    // While an order waits to be accepted, accepting and declining take the place of the status
    // buttons.
    EXPECT_FALSE(shownNow(QStringLiteral("set-1-preparing")));
    // The tab survives the refreshes.
    tick(15s);
    // The queue is empty by now, so this refresh removes both orders, and the chosen tab still
    // holds.
    ASSERT_TRUE(idle());
    EXPECT_TRUE(state->showTables());
    // Tab moves from the refresh button to the owner's receipt button, then to the tabs, in reading order.
    QQuickItem* refresh = item(QStringLiteral("section-refresh"));
    ASSERT_TRUE(refresh);
    // Gives the walk a fixed start; from here the focus chain is followed item by item without
    // sending key presses.
    refresh->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* receipt = refresh->nextItemInFocusChain(true);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->objectName(), QStringLiteral("section-add-from-receipt"));
    QQuickItem* next = receipt->nextItemInFocusChain(true);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->objectName(), QStringLiteral("orders-tab-deliveries"));
    // The tabs follow each other in the chain, so the second can be reached from the first by
    // keyboard alone.
    EXPECT_EQ(next->nextItemInFocusChain(true)->objectName(), QStringLiteral("orders-tab-tables"));
}

} // namespace
} // namespace brenvik::section_testing
