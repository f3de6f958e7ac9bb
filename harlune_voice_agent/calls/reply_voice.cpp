/*
 * Turns queued sentences into room audio, in order, through a single running pump. say() queues a
 * sentence and starts renders; pump() awaits each render, plays it in short pieces and reports
 * quiet once the room's own queue is empty. stop() can come at any suspension, so the coroutines
 * carry the generation they began with and give up when it has changed. They also test a QPointer
 * first after waiting, because the object may be gone by then.
 */
#include "harlune_voice_agent/calls/reply_voice.h"

#include "harlune_voice_agent/speech/piper_speaker.h"
#include "platform/async/start_guarded.h"
#include "platform/media/pcm_audio.h"

#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

namespace harlune::voice {

namespace {

// Audio goes to the room in pieces this long, so a stop leaves little behind.
constexpr int kPieceMs = 100;
// Sentences rendered ahead of the one playing.
constexpr std::size_t kRenderAhead = 2;

} // namespace

ReplyVoice::ReplyVoice(platform::MediaRoom& room, PiperSpeaker& speaker,
                       std::chrono::milliseconds renderTimeout, QObject* parent)
    : QObject(parent)
    , _room(room)
    , _speaker(speaker)
    , _renderTimeout(renderTimeout) {}

void ReplyVoice::say(QString sentence) {
    sentence = sentence.trimmed();
    if (sentence.isEmpty())
        return;
    _pending.push_back(Pending{std::move(sentence), std::nullopt, {}});
    startRenders();
    if (!_pumping) {
        _pumping = true;
        platform::startGuarded(this, pump(_generation));
    }
}

void ReplyVoice::startRenders() {
    // While one sentence plays with B, C and D queued, B and C are rendered and D waits until B is
    // taken and its render is done. The front of the queue thus has its render by the time pump()
    // awaits it.
    for (std::size_t i = 0; i < _pending.size() && i < kRenderAhead; ++i) {
        Pending& item = _pending[i];
        if (!item.render) {
            item.renderStart = std::chrono::steady_clock::now();
            item.render.emplace(_speaker.render(item.text, _voiceFile, _renderTimeout));
        }
    }
}

QCoro::Task<void> ReplyVoice::pump(quint64 generation) {
    QPointer<ReplyVoice> self(this);
    while (self && generation == _generation && !_pending.empty()) {
        Pending item = std::move(_pending.front());
        _pending.pop_front();
        platform::AudioFrame frame;
        std::optional<QString> failed;
        try {
            frame = co_await std::move(*item.render);
        } catch (...) {
            failed = platform::failureMessage(std::current_exception());
        }
        if (!self || generation != _generation)
            co_return;
        startRenders();
        if (failed) {
            _failure = failed;
            continue;
        }
        const auto renderTook = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - item.renderStart);
        if (frame.pcm.isEmpty())
            continue;
        // Noted before playing, so a sentence cut off midway still counts as spoken, while one
        // whose render failed or came back empty does not.
        _spoken += (_spoken.isEmpty() ? QString() : QStringLiteral(" ")) + item.text;
        setSpeaking(true);
        if (onSentenceStarted)
            onSentenceStarted(item.text, std::chrono::steady_clock::now(), renderTook);
        auto playing = play(platform::resampled(frame, kRoomRate), generation);
        co_await std::move(playing);
    }
    if (!self || generation != _generation)
        co_return;
    // What the room still holds plays out before the voice counts as quiet.
    while (self && generation == _generation && _pending.empty() && _room.queuedAudioMs() > 0) {
        // The floor of 10 ms keeps the loop from spinning: 3 ms left sleeps 10, 250 ms left sleeps
        // 250.
        const std::chrono::milliseconds rest(std::max(10, _room.queuedAudioMs()));
        co_await QCoro::sleepFor(rest);
    }
    if (!self || generation != _generation)
        co_return;
    if (_pending.empty()) {
        _pumping = false;
        setSpeaking(false);
        _idle.wake();
    } else {
        // A sentence came during the wait above. say() saw _pumping still set and started no pump,
        // so the next one is started here.
        platform::startGuarded(this, pump(generation));
    }
}

QCoro::Task<void> ReplyVoice::play(platform::AudioFrame frame, quint64 generation) {
    QPointer<ReplyVoice> self(this);
    // At a rate of 16000 this is 16000 * 100 / 1000 * 2 = 3200 bytes; the last piece may be
    // shorter.
    const qsizetype pieceBytes = qsizetype(frame.sampleRate) * kPieceMs / 1000 * 2;
    for (qsizetype at = 0; at < frame.pcm.size(); at += pieceBytes) {
        platform::AudioFrame piece{frame.pcm.mid(at, pieceBytes), frame.sampleRate};
        if (onAudioWritten)
            onAudioWritten(piece);
        try {
            auto writing = _room.writeAudio(std::move(piece));
            co_await std::move(writing);
        } catch (...) {
            // The room is gone: the call's end follows from the room's own events.
            if (self)
                _failure = platform::failureMessage(std::current_exception());
            co_return;
        }
        if (!self || generation != _generation)
            co_return;
    }
}

QCoro::Task<void> ReplyVoice::drained() {
    QPointer<ReplyVoice> self(this);
    // Tested again after each wake, as a new sentence may have come in meanwhile. stop() also ends
    // the wait, so callers must check whether their turn was cancelled.
    while (self && (_pumping || !_pending.empty()))
        co_await _idle.wait();
}

void ReplyVoice::stop() {
    // Raised first, so a suspended pump() quits on resuming; clearing _pumping then lets the next
    // say() start a new pump without waiting for the old one. _spoken is kept for takeSpoken().
    ++_generation;
    _pending.clear();
    _room.clearAudio();
    _pumping = false;
    setSpeaking(false);
    _idle.wake();
}

QString ReplyVoice::takeSpoken() {
    return std::exchange(_spoken, QString());
}

void ReplyVoice::setSpeaking(bool speaking) {
    if (_speaking == speaking)
        return;
    _speaking = speaking;
    if (onSpeakingChanged)
        onSpeakingChanged(speaking);
}

} // namespace harlune::voice

#include "moc_reply_voice.cpp"
