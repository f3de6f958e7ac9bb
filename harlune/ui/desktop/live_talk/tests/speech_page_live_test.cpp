/*
 * Loads the whole speech page and checks the voice engine panel in its live conversations section,
 * in two stages. Before hosting starts, the panel points to the main computer and the section must
 * lie below the voices. Once startHost() is done and a voice engine exists, the panel lists its
 * parts and what is still needed, and is pictured in three looks.
 */
#include "harlune/ui/desktop/live_talk/voice_engine_panel_model.h"

#include "harlune/ui/desktop/live_talk/tests/voice_engine_panel_fixture.h"
#include "harlune_ui/testing/window_driver.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using harlune::ui::testing::findItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;

class SpeechPageLiveSection : public VoiceEnginePanelTest {
protected:
    static QStringList pageModules() {
        return {QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.EngineKit"),
                QStringLiteral("Harlune.Desk.EnginePages")};
    }
    QQuickItem* showPage(ViewHarness& view, Look look = {}) {
        // The window is 1900 high against the page's 1840, so the last section is in view without
        // scrolling.
        QQuickItem* root =
            show(view, QStringLiteral("SpeechPage { model: appState; width: parent.width; height: 1840 }"),
                 {1100, 1900}, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // The panel inside the page's "Live conversations" section.
    static VoiceEnginePanelModel* panelIn(ViewHarness& view) {
        // The search starts at the section, so a panel elsewhere on the page doesn't count.
        QQuickItem* section = shown(view, QStringLiteral("live-conversations-section"));
        QQuickItem* panel = section ? findItem(section, QStringLiteral("voice-engine-panel")) : nullptr;
        return panel ? panel->findChild<VoiceEnginePanelModel*>() : nullptr;
    }
};

TEST_F(SpeechPageLiveSection, TheLastSectionHoldsTheVoiceEnginePanel) {
    startState();
    {
        // Scoped so that this view is gone before the engine becomes a host.
        ViewHarness view(pageModules());
        ASSERT_TRUE(showPage(view));
        QQuickItem* section = shown(view, QStringLiteral("live-conversations-section"));
        ASSERT_TRUE(section);
        EXPECT_EQ(findItem(section, QStringLiteral("section-title"))->property("text").toString(),
                  "Live conversations");
        ASSERT_TRUE(panelIn(view));
        EXPECT_EQ(text(view, "voice-engine-elsewhere"),
                  QStringLiteral("Live voice runs on the main computer."));
        // Grabs a frame so that the layout has settled before positions are compared.
        view.grab();
        QQuickItem* voices = shown(view, QStringLiteral("voices-section"));
        ASSERT_TRUE(voices);
        // Allows just under a pixel of rounding: with the voices ending at 900, a top of 899.5
        // passes and 899 fails.
        EXPECT_GT(section->mapToScene({0, 0}).y(), voices->mapToScene({0, 0}).y() + voices->height() - 1)
            << "below the hearing and voices grid";
    }

    auto host = harlune::ui::testing::startVoid(engine().startHost());
    // Both are needed: the start has to finish, and it has to leave a voice engine behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.done() && engine().voiceEngine(); }, 20'000));
    // With only this tool installed, others stay missing and the panel has something to list.
    installTools({QStringLiteral("livekit-server")});
    const std::pair<const char*, Look> looks[] = {
        {"light", {}}, {"dark", {true, false}}, {"rtl", {false, true}}};
    for (const auto& [name, look] : looks) {
        SCOPED_TRACE(name);
        ViewHarness view(pageModules());
        ASSERT_TRUE(showPage(view, look));
        VoiceEnginePanelModel* panel = panelIn(view);
        ASSERT_TRUE(panel);
        // No value means the check hasn't reported yet, which is different from nothing missing;
        // the texts below are only read after it has.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->missing().has_value(); }, 20'000));
        EXPECT_FALSE(shown(view, "voice-engine-elsewhere"));
        EXPECT_TRUE(shown(view, "voice-engine-part-agent"));
        EXPECT_TRUE(text(view, "voice-engine-still-needed").startsWith("Still needed: whisper.cpp"))
            << text(view, "voice-engine-still-needed").toStdString();
        view.savePng(QStringLiteral("voice-engine-panel-speech-page-%1").arg(name));
    }
}

} // namespace
} // namespace harlune::desk
