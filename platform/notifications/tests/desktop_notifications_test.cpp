/*
 * Tests DesktopNotifications against a recording server on a private bus, apart from the desktop's
 * real one. serve() puts the server on the bus with chosen capabilities, and make() builds a
 * client on a connection of its own whose responses are collected in the fixture. The tests then
 * compare what the server recorded with what the client sent, returned or threw. Clicks and closes
 * travel as bus signals, so a test must either wait for their effect or make a later call whose
 * answer comes after them.
 */
#include "platform/notifications/desktop_notifications.h"

#include "platform/async/timeout_error.h"
#include "platform/notifications/tests/notification_bus.h"
#include "platform/testing/run_task.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace platform {
namespace {

using platform::testing::NotificationTestBus;
using platform::testing::RecordingNotificationServer;
using platform::testing::runTask;

// The text is short and free of markup characters, so it reaches the server unchanged whatever the
// capabilities are. Tests that need other text overwrite the fields.
LocalNotification desktopCallNotification(quint32 id, QString payload = {}) {
    LocalNotification notification;
    notification.id = id;
    notification.title = QStringLiteral("Incoming call");
    notification.body = QStringLiteral("Sara is calling");
    notification.actions = {{QStringLiteral("ACCEPT"), QStringLiteral("Accept")},
                            {QStringLiteral("DECLINE"), QStringLiteral("Decline")}};
    notification.payload = std::move(payload);
    return notification;
}

class DesktopNotificationsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a bus.
    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()) << "no private bus"; }

    // The server answering on the bus, listing `capabilities`.
    void serve(QStringList capabilities) {
        // Set before the server goes on the bus, so the list is in place for the client's first
        // query.
        server.capabilities = std::move(capabilities);
        ASSERT_TRUE(server.serveOn(bus.connect()));
    }
    // The client comes back not yet initialized, so each test can choose what the server does at
    // that moment. The limit is adjustable for the test that has to run into it.
    std::unique_ptr<DesktopNotifications> make(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        DesktopNotifications::Options options;
        options.bus = bus.connect();
        options.callLimit = limit;
        auto made = std::make_unique<DesktopNotifications>(options);
        // Capturing the fixture is sound because the client is local to the test body and is
        // destroyed before `responses`.
        QObject::connect(made.get(), &LocalNotifications::responded, made.get(),
                         [this](const NotificationResponse& response) { responses.push_back(response); });
        return made;
    }
    // The id the server answered for the n-th Notify call.
    uint serverIdOf(qsizetype call) const { return server.notifies.at(call).answeredId; }

    // Declared before the server so that it is destroyed after it: members go in reverse order.
    NotificationTestBus bus;
    RecordingNotificationServer server;
    std::vector<NotificationResponse> responses;
};

// One set of server capabilities, whether they should count as button support, and the exact
// action list that Notify should then carry.
struct DesktopActionsCase {
    const char* name = "";
    QStringList capabilities{};
    bool supportsActions = false;
    QStringList sent{};
};

class DesktopNotificationsActionsTest : public DesktopNotificationsTest,
                                        public ::testing::WithParamInterface<DesktopActionsCase> {};

// A server without buttons still gets the notification; only its action list is empty. The other
// fields must be the same in each case.
TEST_P(DesktopNotificationsActionsTest, SendsButtonsOnlyWhenTheServerShowsThem) {
    serve(GetParam().capabilities);
    const auto notifications = make();
    ASSERT_TRUE(runTask(notifications->initialize()));
    EXPECT_TRUE(notifications->available());
    EXPECT_EQ(notifications->supportsActions(), GetParam().supportsActions);
    runTask(notifications->show(desktopCallNotification(7)));
    ASSERT_EQ(server.notifies.size(), 1);
    const platform::testing::RecordedNotify& sent = server.notifies.at(0);
    EXPECT_EQ(sent.appName, "Brenvik");
    // Id 7 has not been shown before, so there is nothing to replace.
    EXPECT_EQ(sent.replacesId, 0u);
    EXPECT_EQ(sent.summary, "Incoming call");
    EXPECT_EQ(sent.body, "Sara is calling");
    EXPECT_EQ(sent.actions, GetParam().sent);
}

// The second case lists other capabilities to show that only "actions" brings buttons. Where it is
// present, "default" with an empty label comes ahead of the notification's own pairs. The case
// names become part of the test names, where gtest accepts no spaces or punctuation such as
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, DesktopNotificationsActionsTest,
    ::testing::Values(
        DesktopActionsCase{"WithActions",
                           {QStringLiteral("body"), QStringLiteral("actions")},
                           true,
                           {QStringLiteral("default"), QString(), QStringLiteral("ACCEPT"),
                            QStringLiteral("Accept"), QStringLiteral("DECLINE"), QStringLiteral("Decline")}},
        DesktopActionsCase{
            "WithoutActions", {QStringLiteral("body"), QStringLiteral("body-markup")}, false, {}},
        DesktopActionsCase{"NoCapabilities", {}, false, {}}),
    [](const auto& named) { return std::string(named.param.name); });

// Follows the id sent for replacement over five calls. The first shows of 7 and 8 send 0, and the
// second show of 7 sends the id answered for the first call. After the close, 8 still sends its
// own server id while 7 is back to 0.
TEST_F(DesktopNotificationsTest, TheSameIdShowsInPlaceOfTheEarlierUntilClosed) {
    serve({QStringLiteral("actions")});
    const auto notifications = make();
    ASSERT_TRUE(runTask(notifications->initialize()));
    runTask(notifications->show(desktopCallNotification(7)));
    runTask(notifications->show(desktopCallNotification(8)));
    runTask(notifications->show(desktopCallNotification(7)));
    ASSERT_EQ(server.notifies.size(), 3);
    EXPECT_EQ(server.notifies.at(0).replacesId, 0u);
    EXPECT_EQ(server.notifies.at(1).replacesId, 0u);
    EXPECT_EQ(server.notifies.at(2).replacesId, serverIdOf(0));

    // Once the server says it is gone, the id shows afresh; the other one still replaces its own.
    server.close(serverIdOf(0));
    // The close reaches the client before the answer to a later call on the same bus.
    runTask(notifications->show(desktopCallNotification(8)));
    // The close has been handled by now, so the client no longer knows a server id for 7.
    runTask(notifications->show(desktopCallNotification(7)));
    ASSERT_EQ(server.notifies.size(), 5);
    EXPECT_EQ(server.notifies.at(3).replacesId, serverIdOf(1));
    EXPECT_EQ(server.notifies.at(4).replacesId, 0u);
}

TEST_F(DesktopNotificationsTest, AClickRespondsWithTheButtonAndThePayload) {
    serve({QStringLiteral("actions")});
    const auto notifications = make();
    ASSERT_TRUE(runTask(notifications->initialize()));
    // The payloads differ, so a response tells which notification it belongs to. Their quotes and
    // braces must come back untouched.
    runTask(notifications->show(desktopCallNotification(7, QStringLiteral("{\"room\":\"r7\"}"))));
    runTask(notifications->show(desktopCallNotification(8, QStringLiteral("{\"room\":\"r8\"}"))));

    // A notification of some other program, then one of ours.
    server.invokeAction(serverIdOf(1) + 100, QStringLiteral("ACCEPT"));
    // The later notification is clicked first, so a client that matched by order instead of by
    // server id would return the wrong payload.
    server.invokeAction(serverIdOf(1), QStringLiteral("DECLINE"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !responses.empty(); }, 5000));
    server.invokeAction(serverIdOf(0), QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return responses.size() >= 2; }, 5000));

    // Exactly two: the click with the unknown id was sent before both of these and would have been
    // collected by now. The check also guards the indexing below.
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].actionId, "DECLINE");
    EXPECT_EQ(responses[0].payload, "{\"room\":\"r8\"}");
    EXPECT_EQ(responses[1].actionId, "default");
    EXPECT_EQ(responses[1].payload, "{\"room\":\"r7\"}");
}

// The forged signal copies path, interface, name and a valid server id, so the sender is the only
// thing that sets it apart from a real click.
TEST_F(DesktopNotificationsTest, IgnoresClicksReportedByAnyoneButTheServer) {
    serve({QStringLiteral("actions")});
    const auto notifications = make();
    ASSERT_TRUE(runTask(notifications->initialize()));
    runTask(notifications->show(desktopCallNotification(7, QStringLiteral("seven"))));
    const uint serverId = serverIdOf(0);

    // A connection of its own, which does not own the notification service's name.
    QDBusConnection stranger = bus.connect();
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    forged << serverId << QStringLiteral("ACCEPT");
    ASSERT_TRUE(stranger.send(forged));
    // A round trip through the bus after the forged click: it has been routed before the server's own.
    ASSERT_TRUE(stranger.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")));
    // The real click uses another button, so the response shows which of the two signals was let
    // through.
    server.invokeAction(serverId, QStringLiteral("DECLINE"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !responses.empty(); }, 5000));
    // Had the forged click been accepted, there would be two responses, with "ACCEPT" first.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].actionId, "DECLINE");

    // A click after the close is not ours any more.
    server.close(serverId);
    // Sent after the close on the same connection, so the client has dropped the id by the time
    // this arrives.
    server.invokeAction(serverId, QStringLiteral("ACCEPT"));
    // The answers to these calls come after the close and the click, so both signals have been
    // handled before the count is read. Without them the check could pass simply because the click
    // was still on its way.
    runTask(notifications->show(desktopCallNotification(9)));
    runTask(notifications->show(desktopCallNotification(9)));
    EXPECT_EQ(responses.size(), 1u);
}

// A body, whether the server claims to read markup, and the body expected to reach it.
struct DesktopTextCase {
    const char* name = "";
    bool markup = false;
    QString body{};
    QString sentBody{};
};

class DesktopNotificationsTextTest : public DesktopNotificationsTest,
                                     public ::testing::WithParamInterface<DesktopTextCase> {};

// The title holds markup characters in each case and must arrive unescaped, even where the body is
// escaped. That shows that the capability affects the body alone.
TEST_P(DesktopNotificationsTextTest, SendsPlainTextCutToAPopUp) {
    serve(GetParam().markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                            : QStringList{QStringLiteral("body")});
    const auto notifications = make();
    ASSERT_TRUE(runTask(notifications->initialize()));
    LocalNotification notification = desktopCallNotification(3);
    notification.title = QStringLiteral("<i>Ali & Co</i>");
    notification.body = GetParam().body;
    runTask(notifications->show(notification));
    ASSERT_EQ(server.notifies.size(), 1);
    // The summary is never read as markup.
    EXPECT_EQ(server.notifies.at(0).summary, "<i>Ali & Co</i>");
    EXPECT_EQ(server.notifies.at(0).body, GetParam().sentBody);
}

// Right-to-left letters and Persian digits mixed with Latin text. Nothing in it needs escaping and
// it is far below the limit, so it must arrive unchanged.
const QString kDesktopPersian = QStringLiteral("\u0633\u0641\u0627\u0631\u0634 \u06F1\u06F2 order 12");

// The cut is counted in UTF-16 units, of which the emoji takes two. After 999 letters its first
// half sits at index 999, the last place allowed, so the whole pair is dropped and 999 units
// remain. After 998 letters its halves sit at 998 and 999, so the pair is kept and exactly 1000
// units are sent. Both inputs end in "tail" so that they exceed the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, DesktopNotificationsTextTest,
    ::testing::Values(DesktopTextCase{"MarkupEscaped", true, QStringLiteral("<b>Tea & cake</b>"),
                                      QStringLiteral("&lt;b&gt;Tea &amp; cake&lt;/b&gt;")},
                      DesktopTextCase{"PlainKept", false, QStringLiteral("<b>Tea & cake</b>"),
                                      QStringLiteral("<b>Tea & cake</b>")},
                      DesktopTextCase{"BidiKept", true, kDesktopPersian, kDesktopPersian},
                      DesktopTextCase{"LongCut", false, QString(1500, u'x'), QString(1000, u'x')},
                      // A character outside the basic plane is not split at the cut.
                      DesktopTextCase{"PairNotSplit", false,
                                      QString(999, u'x') + QStringLiteral("\U0001F600tail"),
                                      QString(999, u'x')},
                      DesktopTextCase{"PairAtEndKept", false,
                                      QString(998, u'x') + QStringLiteral("\U0001F600tail"),
                                      QString(998, u'x') + QStringLiteral("\U0001F600")}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(DesktopNotificationsTest, WithoutABusItIsUnavailableAndShowsNothing) {
    DesktopNotifications::Options options;
    // A name under which no connection was ever opened gives a QDBusConnection that is not
    // connected, so initialize() returns before making a call.
    options.bus = QDBusConnection(QStringLiteral("notification-test-never-connected"));
    const auto notifications = makeDesktopNotifications(options);
    EXPECT_FALSE(runTask(notifications->initialize()));
    EXPECT_FALSE(notifications->available());
    EXPECT_FALSE(notifications->supportsActions());
    // Showing while unavailable is quiet: callers need not ask available() first.
    EXPECT_NO_THROW(runTask(notifications->show(desktopCallNotification(1))));
}

// serve() is not called, so the bus works but nobody owns the service name.
TEST_F(DesktopNotificationsTest, WithoutAServerOnTheBusItIsUnavailable) {
    const auto notifications = make();
    // The limit here is the default 5000 ms, so an answer in under 4000 ms cannot come from
    // running out of time.
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(runTask(notifications->initialize()));
    // Told by the bus at once, not after the call limit.
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_FALSE(notifications->available());
    EXPECT_NO_THROW(runTask(notifications->show(desktopCallNotification(1))));
    EXPECT_TRUE(server.notifies.isEmpty());
}

TEST_F(DesktopNotificationsTest, ASilentServerFailsAfterTheLimit) {
    serve({QStringLiteral("actions")});
    // Short enough to keep the test quick; the five seconds given to runTask below leave the
    // client's own limit room to act first.
    const auto notifications = make(std::chrono::milliseconds(300));
    ASSERT_TRUE(runTask(notifications->initialize()));
    // Silenced only after initialize(), which needs an answer about the capabilities to succeed.
    server.silent = true;
    QElapsedTimer took;
    took.start();
    try {
        runTask(notifications->show(desktopCallNotification(1)), std::chrono::seconds(5));
        ADD_FAILURE() << "a notification shown by a server that never answered";
    } catch (const TimeoutError& error) {
        // The limit is given in seconds: 300 ms reads as 0.3.
        EXPECT_EQ(error.message(), "The notification server did not answer within 0.3 seconds.");
    }
    // The lower bound shows that the client really waited, with 50 ms of slack for timers that
    // fire a little early.
    EXPECT_GE(took.elapsed(), 250);
    // The call did reach the server, so what ran out was the wait for its answer.
    EXPECT_EQ(server.notifies.size(), 1);

    // Finding a silent server gives up after the limit too.
    EXPECT_FALSE(runTask(notifications->initialize(), std::chrono::seconds(5)));
    // The first initialize() had succeeded; the failed repeat must take that back.
    EXPECT_FALSE(notifications->available());
}

TEST_F(DesktopNotificationsTest, AServerThatRefusesFailsTheShow) {
    serve({QStringLiteral("actions")});
    const auto notifications = make();
    ASSERT_TRUE(runTask(notifications->initialize()));
    // Set after initialize(), so that only the Notify call is refused.
    server.refuse = true;
    try {
        runTask(notifications->show(desktopCallNotification(1)));
        ADD_FAILURE() << "a refused notification reported as shown";
    } catch (const UserError& error) {
        // A refusal has its own sentence, different from that of a server that does not answer.
        EXPECT_EQ(error.message(), "The desktop could not show the notification.");
    }
}

} // namespace
} // namespace platform
