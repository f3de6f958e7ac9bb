/*
 * Checks two parts the ringer is built on: reading from a service answer whether this device gets
 * order updates, and the looping tone for a new order. The tone is mostly driven through recording
 * players, which number each player made and log its plays and stops without a sound. Two tests go
 * further: one reads the packaged sound itself, and one uses the system's own output and runs only
 * where there is none.
 */
#include "brenvik_app/src/cloud/business/orders/ringer/ring_allowed.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"

#include "platform/media/pcm_audio.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/recording_sound_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

// The answer defaults to true. It turns false only when the first entry with this device's id
// holds orderUpdates as a real boolean false, so a missing list, a text such as "no" or a
// malformed answer leaves the ring on.
TEST(DeviceOrderUpdates, OnlyThisDevicesOwnFalseTurnsTheRingOff) {
    const struct {
        const char* name;
        Json answer;
        bool updates;
    } cases[] = {
        {"listed off", Json{{"devices", {{{"id", "dev_1"}, {"orderUpdates", false}}}}}, false},
        {"listed on", Json{{"devices", {{{"id", "dev_1"}, {"orderUpdates", true}}}}}, true},
        {"listed without the setting", Json{{"devices", {{{"id", "dev_1"}}}}}, true},
        {"a setting that is no flag", Json{{"devices", {{{"id", "dev_1"}, {"orderUpdates", "no"}}}}}, true},
        {"another device off", Json{{"devices", {{{"id", "dev_2"}, {"orderUpdates", false}}}}}, true},
        {"the first match counts",
         Json{{"devices",
               {{{"id", "dev_1"}, {"orderUpdates", false}}, {{"id", "dev_1"}, {"orderUpdates", true}}}}},
         false},
        {"entries that are no objects are passed over",
         Json{{"devices", {"dev_1", 7, {{"id", "dev_1"}, {"orderUpdates", false}}}}}, false},
        {"no list", Json{{"devices", "dev_1"}}, true},
        {"no devices", Json::object(), true},
        {"no object", Json::array({1, 2}), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(deviceGetsOrderUpdates(row.answer, QStringLiteral("dev_1")), row.updates);
    }
}

// A stop before the first play makes no player, and a second play while one is playing makes no
// second one. Stop lets the player go, which is why the next play logs "made 2".
TEST(AssetRingTone, HoldsOnePlayerFromPlayToStop) {
    // Declared outside the inner block so that it outlives the tone and can still be asked what
    // the tone's end did to player 2.
    platform::testing::RecordingSoundPlayers players;
    {
        AssetRingTone tone(players.factory());
        tone.stop();
        EXPECT_EQ(players.made(), 0);
        tone.play();
        tone.play();
        EXPECT_TRUE(tone.playing());
        tone.stop();
        tone.stop();
        EXPECT_FALSE(tone.playing());
        EXPECT_FALSE(players.playing(1));
        // The next play makes a new player.
        tone.play();
        EXPECT_TRUE(players.playing(2));
    }
    // A tone that goes away falls silent.
    EXPECT_FALSE(players.playing(2));
    // The full log is compared in order, so an extra player, a doubled stop or a play without
    // looping would all show up.
    const QString play = QStringLiteral("play %1 ") + AssetRingTone::asset + QStringLiteral(" loop");
    EXPECT_EQ(players.log(), (QStringList{"made 1", play.arg(1), "stop 1", "made 2", play.arg(2), "stop 2"}));
}

// Opens the same path the tone plays, so a sound that is missing, unreadable or nearly empty fails
// here.
TEST(AssetRingTone, PlaysTheNewOrderSoundPackagedWithTheApp) {
    QFile sound(AssetRingTone::asset);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    // A sound the system's player reads.
    const std::optional<platform::AudioFrame> read = platform::readWav(sound.readAll());
    ASSERT_TRUE(read);
    EXPECT_GT(read->durationMs(), 100);
}

// Both plays fail, yet one line is logged. The whole list is compared, so a second warning would
// fail the test.
TEST(AssetRingTone, ARingThatCannotBeHeardSaysSoOnceInTheLog) {
    platform::testing::CategoryMessages log("brenvik.cloud", QtWarningMsg);
    platform::testing::RecordingSoundPlayers players;
    players.failPlays();
    AssetRingTone tone(players.factory());
    tone.play();
    tone.play();
    tone.stop();
    EXPECT_EQ(log.lines, QStringList{"The new-order sound is not heard: This computer has no sound output."});
}

// Without players of its own the tone plays on the system's output.
TEST(AssetRingTone, OnAComputerWithoutASoundOutputTheSystemPlayerFails) {
    // With an output present the play would not have to fail, and the expected warning might never
    // come.
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this computer has a sound output";
    platform::testing::CategoryMessages log("brenvik.cloud", QtWarningMsg);
    {
        AssetRingTone tone;
        tone.play();
    }
    EXPECT_EQ(log.lines, QStringList{"The new-order sound is not heard: This computer has no sound output."});
}

} // namespace
} // namespace brenvik
