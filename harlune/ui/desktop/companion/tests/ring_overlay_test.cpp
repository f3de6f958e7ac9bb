/*
 * Tests the ring card as a person sees and presses it. A ring sent by the fake host becomes the
 * engine's current ring, which the overlay shows; a button then sends the answer back over the
 * link and closes the card. If the ring carries join details, taking it also opens a passed call,
 * which joins a room through the scripted media client. The tests call startLinked before
 * showOverlay, and since frames and screen updates arrive asynchronously, they wait for a change
 * before they check it.
 */
#include "harlune/ui/desktop/companion/ring_overlay_model.h"

#include "harlune/ui/desktop/companion/tests/ring_fixture.h"
#include "harlune_ui/theme/theme.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::RingFixture;

class RingOverlayTest : public RingFixture {};

// A missing item gives an empty family, so the comparison fails instead of the test crashing.
QString family(QQuickItem* item) {
    return item ? item->property("font").value<QFont>().family() : QString();
}

TEST_F(RingOverlayTest, ARingShowsCallerNumberAndLine) {
    struct Case {
        const char* name;
        Json ring;
        QString header;
        QString from;
        QString number;
        QString hint;
        // Whether the ring has join details, which decides the font of the number line as well as
        // the buttons.
        bool withJoin;
    };
    Json phone{{"type", "ring"},
               {"callId", "call-7"},
               {"from", "Sam Lee"},
               {"number", "+447700900123"},
               {"line", "Shop · +44 20 3000 1234"},
               {"seconds", 30}};
    // The hint takes its seconds from the ring: 20 gives "answers in 20s", 30 gives "answers in
    // 30s". The passed call also has 20 seconds and a line, "Harlune", but its header and hint
    // show neither.
    const Case cases[] = {
        {"the owner's test ring", testRing(), QStringLiteral("Incoming call · Test"),
         QStringLiteral("Test call"), QStringLiteral("+44 20 7946 0000"),
         QStringLiteral("Duz answers in 20s if you don’t"), false},
        {"a phone call", phone, QStringLiteral("Incoming call · Shop · +44 20 3000 1234"),
         QStringLiteral("Sam Lee"), QStringLiteral("+447700900123"),
         QStringLiteral("Duz answers in 30s if you don’t"), false},
        {"a call passed to this person", passedRing(), QStringLiteral("A call for you"),
         QStringLiteral("Call passed by Duz"),
         QStringLiteral("Sam Lee wants to move a booking and asked for you."),
         QStringLiteral("Answer to take over the call"), true},
    };
    startLinked();
    ASSERT_TRUE(showOverlay());
    EXPECT_FALSE(visible("ring-card")) << "nothing rings yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No button is pressed between the rows, so each ring also has to replace the one already
        // on the card.
        ASSERT_TRUE(ringArrives(c.ring));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("ring-card")));
        EXPECT_EQ(text("ring-header"), c.header);
        EXPECT_EQ(text("ring-from"), c.from);
        EXPECT_EQ(text("ring-number"), c.number);
        EXPECT_EQ(text("ring-hint"), c.hint);
        // A number is set in the monospace face; a note to the person in the normal one.
        EXPECT_EQ(family(view->find(QStringLiteral("ring-number"))),
                  c.withJoin ? view->theme()->plex() : view->theme()->plexMono());
        // A ring with join details has a single answer button in place of the two choices "answer
        // here" and "let Duz"; declining is offered in both cases.
        EXPECT_EQ(visible("ring-answer"), c.withJoin);
        EXPECT_EQ(visible("ring-answer-here"), !c.withJoin);
        EXPECT_EQ(visible("ring-let-duz"), !c.withJoin);
        EXPECT_TRUE(visible("ring-decline"));
    }
}

TEST_F(RingOverlayTest, EachChoiceSendsItsAnswerAndClosesTheCard) {
    struct Case {
        const char* button;
        const char* action;
    };
    const Case cases[] = {{"ring-answer-here", "me"}, {"ring-let-duz", "ai"}, {"ring-decline", "decline"}};
    startLinked();
    ASSERT_TRUE(showOverlay());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the wait below would end at once on the answer from the previous row.
        host.received.clear();
        // The id is the same in each row, so a ring that was answered has to show again when it
        // comes anew.
        ASSERT_TRUE(ringArrives(testRing("test-99")));
        ASSERT_TRUE(press(c.button));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.received.isEmpty(); }, 5000));
        // Comparing the whole list also proves that one press sent one answer.
        EXPECT_EQ(host.answers(),
                  (std::vector<Json>{Json{{"type", "answer"}, {"callId", "test-99"}, {"action", c.action}}}));
        EXPECT_TRUE(cardGone());
        EXPECT_FALSE(engine().companionRing().currentRing());
        // A ring without join details opens nothing here, even when taken.
        EXPECT_FALSE(engine().passedCall());
    }
}

TEST_F(RingOverlayTest, AnsweringACallForThisPersonOpensItWithACopyOfTheJoinDetails) {
    startLinked();
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(ringArrives(passedRing()));
    ASSERT_TRUE(press("ring-answer"));
    // The answer reaches the host a little after the press, so it has to be waited for before
    // front() is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.received.isEmpty(); }, 5000));
    EXPECT_EQ(host.answers().front(),
              (Json{{"type", "answer"}, {"callId", "pass-call-42"}, {"action", "me"}}));
    ASSERT_TRUE(engine().passedCall());
    // Compared by content: the call must hold all the join details, including the brief and the
    // caller's name, after the card and its ring are gone.
    EXPECT_EQ(*engine().passedCall(), joinDetails());
    EXPECT_TRUE(cardGone());
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("passed-call")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("passed-call-status") == u"On the call"; }, 5000));
    // The address and token the media client got are those from the ring, so nothing was altered
    // on the way to the room.
    EXPECT_EQ(scripted->lastRoom()->url, "ws://127.0.0.1:7880");
    EXPECT_EQ(scripted->lastRoom()->token, "join-token-for-sam");

    // Declining such a call opens nothing.
    host.received.clear();
    ASSERT_TRUE(press("passed-call-hang-up"));
    // The first call has to be over before the next ring, or the check that declining opens
    // nothing would find the old call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().passedCall(); }, 5000));
    ASSERT_TRUE(ringArrives(passedRing("pass-call-43")));
    ASSERT_TRUE(press("ring-decline"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.received.isEmpty(); }, 5000));
    EXPECT_EQ(host.answers().front()["action"], "decline");
    EXPECT_TRUE(cardGone());
    EXPECT_FALSE(engine().passedCall());
    // The one room is from the call answered above.
    EXPECT_EQ(scripted->rooms().size(), 1u) << "no second room was joined";
}

TEST_F(RingOverlayTest, OnlyTheEndOfTheShownCallClosesTheCard) {
    startLinked();
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(ringArrives(testRing("test-1")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("ring-card")));
    QStringList seen;
    // The window serves as the connection's context, so the connection ends when the window is
    // destroyed.
    QObject::connect(engine().hostClient(), &HostClient::events, view->window(), [&](const Json& event) {
        seen.append(platform::stringOf(event.value("type", Json())));
    });
    host.send(
        Json{{"type", "ring_end"}, {"callId", "test-0"}, {"answeredBy", "Till phone"}, {"action", "me"}});
    // The event after it shows the first one was handled.
    host.send(Json{{"type", "status"}});
    // That nothing happened can't be waited for directly. Once the status event has arrived, the
    // ring_end sent before it has been through as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains(u"status"); }, 5000));
    EXPECT_TRUE(engine().companionRing().currentRing());
    view->grab();
    EXPECT_TRUE(visible("ring-card")) << "another call's end leaves the card";
    EXPECT_EQ(text("ring-from"), "Test call");

    // Differs from the earlier ring_end only in its callId, test-1 instead of test-0, so the id
    // alone decides whether the card closes.
    host.send(
        Json{{"type", "ring_end"}, {"callId", "test-1"}, {"answeredBy", "Till phone"}, {"action", "me"}});
    EXPECT_TRUE(cardGone());
}

TEST_F(RingOverlayTest, ARingWithoutAnIdClosesOnAChoiceWithoutSendingAnything) {
    startLinked();
    ASSERT_TRUE(showOverlay());
    Json anonymous = testRing();
    anonymous.erase("callId");
    Json numbered = testRing();
    // An id that is a number counts as no id, just like a missing one: the card closes, but no
    // answer is sent.
    numbered["callId"] = 42;
    for (const Json& ring : {anonymous, numbered}) {
        ASSERT_TRUE(ringArrives(ring));
        ASSERT_TRUE(press("ring-answer-here"));
        EXPECT_TRUE(cardGone());
    }
    // A later ring's answer is the first frame the host gets: nothing went before it.
    ASSERT_TRUE(ringArrives(testRing("test-2")));
    ASSERT_TRUE(press("ring-decline"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.received.isEmpty(); }, 5000));
    // The received frames are never cleared in this test, so an answer to either odd ring would
    // still be in the list and break the match.
    EXPECT_EQ(host.answers(),
              (std::vector<Json>{Json{{"type", "answer"}, {"callId", "test-2"}, {"action", "decline"}}}));
}

TEST_F(RingOverlayTest, WithTheLinkDownTheChoiceStillClosesTheCard) {
    startLinked();
    ASSERT_TRUE(showOverlay());
    ASSERT_TRUE(ringArrives(passedRing()));
    host.drop();
    // The device notices the drop only after a while; pressing before that could still send over
    // the open link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().hostClient()->isConnected(); }, 5000));
    ASSERT_TRUE(visible("ring-card")) << "the ring stays until the person chooses";
    ASSERT_TRUE(press("ring-answer"));
    EXPECT_TRUE(cardGone());
    // Taking the call still joins it: the join details came with the ring.
    ASSERT_TRUE(engine().passedCall());
    // The answer had no link to go over, and the host got no frame from it.
    EXPECT_TRUE(host.received.isEmpty());
}

TEST_F(RingOverlayTest, OddRingsShowTextOrNothing) {
    // 1 << 20 is 1,048,576 characters, far more than a card should lay out.
    const std::string huge(1 << 20, 'x');
    struct Case {
        const char* name;
        // Laid over a ring that has only a type and an id, so a field left out here is absent from
        // the ring.
        Json fields;
        QString from;
        QString number;
        QString header;
        bool withJoin;
    };
    // Numbers become plain text: 447700900123, too large for 32 bits, keeps all its digits, and
    // 12.5 its fraction. Null, lists and maps become empty text. Long texts are cut to maxLine
    // each, with the header's own words on top of that. Runs of white space shrink to one space
    // and the ends are trimmed, so "Sam\n\nLee\t " shows as "Sam Lee". A join that is not a map is
    // ignored, while an empty map counts as join details.
    const Case cases[] = {
        {"numbers", Json{{"from", 447700900123}, {"number", 12.5}, {"line", 3}},
         QStringLiteral("447700900123"), QStringLiteral("12.5"), QStringLiteral("Incoming call · 3"), false},
        {"null, true and nested values",
         Json{{"from", nullptr},
              {"number", Json::array({1, 2})},
              {"line", Json{{"label", "Shop"}}},
              {"seconds", true}},
         QString(), QString(), QStringLiteral("Incoming call · "), false},
        {"huge texts", Json{{"from", huge}, {"number", huge}, {"line", huge}},
         QString(RingOverlayModel::maxLine, u'x'), QString(RingOverlayModel::maxLine, u'x'),
         QStringLiteral("Incoming call · ") + QString(RingOverlayModel::maxLine, u'x'), false},
        {"lines in a name", Json{{"from", "Sam\n\nLee\t "}}, QStringLiteral("Sam Lee"), QString(),
         QStringLiteral("Incoming call · "), false},
        {"join that is not a map", Json{{"join", "ws://elsewhere"}, {"from", "Ana"}}, QStringLiteral("Ana"),
         QString(), QStringLiteral("Incoming call · "), false},
        {"markup stays text", Json{{"from", "<b>Bold</b> &amp;"}, {"join", Json::object()}},
         QStringLiteral("<b>Bold</b> &amp;"), QString(), QStringLiteral("A call for you"), true},
    };
    startLinked();
    ASSERT_TRUE(showOverlay());
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each ring its own id, odd-1, odd-2 and so on, so that it is a new call and not a
        // repeat of the last.
        Json ring{{"type", "ring"}, {"callId", "odd-" + std::to_string(++serial)}};
        ring.update(c.fields);
        ASSERT_TRUE(ringArrives(ring));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("ring-card")));
        // Looked up with find because text() also returns an empty string for an item that isn't
        // shown, and some rows expect empty text.
        QQuickItem* from = view->find(QStringLiteral("ring-from"));
        EXPECT_EQ(from->property("text").toString(), c.from);
        // Plain text keeps Qt from reading a caller's name as markup, so "<b>Bold</b> &amp;"
        // appears just as it was sent.
        EXPECT_EQ(from->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_EQ(view->find(QStringLiteral("ring-number"))->property("text").toString(), c.number);
        EXPECT_EQ(text("ring-header"), c.header);
        EXPECT_EQ(visible("ring-answer"), c.withJoin);
        view->grab();
    }
    // The empty join details still open the call, which then says why it could not join.
    scripted->connectFailure = std::make_exception_ptr(
        platform::MediaError(QStringLiteral("no server at this address"), platform::MediaFailure::connect));
    // Answers the last ring of the loop, whose card is still open. That row must stay last, as
    // this button is there only for a ring with join details. The failure is set before the press
    // because taking the call starts the joining.
    ASSERT_TRUE(press("ring-answer"));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*view, QStringLiteral("passed-call")));
    // The status puts the media client's own message after "Couldn’t join the call: ", so the
    // person learns the reason.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text("passed-call-status") == u"Couldn’t join the call: no server at this address"; },
        5000));
}

} // namespace
} // namespace harlune::desk
