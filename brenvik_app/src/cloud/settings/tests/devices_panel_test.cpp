#include "brenvik_app/src/cloud/settings/tests/devices_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::devices_testing {
namespace {

using std::chrono::seconds;

class DevicesPanelTest : public DevicesTest {
protected:
    // An index past the end gives an empty map, not a crash, so a missing section looks the same
    // as one without rows. Check the number of sections first where that matters.
    QVariantMap section(DeviceAccountsPanelState& state, int index) {
        return state.sections().value(index).toMap();
    }
    QVariantList rowsOf(DeviceAccountsPanelState& state, int index) {
        return section(state, index).value(QStringLiteral("rows")).toList();
    }
    // Moves the client's clock by the panel's period and lets the due reload run.
    void tick(DeviceAccountsPanelState& state, int loadsBefore) {
        // Fifteen seconds is exactly one reload period, so one load falls due. It is sent while
        // the event loop runs in the waits below, not by the time fireDue returns.
        clock.advance(seconds(15));
        timers.fireDue();
        // loadsBefore must be the count taken before this call: with a stale, lower number the
        // wait would end at once on an older load.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listLoads() > loadsBefore; }, 10'000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }, 10'000));
    }
};

TEST_F(DevicesPanelTest, ListsEachKindInOrderAndReloadsEveryFifteenSeconds) {
    openBakery();
    const Json till = makeDevice(QStringLiteral("Front till"), QStringLiteral("shared"));
    makeDevice(QStringLiteral("Back office 2"), QStringLiteral("shared"));
    // Opening the link signs the till in. That is the only difference in setup between the two
    // devices, and it is why one reads "Online" and the other "Not set up yet" below.
    ASSERT_EQ(openLink(till), 200);
    cloud->clearRequests();

    DeviceAccountsPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->loaded());
    EXPECT_EQ(listLoads(), 1);
    EXPECT_TRUE(state->refreshing());
    ASSERT_EQ(state->sections().size(), 2);
    EXPECT_EQ(section(*state, 0).value("title"), QStringLiteral("Shared devices"));
    EXPECT_EQ(section(*state, 1).value("title"), QStringLiteral("Self-service kiosks"));
    const QVariantList sharedRows = rowsOf(*state, 0);
    ASSERT_EQ(sharedRows.size(), 2);
    EXPECT_EQ(sharedRows[0].toMap().value("name"), QStringLiteral("Front till"));
    EXPECT_EQ(sharedRows[0].toMap().value("subtitle"), QStringLiteral("Online"));
    EXPECT_EQ(sharedRows[0].toMap().value("manageTip"), QStringLiteral("Manage Front till"));
    EXPECT_EQ(sharedRows[1].toMap().value("subtitle"), QStringLiteral("Not set up yet"));
    EXPECT_TRUE(rowsOf(*state, 1).isEmpty());
    // The empty kiosk section shows its "none" item, while the shared section with two rows must
    // not.
    EXPECT_TRUE(waitShown(QStringLiteral("devices-none-self_service")));
    EXPECT_FALSE(shownNow(QStringLiteral("devices-none-shared")));
    // Row items are numbered from zero within their kind, so this is the second shared device.
    EXPECT_EQ(item(QStringLiteral("device-shared-1"))->property("title").toString(),
              QStringLiteral("Back office 2"));
    savePicture(QStringLiteral("devices-panel-light"));

    // A kiosk made elsewhere shows at the next reload, not before.
    makeDevice(QStringLiteral("Table kiosk"), QStringLiteral("self_service"));
    // 14 seconds is one short of the period, so nothing is due. The one second added further down
    // makes 15 and brings the second load.
    clock.advance(seconds(14));
    timers.fireDue();
    QTest::qWait(50);
    EXPECT_EQ(listLoads(), 1);
    clock.advance(seconds(1));
    timers.fireDue();
    // Waits for the row and not for the request, as the request is counted before its answer has
    // been turned into rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*state, 1).size() == 1; }, 10'000));
    EXPECT_EQ(listLoads(), 2);
    tick(*state, 2);
    EXPECT_EQ(listLoads(), 3);

    // The panel's end ends its reloads (the session keeps timers of its own).
    const qsizetype running = timers.activeCount();
    // Dropping the window takes the view with it, so neither state nor view may be used from here
    // on.
    harness.reset();
    // 60 seconds would be four more periods: a timer still running would raise the count above 3.
    clock.advance(seconds(60));
    timers.fireDue();
    QTest::qWait(50);
    EXPECT_EQ(listLoads(), 3);
    EXPECT_EQ(timers.activeCount(), running - 1);
}

TEST_F(DevicesPanelTest, NotFoundHidesThePanelForGoodAndStopsTheTimer) {
    openBakery();
    // Has to come before the panel is shown, so that its very first load is the one answered as
    // not found.
    cloud->control("POST", QStringLiteral("/_standin/device-accounts"),
                   Json{{"business", "biz_bakery"}, {"offered", false}});
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitOn(*state, [&] { return state->hidden(); }));
    EXPECT_FALSE(state->refreshing());
    EXPECT_FALSE(shownNow(QStringLiteral("devices-accounts")));
    // Offered again: the panel stays hidden and asks no more.
    cloud->control("POST", QStringLiteral("/_standin/device-accounts"),
                   Json{{"business", "biz_bakery"}, {"offered", true}});
    clock.advance(seconds(60));
    timers.fireDue();
    // Asking directly must be without effect too, not only the timer; the count of 1 below is
    // still the first load.
    state->refresh();
    QTest::qWait(50);
    EXPECT_EQ(listLoads(), 1);
    EXPECT_TRUE(state->hidden());
}

TEST_F(DevicesPanelTest, OtherFailuresShowTheirMessageAndTheNextLoadClearsIt) {
    openBakery();
    // The one row that has to survive every failed load below.
    makeDevice(QStringLiteral("Front till"), QStringLiteral("shared"));
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->loaded());

    struct Case {
        const char* name;
        int status;
        QByteArray body;
    };
    // Two refusals with a message of their own, then three answers with status 200 that are no
    // device list: an object in place of the array, numbers in place of objects, and text that is
    // not JSON. Status 200 alone must not count as success.
    const Case cases[] = {
        {"refused", 503, R"({"error":{"code":"busy","message":"Devices are resting."}})"},
        {"forbidden", 403, R"({"error":{"code":"forbidden","message":"You don't have access to this."}})"},
        {"not a list", 200, R"({"devices":{"id":1}})"},
        {"not objects", 200, R"({"devices":[1,2]})"},
        {"not json", 200, "<html>"},
    };
    int loads = listLoads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = devicesPath;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = c.status;
        fault.body = c.body;
        cloud->fault(fault);
        tick(*state, loads);
        loads = listLoads();
        // The stand-in has the request before the panel has its answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state->errorText().isEmpty(); }, 10'000));
        // Only not found hides the panel; a 403 is shown as an error like the rest.
        EXPECT_FALSE(state->hidden());
        // The timer has to go on after a failure, or the next tick would wait for a load that does
        // not come.
        EXPECT_TRUE(state->refreshing());
        // The list stays as last loaded.
        EXPECT_EQ(rowsOf(*state, 0).size(), 1);
        // The exact text is compared for the 503 only; for the other cases it is enough that some
        // message is there.
        if (c.status == 503) {
            EXPECT_EQ(state->errorText(), QStringLiteral("Devices are resting."));
        }
        EXPECT_TRUE(waitShown(QStringLiteral("devices-error")));
        cloud->clearFaults();
        tick(*state, loads);
        loads = listLoads();
        EXPECT_TRUE(QTest::qWaitFor([&] { return state->errorText().isEmpty(); }, 10'000));
    }
    // Markup and direction marks from the cloud are shown as written.
    const QString odd = QStringLiteral("<b>Till</b> \u202Eevil");
    // Posted past the panel, so the panel learns the new name only from its next reload. The name
    // holds HTML tags and U+202E, which turns the text after it right to left where it is obeyed.
    runTask(postDeviceAccounts(
        session->api(), QStringLiteral("biz_bakery"),
        Json{{"action", "rename"}, {"id", state->devices()->at(0)["id"]}, {"name", odd.toStdString()}}));
    tick(*state, loads);
    // The row redraws once the view has had its turn.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Looked up anew at each poll, since a reload may replace the row's item.
        QQuickItem* row = item(QStringLiteral("device-shared-0"));
        return row && row->property("title").toString() == odd;
    }));
}

TEST_F(DevicesPanelTest, DevicesAreKeptAsTheyCameAndAnUnknownKindIsListedUnderNeither) {
    openBakery();
    // The ids are a number, a string and an object. The second device has a kind the panel has no
    // section for, and the third has no name.
    const Json listed =
        Json{{"devices", Json::array({Json{{"id", 41}, {"name", "Till"}, {"device_type", "shared"}},
                                      Json{{"id", "x"}, {"name", "Phone"}, {"device_type", "phone"}},
                                      Json{{"id", Json{{"n", 1}}}, {"device_type", "self_service"}}})}};
    cloud->fault(answerWith(devicesPath, 200, listed));
    DeviceAccountsPanelState* state = showPanel();
    ASSERT_TRUE(state && state->loaded());
    // All three are kept although only two get a row, one in each section.
    ASSERT_EQ(state->devices()->size(), 3u);
    EXPECT_EQ(rowsOf(*state, 0).size(), 1);
    EXPECT_EQ(rowsOf(*state, 1).size(), 1);
    // A name the answer lacks is empty; ids of any kind go back as they came.
    EXPECT_EQ(rowsOf(*state, 1)[0].toMap().value("name"), QString());
    cloud->clearFaults();
    cloud->fault(answerWith(devicesPath, 200, Json{{"ok", true}}, "POST"));
    // The view knows a row by a text key; the panel has to find the device's own id from it, here
    // the object {"n":1}, and send that and not the key.
    state->showSetupCode(rowsOf(*state, 1)[0].toMap().value("key").toString(), view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !postedBodies().empty(); }, 10'000));
    EXPECT_EQ(postedBodies()[0], R"({"action":"setup_code","id":{"n":1}})");
}

TEST_F(DevicesPanelTest, ListedInDarkAndInPersianRightToLeft) {
    openBakery();
    const Json till = makeDevice(QStringLiteral("Front till"), QStringLiteral("shared"));
    ASSERT_EQ(openLink(till), 200);
    makeDevice(QStringLiteral("Table kiosk 4"), QStringLiteral("self_service"));
    makeDevice(QStringLiteral("Spare"), QStringLiteral("shared"));
    DeviceAccountsPanelState* dark = showPanel(QStringLiteral("en"), Look{true, false});
    ASSERT_TRUE(dark && dark->loaded());
    savePicture(QStringLiteral("devices-panel-dark"));

    // The second wording needs a new window. This replaces the one that held the first panel, so
    // dark is not used after it.
    freshHarness();
    DeviceAccountsPanelState* persian = showPanel(QStringLiteral("faDigits"), Look{false, true});
    ASSERT_TRUE(persian && persian->loaded());
    // U+200C is an invisible joining mark inside the Persian word; it is written as an escape so
    // that it can be seen and is not lost in editing.
    EXPECT_EQ(section(*persian, 0).value("title"), QStringLiteral("دستگاه\u200cهای مشترک"));
    EXPECT_EQ(rowsOf(*persian, 0)[0].toMap().value("subtitle"), QStringLiteral("آنلاین"));
    // The wording is translated around the device's name, which stays as typed, its digit 4
    // included.
    EXPECT_EQ(rowsOf(*persian, 1)[0].toMap().value("manageTip"), QStringLiteral("مدیریت Table kiosk 4"));
    savePicture(QStringLiteral("devices-panel-fa"));
}

} // namespace
} // namespace brenvik::devices_testing
