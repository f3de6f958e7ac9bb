// The menu and ordering steps over a hosted engine and the cloud stand-in: what they read when they open,
// what Next refuses, what it saves (the menu once per visit, replacing it only while it has no dishes), and
// who saves the order alerts.

#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_draft.h"
#include "brenvik_app/src/cloud/business/setup/setup_order_steps.h"
#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"

#include "harlune_ui/state/apps_api.h"

#include <QCoroTimer>
#include <gtest/gtest.h>

namespace brenvik::setup_testing {
namespace {

// Used both to make the read of the alerts fail and to find the saves sent to them.
const QString kAlertsPath = QStringLiteral("/api/t/biz_bakery/order-alerts");

// Both kinds are listed whatever the two switches say, so a test can turn a way to order off
// without removing it. The values keep the order they are given in.
Ordering orderingWith(bool collection, bool delivery, QList<QPair<QString, QString>> values) {
    Ordering ordering;
    ordering.kinds = {QStringLiteral("Collection"), QStringLiteral("Delivery")};
    ordering.collection = collection;
    ordering.delivery = delivery;
    ordering.values = std::move(values);
    return ordering;
}

TEST(SetupOrderingRules, BlankSettingsGetTheirStartingValuesAndTheRestStays) {
    // Three cases in one: a blank value that has a start gets it ("  " counts as blank, so
    // min_order becomes 0), a value already there stays, and delivery_fee and delivery_area have
    // no start and stay blank.
    const Ordering filled =
        orderingDefaults(orderingWith(true, false,
                                      {{QStringLiteral("delivery_fee"), QString()},
                                       {QStringLiteral("min_order"), QStringLiteral("  ")},
                                       {QStringLiteral("delivery_time"), QStringLiteral("20–30")},
                                       {QStringLiteral("delivery_area"), QString()},
                                       {QStringLiteral("delivery_radius_km"), QString()}}));
    EXPECT_EQ(filled.value(QStringLiteral("min_order")), QStringLiteral("0"));
    EXPECT_EQ(filled.value(QStringLiteral("delivery_radius_km")), QStringLiteral("8"));
    EXPECT_EQ(filled.value(QStringLiteral("delivery_time")), QStringLiteral("20–30"));
    // Absent before: added.
    EXPECT_EQ(filled.value(QStringLiteral("collection_time")), QStringLiteral("15–20 minutes"));
    // The fee is left blank on purpose, because the owner has to decide it; Next refuses until
    // there is one.
    EXPECT_EQ(filled.value(QStringLiteral("delivery_fee")), QString());
    EXPECT_EQ(filled.value(QStringLiteral("delivery_area")), QString());
    // Filling in values leaves the switches and the kinds as they were.
    EXPECT_TRUE(filled.collection);
    EXPECT_FALSE(filled.delivery);
    EXPECT_EQ(filled.kinds, (QStringList{QStringLiteral("Collection"), QStringLiteral("Delivery")}));
}

TEST(SetupOrderingRules, OnlyDeliveryNumbersThatCannotBeUsedAreRefusedInTheirOrder) {
    const QString fee = QStringLiteral("Enter a delivery fee (0 for free delivery).");
    const QString minimum = QStringLiteral("Enter a valid minimum order.");
    const QString distance = QStringLiteral("Enter a valid delivery distance greater than 0.");
    // The first problem wins, in the order fee, minimum, distance: the row with all three wrong
    // names the fee. Spaces around a number are accepted, and "inf" is refused just like "abc".
    // Zero will do for the fee and the minimum but not for the distance. Without delivery no
    // number is checked, so even "x" passes.
    const struct {
        bool delivery;
        const char* fee;
        const char* minimum;
        const char* radius;
        QString problem;
    } cases[] = {
        {true, "", "0", "8", fee},
        {true, "0", "0", "8", QString()},
        {true, " 2.50 ", "12", "5", QString()},
        {true, "-1", "0", "8", fee},
        {true, "abc", "0", "8", fee},
        {true, "inf", "0", "8", fee},
        {true, "1", "", "8", minimum},
        {true, "1", "-0.5", "8", minimum},
        {true, "1", "0", "0", distance},
        {true, "1", "0", "", distance},
        {true, "", "", "0", fee},
        {false, "", "x", "0", QString()},
    };
    for (const auto& one : cases) {
        // Collection stays on in each row, so there is always a way to order and only the delivery
        // numbers decide.
        const Ordering ordering =
            orderingWith(true, one.delivery,
                         {{QStringLiteral("delivery_fee"), QString::fromUtf8(one.fee)},
                          {QStringLiteral("min_order"), QString::fromUtf8(one.minimum)},
                          {QStringLiteral("delivery_radius_km"), QString::fromUtf8(one.radius)}});
        // No problem comes back as an empty optional, which value_or turns into the table's empty
        // text.
        EXPECT_EQ(orderingProblem(ordering, QStringLiteral("en")).value_or(QString()), one.problem)
            << one.fee << " / " << one.minimum << " / " << one.radius;
    }
    // The same rule in Persian; with the wording "fa" the 0 in the message stays a Latin digit.
    const Ordering noDistance = orderingWith(true, true,
                                             {{QStringLiteral("delivery_fee"), QStringLiteral("1")},
                                              {QStringLiteral("min_order"), QStringLiteral("0")},
                                              {QStringLiteral("delivery_radius_km"), QStringLiteral("0")}});
    EXPECT_EQ(orderingProblem(noDistance, QStringLiteral("fa")),
              QStringLiteral("فاصلهٔ ارسال معتبر و بیشتر از 0 وارد کنید."));
}

class SetupOrderingTest : public SetupFlowTest {
protected:
    // The ordering step of the bakery, whose engine has its app, for the person signed in.
    SetupOrderingState& openOrdering(const QString& account = kOwner) {
        // The engine and its app have to exist before the flow opens, as the flow reads its
        // overview then.
        signIn(account);
        hostEngine();
        makeApp();
        openFlow(true);
        // Forgets what the preparation sent, so that alertSaves() counts only what the step sends.
        cloud->clearRequests();
        step = std::make_unique<SetupOrderingState>();
        step->setFlow(flow.get());
        EXPECT_TRUE(waitUntil([&] { return step->state() != u"loading"; }, std::chrono::seconds(30)));
        EXPECT_EQ(step->state(), QStringLiteral("ready")) << step->errorText().toStdString();
        return *step;
    }
    // Presses Next and waits for the outcome; false means that the step refused or could not save.
    bool save() { return runTask(step->save(), std::chrono::seconds(30)); }
    // The bakery delivers, and a delivery fee is the one value it has no start for.
    void typeFee(const QString& fee = QStringLiteral("1.50")) {
        // Set through the form's field, the way a typed text arrives, so the step's own handling
        // of an edit runs as well.
        step->form()->field(QStringLiteral("delivery_fee"))->setText(fee);
    }
    // Reads the ordering from the engine anew, so a check sees what was stored and not the step's
    // own copy.
    Ordering engineOrdering() { return runTask(fetchOrdering(flow->api()), std::chrono::seconds(30)); }
    // The PUTs since openOrdering cleared the record; reads of the same path are not among them.
    std::vector<Json> alertSaves() { return recorded("PUT", kAlertsPath); }

    // Held here and not in the base, so it goes before the flow whose pointer it was given.
    std::unique_ptr<SetupOrderingState> step;
};

TEST_F(SetupOrderingTest, ItOpensWithTheDefaultsFilledInAndSavesWhatWasEdited) {
    SetupOrderingState& ordering = openOrdering();
    ASSERT_TRUE(ordering.ordering());
    EXPECT_EQ(ordering.ordering()->value(QStringLiteral("min_order")), QStringLiteral("0"));
    EXPECT_EQ(ordering.ordering()->value(QStringLiteral("delivery_radius_km")), QStringLiteral("8"));
    EXPECT_EQ(ordering.ordering()->value(QStringLiteral("collection_time")), QStringLiteral("15–20 minutes"));
    ASSERT_TRUE(ordering.hasAlerts());
    EXPECT_TRUE(ordering.alerts()->ring);

    // An edit through the form's field is what Next saves.
    ordering.form()->field(QStringLiteral("collection_time"))->setText(QStringLiteral("10–15 minutes"));
    // The refusal below depends on this: with delivery off, a blank fee would be no problem.
    ASSERT_TRUE(ordering.ordering()->delivery);
    EXPECT_FALSE(save());
    EXPECT_EQ(ordering.errorText(), QStringLiteral("Enter a delivery fee (0 for free delivery)."));
    // The edit itself clears the message, before any new save. The spaces are gone when the fee is
    // stored: " 0 " arrives at the engine as "0".
    typeFee(QStringLiteral(" 0 "));
    EXPECT_FALSE(ordering.hasError());
    ASSERT_TRUE(save()) << ordering.errorText().toStdString();
    const Ordering stored = engineOrdering();
    EXPECT_EQ(stored.value(QStringLiteral("collection_time")), QStringLiteral("10–15 minutes"));
    // The starting values are stored too, though nobody typed them: what the step shows is what it
    // saves.
    EXPECT_EQ(stored.value(QStringLiteral("min_order")), QStringLiteral("0"));
    EXPECT_EQ(stored.value(QStringLiteral("delivery_radius_km")), QStringLiteral("8"));
    EXPECT_EQ(stored.value(QStringLiteral("delivery_fee")), QStringLiteral("0"));
}

TEST_F(SetupOrderingTest, NextRefusesWithoutAWayToOrderOrWithBadDeliveryNumbersAndSendsNothing) {
    SetupOrderingState& ordering = openOrdering();
    const Ordering before = engineOrdering();
    // The first row has a usable fee, so only the missing way to order can be the reason. The
    // second has both ways and a blank fee.
    const struct {
        bool collection;
        bool delivery;
        const char* fee;
        const char* message;
    } cases[] = {
        {false, false, "1", "Choose collection, delivery or both in Settings → Features."},
        {true, true, "", "Enter a delivery fee (0 for free delivery)."},
    };
    for (const auto& one : cases) {
        // Starts from what the step holds, which in the second round includes the first row's
        // changes. Each row sets the same three things, so nothing carries over.
        Ordering edited = *ordering.ordering();
        edited.collection = one.collection;
        edited.delivery = one.delivery;
        // Changes the entry that is there and adds none.
        for (auto& entry : edited.values)
            if (entry.first == u"delivery_fee")
                entry.second = QString::fromUtf8(one.fee);
        ordering.setOrdering(edited);
        EXPECT_FALSE(save()) << one.message;
        EXPECT_EQ(ordering.errorText(), QString::fromUtf8(one.message));
    }
    // The whole ordering is compared, so a refused Next may not have stored even a part of it.
    EXPECT_EQ(engineOrdering(), before);
    EXPECT_TRUE(alertSaves().empty());
    // A change clears the message.
    ordering.setOrdering(*ordering.ordering());
    EXPECT_FALSE(ordering.hasError());
}

TEST_F(SetupOrderingTest, AnOwnerSavesOnlyTheRingAndAcceptMinutesOfTheAlerts) {
    SetupOrderingState& ordering = openOrdering();
    // The compact form: the ring switch and the answer time, editable for the owner.
    ASSERT_TRUE(ordering.alertsForm()->editable());
    EXPECT_FALSE(ordering.alertsForm()->detailed());
    ordering.alertsForm()->setRing(false);
    EXPECT_FALSE(ordering.alerts()->ring);
    EXPECT_FALSE(ordering.alertsForm()->ring());
    // The platform's own number of minutes, which is kept apart from what the business chooses.
    EXPECT_EQ(ordering.alerts()->platformAcceptMinutes, 5);
    // Without a fee Next would refuse, and the alerts would not be sent either.
    typeFee();
    ASSERT_TRUE(save()) << ordering.errorText().toStdString();
    const std::vector<Json> saves = alertSaves();
    ASSERT_EQ(saves.size(), 1u);
    // The exact body: these two keys and no other alert setting. accept_minutes is null because
    // the test chooses no answer time.
    EXPECT_EQ(saves[0]["body"], (Json{{"ring", false}, {"accept_minutes", nullptr}}));
    // Read back from the cloud, to see that the save took effect there.
    EXPECT_FALSE(
        runTask(orderAlerts(session->api(), QStringLiteral("biz_bakery")), std::chrono::seconds(20)).ring);
}

TEST_F(SetupOrderingTest, AMemberWhoIsNotOwnerOrAdminSavesTheOrderingButNotTheAlerts) {
    SetupOrderingState& ordering = openOrdering(QStringLiteral("sam.kitchen@example.test"));
    ASSERT_TRUE(ordering.hasAlerts());
    // Shown read-only: a switch they could move would never be saved.
    EXPECT_FALSE(ordering.alertsForm()->editable());
    // The form itself ignores the change, so the rule does not depend on the view disabling its
    // switch.
    ordering.alertsForm()->setRing(false);
    EXPECT_TRUE(ordering.alerts()->ring);
    ordering.form()->field(QStringLiteral("collection_time"))->setText(QStringLiteral("25 minutes"));
    typeFee();
    // Not being allowed to save the alerts does not make Next fail: the ordering is saved and the
    // alerts are passed over.
    ASSERT_TRUE(save()) << ordering.errorText().toStdString();
    EXPECT_EQ(engineOrdering().value(QStringLiteral("collection_time")), QStringLiteral("25 minutes"));
    EXPECT_TRUE(alertSaves().empty());
}

TEST_F(SetupOrderingTest, AlertsThatCannotBeReadHideTheirSectionWhileOrderingLoadsAndSaves) {
    signIn(kOwner);
    // Set before the step is opened, because the alerts are read at that moment.
    cloud->fault(answerWith(kAlertsPath, 500, Json{{"error", "broken"}}));
    SetupOrderingState& ordering = openOrdering();
    // openOrdering has already expected "ready", so failed alerts cost their section only and not
    // the whole step.
    EXPECT_FALSE(ordering.hasAlerts());
    EXPECT_FALSE(ordering.alertsForm()->hasAlerts());
    typeFee();
    ASSERT_TRUE(save()) << ordering.errorText().toStdString();
    // Settings that were never read are not sent, so Next cannot overwrite them with made-up
    // values.
    EXPECT_TRUE(alertSaves().empty());
    EXPECT_EQ(engineOrdering().value(QStringLiteral("min_order")), QStringLiteral("0"));
}

TEST_F(SetupOrderingTest, TheOrderingViewShowsTheFormAndTheRingSwitch) {
    openOrdering();
    for (const StepLook& one : kStepLooks) {
        ASSERT_TRUE(showBody(QStringLiteral("SetupOrderingBody"), one, 1200));
        ASSERT_TRUE(waitShown(QStringLiteral("alerts-ring"))) << one.name;
        EXPECT_TRUE(shown(QStringLiteral("ordering-collection_time")));
        EXPECT_TRUE(shown(QStringLiteral("alerts-time-to-answer")));
        // The compact form: nothing of the detailed one.
        for (const char* detailed : {"booking-approval", "alerts-remind", "alerts-call", "alerts-number-0"})
            EXPECT_FALSE(shown(QString::fromLatin1(detailed))) << detailed;
        EXPECT_TRUE(shown(QStringLiteral("setup-ordering-alerts-note")));
        EXPECT_FALSE(shown(QStringLiteral("setup-ordering-loading")));
        EXPECT_FALSE(shown(QStringLiteral("setup-ordering-error")));
        savePicture(QStringLiteral("setup_ordering_") + QLatin1String(one.name));
    }
    // The view is still the one of the last look, so the heading is expected in Persian. Another
    // order of kStepLooks would change it.
    QQuickItem* view = harness->find(QStringLiteral("view"));
    EXPECT_EQ(view->property("words").toMap().value(QStringLiteral("heading")),
              QStringLiteral("وقتی سفارش تازه می‌رسد"));
    // Turning the switch off reaches the step.
    auto* state = view->property("bodyState").value<SetupOrderingState*>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(press(QStringLiteral("alerts-ring-switch")));
    EXPECT_TRUE(waitUntil([&] { return !state->alerts()->ring; }, std::chrono::seconds(5)));
}

// A dish as the import gives it. An empty price stands for one that was not found, and keep is the
// tick in the review. The category is fixed, so a refusal can only come from the name, the price
// or the tick.
harlune::MenuDish menuDish(const char* name, std::optional<std::int64_t> price, bool keep = true) {
    harlune::MenuDish dish;
    dish.name = name;
    dish.price = price;
    dish.category = "Mains";
    dish.keep = keep;
    return dish;
}

class SetupMenuTest : public SetupFlowTest {
protected:
    // The menu step of the owner's bakery, whose app holds `dishes` (none: an empty menu).
    SetupMenuState& openMenu(const QStringList& dishes) {
        signIn(kOwner);
        hostEngine();
        makeApp();
        openFlow(true);
        const qint64 app = *flow->overview()->app;
        std::vector<Json> rows;
        for (const QString& name : dishes)
            rows.push_back(menuDish(name.toUtf8().constData(), 500).toJson());
        replaceMenu(app, std::move(rows));
        // The overview was read before the menu was replaced, so the flow loads again to give the
        // step the right number of dishes.
        runTask(flow->load(), std::chrono::seconds(60));
        menu = std::make_unique<SetupMenuState>();
        menu->importPage()->setReading(reader);
        menu->setFlow(flow.get());
        EXPECT_TRUE(waitUntil([&] { return menu->state() != u"loading"; }, std::chrono::seconds(30)));
        EXPECT_EQ(menu->state(), QStringLiteral("ready")) << menu->errorText().toStdString();
        // replaceMenu saves through the same apps.saveMenu call as the step, so what the
        // preparation sent is dropped before a test counts.
        remote->clearSent();
        return *menu;
    }
    // Every dish of the app replaced by `rows`; an empty list empties the menu.
    void replaceMenu(qint64 app, std::vector<Json> rows) {
        // An empty menu is reached by deleting dish by dish. The list is fetched once before the
        // loop, so the deletions do not disturb it.
        if (rows.empty()) {
            for (const Json& item : menuItems())
                engineCall(QStringLiteral("business.deleteItem"), Json{{"id", item.value("id", Json())}});
            return;
        }
        runTask(engine->apps().saveMenu(app, std::move(rows), true), std::chrono::seconds(60));
    }
    // An answer without items counts as an empty menu.
    Json menuItems() { return engineCall(QStringLiteral("business.menu")).value("items", Json::array()); }
    QStringList menuNames() {
        QStringList names;
        for (const Json& item : menuItems())
            names.append(platform::toQString(item.value("name", std::string())));
        // Sorted, so that the comparisons do not depend on the engine's order.
        names.sort();
        return names;
    }
    // Takes the import as far as the review, where the dishes wait for Next; nothing is saved yet.
    // A failed wait ends this helper only and not the test that called it.
    void readMenu(const QString& text) {
        menu->importPage()->setText(text);
        menu->importPage()->read();
        ASSERT_TRUE(
            waitUntil([&] { return menu->importPage()->phase() == u"review"; }, std::chrono::seconds(30)));
    }
    bool save() { return runTask(menu->save(), std::chrono::seconds(60)); }

    // While this is true a reading does not end, which keeps the import page in its "reading"
    // phase.
    bool holdReading = false;
    // What a reading gives, whatever text or photos it gets. The texts in the tests name the same
    // dishes only to be readable.
    std::vector<harlune::MenuDish> readDishes{menuDish("Soup", 450), menuDish("Tea", 200)};
    // A coroutine made from a lambda reaches its captures through the lambda object, so that
    // object has to live until the reading is over. The arguments are not used.
    MenuReading reader = [this](QStringList, QString, int,
                                int) -> QCoro::Task<std::vector<harlune::MenuDish>> {
        // Sleeps without blocking, so the event loop keeps running and the test can release the
        // reading.
        while (holdReading)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return readDishes;
    };
    // Declared last and so destroyed first, before the reader and the dishes it may still use.
    std::unique_ptr<SetupMenuState> menu;
};

TEST_F(SetupMenuTest, ReadDishesReplaceTheMenuOfABusinessThatHadNoDishes) {
    SetupMenuState& step = openMenu({});
    ASSERT_EQ(step.dishes(), 0);
    ASSERT_TRUE(menuNames().isEmpty()) << menuNames().join(u',').toStdString();
    // A dish that reached the engine after the step opened goes: the count the step had decides.
    replaceMenu(*flow->overview()->app, {menuDish("Bread", 300).toJson()});
    // The flow has not been loaded again, so the step still counts no dishes although the engine
    // has Bread. Next therefore replaces the menu: Soup and Tea remain and Bread is gone.
    readMenu(QStringLiteral("Soup 4.50\nTea 2"));
    ASSERT_TRUE(save()) << step.errorText().toStdString();
    EXPECT_EQ(menuNames(), (QStringList{QStringLiteral("Soup"), QStringLiteral("Tea")}));
}

TEST_F(SetupMenuTest, ReadDishesAreAddedToAMenuThatHasDishesAndASecondNextAddsNothing) {
    SetupMenuState& step = openMenu({QStringLiteral("Bread")});
    // One dish is enough for adding: with Bread counted, Next leaves it in place and the menu ends
    // with three dishes.
    ASSERT_EQ(step.dishes(), 1);
    EXPECT_EQ(step.words().value(QStringLiteral("dishCount")), QStringLiteral("Your menu has 1 dish"));
    readMenu(QStringLiteral("Soup 4.50\nTea 2"));
    ASSERT_TRUE(save()) << step.errorText().toStdString();
    const QStringList saved{QStringLiteral("Bread"), QStringLiteral("Soup"), QStringLiteral("Tea")};
    EXPECT_EQ(menuNames(), saved);
    // The draft remembers that it was saved. Without that mark a second Next would add Soup and
    // Tea once more.
    EXPECT_TRUE(step.importPage()->draft()->saved());
    EXPECT_EQ(remote->sentCount(QStringLiteral("apps.saveMenu")), 1);
    // Next again within the visit: nothing is sent twice.
    ASSERT_TRUE(save());
    // The second Next still succeeds, so the owner can go on, but the count stays at one.
    EXPECT_EQ(remote->sentCount(QStringLiteral("apps.saveMenu")), 1);
    EXPECT_EQ(menuNames(), saved);
}

TEST_F(SetupMenuTest, ReviewedDishesMustBeTickedNamedAndPricedBeforeAnythingIsSaved) {
    SetupMenuState& step = openMenu({});
    // Each row breaks one rule only: no dish ticked, a ticked dish without a name, a ticked dish
    // without a price.
    const struct {
        std::vector<harlune::MenuDish> dishes;
        bool accepted;
    } cases[] = {
        {{menuDish("Soup", 450, false)}, false},
        {{menuDish("", 450)}, false},
        {{menuDish("Soup", std::nullopt)}, false},
    };
    for (const auto& one : cases) {
        // The dishes go straight into the draft and the phase is set by hand, because the reader
        // would not give such rows.
        step.importPage()->draft()->setDishes(one.dishes);
        step.importPage()->draft()->setPhase(BusinessMenuDraft::Phase::Review);
        EXPECT_EQ(save(), one.accepted);
        EXPECT_TRUE(step.hasError());
        // The step shows the draft's own problem, so the two cannot word it differently.
        EXPECT_EQ(step.errorText(), step.importPage()->draft()->problems().value_or(QString()));
    }
    EXPECT_TRUE(menuNames().isEmpty());
    EXPECT_FALSE(step.importPage()->draft()->saved());
}

TEST_F(SetupMenuTest, NextWithoutReadingChecksTheDishesTheBusinessHas) {
    // The cases are told apart by what there is: neither dishes nor text asks for a menu, a text
    // that was not read asks for the reading first, and existing dishes let Next through with
    // nothing new.
    const struct {
        QStringList dishes;
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {
        {{}, "", false, "Add your menu: a photo, a PDF, the text, or your dishes one by one."},
        {{}, "Soup 4.50", false, "Tap “Read my menu” first."},
        {{QStringLiteral("Bread"), QStringLiteral("Cake")}, "", true, ""},
    };
    for (const auto& one : cases) {
        SetupMenuState& step = openMenu(one.dishes);
        step.importPage()->setText(QString::fromUtf8(one.text));
        EXPECT_EQ(save(), one.accepted) << one.message;
        EXPECT_EQ(step.errorText(), QString::fromUtf8(one.message));
        // Nothing was saved into the menu.
        EXPECT_EQ(menuNames().size(), one.dishes.size());
        // openMenu builds everything anew for the next row. The step goes first because it holds a
        // plain pointer to the flow, and the flow goes before the engine and its connection.
        menu.reset();
        flow.reset();
        engine.reset();
        remote.reset();
        runFrames();
    }
}

TEST_F(SetupMenuTest, NextWaitsWhileTheMenuIsBeingRead) {
    SetupMenuState& step = openMenu({});
    // Set before read(), or the reading could be over before the phase is looked at.
    holdReading = true;
    step.importPage()->setText(QStringLiteral("Soup 4.50"));
    step.importPage()->read();
    ASSERT_TRUE(
        waitUntil([&] { return step.importPage()->phase() == u"reading"; }, std::chrono::seconds(10)));
    // Next does not go on during a reading, yet shows no error either: the owner has done nothing
    // wrong and only has to wait.
    EXPECT_FALSE(save());
    EXPECT_FALSE(step.hasError());
    holdReading = false;
    ASSERT_TRUE(waitUntil([&] { return step.importPage()->phase() == u"review"; }, std::chrono::seconds(10)));
    // The refused Next left nothing behind, so the same press works once the dishes are there.
    EXPECT_TRUE(save()) << step.errorText().toStdString();
    EXPECT_EQ(menuNames(), (QStringList{QStringLiteral("Soup"), QStringLiteral("Tea")}));
}

TEST_F(SetupMenuTest, WithoutTheBusinessAppOnlyTheLoadMessageShowsAndNextSavesNothing) {
    signIn(kOwner);
    hostEngine();
    openFlow(true);
    // makeApp was not called. The condition holds both when there is no overview and when there is
    // one without an app.
    ASSERT_FALSE(flow->overview() && flow->overview()->app);
    SetupMenuState step;
    step.setFlow(flow.get());
    ASSERT_TRUE(waitUntil([&] { return step.state() != u"loading"; }, std::chrono::seconds(30)));
    EXPECT_EQ(step.state(), QStringLiteral("failed"));
    EXPECT_TRUE(step.hasError());
    // A step that failed to load refuses Next, so the flow cannot pass over a menu it does not
    // know.
    EXPECT_FALSE(runTask(step.save(), std::chrono::seconds(10)));
}

TEST_F(SetupMenuTest, TheDishCountIsWordedForOneAndForMany) {
    SetupMenuState& step = openMenu({});
    // English has one form for a single dish and another for more; the Persian sentence is the
    // same for 1 and 12. "fa" keeps Latin digits and "faDigits" uses Persian ones. The characters
    // U+2066 and U+2069 isolate the number, so that it keeps its own direction inside the
    // right-to-left sentence.
    const struct {
        qint64 count;
        const char* wording;
        const char* text;
    } cases[] = {
        {1, "en", "Your menu has 1 dish"},
        {3, "en", "Your menu has 3 dishes"},
        {1, "fa", "منوی شما \u20661\u2069 غذا دارد"},
        {12, "faDigits", "منوی شما \u2066۱۲\u2069 غذا دارد"},
    };
    for (const auto& one : cases) {
        // A copy of the real overview with only the count changed. words() follows the overview
        // kept in the flow, so no dish has to be made in the engine.
        BusinessOverview overview = *flow->overview();
        overview.menuItems = one.count;
        flow->keepOverview(overview);
        flow->setWording(QString::fromLatin1(one.wording));
        EXPECT_EQ(step.words().value(QStringLiteral("dishCount")).toString(), QString::fromUtf8(one.text))
            << one.count << " " << one.wording;
    }
}

TEST_F(SetupMenuTest, TheMenuViewShowsTheDishesTheImportAndTheWayToTheMenuScreen) {
    openMenu({QStringLiteral("Bread"), QStringLiteral("Cake")});
    for (const StepLook& one : kStepLooks) {
        // The view's openMenu is replaced by one that counts the call and reports the menu screen
        // as closed at once, so opening and closing both happen within one press.
        ASSERT_TRUE(showBody(
            QStringLiteral("SetupMenuBody"), one, 900,
            QStringLiteral("property int opened: 0; openMenu: function(closed) { opened += 1; closed() }")));
        ASSERT_TRUE(waitShown(QStringLiteral("setup-menu-open"))) << one.name;
        EXPECT_TRUE(shown(QStringLiteral("setup-menu-by-hand")));
        EXPECT_TRUE(shown(QStringLiteral("menu-text")));
        EXPECT_FALSE(shown(QStringLiteral("setup-menu-error")));
        savePicture(QStringLiteral("setup_menu_") + QLatin1String(one.name));
    }
    // The loop's last look is Persian, and its view is the one used from here on.
    QQuickItem* view = harness->find(QStringLiteral("view"));
    EXPECT_EQ(view->property("words").toMap().value(QStringLiteral("seeAndChange")),
              QStringLiteral("مشاهده و ویرایش"));
    // The menu screen's close reads the dish count again.
    replaceMenu(*flow->overview()->app, {menuDish("Soup", 450).toJson()});
    EXPECT_TRUE(press(QStringLiteral("setup-menu-by-hand")));
    // One, although several looks were shown: each view starts its own count at zero.
    EXPECT_EQ(view->property("opened").toInt(), 1);
    // The overview said two dishes and the engine now has one. Only a new read after the close can
    // bring the count to 1.
    EXPECT_TRUE(waitUntil([&] { return flow->overview()->menuItems == 1; }, std::chrono::seconds(20)));
}

} // namespace
} // namespace brenvik::setup_testing
