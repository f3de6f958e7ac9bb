#include "brenvik_app/src/cloud/drivers/voice/device_voice_player.h"

#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"
#include "platform/async/clock.h"

#include <QAudioOutput>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcVoicePlayer, "brenvik.drivers.voice")

// How long a note may take to begin before it counts as unplayable.
constexpr std::chrono::seconds kVoiceNoteStartLimit{15};

void removePlayedFile(const QString& path) {
    // A note file that cannot be removed stays in the temporary folder; playing goes on.
    QFile file(path);
    if (!path.isEmpty() && file.exists() && !file.remove())
        qCWarning(lcVoicePlayer) << "A played voice note file could not be removed:" << file.errorString();
}

// Loaded and going (a short note may already have ended by the time this looks).
bool voiceNoteUnderWay(const QMediaPlayer& player) {
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::EndOfMedia;
}

} // namespace

struct DeviceVoicePlayer::NoteWait {
    DeviceVoicePlayer* player = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { player->_waiting = waiting; }
    void await_resume() const noexcept {}
};

void DeviceVoicePlayer::noteMoved() {
    if (!_waiting)
        return;
    const std::coroutine_handle<> waiting = std::exchange(_waiting, {});
    QTimer::singleShot(0, this, [waiting] { waiting.resume(); });
}

DeviceVoicePlayer::DeviceVoicePlayer(QObject* parent)
    : DeviceVoicePlayer(platform::systemClock(), QDir::tempPath(), parent) {}

DeviceVoicePlayer::DeviceVoicePlayer(const platform::Clock& clock, QString tempFolder, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _tempFolder(std::move(tempFolder)) {}

DeviceVoicePlayer::~DeviceVoicePlayer() {
    stop();
    // A play still waiting finds its player gone and ends.
    if (const std::coroutine_handle<> waiting = std::exchange(_waiting, {}))
        waiting.resume();
}

QCoro::Task<void> DeviceVoicePlayer::play(QByteArray audio) {
    stop();
    const QString path =
        _tempFolder + QStringLiteral("/play-") + QString::number(_clock.nowMs()) + QStringLiteral(".m4a");
    const VoiceNoteError unplayable(QStringLiteral("The voice message could not be played."));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size()) {
            file.close();
            removePlayedFile(path);
            throw unplayable;
        }
    }
    auto* player = new QMediaPlayer(this);
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    // The file belongs to this player: it goes when its note ends or fails, whoever plays next.
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [path](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            removePlayedFile(path);
    });
    connect(player, &QMediaPlayer::errorOccurred, player, [path] { removePlayedFile(path); });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, &DeviceVoicePlayer::noteMoved);
    connect(player, &QMediaPlayer::playbackStateChanged, this, &DeviceVoicePlayer::noteMoved);
    connect(player, &QMediaPlayer::errorOccurred, this, &DeviceVoicePlayer::noteMoved);
    _player = player;
    _path = path;
    player->setSource(QUrl::fromLocalFile(path));
    player->play();

    const QPointer<QMediaPlayer> mine(player);
    // Wakes the wait below once the note has had its time to begin.
    QPointer<QTimer> limit = new QTimer(player);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, &DeviceVoicePlayer::noteMoved);
    limit->start(kVoiceNoteStartLimit);
    while (mine && limit && limit->isActive() && mine->error() == QMediaPlayer::NoError &&
           mine->mediaStatus() != QMediaPlayer::InvalidMedia && !voiceNoteUnderWay(*mine)) {
        NoteWait wait{this}; // named: g++ 12 frees a temporary awaiter twice
        co_await wait;
    }
    if (limit)
        delete limit.data();
    // Stopped, or replaced by another note, while it was starting.
    if (!mine || _player != mine)
        co_return;
    if (!voiceNoteUnderWay(*mine)) {
        stop();
        throw unplayable;
    }
}

void DeviceVoicePlayer::stop() {
    QPointer<QMediaPlayer> player = _player;
    const QString path = _path;
    _player = nullptr;
    _path.clear();
    if (player) {
        player->disconnect(this);
        player->stop();
        // Later: this may run inside one of the player's own signals.
        player->deleteLater();
    }
    removePlayedFile(path);
    if (player)
        noteMoved();
}

} // namespace brenvik

#include "moc_device_voice_player.cpp"
