/*
 * Shows the auto-accept panel against an engine model and checks its texts, its switches and the
 * calls it sends. A test makes its apps and signs in before showPanel(), which waits until the
 * panel has loaded; after a toggle, settled() waits for the save to end before anything is
 * compared. Rows are found by names that key() builds from the app's id and the kind. The expected
 * kinds are read from the engine through kindsOf(), so the tests follow what it offers instead of
 * a fixed list.
 */
#include "brenvik_app/src/cloud/pages/menu/tests/menu_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::menu_testing {
namespace {

class AutoAcceptPanelTest : public MenuViewTest {
protected:
    // Gives null when the view cannot be shown or has no state object, so callers assert on the
    // result. The checks inside are EXPECT ones because gtest's ASSERT macros need a function that
    // returns void.
    AutoAcceptPanelState* showPanel(const QString& wording = QStringLiteral("en"), Look look = {}) {
        if (!showView(QStringLiteral("AutoAcceptPanel"), wording, look, {760, 640}))
            return nullptr;
        AutoAcceptPanelState* panel = state<AutoAcceptPanelState>();
        EXPECT_NE(panel, nullptr);
        if (panel) {
            // Both parts are needed: apps() is empty until the first load has ended, and loading()
            // covers one still running. A load that runs past 20 seconds fails the test, but the
            // panel is still returned.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return panel->apps().has_value() && !panel->loading(); }, 20'000));
        }
        harness->grab();
        return panel;
    }
    bool settled(AutoAcceptPanelState& panel) {
        return QTest::qWaitFor([&] { return !panel.busy(); }, 20'000);
    }
    // The kinds the engine offers for the app.
    QStringList kindsOf(qint64 app) {
        // Asks the model directly, not the panel, so the expected value does not come from the
        // code under test. An app that is not listed gives an empty list.
        const Json answer = runTask(model->menu().autoAccept(), kEngineTime);
        for (const Json& entry : answer["apps"]) {
            if (entry["id"] == Json(app)) {
                QStringList kinds;
                for (const Json& kind : entry["kinds"])
                    kinds << platform::toQString(kind.get<std::string>());
                return kinds;
            }
        }
        return {};
    }
    // "auto-" with app 7 and "delivery" gives "auto-7-delivery"; "hide-" with app 7 and no kind
    // gives "hide-7".
    static QString key(const char* prefix, qint64 app, const QString& kind = {}) {
        return QString::fromLatin1(prefix) + QString::number(app) +
               (kind.isEmpty() ? QString() : u'-' + kind);
    }
};

TEST_F(AutoAcceptPanelTest, EachAppsNameKindsAndHideSwitchInLightDarkAndPersian) {
    const std::vector<qint64> apps = makeApps({"cafe", "takeaway"});
    ASSERT_EQ(apps.size(), 2u);
    const QStringList cafeKinds = kindsOf(apps[0]);
    const QStringList takeawayKinds = kindsOf(apps[1]);
    // The checks on the second app's delivery row below rest on this, so a missing kind stops the
    // test here.
    ASSERT_TRUE(takeawayKinds.contains(QStringLiteral("delivery")));
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    ASSERT_TRUE(showPanel());
    EXPECT_TRUE(shownNow(QStringLiteral("auto-accept")));
    // The names are compared in the order the panel lists the apps, so the test does not depend on
    // the order they were made in.
    const std::vector<qint64> order = listed();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(textOf(QStringLiteral("auto-app-0")), nameOf(order[0]));
    EXPECT_EQ(textOf(QStringLiteral("auto-app-1")), nameOf(order[1]));
    // With equal names the two checks above would pass even if the rows were swapped.
    EXPECT_NE(nameOf(order[0]), nameOf(order[1]));
    for (const QString& kind : cafeKinds) {
        EXPECT_TRUE(shownNow(key("auto-", apps[0], kind))) << kind.toStdString();
        // Any kind other than delivery is expected to read as collection.
        EXPECT_EQ(textOf(key("auto-", apps[0], kind)), kind == u"delivery"
                                                           ? QStringLiteral("Delivery orders")
                                                           : QStringLiteral("Collection orders"));
    }
    EXPECT_EQ(textOf(key("auto-", apps[1], QStringLiteral("delivery"))), QStringLiteral("Delivery orders"));
    EXPECT_EQ(textOf(key("hide-", apps[0])), QStringLiteral("Hide dishes that are sold out"));
    EXPECT_TRUE(switchEnabled(key("hide-", apps[1])));
    EXPECT_FALSE(switchOn(key("hide-", apps[1])));
    EXPECT_FALSE(shownNow(QStringLiteral("auto-accept-managers")));
    // Each switch in turn, app by app.
    QStringList keys;
    for (const qint64 app : order) {
        for (const QString& kind : kindsOf(app))
            keys << key("auto-", app, kind);
        keys << key("hide-", app);
    }
    // One tab stop for each switch: for each app its kinds in the engine's order, then its hide
    // switch.
    EXPECT_EQ(tabOrder(int(keys.size())), keys);
    savePicture(QStringLiteral("auto-accept"));

    ASSERT_TRUE(showPanel(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("auto-accept-dark"));
    ASSERT_TRUE(showPanel(QStringLiteral("faDigits"), Look{false, true}));
    // These texts hold no digits, so "faDigits" shows the plain Persian text.
    EXPECT_EQ(textOf(key("auto-", apps[1], QStringLiteral("delivery"))),
              QStringLiteral("سفارش‌های ارسالی"));
    EXPECT_EQ(textOf(key("hide-", apps[0])),
              QStringLiteral("پنهان کردن غذاهای تمام‌شده"));
    savePicture(QStringLiteral("auto-accept-fa"));
}

TEST_F(AutoAcceptPanelTest, EveryChangeSendsOnlyItsSettingAndShowsTheAnswer) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const qint64 app = apps[0];
    const QStringList kinds = kindsOf(app);
    ASSERT_FALSE(kinds.isEmpty());
    const QString kind = kinds.first();
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    AutoAcceptPanelState* panel = showPanel();
    ASSERT_TRUE(panel);
    // One app: no name over its switches.
    EXPECT_FALSE(shownNow(QStringLiteral("auto-app-0")));
    // The steps below flip the switches, so their expected values hold only if this one starts
    // off.
    ASSERT_FALSE(switchOn(key("auto-", app, kind)));

    struct Step {
        QString row;
        QString sent;
        bool on;
    };
    // The order matters: the third and fourth steps turn off what the first two turned on. Each
    // expected message has the app and one setting, never both settings.
    const Step steps[] = {
        {key("auto-", app, kind), QStringLiteral(R"({"app":%1,"kinds":["%2"]})").arg(app).arg(kind), true},
        {key("hide-", app), QStringLiteral(R"({"app":%1,"hide":true})").arg(app), true},
        // Off sends what is left: nothing.
        {key("auto-", app, kind), QStringLiteral(R"({"app":%1,"kinds":[]})").arg(app), false},
        {key("hide-", app), QStringLiteral(R"({"app":%1,"hide":false})").arg(app), false},
    };
    // Counts the calls sent so far. A toggle that sent two would shift the later steps onto the
    // wrong call and fail them.
    int nth = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sent.toStdString());
        ASSERT_TRUE(toggle(step.row));
        ASSERT_TRUE(settled(*panel));
        // Compared as whole JSON text, so an additional key fails it as well as a wrong value.
        EXPECT_EQ(platform::dumpJsonQ(engine->sent(QStringLiteral("orders.setAutoAccept"), nth++)["n"]),
                  step.sent);
        EXPECT_TRUE(QTest::qWaitFor([&] { return switchOn(step.row) == step.on; }, 5000));
        EXPECT_TRUE(switchEnabled(step.row));
    }
    // The engine kept what the panel shows.
    const Json stored = runTask(model->menu().autoAccept(), kEngineTime);
    // Both settings went on and off again, so the end state is an empty list and false. Index 0 is
    // the only app made here.
    EXPECT_EQ(stored["apps"][0]["auto"], Json::array());
    EXPECT_EQ(stored["apps"][0]["hide_unavailable"], false);
}

TEST_F(AutoAcceptPanelTest, AFailedSaveShowsTheEnginesSentenceAndTheSwitchStaysAsStored) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    AutoAcceptPanelState* panel = showPanel();
    ASSERT_TRUE(panel);
    // Gone behind the panel's back.
    runTask(model->apps().deleteApp(apps[0]), kEngineTime);
    // The panel loaded before the app was deleted, so it still has the row and the save reaches
    // the engine, which refuses it.
    ASSERT_TRUE(toggle(key("hide-", apps[0])));
    ASSERT_TRUE(waitSnack(QStringLiteral("No such website.")));
    ASSERT_TRUE(settled(*panel));
    // The refused value must not stay on screen, and the switch must be usable again once the save
    // has ended.
    EXPECT_FALSE(switchOn(key("hide-", apps[0])));
    EXPECT_TRUE(switchEnabled(key("hide-", apps[0])));
}

TEST_F(AutoAcceptPanelTest, StaffWithoutWebsiteManageSeeTheSwitchesDisabled) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    signInToWorkspace(QStringLiteral("acct_baker"), kBakery);
    ASSERT_TRUE(showPanel());
    EXPECT_FALSE(switchEnabled(key("hide-", apps[0])));
    for (const QString& kind : kindsOf(apps[0]))
        EXPECT_FALSE(switchEnabled(key("auto-", apps[0], kind)));
    EXPECT_EQ(textOf(QStringLiteral("auto-accept-managers")),
              QStringLiteral("Only the business’s managers can change this."));
    // toggle() must report failure on a disabled switch, and the count below shows that no call
    // went out either.
    EXPECT_FALSE(toggle(key("hide-", apps[0])));
    EXPECT_EQ(engine->sentCount(QStringLiteral("orders.setAutoAccept")), 0);
    savePicture(QStringLiteral("auto-accept-staff"));
}

TEST_F(AutoAcceptPanelTest, NoAppsOrAFailedLoadLeaveThePanelEmpty) {
    makeApps({});
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    AutoAcceptPanelState* panel = showPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(shownNow(QStringLiteral("auto-accept")));
    // An empty panel must take no room in the page that holds it.
    EXPECT_EQ(item(QStringLiteral("view"))->implicitHeight(), 0);

    // Now there is an app to show, so an empty panel can only come from the refused read.
    makeApps({"cafe"});
    // The engine refuses the read.
    engine->requireStepUp(QStringLiteral("orders.autoAccept"), QStringLiteral("settings"));
    panel = showPanel();
    ASSERT_TRUE(panel);
    // A failed load leaves an empty list, not an unset one; showPanel() relies on that, as it
    // waits for apps() to have a value.
    EXPECT_TRUE(panel->apps() && panel->apps()->empty());
    EXPECT_FALSE(shownNow(QStringLiteral("auto-accept")));
    EXPECT_TRUE(snackText().isEmpty());
}

TEST_F(AutoAcceptPanelTest, PlacedAsAComponentThroughALoaderAsThePaymentsPageDoes) {
    makeApps({"cafe"});
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    // The bindings name host because a plain "session: session" inside the panel would refer to
    // the panel's own property. Session and engine start as null and are set after loading, so the
    // panel has to pick them up late.
    const QString body = QStringLiteral(
        "SnackMessenger { id: host; objectName: \"snacks\"; width: parent.width; height: 600\n"
        "  property QtObject session: null\n"
        "  property QtObject engine: null\n"
        "  property Component panel: AutoAcceptPanel { session: host.session;"
        " engine: host.engine; wording: \"en\" }\n"
        "  Loader { id: slot; objectName: \"slot\"; width: parent.width; sourceComponent: host.panel } }");
    QQuickItem* root = harness->load(body, {760, 640});
    ASSERT_TRUE(root) << harness->errors().toStdString();
    QQuickItem* host = harness->find(QStringLiteral("snacks"));
    ASSERT_TRUE(host);
    host->setProperty("engine", QVariant::fromValue<QObject*>(model.get()));
    host->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    ASSERT_TRUE(waitShown(QStringLiteral("auto-accept")));
    // A single app gets no name over its switches here either.
    EXPECT_EQ(textOf(QStringLiteral("auto-app-0")), QString());
}

} // namespace
} // namespace brenvik::menu_testing
