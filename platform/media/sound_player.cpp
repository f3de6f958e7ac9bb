#include "platform/media/sound_player.h"

#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <chrono>
#include <memory>

namespace platform {

namespace {

// A short WAV loads in milliseconds; one that has not loaded by then is broken or truncated.
constexpr std::chrono::milliseconds kSoundLoadLimit{3000};

// Whether the file is a RIFF WAVE with a format and all the sound data it announces. Qt's decoder waits
// for the missing bytes of a cut file forever, and an effect still loading cannot be destroyed without
// waiting for it: such files are turned away before they are handed to it.
bool soundWaveIsWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    bool format = false;
    qint64 at = 12;
    while (at + 8 <= size && file.seek(at)) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return false;
        const qint64 length = qFromLittleEndian<quint32>(header.constData() + 4);
        at += 8;
        if (length > size - at)
            return false;
        if (header.startsWith("fmt "))
            format = length >= 16;
        else if (header.startsWith("data"))
            return format;
        at += length + (length & 1);
    }
    return false;
}

QUrl soundUrl(const QString& path) {
    return path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
}

QString cannotPlay(const QString& name) {
    return QStringLiteral("The sound %1 cannot be played.").arg(name);
}

// Short sounds through Qt Multimedia's sound effect, which decodes WAV files and loops them without gaps.
class SystemSoundPlayer final : public SoundPlayer {
public:
    ~SystemSoundPlayer() override { release(); }

    QCoro::Task<void> play(QString path, bool loop) override {
        release();
        const quint64 attempt = ++_attempts;
        const QString name = QFileInfo(path).fileName();
        if (!QFile::exists(path))
            throw UserError(QStringLiteral("The sound %1 cannot be found.").arg(name));
        if (!soundWaveIsWhole(path))
            throw UserError(cannotPlay(name));
        auto effect = std::make_unique<QSoundEffect>();
        effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
        // Wakes the load wait below; a later play() or stop() wakes it too, and it lives in the wait's frame
        // so that neither the player's nor the effect's end leaves it waiting.
        auto settled = std::make_shared<Wakeup>();
        auto late = std::make_shared<bool>(false);
        QObject::connect(effect.get(), &QSoundEffect::statusChanged, settled.get(), &Wakeup::wake);
        QTimer::singleShot(kSoundLoadLimit, settled.get(), [wakeup = settled.get(), late] {
            *late = true;
            wakeup->wake();
        });
        effect->setSource(soundUrl(path));
        _effect = std::move(effect);
        _loading = settled;
        const std::weak_ptr<bool> alive = _alive;
        while (_effect->status() == QSoundEffect::Loading && !*late) {
            co_await settled->wait();
            if (alive.expired() || attempt != _attempts)
                co_return; // stopped, replaced or gone while it loaded
        }
        const QSoundEffect::Status status = _effect->status();
        if (status != QSoundEffect::Ready) {
            release();
            if (status == QSoundEffect::Loading)
                throw UserError(QStringLiteral("The sound %1 did not load in time.").arg(name));
            throw UserError(cannotPlay(name));
        }
        // Without an output the effect reports that it plays and nothing is heard.
        if (QMediaDevices::audioOutputs().isEmpty()) {
            release();
            throw UserError(QStringLiteral("This computer has no sound output."));
        }
        if (!loop) {
            // A sound played once lets the output go when it ends.
            QObject::connect(_effect.get(), &QSoundEffect::playingChanged, _effect.get(), [this] {
                if (_effect && !_effect->isPlaying())
                    release();
            });
        }
        _effect->play();
    }

    QCoro::Task<void> stop() override {
        ++_attempts;
        release();
        co_return;
    }

    bool playing() const override { return _effect && _effect->isPlaying(); }

private:
    void release() {
        if (auto loading = _loading.lock())
            loading->wake();
        _loading.reset();
        if (auto effect = std::move(_effect)) {
            // Its signals must not reach this player again, which may be gone before the effect is.
            QObject::disconnect(effect.get(), nullptr, nullptr, nullptr);
            effect->stop();
            // Deleted on a later turn, as this may run inside one of its own signals; one still loading only
            // once it has loaded, as destroying it before waits for the load.
            QSoundEffect* ending = effect.release();
            if (ending->status() != QSoundEffect::Loading) {
                ending->deleteLater();
            } else {
                QObject::connect(ending, &QSoundEffect::statusChanged, ending, [ending] {
                    if (ending->status() != QSoundEffect::Loading)
                        ending->deleteLater();
                });
            }
        }
    }

    std::unique_ptr<QSoundEffect> _effect;
    std::weak_ptr<Wakeup> _loading;
    quint64 _attempts = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<SoundPlayer> makeSystemSoundPlayer() {
    return std::make_unique<SystemSoundPlayer>();
}

} // namespace platform
