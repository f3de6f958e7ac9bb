#pragma once

// A VoiceRecorder and a VoicePlayer whose answers the test gives, for what a test machine's microphone and
// speaker cannot be made to do on cue: a refused microphone, a start that fails or waits, a recording too
// short to keep.

#include "brenvik_app/src/cloud/drivers/voice/voice_recorder.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QObject>

#include <optional>
#include <vector>

namespace brenvik::drivers_testing {

class ScriptedVoiceRecorder : public QObject, public VoiceRecorder {
    Q_OBJECT
public:
    enum class StartAnswer { allowed, refused, fails };

    StartAnswer startAnswer = StartAnswer::allowed;
    QString startFailure = QStringLiteral("The microphone is busy.");
    // What stop hands over; none is a recording too short to keep.
    std::optional<RecordedVoice> stopAnswer =
        RecordedVoice{QByteArrayLiteral("scripted voice"), std::chrono::seconds(2)};
    // A held start waits until releaseStart(); `startWaiting` tells that one is waiting.
    bool holdStart = false;
    bool startWaiting = false;
    // The same for stop.
    bool holdStop = false;
    bool stopWaiting = false;

    int starts = 0;
    int stops = 0;
    int cancels = 0;

    void releaseStart() { emit startReleased(); }
    void releaseStop() { emit stopReleased(); }

    QCoro::Task<bool> start() override {
        ++starts;
        const StartAnswer answer = startAnswer;
        const QString failure = startFailure;
        if (holdStart) {
            startWaiting = true;
            co_await qCoro(this, &ScriptedVoiceRecorder::startReleased);
            startWaiting = false;
        }
        if (answer == StartAnswer::fails)
            throw platform::UserError(failure);
        co_return answer == StartAnswer::allowed;
    }
    QCoro::Task<std::optional<RecordedVoice>> stop() override {
        ++stops;
        const std::optional<RecordedVoice> answer = stopAnswer;
        if (holdStop) {
            stopWaiting = true;
            co_await qCoro(this, &ScriptedVoiceRecorder::stopReleased);
            stopWaiting = false;
        }
        co_return answer;
    }
    QCoro::Task<void> cancel() override {
        ++cancels;
        co_return;
    }

signals:
    void startReleased();
    void stopReleased();
};

class ScriptedVoicePlayer : public VoicePlayer {
public:
    // Every note played, in order; `playing` is the one now playing (none after stop).
    std::vector<QByteArray> played;
    std::optional<QByteArray> playing;
    int stops = 0;
    // When set, play fails with this sentence (a note that cannot be played).
    QString playFailure;

    QCoro::Task<void> play(QByteArray audio) override {
        stop();
        if (!playFailure.isEmpty())
            throw platform::UserError(playFailure);
        played.push_back(audio);
        playing = std::move(audio);
        co_return;
    }
    void stop() override {
        ++stops;
        playing.reset();
    }
};

} // namespace brenvik::drivers_testing
