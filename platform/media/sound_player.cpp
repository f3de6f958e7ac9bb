#include "platform/media/sound_player.h"

#include "platform/core/user_error.h"
#include "platform/media/looped_sound.h"
#include "platform/media/pcm_audio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <memory>
#include <optional>

namespace platform {

namespace {

QString cannotPlay(const QString& name) {
    return QStringLiteral("The sound %1 cannot be played.").arg(name);
}

QAudioFormat monoFormat(int sampleRate) {
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Short sounds read whole at once and handed to the system's output: nothing loads in the background, so a
// player stopped or destroyed at any moment, or a program ending while a sound starts, waits for nothing.
class SystemSoundPlayer final : public SoundPlayer {
public:
    ~SystemSoundPlayer() override { release(); }

    QCoro::Task<void> play(QString path, bool loop) override {
        release();
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.exists())
            throw UserError(QStringLiteral("The sound %1 cannot be found.").arg(name));
        std::optional<AudioFrame> sound;
        if (file.open(QIODevice::ReadOnly))
            sound = readWav(file.readAll());
        if (!sound || sound->pcm.isEmpty())
            throw UserError(cannotPlay(name));
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            throw UserError(QStringLiteral("This computer has no sound output."));
        QAudioFormat format = monoFormat(sound->sampleRate);
        if (!output.isFormatSupported(format)) {
            // An output that takes only its own rate gets the sound at that rate.
            *sound = resampled(*sound, output.preferredFormat().sampleRate());
            format = monoFormat(sound->sampleRate);
            if (!output.isFormatSupported(format))
                throw UserError(cannotPlay(name));
        }
        auto sink = std::make_unique<QAudioSink>(output, format);
        auto* source = new LoopedSound(sound->pcm, loop, sink.get());
        source->open(QIODevice::ReadOnly);
        // A sound played once lets the output go when it has run out; a failing output lets it go too.
        QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(), [this](QAudio::State state) {
            if (state == QAudio::IdleState ||
                (state == QAudio::StoppedState && _sink && _sink->error() != QAudio::NoError))
                release();
        });
        sink->start(source);
        if (sink->error() != QAudio::NoError) {
            QObject::disconnect(sink.get(), nullptr, nullptr, nullptr);
            throw UserError(cannotPlay(name));
        }
        _sink = std::move(sink);
        co_return;
    }

    QCoro::Task<void> stop() override {
        release();
        co_return;
    }

    bool playing() const override { return _sink && _sink->state() == QAudio::ActiveState; }

private:
    void release() {
        if (auto sink = std::move(_sink)) {
            // Its signals must not reach this player again, which may be gone before the output is.
            QObject::disconnect(sink.get(), nullptr, nullptr, nullptr);
            sink->stop();
            // Deleted on a later turn, as this may run inside one of its own signals.
            sink.release()->deleteLater();
        }
    }

    std::unique_ptr<QAudioSink> _sink;
};

} // namespace

std::unique_ptr<SoundPlayer> makeSystemSoundPlayer() {
    return std::make_unique<SystemSoundPlayer>();
}

} // namespace platform
