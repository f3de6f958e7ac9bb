#include "platform/testing/recording_sound_player.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

TEST(RecordingSoundPlayersTest, LogsEveryPlayerInOrderAndKnowsWhichPlays) {
    RecordingSoundPlayers players;
    const SoundPlayerFactory make = players.factory();
    auto ring = make();
    auto end = make();
    runTask(ring->play(QStringLiteral(":/sounds/ringback.wav"), true));
    EXPECT_TRUE(players.playing(1));
    EXPECT_TRUE(ring->playing());
    EXPECT_FALSE(players.playing(2));
    runTask(ring->stop());
    runTask(end->play(QStringLiteral(":/sounds/call_ended.wav"), false));
    EXPECT_FALSE(players.playing(1));
    EXPECT_TRUE(players.playing(2));
    // Destroying a player ends its playing without a "stop" line in the log.
    end.reset();
    EXPECT_FALSE(players.playing(2));
    // A number that was never given out counts as not playing.
    EXPECT_FALSE(players.playing(3));
    EXPECT_EQ(players.made(), 2);
    EXPECT_EQ(players.log(), QStringList({"made 1", "made 2", "play 1 :/sounds/ringback.wav loop", "stop 1",
                                          "play 2 :/sounds/call_ended.wav once"}));
}

TEST(RecordingSoundPlayersTest, FailingPlaysAreLoggedAndThrow) {
    RecordingSoundPlayers players;
    auto player = players.factory()();
    players.failPlays(QStringLiteral("No sound here."));
    try {
        runTask(player->play(QStringLiteral("/tmp/a.wav"), false));
        ADD_FAILURE() << "a play that was to fail succeeded";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), "No sound here.");
    }
    EXPECT_FALSE(players.playing(1));
    // The failure stays set until it is cleared here. The log shows both attempts alike, since a
    // play is logged whether or not it fails.
    players.failPlays(std::nullopt);
    runTask(player->play(QStringLiteral("/tmp/a.wav"), false));
    EXPECT_TRUE(players.playing(1));
    EXPECT_EQ(players.log(), QStringList({"made 1", "play 1 /tmp/a.wav once", "play 1 /tmp/a.wav once"}));
}

} // namespace
} // namespace platform::testing
