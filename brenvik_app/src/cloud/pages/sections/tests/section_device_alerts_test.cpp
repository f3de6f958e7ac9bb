// The manager's section home starts with this device's order alerts switch.

#include "brenvik_app/src/cloud/pages/sections/tests/section_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::section_testing {
namespace {

class SectionDeviceAlerts : public SectionHomeTest {
protected:
    // This device registered for push as the push service registers it.
    void registerThisDevice() {
        const std::optional<QString> id =
            runTask(session->api().registerDevice(QStringLiteral("business"), QStringLiteral("1.0.0+1"),
                                                  QStringLiteral("loopback-section-device")));
        ASSERT_TRUE(id.has_value());
        runTask(prefs.server().setString(QStringLiteral("brenvik.push.device"), *id));
    }
};

TEST_F(SectionDeviceAlerts, OnlyTheManagersHomeShowsTheSwitchAboveEverythingElse) {
    readyAs(QStringLiteral("acct_owner"), nullptr);
    registerThisDevice();
    QQuickItem* view = show(QStringLiteral("SectionHome"), QStringLiteral("en"), {}, {1000, 900});
    ASSERT_TRUE(view);
    // The list makes its header when it lays out, ahead of a frame.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            harness->grab();
            return shownNow(QStringLiteral("device-alerts-switch"));
        },
        10'000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return item(QStringLiteral("device-alerts-switch"))->property("checked").toBool(); }, 10'000));
    QQuickItem* alerts = item(QStringLiteral("section-device-alerts"));
    QQuickItem* business = item(QStringLiteral("section-business"));
    ASSERT_TRUE(alerts && business);
    EXPECT_LT(alerts->mapToScene(QPointF(0, 0)).y(), business->mapToScene(QPointF(0, 0)).y());

    view->setProperty("section", QStringLiteral("kitchen"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            harness->grab();
            return !shownNow(QStringLiteral("device-alerts-switch"));
        },
        10'000));
}

} // namespace
} // namespace brenvik::section_testing
