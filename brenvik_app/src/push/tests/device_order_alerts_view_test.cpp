// The order alerts switch of this device, against the cloud stand-in's devices routes.

#include "brenvik_app/src/push/device_order_alerts_switch.h"
#include "brenvik_app/src/push/tests/device_settings_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::device_settings_testing {
namespace {

const QString kAlertsOn = QStringLiteral("New orders and bookings ring here, even when the app is closed.");
const QString kAlertsQuiet =
    QStringLiteral("This device is quiet for orders; your other devices still ring. Calls still ring.");

// Helpers that reach the switch in two ways: the returned state object tells what the model knows,
// while the item helpers read what the person would see. Tests compare both, so a binding that
// does not follow the model is caught.
class DeviceOrderAlertsTest : public DeviceSettingsTest {
protected:
    // Showing the view also starts its first load, so stored ids and faults must be in place
    // before this call.
    DeviceOrderAlertsSwitchState* showSwitch(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("DeviceOrderAlertsSwitch"), wording, look, {560, 220});
        return modelOf<DeviceOrderAlertsSwitchState>(view);
    }
    // Settled means only that no load or save is running, whether it worked or failed. Tests that
    // care about the outcome check known() or the texts afterwards. Answers false if the switch is
    // still busy after 10 seconds.
    bool waitSettled(DeviceOrderAlertsSwitchState* state) {
        return QTest::qWaitFor([&] { return !state->busy(); }, 10'000);
    }
    bool switchChecked() {
        return item(QStringLiteral("device-alerts-switch"))->property("checked").toBool();
    }
    bool switchEnabled() { return item(QStringLiteral("device-alerts-switch"))->isEnabled(); }
    // Clicks through the window instead of calling the state, so the item's own handling is
    // covered too. A failed ASSERT here ends this helper only; the calling test goes on.
    void clickSwitch() {
        ASSERT_TRUE(waitShown(QStringLiteral("device-alerts-switch")));
        harlune::ui::testing::clickItem(harness->window(), item(QStringLiteral("device-alerts-switch")));
    }
};

TEST_F(DeviceOrderAlertsTest, ADeviceThatNeverRegisteredShowsNoSwitchAndAsksNothing) {
    ownerWithDevice(false);
    DeviceOrderAlertsSwitchState* state = showSwitch();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->hasDevice());
    EXPECT_FALSE(shownNow(QStringLiteral("device-order-alerts")));
    // Gives a request that starts late a chance to be sent before the log is checked for none.
    runFrames();
    EXPECT_TRUE(sent("GET", QStringLiteral("/api/me/devices")).empty());
}

TEST_F(DeviceOrderAlertsTest, ADeviceMissingFromTheListReceivesOrderAlerts) {
    ownerWithDevice(false);
    // Stores an id although nothing was registered, so the switch has a device to ask about but
    // the list has no entry for it. A missing entry must read as alerts on.
    runTask(prefs.server().setString(QStringLiteral("brenvik.push.device"), QStringLiteral("dev_elsewhere")));
    DeviceOrderAlertsSwitchState* state = showSwitch();
    ASSERT_TRUE(state && waitSettled(state));
    EXPECT_TRUE(state->known());
    EXPECT_TRUE(switchChecked());
    EXPECT_TRUE(switchEnabled());
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-subtitle")), kAlertsOn);
    // ownerWithDevice() clears the request log at its end, so the one GET counted here is the
    // view's own load.
    EXPECT_EQ(sent("GET", QStringLiteral("/api/me/devices")).size(), 1u);
}

TEST_F(DeviceOrderAlertsTest, TurningItOffSavesAndThenShowsTheQuietText) {
    const QString id = ownerWithDevice();
    DeviceOrderAlertsSwitchState* state = showSwitch();
    ASSERT_TRUE(state && waitSettled(state));
    ASSERT_TRUE(switchChecked());
    savePicture(QStringLiteral("device-alerts-on-light"));

    clickSwitch();
    // Checked before any waiting for the save to end, because the saving text and the disabled
    // switch exist only while the PUT runs.
    EXPECT_TRUE(state->saving());
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-progress")), QStringLiteral("Saving…"));
    EXPECT_FALSE(switchEnabled());
    ASSERT_TRUE(waitSettled(state));
    EXPECT_FALSE(switchChecked());
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-subtitle")), kAlertsQuiet);
    EXPECT_FALSE(storedUpdates(id));
    const std::vector<Json> puts =
        sent("PUT", QStringLiteral("/api/me/devices/") + id + QStringLiteral("/notifications"));
    ASSERT_EQ(puts.size(), 1u);
    // Compares the whole body, so a save that also sent other device fields would fail.
    EXPECT_EQ(puts[0]["body"], (Json{{"orderUpdates", false}}));
    savePicture(QStringLiteral("device-alerts-quiet-light"));
}

TEST_F(DeviceOrderAlertsTest, AFailedFirstLoadShowsTheErrorWithTryAgainAndAFrozenSwitch) {
    ownerWithDevice();
    // The fault has to be set before the switch is shown, as the first load begins with the view.
    failRequests("GET", QStringLiteral("/api/me/devices"));
    DeviceOrderAlertsSwitchState* state = showSwitch();
    ASSERT_TRUE(state && waitSettled(state));
    EXPECT_FALSE(state->known());
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-subtitle")),
              QStringLiteral("Could not load notification settings. Try again."));
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-error")),
              QStringLiteral("The service is busy. Try again soon."));
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-retry")), QStringLiteral("Try again"));
    // An unknown value is drawn as off, and the disabled switch keeps the person from changing a
    // value that was never read.
    EXPECT_FALSE(switchChecked());
    EXPECT_FALSE(switchEnabled());
    savePicture(QStringLiteral("device-alerts-failed-light"));

    // The fault lasts until cleared; without this the retry would fail the same way.
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("device-alerts-retry")));
    // Waits for known() because settling alone would also be true of a retry that failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->known(); }, 10'000));
    EXPECT_TRUE(waitGone(QStringLiteral("device-alerts-error")));
    EXPECT_TRUE(switchChecked());
    EXPECT_TRUE(switchEnabled());
}

TEST_F(DeviceOrderAlertsTest, AFailedSaveKeepsTheLastValue) {
    const QString id = ownerWithDevice();
    DeviceOrderAlertsSwitchState* state = showSwitch();
    ASSERT_TRUE(state && waitSettled(state));
    // Names the route with its `{id}` placeholder, not the real id. Only PUT is hit, so loading is
    // unaffected.
    failRequests("PUT", QStringLiteral("/api/me/devices/{id}/notifications"));
    clickSwitch();
    ASSERT_TRUE(waitSettled(state));
    EXPECT_TRUE(switchChecked());
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-subtitle")), kAlertsOn);
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-error")),
              QStringLiteral("The service is busy. Try again soon."));
    cloud->clearFaults();
    // The refused save must have left the stored value alone, not just moved the switch back.
    EXPECT_TRUE(storedUpdates(id));
}

TEST_F(DeviceOrderAlertsTest, ASecondRequestWhileOneRunsIsRefused) {
    ownerWithDevice();
    DeviceOrderAlertsSwitchState* state = showSwitch();
    ASSERT_TRUE(state);
    // Guards the test's premise: nothing was awaited since the view appeared, so the first load
    // must still be running when the two calls below arrive.
    EXPECT_TRUE(state->loading());
    // Both this set and the load after it must be turned away, not queued: the value stays on, one
    // GET is counted and no PUT appears.
    runTask(state->_set(false));
    state->load();
    ASSERT_TRUE(waitSettled(state));
    EXPECT_TRUE(state->on());
    EXPECT_EQ(sent("GET", QStringLiteral("/api/me/devices")).size(), 1u);
    // Searches the dumped log for the quoted method name, so a PUT to whatever path would be
    // found.
    EXPECT_TRUE(cloud->requests().dump().find("\"PUT\"") == std::string::npos);
}

// One look of the switch. The name serves both as the picture's name and, with its dashes
// replaced, as the test's name; the title is UTF-16 so that Persian text can stand in the table.
struct AlertsPicture {
    const char* name = "";
    const char* wording = "en";
    Look look{};
    const char16_t* title = u"";
};

class DeviceOrderAlertsPictures : public DeviceOrderAlertsTest,
                                  public ::testing::WithParamInterface<AlertsPicture> {};

TEST_P(DeviceOrderAlertsPictures, ShowTheSwitchInTheWording) {
    ownerWithDevice();
    DeviceOrderAlertsSwitchState* state =
        showSwitch(QString::fromLatin1(GetParam().wording), GetParam().look);
    // The picture is taken only after the load ended, so it does not catch a passing loading
    // state.
    ASSERT_TRUE(state && waitSettled(state));
    EXPECT_EQ(textOf(QStringLiteral("device-alerts-title")), QString::fromUtf16(GetParam().title));
    savePicture(QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, DeviceOrderAlertsPictures,
    ::testing::Values(
        AlertsPicture{"device-alerts-light", "en", {}, u"Order alerts on this device"},
        AlertsPicture{"device-alerts-dark", "en", {.dark = true}, u"Order alerts on this device"},
        AlertsPicture{"device-alerts-persian", "fa", {.rtl = true}, u"هشدار سفارش در این دستگاه"}),
    [](const auto& named) {
        // GoogleTest allows only letters, digits and underscores in these names, so
        // "device-alerts-dark" becomes "device_alerts_dark".
        QString name = QString::fromLatin1(named.param.name);
        return name.replace(u'-', u'_').toStdString();
    });

} // namespace
} // namespace brenvik::device_settings_testing
