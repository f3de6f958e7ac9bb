/*
 * Drives the LiveTalk view from both ends: presses and clicks on named items for the user,
 * agentIs() and said() for the other side of the conversation. Results are read back from item
 * properties, accessible names, the model found inside the panel and the last room of `media`.
 * Each test calls startLive() before showTalk(), and actions whose effect arrives through the
 * event loop are followed by a wait with a timeout. The last test walks the same states in three
 * looks and saves a picture of each.
 */
#include "harlune/ui/desktop/live_talk/tests/live_talk_fixture.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QAccessible>
#include <QColor>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;

// Items shown under `root` with this objectName, the list's delegates included.
void collectShown(QQuickItem* root, const QString& name, QList<QQuickItem*>& found) {
    // Follows visual children, not QObject children: a list view parents its delegates visually to
    // its content item, so findChildren() could miss them.
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        collectShown(child, name, found);
    }
}

class LiveTalkViewTest : public testing::LiveTalkTest {
protected:
    // The view goes first, so no QML binding is still reading appState while the base fixture is
    // torn down.
    void TearDown() override {
        view.reset();
        LiveTalkTest::TearDown();
    }

    // Returns null unless the page, its model and the language setting are all there, so callers
    // can assert once and then use them. A second call in one test replaces the harness, and item
    // or model pointers taken from the earlier view dangle from then on.
    QQuickItem* showTalk(Look look = {}) {
        view = std::make_unique<ViewHarness>(QStringList{"Harlune.Ui", "Harlune.Desk.LiveTalk"});
        QQuickItem* root = show(*view,
                                QStringLiteral("LiveTalk { model: appState; mode: \"owner\"; name: \"Duz\"; "
                                               "width: parent.width }"),
                                {1100, 860}, look);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value; the null return stops the caller instead.
        EXPECT_TRUE(root) << view->errors().toStdString();
        if (!root || !shownTalk() || !view->find("live-language"))
            return nullptr;
        return root;
    }
    // Looked up anew on each call, so it follows the current view after showTalk() has replaced
    // the old one.
    LiveTalkModel* shownTalk() const {
        QQuickItem* panel = view->find("live-talk");
        return panel ? panel->findChild<LiveTalkModel*>() : nullptr;
    }
    QString text(const QString& name, const char* property = "text") const {
        return view->property(name, property).toString();
    }
    // Asks the accessibility interface, as a screen reader would. A missing item gives an empty
    // name, which fails the comparison instead of crashing.
    QString accessibleName(const QString& name) const {
        QQuickItem* item = view->find(name);
        QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return face ? face->text(QAccessible::Name) : QString();
    }

    // Saves the picture once the round button's colour and glow have reached their state.
    void shoot(const QString& name, const char* circle, qreal glowWidth) {
        QQuickItem* fill = view->find("live-talk-circle");
        QQuickItem* glow = view->find("live-talk-glow");
        // A timeout is recorded as a failure but the picture is still saved, which shows where the
        // button got stuck.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The colour must match exactly, so a running fade has to finish first. A
                // glowWidth of 0 means the glow isn't checked; qFuzzyCompare would be no use
                // against zero anyway.
                return fill->property("color").value<QColor>() == QColor(circle) &&
                       (glowWidth == 0 || qFuzzyCompare(glow->width(), glowWidth));
            },
            3000))
            << name.toStdString();
        view->savePng(name);
    }

    std::unique_ptr<ViewHarness> view;
};

TEST_F(LiveTalkViewTest, TheRoundButtonStartsAndEndsAndSaysWhatItDoes) {
    startLive();
    ASSERT_TRUE(showTalk());
    EXPECT_EQ(accessibleName("live-talk-button"), QStringLiteral("Start live conversation"));
    EXPECT_EQ(text("live-status"), QStringLiteral("Tap to start a live conversation"));
    EXPECT_FALSE(shown(*view, "live-mute"));
    EXPECT_TRUE(view->find("live-language")->isEnabled());

    ASSERT_TRUE(press(*view, "live-talk-button"));
    // If the start fails, the collected toasts tell what the user would have been told.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTalk()->live(); }, 5000))
        << toasts.join(u'|').toStdString();
    EXPECT_EQ(accessibleName("live-talk-button"), QStringLiteral("End conversation"));
    // Settings are locked during a conversation. The language box stands for the group before the
    // start and after the end, where it must be enabled.
    for (const char* setting : {"live-language", "live-voice", "live-thinking", "live-other-model",
                                "live-barge-in", "live-ambient"})
        EXPECT_FALSE(view->find(setting)->isEnabled()) << setting;

    agentIs("speaking");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*view, "live-interrupt") != nullptr; }, 2000));
    EXPECT_EQ(text("live-status"), QString::fromUtf8("Duz is speaking — just talk to interrupt"));
    ASSERT_TRUE(press(*view, "live-interrupt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return media->lastRoom()->rpcCalls.size() == 1; }, 2000));
    agentIs("listening");
    // Checked without a wait: the new agent state must have reached the view by the time agentIs()
    // returns.
    EXPECT_FALSE(shown(*view, "live-interrupt"));

    EXPECT_EQ(text("live-mute", "label"), QStringLiteral("Mute"));
    ASSERT_TRUE(press(*view, "live-mute"));
    // The label names what the next press will do, so "Unmute" means the microphone is off now.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text("live-mute", "label") == QStringLiteral("Unmute"); }, 2000));
    EXPECT_EQ(text("live-status"), QStringLiteral("Microphone off"));
    EXPECT_EQ(media->lastRoom()->microphoneSwitches.back(), false);

    ASSERT_TRUE(press(*view, "live-talk-button"));
    // An empty status marks the end of the conversation; the room is only checked for disposal
    // after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTalk()->status().isEmpty(); }, 5000));
    EXPECT_TRUE(media->lastRoom()->disposed);
    EXPECT_FALSE(shown(*view, "live-mute"));
    EXPECT_TRUE(view->find("live-language")->isEnabled());
}

TEST_F(LiveTalkViewTest, TheTranscriptShowsBothSidesAsPlainTextAndClears) {
    startLive();
    ASSERT_TRUE(showTalk());
    EXPECT_EQ(text("live-transcript-empty"),
              QString::fromUtf8("What you say and what Duz says appears here as it’s spoken."));
    EXPECT_FALSE(shown(*view, "live-clear"));
    // Begins through the model, since the button has its own test.
    platform::testing::runTask(shownTalk()->begin());
    said("p1", true, "<b>not bold</b>");
    said("a1", false, "Sure.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*view, "live-clear") != nullptr; }, 2000));
    // A list view creates delegates when it lays out a frame, so one is grabbed before the tree is
    // walked.
    view->grab();
    QStringList texts;
    QList<QQuickItem*> shownLines;
    collectShown(view->root(), "live-line-text", shownLines);
    for (QQuickItem* item : shownLines)
        texts.append(item->property("text").toString());
    // Visual child order need not be row order. Sorting makes the result fixed: '<' comes before
    // 'S'.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"<b>not bold</b>", "Sure."}));
    EXPECT_FALSE(shown(*view, "live-transcript-empty"));
    ASSERT_TRUE(press(*view, "live-clear"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*view, "live-transcript-empty") != nullptr; }, 2000));
    EXPECT_EQ(shownTalk()->lines().count(), 0);
}

TEST_F(LiveTalkViewTest, TheTalkOverSwitchStoresItsSetting) {
    startLive();
    ASSERT_TRUE(showTalk());
    QQuickItem* toggle = view->find("live-barge-in");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->property("checked").toBool());
    view->click(toggle);
    // The stored value is the one waited for; the engine's copy and the switch are then read at
    // once, so they may not lag behind it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine().db().getSetting("voice.bargeIn") == QStringLiteral("0"); }, 5000));
    EXPECT_FALSE(engine().voice().bargeIn);
    EXPECT_FALSE(toggle->property("checked").toBool());
    // The name stays the same with the switch off, as the checked state already tells on from off.
    EXPECT_EQ(accessibleName("live-barge-in"), QStringLiteral("Talk over Duz"));
}

// Six pictures for each of three looks, 18 in all: idle, connecting, three agent states and muted.
TEST_F(LiveTalkViewTest, PicturesOfEachState) {
    startLive();
    struct Shot {
        const char* name;
        Look look;
    };
    const Shot looks[] = {{"light", {}}, {"dark", {true, false}}, {"rtl", {false, true}}};
    for (const Shot& look : looks) {
        SCOPED_TRACE(look.name);
        const QString suffix = QString::fromLatin1(look.name);
        ASSERT_TRUE(showTalk(look.look));
        shoot("live-talk-idle-" + suffix, "#F2A93B", 0);
        // Set before the press, so that the connection stops at its gate and the connecting state
        // lasts long enough to be pictured.
        media->holdConnect = true;
        shownTalk()->press();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return media->lastRoom() && media->lastRoom()->connectGate.waiting(); }, 5000));
        shoot("live-talk-connecting-" + suffix, "transparent", 0);
        media->holdConnect = false;
        media->lastRoom()->connectGate.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownTalk()->live(); }, 5000));
        said("p1", true, "Can you book a table for four tonight?");
        said("a1", false, "Of course. What time would you like?");
        for (const char* agentState : {"listening", "thinking", "speaking"}) {
            agentIs(agentState);
            const bool speaks = QLatin1String(agentState) == QLatin1String("speaking");
            // The circle has the same colour in all three agent states, so only the glow width,
            // 136 against 124, tells the wait that speaking has been reached or left.
            shoot(QStringLiteral("live-talk-%1-%2").arg(agentState, suffix), "#E5484D", speaks ? 136 : 124);
        }
        agentIs("listening");
        platform::testing::runTask(shownTalk()->toggleMute());
        shoot("live-talk-muted-" + suffix, "#E5484D", 124);
        // Ends the talk so that the next look starts from idle again.
        platform::testing::runTask(shownTalk()->end());
    }
}

} // namespace
} // namespace harlune::desk
