#pragma once

// Voices for the support tests: real speech made by espeak-ng and sox, a microphone that plays it (all of it
// on the first turn of the event loop, then stays open as a held button would), and a talk voice whose
// clips a test writes.

#include "brenvik_remote_ui/voice/microphone.h"
#include "brenvik_remote_ui/voice/talk_voice.h"
#include "platform/async/wakeup.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik::support_testing {

// The raw 16 kHz mono 16-bit samples of `text` spoken, then `after` seconds of silence.
inline QByteArray spokenSamples(const QString& text, double after = 0.0) {
    using namespace std::chrono_literals;
    QTemporaryDir folder;
    const QString made = folder.filePath(QStringLiteral("made.wav"));
    const QString raw = folder.filePath(QStringLiteral("speech.raw"));
    platform::ProcessCommand speak;
    speak.program = QStringLiteral("espeak-ng");
    speak.arguments = {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), made, text};
    const platform::CapturedRun spoke = platform::testing::runTask(platform::runAndCapture(speak, 60s), 70s);
    EXPECT_TRUE(spoke.exit.succeeded()) << spoke.standardError.constData();
    platform::ProcessCommand convert;
    convert.program = QStringLiteral("sox");
    convert.arguments = {made,
                         QStringLiteral("-r"),
                         QStringLiteral("16000"),
                         QStringLiteral("-c"),
                         QStringLiteral("1"),
                         QStringLiteral("-b"),
                         QStringLiteral("16"),
                         QStringLiteral("-e"),
                         QStringLiteral("signed-integer"),
                         QStringLiteral("-t"),
                         QStringLiteral("raw"),
                         raw,
                         QStringLiteral("pad"),
                         QStringLiteral("0"),
                         QString::number(after)};
    const platform::CapturedRun converted =
        platform::testing::runTask(platform::runAndCapture(convert, 60s), 70s);
    EXPECT_TRUE(converted.exit.succeeded()) << converted.standardError.constData();
    QFile file(raw);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

inline QByteArray silentSamples(double seconds) {
    return QByteArray(qsizetype(seconds * 32000) & ~qsizetype(1), '\0');
}

// Hands over its samples in 0.1 s chunks on the first turn of the event loop after start, then keeps the
// stream open until stopped.
class HeldMicrophone final : public Microphone {
public:
    explicit HeldMicrophone(QByteArray samples, bool allowed = true)
        : _samples(std::move(samples))
        , _allowed(allowed) {}

    QCoro::Task<bool> mayUse() override {
        const bool allowed = _allowed;
        co_return allowed;
    }
    void start(ChunkHandler onChunk, EndHandler) override {
        ++starts;
        _onChunk = std::move(onChunk);
        QTimer::singleShot(0, &_context, [this] {
            for (qsizetype at = 0; at < _samples.size() && _onChunk; at += 3200) {
                const ChunkHandler deliver = _onChunk;
                deliver(_samples.mid(at, 3200));
                delivered = at + 3200 < _samples.size() ? at + 3200 : _samples.size();
            }
        });
    }
    void stop() override {
        ++stops;
        _onChunk = {};
    }

    int starts = 0;
    int stops = 0;
    qsizetype delivered = 0;

private:
    QByteArray _samples;
    bool _allowed = true;
    ChunkHandler _onChunk;
    QObject _context;
};

// A talk voice whose held recordings end with the clip the test gives, or nothing.
class ScriptedTalkVoice final : public TalkVoice {
public:
    struct Counts {
        int records = 0;
        int ends = 0;
        int cancels = 0;
        int disposes = 0;
    };

    ScriptedTalkVoice(std::shared_ptr<Counts> counts, std::optional<QByteArray> clip, bool allowed)
        : _counts(std::move(counts))
        , _clip(std::move(clip))
        , _allowed(allowed) {}

    QCoro::Task<std::optional<QByteArray>> recordUtterance() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> recordHeld(std::function<void(bool)> permission) override {
        ++_counts->records;
        const std::shared_ptr<Capture> capture = std::make_shared<Capture>();
        if (_capture)
            _capture->end(std::nullopt);
        _capture = capture;
        permission(_allowed);
        if (!_allowed)
            co_return std::nullopt;
        while (!capture->done)
            co_await capture->wakeup.wait();
        co_return capture->clip;
    }
    QCoro::Task<void> endUtterance() override {
        ++_counts->ends;
        if (_capture)
            std::exchange(_capture, nullptr)->end(_clip);
        co_return;
    }
    QCoro::Task<void> cancelUtterance() override {
        ++_counts->cancels;
        if (_capture)
            std::exchange(_capture, nullptr)->end(std::nullopt);
        co_return;
    }
    void dispose() override {
        ++_counts->disposes;
        if (_capture)
            std::exchange(_capture, nullptr)->end(std::nullopt);
    }

private:
    struct Capture {
        platform::Wakeup wakeup;
        bool done = false;
        std::optional<QByteArray> clip;
        void end(std::optional<QByteArray> given) {
            done = true;
            clip = std::move(given);
            wakeup.wake();
        }
    };

    std::shared_ptr<Counts> _counts;
    std::optional<QByteArray> _clip;
    bool _allowed = true;
    std::shared_ptr<Capture> _capture;
};

// Puts the app's talk voice maker back when the test ends.
class TalkVoiceSwap {
public:
    explicit TalkVoiceSwap(TalkVoiceMaker maker)
        : _kept(std::exchange(makeTalkVoice, std::move(maker))) {}
    ~TalkVoiceSwap() { makeTalkVoice = std::move(_kept); }
    TalkVoiceSwap(const TalkVoiceSwap&) = delete;
    TalkVoiceSwap& operator=(const TalkVoiceSwap&) = delete;

private:
    TalkVoiceMaker _kept;
};

} // namespace brenvik::support_testing
