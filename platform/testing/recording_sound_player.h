#pragma once

#include "platform/core/user_error.h"
#include "platform/media/sound_player.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform::testing {

// Sound players for tests: each records what it was asked, in one log shared by all players of the
// factory, in order:
//
//     "made 1", "play 1 :/sounds/ringback.wav loop", "play 1 :/sounds/call_ended.wav once", "stop 1"
//
// Players are numbered from 1 in the order the factory made them; they may outlive this object.
class RecordingSoundPlayers {
    struct Shared {
        QStringList log;
        std::vector<bool> playing;
        std::optional<QString> playFailure;
    };

    class Player final : public SoundPlayer {
    public:
        Player(std::shared_ptr<Shared> shared, int number)
            : _shared(std::move(shared))
            , _number(number) {}
        ~Player() override { _shared->playing[_number - 1] = false; }

        QCoro::Task<void> play(QString path, bool loop) override {
            _shared->log << QStringLiteral("play %1 %2 %3")
                                .arg(_number)
                                .arg(path, loop ? QStringLiteral("loop") : QStringLiteral("once"));
            if (_shared->playFailure)
                throw UserError(*_shared->playFailure);
            _shared->playing[_number - 1] = true;
            co_return;
        }
        QCoro::Task<void> stop() override {
            _shared->log << QStringLiteral("stop %1").arg(_number);
            _shared->playing[_number - 1] = false;
            co_return;
        }
        bool playing() const override { return _shared->playing[_number - 1]; }

    private:
        std::shared_ptr<Shared> _shared;
        int _number = 0;
    };

public:
    SoundPlayerFactory factory() {
        return [shared = _shared]() -> std::unique_ptr<SoundPlayer> {
            shared->playing.push_back(false);
            const int number = int(shared->playing.size());
            shared->log << QStringLiteral("made %1").arg(number);
            return std::make_unique<Player>(shared, number);
        };
    }

    const QStringList& log() const { return _shared->log; }
    void clearLog() { _shared->log.clear(); }
    // How many players the factory has made.
    int made() const { return int(_shared->playing.size()); }
    // Whether player `number` (from 1) is playing now: played, and neither stopped nor destroyed since.
    bool playing(int number) const {
        return number >= 1 && number <= made() && _shared->playing[std::size_t(number - 1)];
    }
    // Every play() from now on fails with this sentence (after being logged); nullopt plays again.
    void failPlays(std::optional<QString> message = QStringLiteral("This computer has no sound output.")) {
        _shared->playFailure = std::move(message);
    }

private:
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

} // namespace platform::testing
