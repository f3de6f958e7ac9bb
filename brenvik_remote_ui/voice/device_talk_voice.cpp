/*
 * Captures one spoken utterance at a time and returns it as a WAV file. A recording is a coroutine
 * that asks the microphone for permission, starts it and then sleeps on a shared waiter. The
 * microphone's handlers pass chunks to the endpointer or the held buffer until finish() stops the
 * capture, fills the waiter and wakes the coroutine. A counter raised by each start, end and
 * cancel tells a coroutine coming back from the permission question that it is out of date.
 * Nothing here is locked, so calls and handlers have to share one event loop.
 */
#include "brenvik_remote_ui/voice/device_talk_voice.h"

#include "brenvik_remote_ui/voice/qt_microphone.h"
#include "harlune_core/services/speech/speech_endpointer.h"
#include "platform/async/wakeup.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <exception>
#include <stdexcept>

namespace brenvik {

Q_LOGGING_CATEGORY(lcTalkVoice, "brenvik.remote.voice")

TalkVoiceMaker makeTalkVoice = [] { return std::unique_ptr<TalkVoice>(std::make_unique<DeviceTalkVoice>()); };

inline namespace device_talk {

// The result of one recordUtterance.
struct DeviceTalkVoice::Waiter {
    platform::Wakeup wakeup;
    // Set before the wake and tested in a loop around the wait, so a wake that comes before the
    // coroutine sleeps is not lost.
    bool done = false;
    std::optional<QByteArray> result;
};

namespace {

void wavAppend32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void wavAppend16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray DeviceTalkVoice::wavOf(const QByteArray& samples) {
    const auto dataBytes = quint32(samples.size());
    QByteArray wav;
    wav.reserve(44 + samples.size());
    wav.append("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the data. One
    // second of audio, 32000 bytes, gives 32036.
    wavAppend32(wav, dataBytes + 36);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    // The length of the six format fields below: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    wavAppend32(wav, 16);
    wavAppend16(wav, 1);     // PCM
    wavAppend16(wav, 1);     // one channel
    wavAppend32(wav, 16000); // samples a second
    wavAppend32(wav, 32000); // bytes a second
    wavAppend16(wav, 2);     // bytes a sample
    wavAppend16(wav, 16);    // bits a sample
    wav.append("data", 4);
    wavAppend32(wav, dataBytes);
    wav.append(samples);
    return wav;
}

DeviceTalkVoice::DeviceTalkVoice()
    : DeviceTalkVoice(Parts{}) {}

DeviceTalkVoice::DeviceTalkVoice(Parts parts)
    : _makeMicrophone(std::move(parts.makeMicrophone))
    , _speech(std::move(parts.speech)) {
    if (!_makeMicrophone)
        _makeMicrophone = [] { return std::unique_ptr<Microphone>(std::make_unique<QtMicrophone>()); };
    if (!_speech)
        _speech = std::make_unique<SilentSpeechOutput>();
}

DeviceTalkVoice::~DeviceTalkVoice() {
    dispose();
}

QCoro::Task<std::optional<QByteArray>> DeviceTalkVoice::recordUtterance() {
    return record(false, {});
}

QCoro::Task<std::optional<QByteArray>>
DeviceTalkVoice::recordHeld(std::function<void(bool allowed)> permission) {
    return record(true, std::move(permission));
}

QCoro::Task<std::optional<QByteArray>> DeviceTalkVoice::record(bool held,
                                                               std::function<void(bool allowed)> permission) {
    finish(false);
    const quint64 recording = ++_recording;
    // The voice can be destroyed while this coroutine is suspended. The expiry test comes first in
    // each condition, so no member is read once the voice is gone.
    std::weak_ptr<Life> life = _life;
    try {
        if (!_microphone)
            _microphone = _makeMicrophone();
        if (!_microphone)
            throw std::runtime_error("there is no microphone");
        // Kept to compare after the wait: dispose() drops the microphone without raising the
        // number, so the number alone would not show it.
        Microphone* microphone = _microphone.get();
        auto asked = microphone->mayUse();
        const bool allowed = co_await std::move(asked);
        if (life.expired() || recording != _recording || _microphone.get() != microphone)
            co_return std::nullopt;
        // Emptied before the call, so it is told once. The callback may itself begin or end a
        // recording or destroy the voice, hence the second test after it.
        if (permission)
            std::exchange(permission, {})(allowed);
        if (life.expired() || recording != _recording)
            co_return std::nullopt;
        if (!allowed)
            co_return std::nullopt;
        auto waiter = std::make_shared<Waiter>();
        // Has to be in place before start(), because the handlers take a chunk only while their
        // waiter is the current one.
        _waiter = waiter;
        _endpointer = std::make_unique<harlune::SpeechEndpointer>();
        if (held)
            _held.emplace();
        _capturing = true;
        microphone->start(
            [this, waiter](QByteArray chunk) {
                if (_waiter != waiter)
                    return;
                if (_held)
                    heldChunk(chunk);
                else if (_endpointer->add(chunk))
                    finish(true);
            },
            [this, waiter](std::optional<QString> problem) {
                if (_waiter != waiter)
                    return;
                if (problem)
                    qCWarning(lcTalkVoice) << "The microphone stopped:" << *problem;
                finish(true);
            });
        // Only the shared waiter is used from here on, so the result still arrives when the voice
        // has been destroyed meanwhile.
        while (!waiter->done)
            co_await waiter->wakeup.wait();
        co_return waiter->result;
    } catch (const std::exception& error) {
        qCWarning(lcTalkVoice) << "The recording could not start:" << error.what();
    }
    // A failed start still owns the waiter and the capturing flag; they are cleared unless a newer
    // recording has taken over.
    if (!life.expired() && recording == _recording)
        finish(false);
    co_return std::nullopt;
}

QCoro::Task<void> DeviceTalkVoice::endUtterance() {
    // A recording still waiting for the microphone's answer gives up rather than start after its end.
    ++_recording;
    finish(true);
    co_return;
}

QCoro::Task<void> DeviceTalkVoice::cancelUtterance() {
    ++_recording;
    finish(false);
    co_return;
}

// The endpointer only tells speech from quiet here: its ending of the utterance does not apply to a held
// button, so one that gave up after 8 s of quiet is replaced by a fresh one that listens on.
void DeviceTalkVoice::heldChunk(const QByteArray& chunk) {
    _held->pcm.append(chunk);
    // Once speech is heard the endpointer gets no more chunks, so its limits can't touch the rest
    // of the hold.
    if (_held->spoke)
        return;
    _endpointer->add(chunk);
    if (_endpointer->started())
        _held->spoke = true;
    else if (_endpointer->done())
        _endpointer = std::make_unique<harlune::SpeechEndpointer>();
}

// Empties the members first, so a recording begun by whoever is woken finds no leftovers. Calling
// it with nothing in progress does nothing.
void DeviceTalkVoice::finish(bool withResult) {
    std::shared_ptr<Waiter> waiter = std::exchange(_waiter, nullptr);
    std::unique_ptr<harlune::SpeechEndpointer> endpointer = std::move(_endpointer);
    std::optional<Held> held = std::exchange(_held, std::nullopt);
    if (_capturing && _microphone) {
        _capturing = false;
        // A failing stop is only logged, since the waiter below must be woken in any case or its
        // recording would never return.
        try {
            _microphone->stop();
        } catch (const std::exception& error) {
            qCWarning(lcTalkVoice) << "The microphone did not stop:" << error.what();
        }
    }
    if (!waiter || waiter->done)
        return;
    if (withResult && held && held->spoke)
        waiter->result = wavOf(held->pcm);
    else if (withResult && !held && endpointer && endpointer->started())
        waiter->result = wavOf(endpointer->collected());
    waiter->done = true;
    waiter->wakeup.wake();
}

void DeviceTalkVoice::dispose() {
    // Two separate tries, so that speech that fails to stop doesn't keep the microphone open.
    try {
        if (_speech)
            _speech->stop();
    } catch (const std::exception& error) {
        qCWarning(lcTalkVoice) << "The speech did not stop:" << error.what();
    }
    try {
        finish(false);
        _microphone.reset();
    } catch (const std::exception& error) {
        qCWarning(lcTalkVoice) << "The microphone did not close:" << error.what();
    }
}

} // namespace device_talk
} // namespace brenvik
