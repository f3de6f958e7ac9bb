/*
 * Tests the live calls panel as a user meets it: its idle and busy forms, the two-minute rule,
 * copying a conversation, and the voice test dialog. A test fills the fake model, loads the panel
 * in one of its two forms, then clicks or presses keys and reads visible items or the fake's log
 * of calls and toasts. Time stands still unless a test sets now, and even then the panel looks at
 * it only when the model notifies.
 */
#include "harlune_ui/ui/pages/calls/live_calls_panel_model.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/calls/tests/live_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::LiveFakeModel;
using testing::Look;
using testing::ViewHarness;

const QDateTime kPanelNow = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

class LivePanelView : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Calls")}};
    LiveFakeModel model;
    QQuickItem* root = nullptr;
    // The panel's clock reads this member on every call, so assigning it moves the time but
    // redraws nothing by itself.
    QDateTime now = kPanelNow;

    // full is passed on as showWhenIdle: true keeps the panel on screen without calls, false lets
    // it vanish. A test may load repeatedly; root then points to the latest panel.
    void load(bool full, QSize size = {900, 900}, Look look = {}) {
        root =
            view.load(QStringLiteral("LiveCallsPanel { width: parent.width; model: app; showWhenIdle: %1 }")
                          .arg(full ? "true" : "false"),
                      size, look, {{QStringLiteral("app"), QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        panel()->setClock([this] { return now; });
        view.grab();
    }
    // Returned even when hidden, unlike shown(), because the idle test has to inspect a panel that
    // is not visible.
    QQuickItem* item() const { return testing::findItem(root, QStringLiteral("live-calls-panel")); }
    // The voice test dialog is open: its goal line shows.
    bool dialogOpen() const { return shown(QStringLiteral("voice-test-goal")) != nullptr; }
    LiveCallsPanelModel* panel() const { return root->findChild<LiveCallsPanelModel*>(); }
    // Searches from the window's content item and not from root, so that items of the open dialog
    // are found too.
    QQuickItem* shown(const QString& name) const {
        QQuickItem* item = testing::findItem(view.window()->contentItem(), name);
        return item && item->isVisible() ? item : nullptr;
    }
    QString text(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    QStringList texts(const QString& name) const {
        QStringList out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name && item->isVisible())
                out << item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(view.window()->contentItem());
        return out;
    }
    // The agent is thinking while the caller speaks, so one call counts in two pills. The first
    // line is finished and holds markup; the other two are still growing. The call's last update
    // is ten seconds before the panel's clock, while its lines carry the clock's own time.
    void aCall() {
        const QString room = QStringLiteral("pstn-in-_+4420794609580_");
        model.live[room] =
            LiveCallInfo{QStringLiteral("thinking"), kPanelNow.addSecs(-10), QStringLiteral("speaking"),
                         QString(), QStringLiteral("+44 20 7946 0958")};
        model.text[room] = {
            LiveLine{QStringLiteral("caller"), QStringLiteral("A table for <b>two</b>"), QString(), true,
                     kPanelNow},
            LiveLine{QStringLiteral("ai"), QStringLiteral("For when?"), QString(), false, kPanelNow},
            LiveLine{QStringLiteral("caller"), QStringLiteral("Tonight at"), QString(), false, kPanelNow}};
    }
};

TEST_F(LivePanelView, IdleHomeFormTakesNoRoomWhileThePageFormShowsNoCalls) {
    load(false);
    EXPECT_FALSE(item()->isVisible());
    // Hidden is not enough: a layout that goes by implicit height would still leave a gap unless
    // that is zero as well.
    EXPECT_EQ(item()->implicitHeight(), 0);
    load(true);
    EXPECT_TRUE(item()->isVisible());
    EXPECT_EQ(text("live-calls-heading"), QStringLiteral("No calls right now"));
    EXPECT_FALSE(shown("live-pill-0"));
    // voiceTests is false by default in the fake, so the button for a test call is absent.
    EXPECT_FALSE(shown("voice-test-call"));
    view.savePng(QStringLiteral("live-idle"));
}

TEST_F(LivePanelView, ACallShowsItsStateAndWordsNewestAtTheBottom) {
    aCall();
    model.voiceTests = true;
    // The fields of Look are dark first, then right to left. The same call is loaded afresh for
    // each look.
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        SCOPED_TRACE(name);
        load(true, {900, 900}, look);
        EXPECT_EQ(text("live-calls-heading"), QStringLiteral("1 call on the line now"));
        EXPECT_EQ(shown("live-pill-1")->property("label").toString(), QStringLiteral("Thinking 1"));
        EXPECT_EQ(shown("live-pill-2")->property("label").toString(), QStringLiteral("Callers speaking 1"));
        // The agent's "thinking" is true as well, but a speaking caller takes precedence in the
        // status line.
        EXPECT_EQ(text("live-call-status"), QStringLiteral("caller is speaking"));
        EXPECT_EQ(text("live-call-title"), QStringLiteral("+44 20 7946 0958"));
        EXPECT_EQ(shown("voice-test-call")->property("label").toString(), QStringLiteral("Voice test call"));
        const QStringList words = texts(QStringLiteral("live-bubble-text"));
        ASSERT_EQ(words.size(), 3);
        // A line that is not done gets the cursor mark; the finished one below must match exactly,
        // its tags included.
        EXPECT_TRUE(words.contains(QStringLiteral("Tonight at ▍")));
        EXPECT_TRUE(words.contains(QStringLiteral("A table for <b>two</b>")));
        QQuickItem* newest = nullptr;
        QQuickItem* oldest = nullptr;
        // texts() returns strings only, so the items themselves are looked up here to compare
        // their positions.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("live-bubble-text")) {
                if (item->property("text").toString().startsWith(QLatin1String("Tonight")))
                    newest = item;
                if (item->property("text").toString().startsWith(QLatin1String("A table")))
                    oldest = item;
            }
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(root);
        ASSERT_TRUE(newest && oldest);
        // Bubbles have different parents, so both positions are mapped to the scene first. The
        // larger y is the lower one on screen.
        EXPECT_GT(newest->mapToScene({0, 0}).y(), oldest->mapToScene({0, 0}).y());
        // What a caller says must not be read as rich text: the b tags appear as characters.
        EXPECT_EQ(newest->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_TRUE(testing::unnamedIconButtons(root).isEmpty())
            << testing::unnamedIconButtons(root).join(", ").toStdString();
        view.savePng(QStringLiteral("live-call-") + QLatin1String(name));
    }
}

TEST_F(LivePanelView, TheTwoMinuteRuleAppliesAtTheNextNotification) {
    aCall();
    load(false);
    EXPECT_TRUE(item()->isVisible());
    // The call was last updated ten seconds before kPanelNow, so 109 more make 119 seconds, one
    // short of the limit.
    now = kPanelNow.addSecs(109);
    model.notifyListeners();
    EXPECT_TRUE(item()->isVisible()) << "119 s after its last update";
    // Now exactly 120 seconds have passed, which already counts as expired. The lines are only 110
    // seconds old at this point, so the age is taken from the call's state and not from its words.
    now = kPanelNow.addSecs(110);
    EXPECT_TRUE(item()->isVisible()) << "no timer of its own";
    model.notifyListeners();
    EXPECT_FALSE(item()->isVisible());
}

TEST_F(LivePanelView, CopyingAConversationPutsItOnTheClipboard) {
    aCall();
    load(true);
    QQuickItem* copy = shown(QStringLiteral("copy-live-pstn-in-_+4420794609580_"));
    ASSERT_TRUE(copy);
    view.click(copy);
    // The copy runs oldest line first with a speaker before each line, and unfinished words are
    // copied without the cursor mark. value(0) gives an empty string if nothing was logged, so the
    // comparison fails instead of the access.
    EXPECT_EQ(model.calls.filter("copy=").value(0),
              QStringLiteral("copy=Caller: A table for <b>two</b>\nAI: For when?\nCaller: Tonight at"));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Conversation copied")});
}

TEST_F(LivePanelView, TheVoiceTestRingsWithTheAnswererOfTheCallerChosenLast) {
    model.voiceTests = true;
    model.personas = {Json{{"id", "regular"},
                           {"name", "Ann"},
                           {"business", "restaurant"},
                           {"language", "en"},
                           {"goal", "Book a table"}},
                      Json{{"id", "cut"},
                           {"name", "Bo"},
                           {"business", "barber"},
                           {"language", "sv"},
                           {"tactics", {"interrupts"}},
                           {"goal", "A haircut"}}};
    // The expected answerer is neither the first nor the last of these, so a default choice by
    // position would not pass.
    model.agents = {{3, QStringLiteral("Mia (main assistant)")},
                    {7, QStringLiteral("Leo · Kings Cut Barbers")},
                    {9, QStringLiteral("Ada · Trattoria Bella")}};
    load(true);
    view.click(shown(QStringLiteral("voice-test-call")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpen(); }, 3000));
    EXPECT_EQ(text("voice-test-goal"), QStringLiteral("Book a table"));
    // The fake has no test ports here, so there is nothing to hang up.
    EXPECT_FALSE(shown(QStringLiteral("hang-up-test-calls")));
    QQuickItem* persona = shown(QStringLiteral("voice-test-persona"));
    ASSERT_TRUE(persona);
    // The key goes to the item with focus, so the list of callers has to hold it before Down can
    // move from the first caller to the second.
    persona->forceActiveFocus();
    testing::pressKey(view.window(), Qt::Key_Down);
    EXPECT_EQ(text("voice-test-goal"), QStringLiteral("A haircut"));
    view.savePng(QStringLiteral("live-voice-test-dialog"));
    view.click(shown(QStringLiteral("ring-test-line")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.calls.filter("startVoiceTest").isEmpty(); }, 3000));
    // Only the caller was changed, yet agent 7 is expected: the answerer follows the barber caller
    // without a choice of its own. The persona is passed as its id and not as the whole record.
    EXPECT_EQ(model.calls.filter("startVoiceTest"), QStringList{QStringLiteral("startVoiceTest=\"cut\",7")});
}

TEST_F(LivePanelView, HangingUpAndFailuresOfTheVoiceTest) {
    model.voiceTests = true;
    // One running port puts the count in the button's label and the hang-up button in the dialog.
    model.ports = {8931};
    model.personas = {Json{{"id", "regular"}, {"name", "Ann"}}};
    load(true);
    EXPECT_EQ(shown("voice-test-call")->property("label").toString(),
              QStringLiteral("Voice test call (1 on)"));
    view.click(shown(QStringLiteral("voice-test-call")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(QStringLiteral("hang-up-test-calls")) != nullptr; }, 3000));
    view.click(shown(QStringLiteral("hang-up-test-calls")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.calls.filter("stopVoiceTests").isEmpty(); }, 3000));
    // Hanging up must not start a new test call on the way.
    EXPECT_TRUE(model.calls.filter("startVoiceTest").isEmpty());

    // Set after the dialog has opened once, so this passes only if the personas are asked for
    // again at each opening.
    model.personasFailure = QStringLiteral("The personas file is damaged.");
    view.click(shown(QStringLiteral("voice-test-call")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toasts.isEmpty(); }, 3000));
    EXPECT_EQ(model.toasts.last(), QStringLiteral("The personas file is damaged."));
    // The failure shows as a toast in place of the dialog. This also needs the first dialog to
    // have closed when the calls were hung up.
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(shown(QStringLiteral("ring-test-line")));
}

} // namespace
} // namespace harlune::ui
