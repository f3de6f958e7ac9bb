#include "platform/notifications/desktop_notifications.h"
#include "platform/notifications/tests/notification_bus.h"
#include "platform/testing/run_task.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace platform {
namespace {

using platform::testing::NotificationTestBus;
using platform::testing::NotificationTestProgram;
using platform::testing::runTask;

// Debian's dunst, a real notification server, on a private bus and its own virtual display.
TEST(DunstNotificationsTest, ShowsWithButtonsAndReportsTheClickOnTheNotification) {
    const QString dunst = QStandardPaths::findExecutable(QStringLiteral("dunst"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (dunst.isEmpty() || xvfb.isEmpty())
        GTEST_SKIP() << "dunst or Xvfb is not installed (scripts/deps.sh installs both)";

    NotificationTestBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    // Declared before the server because locals are destroyed in reverse order: dunst goes first,
    // then its display, then the bus.
    NotificationTestProgram display;
    // Xvfb picks a free display and writes its number on the descriptor given.
    display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24")});
    // Descriptor 1 is standard output, so the first line printed is the display number. An empty
    // line means that no display came up, and the program's error output then explains the
    // failure.
    const QString number = display.firstLine();
    ASSERT_FALSE(number.isEmpty()) << display.errors().toStdString();

    // An empty configuration folder keeps the settings of whoever runs the test out of dunst.
    QTemporaryDir config;
    NotificationTestProgram server;
    // A display number of 99 becomes ":99". The bus address sends dunst to the private bus instead
    // of the desktop's own.
    server.start(dunst, {},
                 {{QStringLiteral("DISPLAY"), u':' + number},
                  {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address()},
                  {QStringLiteral("XDG_CONFIG_HOME"), config.path()}});
    // dunst takes the service name some time after its process starts. Calling initialize() before
    // that would find no server and return false.
    QDBusConnection watcher = bus.connect();
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return watcher.interface()->isServiceRegistered(service).value(); }, 10'000))
        << server.errors().toStdString();

    DesktopNotifications::Options options;
    options.bus = bus.connect();
    DesktopNotifications notifications(options);
    std::optional<NotificationResponse> response;
    QObject::connect(&notifications, &LocalNotifications::responded,
                     [&](const NotificationResponse& answered) { response = answered; });
    ASSERT_TRUE(runTask(notifications.initialize()));
    EXPECT_TRUE(notifications.supportsActions());

    LocalNotification notification;
    notification.id = 4;
    notification.title = QStringLiteral("Market request");
    // Holds the characters that matter to a server that reads markup. The test does not look at
    // the drawn text, only at whether dunst accepts it.
    notification.body = QStringLiteral("Two teas <for> table 5 & a cake");
    notification.actions = {{QStringLiteral("ACCEPT"), QStringLiteral("Accept")},
                            {QStringLiteral("DECLINE"), QStringLiteral("Decline")}};
    notification.payload = QStringLiteral("request-4");
    runTask(notifications.show(notification));
    // Shown twice under one id, so the second takes the place of the first and a single
    // notification is left to click.
    runTask(notifications.show(notification));

    // What a click on the notification itself does in dunst (dunstctl action).
    QDBusMessage click = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.dunstproject.cmd0"),
        QStringLiteral("NotificationAction"));
    // Position 0 in dunst's list, which holds just the one notification.
    click << 0u;
    // This waits only for dunst's answer to the request. The click itself comes back as a separate
    // signal to the client's connection, hence the wait that follows.
    const QDBusMessage clicked = watcher.call(click);
    ASSERT_EQ(clicked.type(), QDBusMessage::ReplyMessage) << clicked.errorMessage().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return response.has_value(); }, 5000));
    // This key was never among the notification's own actions; the client adds it when it builds
    // the list.
    EXPECT_EQ(response->actionId, "default");
    EXPECT_EQ(response->payload, "request-4");
}

} // namespace
} // namespace platform
