/*
 * Drives the ring overlay and the passed-call view on a running engine and checks them through the
 * object names of their QML items. The picture tests put the engine in one state and save it in
 * each look. The device test takes whole rings over loopback, from the host server to a web socket
 * and back, and the last test counts clicks on a page under the overlay. Results that arrive
 * through the event loop are awaited with qWaitFor, so each state is seen before the next step
 * relies on it.
 */
#include "harlune/ui/desktop/companion/tests/ring_fixture.h"
#include "harlune_core/services/companion/host_server.h"
#include "harlune_engine/engine/ringing.h"
#include "harlune_engine/host/local_api_host.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"

#include <QWebSocket>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;

using harlune::ui::testing::kThreeLooks;

class RingViewsTest : public testing::RingFixture {
protected:
    // Shows the overlay in each look and saves what it shows once `ready` holds.
    void shots(const QString& name, const std::function<bool()>& ready) {
        // A failed ASSERT returns from shots() alone, so the calling test still goes on to its
        // next picture.
        for (const auto& [suffix, look] : kThreeLooks) {
            ASSERT_TRUE(showOverlay(look, {760, 640}));
            ASSERT_TRUE(QTest::qWaitFor(ready, 5000)) << name.toStdString() << ' ' << suffix;
            EXPECT_TRUE(harlune::ui::testing::unnamedIconButtons(view->window()->contentItem()).isEmpty());
            view->savePng(name + u'-' + QString::fromLatin1(suffix));
        }
    }
    bool statusIs(const QString& status) { return text("passed-call-status") == status; }
    // The status pill's words while it shows.
    QString note() {
        // A pill that is not shown gives an empty string, so note() can be polled before the pill
        // appears.
        QQuickItem* pill = harlune::ui::testing::shown(*view, QStringLiteral("ring-note"));
        return pill ? pill->property("label").toString() : QString();
    }
};

TEST_F(RingViewsTest, PicturesOfTheRingCards) {
    startLinked();
    ASSERT_TRUE(ringArrives(testRing()));
    shots(QStringLiteral("ring-overlay-test-ring"), [&] { return text("ring-from") == u"Test call"; });
    ASSERT_TRUE(ringArrives(passedRing()));
    shots(QStringLiteral("ring-overlay-call-for-you"),
          [&] { return text("ring-header") == u"A call for you"; });
}

TEST_F(RingViewsTest, PicturesOfThePassedCall) {
    // Set before the passed call exists, so that the joins made for the first picture stop at
    // their gates and the status stays on "Connecting…".
    scripted->holdConnect = true;
    startState();
    engine().setPassedCall(joinDetails());
    // Each picture's view joins its own room; the held ones are let go as the next view starts.
    shots(QStringLiteral("passed-call-connecting"), [&] { return statusIs(QStringLiteral("Connecting…")); });
    scripted->holdConnect = false;
    shots(QStringLiteral("passed-call-on-the-call"), [&] { return statusIs(QStringLiteral("On the call")); });
    // The view puts the error's own words after its fixed opening, as the status expected below
    // spells out.
    scripted->connectFailure = std::make_exception_ptr(platform::MediaError(
        QStringLiteral("could not reach the media server"), platform::MediaFailure::connect));
    shots(QStringLiteral("passed-call-failed"), [&] {
        return statusIs(QStringLiteral("Couldn’t join the call: could not reach the media server"));
    });
    // Opens every room's gate so that no join is left waiting when the test ends.
    for (const auto& room : scripted->rooms())
        room->connectGate.open();
}

// The owner's test ring on the main computer, rung to a paired phone and to this computer itself linked as a
// companion: the pill counts the connected devices, the card shows here, and the first answer settles it.
TEST_F(RingViewsTest, TheTestRingsPillCountsTheDevicesUntilTheRingIsAnswered) {
    startState();
    // The start runs while the event loop turns. The wait asks for the server as well as the
    // finished task, because the server is used right after.
    auto hosting = harlune::ui::testing::startVoid(engine().startHost());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hosting.done() && engine().hostServer(); }, 20'000));
    auto* local = dynamic_cast<LocalApiHost*>(engine().hostServer());
    ASSERT_TRUE(local && local->listening()) << "the host server did not start";
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(local->port());
    // Adding a device registers it and yields its token, but does not connect it: the first ring
    // below counts 1 device although two are registered.
    const auto phone = local->server().devices().add(QStringLiteral("Till phone"), QStringLiteral("android"));
    const auto desk = local->server().devices().add(QStringLiteral("Back office"), QStringLiteral("macos"));

    QWebSocket phoneSocket;
    std::vector<Json> toPhone;
    // Connected before open() so that no early frame is missed. A frame that does not parse is
    // kept as null, which matches no type.
    QObject::connect(&phoneSocket, &QWebSocket::textMessageReceived, &phoneSocket, [&](const QString& frame) {
        toPhone.push_back(platform::parseJson(frame).value_or(Json()));
    });
    // The token travels in the query, where characters such as + or & would change its meaning
    // unless percent-encoded.
    phoneSocket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events?token=").arg(local->port()) +
                          QString::fromLatin1(QUrl::toPercentEncoding(phone.token))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return local->connectedDevices() == 1; }, 10'000))
        << phoneSocket.errorString().toStdString();

    ASSERT_TRUE(showOverlay());
    // Not awaited here: the ring stays pending until a device answers, which leaves time to look
    // at the pill.
    auto first = harlune::ui::testing::startVoid(engine().ringing().testRing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return note() == u"Ringing 1 device…"; }, 5000));
    shots(QStringLiteral("ring-overlay-note"), [&] { return visible("ring-note"); });
    EXPECT_FALSE(visible("ring-card")) << "the main computer rings others, not itself";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toPhone.empty() && toPhone.back()["type"] == "ring"; }, 5000));
    // A copy, because toPhone grows with later frames. The answer has to name this ring's callId.
    const Json ring = toPhone.back();
    phoneSocket.sendTextMessage(
        platform::dumpJsonQ(Json{{"type", "answer"}, {"callId", ring["callId"]}, {"action", "decline"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done(); }, 10'000));
    EXPECT_TRUE(toasted(QStringLiteral("Declined on Till phone")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !visible("ring-note"); }, 5000))
        << "the pill goes with the result";

    // This computer joins as a second device and takes the next ring on its own card.
    engine().joinHost(base, desk.token);
    ASSERT_TRUE(QTest::qWaitFor([&] { return local->connectedDevices() == 2; }, 10'000));
    // The phone declined the last ring but kept its link, so this one goes to two devices and a
    // single answer settles it.
    auto second = harlune::ui::testing::startVoid(engine().ringing().testRing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return note() == u"Ringing 2 devices…"; }, 5000));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("ring-card")));
    EXPECT_EQ(text("ring-header"), "Incoming call · Test");
    EXPECT_EQ(text("ring-number"), "+44 20 7946 0000");
    EXPECT_EQ(text("ring-hint"), "Duz answers in 20s if you don’t");
    ASSERT_TRUE(press("ring-answer-here"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.done(); }, 10'000));
    EXPECT_TRUE(toasted(QStringLiteral("Answered on Back office")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !visible("ring-note") && !visible("ring-card"); }, 5000));
    // The phone that did not answer is told the ring is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toPhone.back()["type"] == "ring_end"; }, 5000));
    EXPECT_EQ(toPhone.back()["answeredBy"], "Back office");
    phoneSocket.close();
}

TEST_F(RingViewsTest, TheOverlayTakesNoInputWhileNothingShows) {
    startLinked();
    view = std::make_unique<harlune::ui::testing::ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.Companion")});
    // The overlay is declared after the button and fills the same item, so it lies on top and is
    // offered clicks first.
    QQuickItem* root =
        show(*view, QStringLiteral("Item { width: parent.width; height: 600; property int presses: 0;"
                                   " Btn { objectName: 'page-button'; label: 'On the page';"
                                   " press: () => parent.presses++ }"
                                   " RingOverlay { anchors.fill: parent; model: appState } }"));
    ASSERT_TRUE(root) << view->errors().toStdString();
    // The button's parent is the item that holds the presses counter.
    QObject* page = view->find(QStringLiteral("page-button"))->parentItem();
    ASSERT_TRUE(press("page-button"));
    EXPECT_EQ(page->property("presses").toInt(), 1) << "the page below works with the overlay on top";

    ASSERT_TRUE(ringArrives(testRing()));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("ring-card")));
    // press() succeeds even with the card up, so only the counter tells whether the click reached
    // the page: 1 before, still 1 after.
    ASSERT_TRUE(press("page-button"));
    EXPECT_EQ(page->property("presses").toInt(), 1) << "the dimmed page waits for the person's choice";
    ASSERT_TRUE(press("ring-let-duz"));
    ASSERT_TRUE(cardGone());
    ASSERT_TRUE(press("page-button"));
    EXPECT_EQ(page->property("presses").toInt(), 2);

    // A call taken here covers the page too, until it ends.
    engine().setPassedCall(joinDetails());
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("passed-call")));
    ASSERT_TRUE(press("page-button"));
    EXPECT_EQ(page->property("presses").toInt(), 2);
    ASSERT_TRUE(press("passed-call-hang-up"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible("passed-call"); }, 5000));
    // The wait above comes first because a click made while the call still covers the page would
    // leave the count at 2.
    ASSERT_TRUE(press("page-button"));
    EXPECT_EQ(page->property("presses").toInt(), 3);
}

} // namespace
} // namespace harlune::desk
