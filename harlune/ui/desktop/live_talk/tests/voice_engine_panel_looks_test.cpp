/*
 * Draws the voice engine panel at several stages of an install and a run, saves pictures of it and
 * checks layout rules that must survive each look. The stage comes from files placed through the
 * fixture or from states set straight on the staged voice engine, so no real servers run. Most
 * tests pass their stage to one shared routine, which opens a new view per look over the same
 * engine. The host side has to be started before a stage is set, because that is what fills
 * `staged` and settles the data folder.
 */
#include "harlune/ui/desktop/live_talk/voice_engine_panel_model.h"

#include "harlune/ui/desktop/live_talk/tests/voice_engine_panel_fixture.h"
#include "harlune_core/services/voice_engine/engine_part.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;

using harlune::ui::testing::kThreeLooks;
using harlune::ui::testing::NamedLook;

// Only the view is new for each look; the engine, its log and its files carry over. A `before`
// that changes them therefore needs an `after` that puts them back.
class VoiceEnginePanelLooks : public VoiceEnginePanelTest {
protected:
    // Shows the panel in each look (after `before`, on a view that is then still open), checks what every
    // look must keep, and saves it as "voice-engine-panel-<stage>-<look>.png".
    void shoot(const char* stage, const QStringList& visible,
               const std::function<void(ViewHarness&, VoiceEnginePanelModel&)>& before = {},
               const std::function<void(VoiceEnginePanelModel&)>& after = {}) {
        for (const NamedLook& look : kThreeLooks) {
            SCOPED_TRACE(look.name);
            ViewHarness view(panelModules());
            // open returns once the first look for missing parts has answered, so `before` finds
            // the buttons already settled.
            VoiceEnginePanelModel* panel = open(view, look.look, {640, 560});
            ASSERT_TRUE(panel);
            if (before)
                before(view, *panel);
            for (const QString& name : visible)
                EXPECT_TRUE(shown(view, name)) << name.toStdString();
            view.grab();
            QQuickItem* root = shown(view, QStringLiteral("voice-engine-panel"));
            ASSERT_TRUE(root);
            // The lamp leads the label in the reading direction; the word sits at the far end.
            QQuickItem* lamp = inRow(view, "livekit", "voice-engine-part-lamp");
            QQuickItem* label = inRow(view, "livekit", "voice-engine-part-label");
            QQuickItem* word = inRow(view, "livekit", "voice-engine-part-word");
            ASSERT_TRUE(lamp && label && word);
            // These are left edges in scene coordinates, so one measurement serves both directions
            // and only the comparison flips: lamp, label, word from left to right, or word, label,
            // lamp when mirrored.
            const qreal lampX = lamp->mapToScene({0, 0}).x();
            const qreal labelX = label->mapToScene({0, 0}).x();
            const qreal wordX = word->mapToScene({0, 0}).x();
            if (look.look.rtl) {
                EXPECT_GT(lampX, labelX);
                EXPECT_LT(wordX, labelX);
            } else {
                EXPECT_LT(lampX, labelX);
                EXPECT_GT(wordX, labelX);
            }
            for (const char* name : {"voice-engine-install", "voice-engine-install-phone",
                                     "voice-engine-start", "voice-engine-stop", "voice-engine-log"}) {
                // Which of these controls show depends on the stage, so a hidden one is passed
                // over; the ones the stage requires were already checked through `visible`.
                QQuickItem* item = shown(view, name);
                if (!item)
                    continue;
                // Mapped into the panel's own coordinates, with half a pixel allowed for rounding:
                // in a panel 640 wide a right edge at 640.4 passes and one at 641 fails.
                const QRectF box = item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()));
                EXPECT_GE(box.left(), -0.5) << name;
                EXPECT_LE(box.right(), root->width() + 0.5) << name;
            }
            view.savePng(QStringLiteral("voice-engine-panel-%1-%2").arg(stage, look.name));
            if (after)
                after(*panel);
        }
    }
};

TEST_F(VoiceEnginePanelLooks, NothingInstalled) {
    startHostSide();
    shoot("nothing-installed", {"voice-engine-still-needed", "voice-engine-install",
                                "voice-engine-install-phone", "voice-engine-start"});
}

TEST_F(VoiceEnginePanelLooks, Installing) {
    startHostSide();
    // With the servers and the hearing model in place only the agent is missing, so the install
    // gets as far as uv.
    installTools({"livekit-server", "whisper-server"});
    placeHearingModel();
    shoot(
        "installing", {"voice-engine-install", "voice-engine-install-phone", "voice-engine-log"},
        [this](ViewHarness& view, VoiceEnginePanelModel& panel) {
            // uv has to be held before the press, or the install could end before the picture is
            // taken.
            holdUv();
            ASSERT_TRUE(press(view, "voice-engine-install"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel.installing(); }, 5000));
            EXPECT_EQ(text(view, "voice-engine-install", "label"), QString::fromUtf16(u"Installing\u2026"));
        },
        [this](VoiceEnginePanelModel& panel) {
            openInstall();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.installing(); }, 20'000));
            // The finished install left an agent behind. Without removing it the next look would
            // open with nothing to install and no button to press.
            QDir(voiceData("engine")).removeRecursively();
        });
}

TEST_F(VoiceEnginePanelLooks, Running) {
    startHostSide();
    installEverything();
    placeSip();
    staged->runForCalls();
    // Set on top of runForCalls, so one picture holds a starting lamp beside running ones.
    staged->setState(EnginePart::redis, PartState::running);
    staged->setState(EnginePart::accurate, PartState::starting);
    for (const char* line : {"[livekit] starting LiveKit server", "[whisper] listening on 127.0.0.1:8910",
                             "[agent] registered worker"})
        staged->logLine(QString::fromLatin1(line));
    shoot("running", {"voice-engine-stop", "voice-engine-log"});
}

TEST_F(VoiceEnginePanelLooks, Failed) {
    startHostSide();
    installEverything();
    placeSip();
    // One running part among failed ones does not count as live voice running: Start is expected
    // here, not Stop.
    staged->setState(EnginePart::livekit, PartState::failed);
    staged->setState(EnginePart::whisper, PartState::running);
    staged->setState(EnginePart::agent, PartState::failed);
    staged->logLine(QStringLiteral("[livekit] could not listen on port 7880: address already in use"));
    staged->logLine(QStringLiteral("[agent] exited with code 1"));
    shoot("failed", {"voice-engine-start", "voice-engine-log"});
}

TEST_F(VoiceEnginePanelLooks, NarrowWrapsTheButtonsWithinThePanel) {
    startHostSide();
    ViewHarness view(panelModules());
    ASSERT_TRUE(open(view, {}, {300, 700}));
    view.grab();
    QQuickItem* install = shown(view, "voice-engine-install");
    QQuickItem* start = shown(view, "voice-engine-start");
    ASSERT_TRUE(install && start);
    // In a single row both buttons would share one y; a larger y for Start means it moved to a
    // later row.
    EXPECT_GT(start->mapToScene({0, 0}).y(), install->mapToScene({0, 0}).y()) << "the buttons wrap";
    view.savePng(QStringLiteral("voice-engine-panel-narrow"));
}

TEST_F(VoiceEnginePanelLooks, WithoutAVoiceEngine) {
    // Only the state is started, not the host side, so there is no voice engine and open does not
    // wait for a look.
    startState();
    for (const NamedLook& look : kThreeLooks) {
        SCOPED_TRACE(look.name);
        ViewHarness view(panelModules());
        ASSERT_TRUE(open(view, look.look, {640, 160}));
        EXPECT_EQ(text(view, "voice-engine-elsewhere"),
                  QStringLiteral("Live voice runs on the main computer."));
        view.savePng(QStringLiteral("voice-engine-panel-elsewhere-%1").arg(look.name));
    }
}

} // namespace
} // namespace harlune::desk
