// The delivery settings sheet over a page whose api is scripted: what it shows of each board, the exact
// call each change sends, that it shows what the engine holds after the refresh (also after a failure),
// that nothing is sent while the page is busy, and the sheet as a person sees it.

#include "brenvik_app/src/cloud/deliveries/delivery_settings_state.h"

#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_host.h"
#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::deliveries_testing {
namespace {

// A board with the lists it needs and no settings, over which the given settings are laid. Passing
// an empty object therefore shows what the sheet assumes when the engine names no setting.
Json board(Json settings) {
    Json json{{"app", 1}, {"drivers", Json::array()}, {"orders", Json::array()}, {"done", Json::array()}};
    json.update(settings);
    return json;
}

// Reduces the choices to their numbers, so the tests depend on the values and their order but not
// on the labels.
QList<int> values(const QVariantList& choices) {
    QList<int> list;
    for (const QVariant& choice : choices)
        list << choice.toMap().value(QStringLiteral("value")).toInt();
    return list;
}

// The members are declared in the order they depend on each other: the host refers to the api and
// the settings to the host. They are destroyed in reverse. The host sits behind a pointer so that
// a test can take the page away while the settings live on.
class DeliverySettings : public ::testing::Test {
protected:
    // The page showing `answer`, which the engine also answers on every refresh.
    void showBoard(const Json& answer) {
        // Both are needed: the host shows this board at once without a call to the api, and the
        // refresh after a change asks the api again.
        api.boardAnswer = answer;
        host->setBoard(answer);
    }
    // Waits for the page action a change started.
    bool settled(int runs = 1) {
        // The host counts a run at its start and clears busy at its end. The count alone would be
        // true too early, and busy alone would be true before the change had begun. The count
        // covers the host's whole life, so a second change in one test waits for 2.
        return QTest::qWaitFor([&] { return host->runs == runs && !host->busy(); }, 5000);
    }

    ScriptedDeliveriesApi api;
    std::unique_ptr<DeliverySettingsHost> host = std::make_unique<DeliverySettingsHost>(api);
    DeliverySettingsState settings{*host};
};

// A preparation time outside the usual choices is added in its sorted place, 25 between 20 and 30
// and 90 at the end, so the current value can be shown as chosen. The capacity is 4 when the board
// has none and is hidden in manual mode; drivers taking orders themselves is hidden in automatic
// mode.
TEST_F(DeliverySettings, ShowsTheBoardsSettings) {
    const struct {
        const char* name;
        Json settings;
        const char* mode;
        bool capacityShown;
        int capacity;
        bool takeShown;
        QList<int> prep;
    } cases[] = {
        {"defaults", Json::object(), "manual", false, 4, true, {5, 10, 15, 20, 30, 45, 60}},
        {"suggest",
         Json{{"assignment", "suggest"}, {"capacity", 3}},
         "suggest",
         true,
         3,
         true,
         {5, 10, 15, 20, 30, 45, 60}},
        {"automatic",
         Json{{"assignment", "auto"}, {"prep_minutes", 25}},
         "auto",
         true,
         4,
         false,
         {5, 10, 15, 20, 25, 30, 45, 60}},
        {"long preparation",
         Json{{"prep_minutes", 90}},
         "manual",
         false,
         4,
         true,
         {5, 10, 15, 20, 30, 45, 60, 90}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        showBoard(board(one.settings));
        EXPECT_EQ(settings.mode(), QString::fromLatin1(one.mode));
        EXPECT_EQ(settings.capacityShown(), one.capacityShown);
        EXPECT_EQ(settings.capacity(), one.capacity);
        EXPECT_EQ(settings.driversTakeShown(), one.takeShown);
        EXPECT_EQ(values(settings.prepChoices()), one.prep);
    }
    // The choices run from 1 up and there are 20 of them, which is why 21 is refused in a later
    // test.
    EXPECT_EQ(values(settings.capacities()).size(), 20);
    EXPECT_EQ(values(settings.capacities()).front(), 1);
}

// Whole bodies are compared, so an extra field fails as well as a missing one. A change of mode
// carries the capacity only when the board holds one, and a new preparation time carries the mode
// but leaves out the board's capacity of 2.
TEST_F(DeliverySettings, EachChangeSendsItsCall) {
    const struct {
        const char* name;
        Json settings;
        std::function<void(DeliverySettingsState&)> change;
        const char* method;
        Json sent;
    } cases[] = {
        {"auto to suggest without a capacity", Json{{"assignment", "auto"}},
         [](DeliverySettingsState& s) { s.chooseMode(QStringLiteral("suggest")); },
         "deliveries.setAssignment", Json{{"mode", "suggest"}}},
        {"manual to auto with a capacity", Json{{"capacity", 3}},
         [](DeliverySettingsState& s) { s.chooseMode(QStringLiteral("auto")); }, "deliveries.setAssignment",
         Json{{"mode", "auto"}, {"capacity", 3}}},
        {"the capacity", Json{{"assignment", "suggest"}},
         [](DeliverySettingsState& s) { s.chooseCapacity(6); }, "deliveries.setAssignment",
         Json{{"mode", "suggest"}, {"capacity", 6}}},
        {"the preparation time", Json{{"assignment", "auto"}, {"capacity", 2}},
         [](DeliverySettingsState& s) { s.choosePrepMinutes(30); }, "deliveries.setAssignment",
         Json{{"mode", "auto"}, {"prep_minutes", 30}}},
        {"drivers take", Json::object(), [](DeliverySettingsState& s) { s.setDriversTake(true); },
         "deliveries.setTake", Json{{"take", true}}},
        {"sharing the location", Json::object(),
         [](DeliverySettingsState& s) { s.setShareDriverLocation(false); }, "deliveries.setShare",
         Json{{"on", false}}},
    };
    // One host serves all the cases, so the expected count of runs grows from case to case.
    int runs = 0;
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Clearing here makes the counts below belong to this case alone. Showing the board adds
        // no call, so the single board request comes from the refresh.
        api.calls.clear();
        showBoard(board(one.settings));
        one.change(settings);
        ASSERT_TRUE(settled(++runs));
        EXPECT_EQ(api.count(QString::fromLatin1(one.method)), 1);
        EXPECT_EQ(api.sent(QString::fromLatin1(one.method)), one.sent);
        // The page refreshed its board afterwards.
        EXPECT_EQ(api.count(QStringLiteral("deliveries.board")), 1);
    }
}

TEST_F(DeliverySettings, ShowsWhatTheEngineHoldsAfterTheRefresh) {
    showBoard(board(Json{{"assignment", "suggest"}, {"capacity", 2}}));
    // Attached after the board is shown, so that only redraws caused by the change are counted.
    QSignalSpy redrawn(&settings, &DeliverySettingsState::changed);
    // The engine refuses the change; its board stays as it was.
    api.fail(QStringLiteral("deliveries.setAssignment"), QStringLiteral("Automatic needs drivers on duty."));
    // The host catches the failure, keeps its text as the snack and still refreshes, so the sheet
    // returns to suggest.
    settings.chooseMode(QStringLiteral("auto"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(host->snack, u"Automatic needs drivers on duty.");
    EXPECT_EQ(settings.mode(), u"suggest");
    EXPECT_EQ(settings.capacity(), 2);
    EXPECT_TRUE(settings.enabled());
    // The host signals when it becomes busy, when the board arrives and when it is done. The test
    // asks for two at least, to show the controls being locked and then released.
    EXPECT_GE(redrawn.size(), 2);

    // A change the engine takes differently: the sheet shows the engine's capacity, not the chosen one.
    api.boardAnswer = board(Json{{"assignment", "suggest"}, {"capacity", 8}});
    // With 12 chosen and 8 answered, a sheet that kept its own copy of the choice would fail here.
    settings.chooseCapacity(12);
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(settings.capacity(), 8);
}

TEST_F(DeliverySettings, NothingIsSentWhileBusyOrWithoutABoardOrPage) {
    // No board has been shown yet, so there is nothing to change and the call must do nothing.
    settings.chooseMode(QStringLiteral("auto"));
    EXPECT_FALSE(settings.loaded());
    showBoard(board(Json::object()));
    host->setBusy(true);
    EXPECT_FALSE(settings.enabled());
    settings.chooseMode(QStringLiteral("auto"));
    settings.setDriversTake(true);
    host->setBusy(false);
    // The page is free again by now, so these two are refused for their values: an unknown mode,
    // and a capacity one above the highest choice.
    settings.chooseMode(QStringLiteral("sometimes"));
    settings.chooseCapacity(21);
    // Gives work that was merely queued a chance to run; without it, an empty list of calls could
    // just mean too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(api.calls.empty());
    EXPECT_EQ(host->runs, 0);

    // The settings outlive their page here. They must notice that it is gone and ignore the change
    // instead of reaching into a destroyed host.
    host.reset();
    EXPECT_FALSE(settings.loaded());
    EXPECT_FALSE(settings.enabled());
    settings.chooseMode(QStringLiteral("auto"));
    EXPECT_TRUE(api.calls.empty());
}

class DeliverySettingsView : public SheetViewTest {
protected:
    // The state is handed to QML as a bare object pointer, so it must outlive the view: the caller
    // closes the view before its state goes out of scope.
    QQuickItem* showSheet(DeliverySettingsState& state, Look look = {}) {
        return show(
            QStringLiteral("DeliverySettingsSheet { objectName: \"view\"; width: parent.width; settings: "
                           "theSettings }"),
            look, {{QStringLiteral("theSettings"), QVariant::fromValue<QObject*>(&state)}});
    }
};

// Drives the real sheet by object name and reads back what it shows after each refresh.
TEST_F(DeliverySettingsView, ControlsShowByModeAndSendTheirChanges) {
    ScriptedDeliveriesApi api;
    DeliverySettingsHost host(api);
    api.boardAnswer = board(Json::object());
    host.setBoard(api.boardAnswer);
    DeliverySettingsState state(host);
    ASSERT_TRUE(showSheet(state));
    EXPECT_EQ(textOf(QStringLiteral("delivery-settings-title")), u"Delivery settings");
    EXPECT_FALSE(shownNow(QStringLiteral("capacity")));
    EXPECT_TRUE(shownNow(QStringLiteral("drivers-take")));
    EXPECT_TRUE(shownNow(QStringLiteral("prep-minutes")));

    // The engine takes automatic with a capacity: the sheet follows its board.
    api.boardAnswer = board(Json{{"assignment", "auto"}, {"capacity", 5}});
    // The board on show still has no capacity when this is pressed, so the call carries just the
    // mode; the capacity of 5 arrives with the refresh.
    ASSERT_TRUE(press(QStringLiteral("segment-auto")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.runs == 1 && !host.busy(); }, 5000));
    EXPECT_EQ(api.sent(QStringLiteral("deliveries.setAssignment")), (Json{{"mode", "auto"}}));
    ASSERT_TRUE(waitShown(QStringLiteral("capacity")));
    EXPECT_FALSE(shownNow(QStringLiteral("drivers-take")));

    // The board says nothing about sharing and the switch starts on, so one press asks for off.
    ASSERT_TRUE(press(QStringLiteral("share-driver-location")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.runs == 2 && !host.busy(); }, 5000));
    EXPECT_EQ(api.sent(QStringLiteral("deliveries.setShare")), (Json{{"on", false}}));
    // The engine still shares: the switch shows the engine's value.
    EXPECT_TRUE(item(QStringLiteral("share-driver-location"))->property("checked").toBool());

    // The drivers-take control is left out of the loop because automatic mode hides it.
    host.setBusy(true);
    harness->grab();
    for (const char* name : {"assignment-mode", "capacity", "prep-minutes", "share-driver-location"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    // The state and host are locals and go before the fixture's destructor would close the view,
    // so it is closed here while they still exist.
    closeView();
}

// Checks that the sheet loads in each look and saves a picture for a person to look at; the
// pictures are not compared with anything.
TEST_F(DeliverySettingsView, LightDarkAndPersianLooks) {
    for (const SheetLook& shown : kSheetLooks) {
        SCOPED_TRACE(shown.name);
        // The host takes its wording when it is made, so each look gets its own set of objects.
        // Nothing is changed here, so the api needs no answer.
        ScriptedDeliveriesApi api;
        DeliverySettingsHost host(api, QString::fromLatin1(shown.wording));
        host.setBoard(board(Json{{"assignment", "suggest"}, {"capacity", 3}, {"drivers_take", true}}));
        DeliverySettingsState state(host);
        ASSERT_TRUE(showSheet(state, shown.look));
        savePicture(QStringLiteral("delivery-settings-") + QString::fromLatin1(shown.name));
        // Must come before the end of the loop body, where the state the view shows is destroyed.
        closeView();
    }
}

} // namespace
} // namespace brenvik::deliveries_testing
