/*
 * Loads the Talk page in a window and checks what a person meets there: spoken names, texts, tab
 * order, use by keyboard, and the layout in light, dark and right to left. The first test hands
 * the page a scripted media client, while the second starts the fixture's room and feeds it the
 * agent's state and transcript lines. Most changes reach the page some time after their cause, so
 * checks usually follow a wait for a shown item, a status or a colour. Items are found by object
 * name, which ties these tests to the names in the QML.
 */
#include "brenvik_app/src/cloud/pages/talk/tests/talk_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"

#include <gtest/gtest.h>

namespace brenvik::talk_testing {
namespace {

class TalkView : public TalkTest {
protected:
    // Runs ahead of each test body, so showPage() already finds a signed-in owner.
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), kBakery); }

    // Gives an empty string both when nothing has the focus and when the focused item has no
    // object name, so either shows up as a gap in the compared order.
    QString focused() {
        QQuickItem* now = harness->window()->activeFocusItem();
        return now ? now->objectName() : QString();
    }
    // The talk button's colour has come to its end (it changes over 200 ms).
    bool buttonSettled(const char* colour) {
        // Compares the exact end colour, because a picture taken during the change would hold some
        // shade in between. Gives false if the colour isn't reached within ten seconds.
        return QTest::qWaitFor(
            [&] {
                return item(QStringLiteral("talk-button"))->property("color").value<QColor>() ==
                       QColor(colour);
            },
            10'000);
    }
    // A missing item gives an empty name, so the comparison fails with a readable message and no
    // null pointer is followed.
    QString accessibleName(const QString& name) {
        QQuickItem* found = item(name);
        return found ? harlune::ui::testing::spokenNameOf(found) : QString();
    }
};

TEST_F(TalkView, KeysLabelsAndFocusOrderOfTheAdminsPage) {
    const auto client = std::make_shared<platform::testing::ScriptedMediaClient>();
    CloudTalkPageState* state = showPage(QStringLiteral("en"), {}, client);
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("talk-role")));
    EXPECT_EQ(textOf(QStringLiteral("talk-heading")), QStringLiteral("Talk to your assistant"));
    EXPECT_EQ(textOf(QStringLiteral("talk-intro")),
              QStringLiteral("A live conversation, hands-free. Just talk; it answers when you stop."));
    EXPECT_EQ(accessibleName(QStringLiteral("talk-button")), QStringLiteral("Start live conversation"));
    EXPECT_EQ(accessibleName(QStringLiteral("talk-role")), QStringLiteral("Role"));
    // The chef's text shows that the page opens in team mode with the kitchen role, the first
    // entry of roles().
    EXPECT_EQ(textOf(QStringLiteral("talk-explanation")),
              QStringLiteral("Duz answers as she would your chef, with only what that role can see."));
    EXPECT_TRUE(shownNow(QStringLiteral("segment-team")));
    EXPECT_FALSE(shownNow(QStringLiteral("calling-from")));

    item(QStringLiteral("segment-team"))->forceActiveFocus(Qt::TabFocusReason);
    // The starting item is recorded before any key is pressed, so three presses of Tab give the
    // four names compared below.
    QStringList order{focused()};
    for (int i = 0; i < 3; ++i) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("segment-team"), QStringLiteral("segment-caller"),
                                  QStringLiteral("talk-role"), QStringLiteral("talk-button")}));
    // Space on the button starts the talk, as a tap does.
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Space);
    ASSERT_TRUE(waitStatus(QStringLiteral("live")));
    EXPECT_EQ(accessibleName(QStringLiteral("talk-button")), QStringLiteral("End conversation"));
    EXPECT_EQ(textOf(QStringLiteral("talk-mute")), QStringLiteral("Mute"));
    EXPECT_EQ(textOf(QStringLiteral("talk-end")), QStringLiteral("End"));

    // Choosing the mode already chosen changes nothing.
    item(QStringLiteral("segment-team"))->forceActiveFocus(Qt::TabFocusReason);
    // The segment is already selected, so Space must not count as a change of mode: the talk stays
    // live and keeps its room. The next press, on the other segment, does end it.
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Space);
    EXPECT_EQ(state->status(), QStringLiteral("live"));
    EXPECT_TRUE(state->hasRoom());

    // Choosing the caller mode with the keyboard ends the talk and shows the number field.
    item(QStringLiteral("segment-caller"))->forceActiveFocus(Qt::TabFocusReason);
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Space);
    // No status at all means the talk is over, not merely on its way to ending.
    ASSERT_TRUE(waitStatus(std::nullopt));
    ASSERT_TRUE(waitShown(QStringLiteral("calling-from")));
    // The role picker and the number field take turns: team mode shows the first, caller mode the
    // second.
    EXPECT_FALSE(shownNow(QStringLiteral("talk-role")));
    EXPECT_EQ(accessibleName(QStringLiteral("calling-from")), QStringLiteral("Calling from (optional)"));
    EXPECT_EQ(item(QStringLiteral("calling-from"))->property("placeholderText").toString(),
              QStringLiteral("+447700900123"));
    EXPECT_EQ(item(QStringLiteral("calling-from"))->width(), 280);
}

TEST_F(TalkView, PicturesLightDarkAndPersian) {
    // The room has to run before the page is shown, since the talks below are held in it.
    startRoom();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(QStringLiteral("talk-button")));
    // Nothing to report of the call voice: no gap where it would stand.
    EXPECT_LT(item(QStringLiteral("talk-mode"))->mapToScene({0, 0}).y(), 200);
    savePicture(QStringLiteral("talk-idle"));
    ASSERT_TRUE(startLive());
    // Sets the attribute in which a LiveKit agent publishes its state, so that the page sees an
    // agent that is listening.
    ASSERT_TRUE(room->setAttributes(kRoom, kAgent,
                                    {{QStringLiteral("lk.agent.state"), QStringLiteral("listening")}}));
    // Each segment id makes a line of its own. The person's s1 becomes talk-line-0 and the agent's
    // s2 talk-line-1, so waiting for talk-line-1 covers both.
    ASSERT_TRUE(room->transcribe(kRoom, QStringLiteral("person"), QStringLiteral("s1"),
                                 QStringLiteral("Do we have sourdough left today?")));
    ASSERT_TRUE(room->transcribe(kRoom, QStringLiteral("agent"), QStringLiteral("s2"),
                                 QStringLiteral("Yes, six loaves are left for the afternoon.")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("talk-line-1")); }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("talk-ring")); }, 10'000));
    // This is the button's colour during a talk. Waiting for it keeps the picture from catching
    // the change halfway.
    ASSERT_TRUE(buttonSettled("#E5484D"));
    EXPECT_GT(item(QStringLiteral("talk-transcript"))->height(), 40);
    savePicture(QStringLiteral("talk-live"));

    // Showing the page again starts it idle. The first flag of Look picks the dark theme and the
    // second right to left.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    ASSERT_TRUE(waitShown(QStringLiteral("talk-button")));
    savePicture(QStringLiteral("talk-idle-dark"));

    ASSERT_TRUE(showPage(QStringLiteral("fa"), Look{false, true}));
    ASSERT_TRUE(waitShown(QStringLiteral("talk-button")));
    EXPECT_EQ(textOf(QStringLiteral("talk-heading")), QStringLiteral("با دستیارتان صحبت کنید"));
    EXPECT_EQ(accessibleName(QStringLiteral("talk-button")),
              QStringLiteral("شروع گفت‌وگوی زنده"));
    // Right to left: the drop-down's arrow stands at its left.
    EXPECT_TRUE(item(QStringLiteral("talk-role"))->property("mirrored").toBool());
    // The talk of the earlier page doesn't carry over, so this page needs one of its own; its
    // transcript begins at talk-line-0 again.
    ASSERT_TRUE(startLive());
    ASSERT_TRUE(room->transcribe(kRoom, QStringLiteral("person"), QStringLiteral("s3"),
                                 QStringLiteral("امروز نان باقی مانده؟")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("talk-line-0")); }, 10'000));
    // The person's words stand at the end side: in right-to-left at the left.
    QQuickItem* bubble = item(QStringLiteral("talk-line-0"));
    ASSERT_TRUE(bubble);
    // A position near zero means the left edge. In a left-to-right page the person's words would
    // stand at the right.
    EXPECT_LT(bubble->x(), 10);
    ASSERT_TRUE(buttonSettled("#E5484D"));
    savePicture(QStringLiteral("talk-live-fa"));
}

} // namespace
} // namespace brenvik::talk_testing
