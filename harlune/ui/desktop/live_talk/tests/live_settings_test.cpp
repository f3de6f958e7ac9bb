/*
 * Checks how the panel's voice settings travel to the engine's database and back into what the
 * panel shows. A choice made on the model is saved under a "voice." key, the engine notifies, and
 * the model's getters then give the new value or a fallback if the saved one is not offered. The
 * tests also cover the lock on settings during a conversation and the display of the voice
 * engine's last error. The engine has to be started before the model is made, because the model is
 * bound to the engine's state.
 */
#include "harlune/ui/desktop/live_talk/tests/live_talk_fixture.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::LiveTalkTest;

TEST_F(LiveTalkTest, VoiceSettingsAreStoredUnderTheirKeys) {
    struct Case {
        const char* name;
        // The action and the two expectations are kept apart because the stored text and the shown
        // value can differ: "jazz" is stored as it came but shown as "none", and "cloud" is stored
        // while the getter gives an empty value.
        std::function<void(LiveTalkModel&)> choose;
        QString key;
        QString stored;
        std::function<QString(LiveTalkModel&)> shown;
        QString shownValue;
    };
    const auto shownVoice = [](LiveTalkModel& t) { return t.voice(); };
    // The cases share one panel and database, so their order counts. Clearing the language back to
    // "auto" after "de" is what lets the English voice in the next case be shown; German would not
    // offer it.
    const Case cases[] = {
        {"language", [](LiveTalkModel& t) { t.chooseLanguage("de"); }, "voice.language", "de",
         [](LiveTalkModel& t) { return t.language(); }, "de"},
        {"a cleared language counts as detected", [](LiveTalkModel& t) { t.chooseLanguage(""); },
         "voice.language", "auto", [](LiveTalkModel& t) { return t.language(); }, "auto"},
        {"a voice is saved under its own language", [](LiveTalkModel& t) { t.chooseVoice("kokoro:bf_emma"); },
         "voice.voice.en", "kokoro:bf_emma", shownVoice, "kokoro:bf_emma"},
        {"thinking", [](LiveTalkModel& t) { t.saveSetting("thinking", "hold"); }, "voice.thinking", "hold",
         [](LiveTalkModel& t) { return t.thinking(); }, "hold"},
        {"an unknown thinking sound is kept as silence",
         [](LiveTalkModel& t) { t.saveSetting("thinking", "jazz"); }, "voice.thinking", "jazz",
         [](LiveTalkModel& t) { return t.thinking(); }, "none"},
        {"background", [](LiveTalkModel& t) { t.saveSetting("ambient", "forest"); }, "voice.ambient",
         "forest", [](LiveTalkModel& t) { return t.ambient(); }, "forest"},
        {"other languages on the cloud", [](LiveTalkModel& t) { t.saveSetting("otherModel", "cloud"); },
         "voice.otherModel", "cloud", [](LiveTalkModel& t) { return t.otherModel(); }, ""},
        {"talk over off", [](LiveTalkModel& t) { t.saveSetting("bargeIn", "0"); }, "voice.bargeIn", "0",
         [](LiveTalkModel& t) { return t.bargeIn() ? QStringLiteral("on") : QStringLiteral("off"); }, "off"},
        {"talk over on", [](LiveTalkModel& t) { t.saveSetting("bargeIn", "1"); }, "voice.bargeIn", "1",
         [](LiveTalkModel& t) { return t.bargeIn() ? QStringLiteral("on") : QStringLiteral("off"); }, "on"},
    };
    startLive();
    makeTalk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case so that notifications of earlier cases are not counted.
        QSignalSpy changed(talk.get(), &LiveTalkModel::changed);
        c.choose(*talk);
        // Saving finishes after the call returns, so the database is polled. On failure the
        // message gives what was stored instead.
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine().db().getSetting(c.key) == c.stored; }, 5000))
            << engine().db().getSetting(c.key).value_or("(none)").toStdString();
        EXPECT_GE(changed.count(), 1) << "the panel re-reads once the engine notifies";
        EXPECT_EQ(c.shown(*talk), c.shownValue);
    }
}

TEST_F(LiveTalkTest, TheVoicePickerFollowsTheLanguage) {
    startLive();
    makeTalk();
    // Saved under English on purpose: both "auto" and "nl" use the English voices and should pick
    // up this one saved choice, while "it" has its own list and ignores it.
    platform::testing::runTask(engine().saveVoiceSetting("voice.en", "kokoro:am_fenrir"));
    struct Case {
        QString language;
        QString voice;
        QString firstLabel;
    };
    const Case cases[] = {
        {"auto", "kokoro:am_fenrir", QString::fromUtf8("Heart · natural, American, female (English)")},
        {"nl", "kokoro:am_fenrir", QString::fromUtf8("Heart · natural, American, female")},
        {"it", "kokoro:if_sara", QString::fromUtf8("Sara · natural, female")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        platform::testing::runTask(engine().setVoiceLanguage(c.language));
        EXPECT_EQ(talk->voice(), c.voice);
        EXPECT_EQ(talk->voiceChoices().first().toMap().value("label").toString(), c.firstLabel);
    }
    // A saved voice the language does not offer shows its first voice.
    platform::testing::runTask(engine().saveVoiceSetting("voice.it", "kokoro:bf_emma"));
    EXPECT_EQ(talk->voice(), QStringLiteral("kokoro:if_sara"));
}

// The setters themselves must refuse while live; greying out the controls is not what is tested.
// None of the three keys was written before, so a missing value proves that nothing was saved.
TEST_F(LiveTalkTest, SettingsStayAsTheyAreWhileAConversationRuns) {
    startLive();
    makeTalk();
    goLive();
    EXPECT_FALSE(talk->settingsEnabled());
    talk->chooseLanguage("fr");
    talk->saveSetting("ambient", "city");
    talk->chooseVoice("kokoro:bm_fable");
    // Gives a save that was wrongly queued the chance to run before the database is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(engine().db().getSetting("voice.language"), std::nullopt);
    EXPECT_EQ(engine().db().getSetting("voice.ambient"), std::nullopt);
    EXPECT_EQ(engine().db().getSetting("voice.voice.en"), std::nullopt);
    platform::testing::runTask(talk->end());
    EXPECT_TRUE(talk->settingsEnabled());
}

// The voice engine is left unready so that begin() fails and leaves an error behind. Marking it
// ready afterwards lets the same panel go live, which must hide the error.
TEST_F(LiveTalkTest, TheVoiceEnginesLastErrorShowsOnlyWhileNotLive) {
    startLive(false);
    makeTalk();
    // Before the first attempt there is no error to show.
    EXPECT_EQ(talk->engineError(), QString());
    platform::testing::runTask(talk->begin(), std::chrono::seconds(60));
    ASSERT_TRUE(voice->lastError().has_value()) << "the voice engine could not start here";
    EXPECT_EQ(talk->engineError(), *voice->lastError());
    voice->runForCalls();
    goLive();
    EXPECT_EQ(talk->engineError(), QString());
}

} // namespace
} // namespace harlune::desk
