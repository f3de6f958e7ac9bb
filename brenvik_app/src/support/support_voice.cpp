/*
 * Records voice messages and plays them back for support conversations. The recorder starts a
 * capture that runs on in the background; start() returns once the microphone question is settled,
 * and stop() ends the capture and waits for the clip, with both sides meeting in a shared Pending.
 * The player writes each clip to a file, starts it and waits until it is under way, fails or is
 * overtaken by a later call. In both, the state a waiting coroutine needs is shared with it, so
 * the owner may go first.
 */
#include "brenvik_app/src/support/support_voice.h"

#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"
#include "brenvik_remote_ui/voice/talk_voice.h"
#include "platform/async/once_result.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcSupportVoice, "brenvik.support.voice")

constexpr qsizetype kSupportWavHeader = 44;
// 16,000 samples a second of two bytes each.
constexpr double kSupportBytesPerMs = 32.0;
// Eight clip files in turn, whichever conversation plays them.
constexpr quint64 kSupportPlayFiles = 8;
// How long a clip may take to begin before it counts as unplayable.
constexpr std::chrono::seconds kSupportPlayStartLimit{15};

// Shared by all players in the process and a plain counter, so play() has to be called from one
// thread.
quint64 supportPlayTurn = 0;

// Loaded and going (a short clip may already have ended by the time this looks).
bool supportClipUnderWay(const QMediaPlayer& player) {
    // EndOfMedia has to count as success, or a clip that finished before the waiting coroutine
    // resumed would be reported as unplayable.
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::EndOfMedia;
}

VoiceNoteError supportUnplayable() {
    return VoiceNoteError(QStringLiteral("The voice message could not be played."));
}

} // namespace

// Derives the length from the size alone: 32,044 bytes less the 44 of the header is 32,000, which
// at 32 bytes a millisecond gives 1,000 ms. A bare header gives zero, anything shorter gives none.
std::optional<std::chrono::microseconds> supportClipLength(const QByteArray& wav) {
    if (wav.size() < kSupportWavHeader)
        return std::nullopt;
    const auto ms =
        static_cast<qint64>(std::llround(double(wav.size() - kSupportWavHeader) / kSupportBytesPerMs));
    return std::chrono::milliseconds(ms);
}

// The clip of one capture: whether the microphone answered, and the clip once the capture ended.
struct SupportVoiceRecorder::Pending {
    // Two separate moments: start() waits for the first, stop() for the second.
    platform::OnceResult asked;
    platform::OnceResult ended;
    std::optional<bool> allowed;
    std::optional<QByteArray> clip;
};

namespace {

// Takes everything by value, so the coroutine's frame owns what it uses for as long as the capture
// runs.
QCoro::Task<void> supportFollowCapture(QCoro::Task<std::optional<QByteArray>> capture,
                                       std::shared_ptr<platform::OnceResult> asked,
                                       std::function<void(std::optional<QByteArray>)> keep) {
    std::optional<QByteArray> clip;
    try {
        clip = co_await std::move(capture);
    } catch (const std::exception& error) {
        qCWarning(lcSupportVoice) << "The voice capture failed:" << error.what();
    }
    // Reached after a logged failure too, with no clip. Without this call stop() would wait
    // forever for the end of the capture.
    keep(std::move(clip));
    // A capture that failed before it asked for the microphone still lets start() answer.
    if (!asked->done())
        asked->finish();
}

} // namespace

SupportVoiceRecorder::SupportVoiceRecorder() = default;

SupportVoiceRecorder::~SupportVoiceRecorder() {
    dispose();
}

QCoro::Task<bool> SupportVoiceRecorder::start() {
    // The capture is made on the first start and used again for later ones, until dispose() drops
    // it. With no factory installed start() answers false.
    if (!_capture && makeTalkVoice)
        _capture = makeTalkVoice();
    if (!_capture)
        co_return false;
    auto pending = std::make_shared<Pending>();
    _pending = pending;
    // The capture's own callbacks share the pending clip, never the recorder, which may go first.
    auto asked = std::shared_ptr<platform::OnceResult>(pending, &pending->asked);
    auto capture = _capture->recordHeld([pending](bool allowed) {
        pending->allowed = allowed;
        pending->asked.finish();
    });
    platform::startGuarded(
        nullptr, supportFollowCapture(std::move(capture), asked, [pending](std::optional<QByteArray> clip) {
            pending->clip = std::move(clip);
            pending->ended.finish();
        }));
    // Only the microphone's answer is awaited here. The recording itself goes on until stop() or
    // cancel().
    auto answered = pending->asked.wait();
    co_await std::move(answered);
    // No answer at all counts as allowed. That happens when the capture ended before asking, and
    // stop() then returns none because there is no clip.
    const bool allowed = pending->allowed.value_or(true);
    co_return allowed;
}

QCoro::Task<std::optional<RecordedVoice>> SupportVoiceRecorder::stop() {
    // Taken out before the first wait, so a second stop() finds nothing to return and a start()
    // made meanwhile keeps its own Pending.
    const std::shared_ptr<Pending> pending = std::exchange(_pending, nullptr);
    if (_capture) {
        auto ending = _capture->endUtterance();
        co_await std::move(ending);
    }
    if (!pending)
        co_return std::nullopt;
    auto ended = pending->ended.wait();
    co_await std::move(ended);
    if (!pending->clip)
        co_return std::nullopt;
    // A clip too short to hold a header is treated as no recording.
    const std::optional<std::chrono::microseconds> length = supportClipLength(*pending->clip);
    if (!length)
        co_return std::nullopt;
    RecordedVoice recorded;
    recorded.audio = *pending->clip;
    recorded.length = *length;
    co_return recorded;
}

QCoro::Task<void> SupportVoiceRecorder::cancel() {
    // Dropping the recorder's share first makes a later stop() return none, even if the capture
    // still delivers a clip. The capture's callbacks hold their own share and stay valid.
    _pending.reset();
    if (_capture) {
        auto cancelling = _capture->cancelUtterance();
        co_await std::move(cancelling);
    }
}

void SupportVoiceRecorder::dispose() {
    _pending.reset();
    if (_capture) {
        _capture->dispose();
        _capture.reset();
    }
}

// What one play waits on: the player's signals and its time limit wake it.
struct SupportVoicePlayer::Start {
    // Doubles as the context object of the signal connections and the timer, so these end when the
    // Start is destroyed.
    platform::Wakeup wakeup;
    bool late = false;
};

SupportVoicePlayer::SupportVoicePlayer(QString folder)
    : _folder(folder.isEmpty() ? QDir::tempPath() : std::move(folder)) {}

SupportVoicePlayer::~SupportVoicePlayer() {
    dispose();
}

QString SupportVoicePlayer::fileName(quint64 n) {
    // The names run from 0 to 7, so the ninth clip overwrites the file of the first.
    return QStringLiteral("brenvik-talk-") + QString::number(n % kSupportPlayFiles) + QStringLiteral(".wav");
}

QCoro::Task<void> SupportVoicePlayer::play(QByteArray audio) {
    // Releases an earlier play that is still waiting and halts the player before a clip file is
    // rewritten.
    stop();
    const QString path = QDir(_folder).filePath(fileName(supportPlayTurn++));
    {
        // The inner scope closes the file before the player opens it. A short write or a failed
        // flush counts as unplayable, so a cut-off clip is never started.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(audio) != audio.size() ||
            !file.flush())
            throw supportUnplayable();
    }
    _lastFile = path;
    // Names come round again, and each is listed once for the removal in dispose().
    if (!_written.contains(path))
        _written.append(path);
    if (!_player) {
        // The player has no parent, so dispose() must delete it. The audio output is its child and
        // goes with it.
        _player = new QMediaPlayer();
        _player->setAudioOutput(new QAudioOutput(_player));
    }
    // From here on the coroutine works with local copies only, because the SupportVoicePlayer may
    // be destroyed while it waits.
    const QPointer<QMediaPlayer> mine = _player;
    const std::shared_ptr<quint64> turns = _turns;
    const quint64 turn = ++*turns;
    auto start = std::make_shared<Start>();
    _start = start;
    // The callbacks hold a raw pointer on purpose: a shared one, stored in connections that last
    // as long as the Start, could keep it alive. They cannot run after it is gone, as its wakeup
    // is their context.
    Start* waiting = start.get();
    const auto wake = [waiting] { waiting->wakeup.wake(); };
    QObject::connect(mine, &QMediaPlayer::mediaStatusChanged, &waiting->wakeup, wake);
    QObject::connect(mine, &QMediaPlayer::playbackStateChanged, &waiting->wakeup, wake);
    QObject::connect(mine, &QMediaPlayer::errorOccurred, &waiting->wakeup, wake);
    QTimer::singleShot(kSupportPlayStartLimit, &waiting->wakeup, [waiting] {
        waiting->late = true;
        waiting->wakeup.wake();
    });
    mine->setSource(QUrl::fromLocalFile(path));
    mine->play();
    // A wake says only that something changed, so every condition is looked at again each time.
    // Checking before the first wait also catches a failure that setSource() or play() reported at
    // once.
    while (mine && *turns == turn && !start->late && mine->error() == QMediaPlayer::NoError &&
           mine->mediaStatus() != QMediaPlayer::InvalidMedia && !supportClipUnderWay(*mine)) {
        co_await start->wakeup.wait();
    }
    // Stopped, disposed or followed by another play while it was starting.
    if (!mine || *turns != turn)
        co_return;
    // Left over are the time limit, a player error and invalid media. A clip that got under way
    // just as the limit struck still counts as playing.
    if (!supportClipUnderWay(*mine)) {
        mine->stop();
        throw supportUnplayable();
    }
}

void SupportVoicePlayer::stop() {
    // Must come before the wake: the waiting play() then sees a newer turn and returns quietly
    // instead of reporting an unplayable clip.
    ++*_turns;
    // The local share keeps the Start alive through the wake, even if the waiting coroutine
    // finishes and lets go of its own.
    if (const std::shared_ptr<Start> start = std::exchange(_start, nullptr))
        start->wakeup.wake();
    if (_player)
        _player->stop();
}

void SupportVoicePlayer::dispose() {
    stop();
    if (_player) {
        // Later: the page may close from inside one of the player's signals.
        _player->deleteLater();
        _player = nullptr;
    }
    // Runs after stop(), so playback has been halted before the files go. A file that is already
    // missing is passed over, and one that cannot be removed is only logged.
    for (const QString& path : std::as_const(_written)) {
        QFile file(path);
        if (file.exists() && !file.remove())
            qCWarning(lcSupportVoice) << "A voice clip file could not be removed:" << file.errorString();
    }
    _written.clear();
}

} // namespace brenvik
