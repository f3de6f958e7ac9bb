#include "brenvik_app/src/cloud/business/orders/ringer/ring_allowed.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"

#include "platform/media/pcm_audio.h"
#include "platform/testing/category_messages.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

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

// Players that only count.
struct Players {
    std::vector<QString> assets;
    int started = 0;
    int halted = 0;

    AssetRingTone::SoundFactory factory() {
        return [this](const QString& asset) -> std::unique_ptr<LoopingSound> {
            assets.push_back(asset);
            return std::make_unique<Counted>(*this);
        };
    }

private:
    struct Counted final : LoopingSound {
        explicit Counted(Players& owner)
            : players(owner) {}
        void start() override { ++players.started; }
        void halt() override { ++players.halted; }
        Players& players;
    };
};

TEST(AssetRingTone, HoldsOnePlayerFromPlayToStop) {
    Players players;
    {
        AssetRingTone tone(players.factory());
        tone.stop();
        EXPECT_EQ(players.halted, 0);
        tone.play();
        tone.play();
        EXPECT_TRUE(tone.playing());
        EXPECT_EQ(players.assets.size(), 1u);
        EXPECT_EQ(players.started, 1);
        tone.stop();
        tone.stop();
        EXPECT_FALSE(tone.playing());
        EXPECT_EQ(players.halted, 1);
        // The next play makes a new player.
        tone.play();
        EXPECT_EQ(players.assets.size(), 2u);
        EXPECT_EQ(players.started, 2);
    }
    // A tone that goes away falls silent.
    EXPECT_EQ(players.halted, 2);
}

TEST(AssetRingTone, PlaysTheNewOrderSoundPackagedWithTheApp) {
    Players players;
    AssetRingTone tone(players.factory());
    tone.play();
    ASSERT_EQ(players.assets.size(), 1u);
    EXPECT_EQ(players.assets[0], QStringLiteral(":/packages/brenvik_app/assets/sounds/new_order.wav"));
    QFile sound(players.assets[0]);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    // A sound the system's player reads.
    const std::optional<platform::AudioFrame> read = platform::readWav(sound.readAll());
    ASSERT_TRUE(read);
    EXPECT_GT(read->durationMs(), 100);
}

TEST(DeviceLoopingSound, WithoutASoundOutputTheRingSaysSoOnceInTheLog) {
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this computer has a sound output";
    platform::testing::CategoryMessages log("brenvik.cloud", QtWarningMsg);
    std::unique_ptr<LoopingSound> sound = makeDeviceLoopingSound(AssetRingTone::asset);
    sound->start();
    sound->halt();
    sound.reset();
    EXPECT_EQ(log.lines, QStringList{"The new-order sound is not heard: This computer has no sound output."});
}

} // namespace
} // namespace brenvik
