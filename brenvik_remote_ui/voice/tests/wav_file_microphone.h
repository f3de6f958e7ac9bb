#pragma once

#include "brenvik_remote_ui/voice/microphone.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QObject>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace brenvik::testing {

// A microphone that plays raw 16 kHz mono 16-bit samples, one chunk per turn of the event loop (or only
// when the test feeds it), and then reports the end of its stream.
class WavFileMicrophone final : public Microphone {
public:
    explicit WavFileMicrophone(QByteArray samples, qsizetype chunkBytes = 3200)
        : _samples(std::move(samples))
        , _chunkBytes(chunkBytes) {}

    // The samples of a WAV file's "data" chunk (empty when there is none).
    static QByteArray samplesOfWav(const QByteArray& wav) {
        for (qsizetype at = 12; at + 8 <= wav.size();) {
            const auto size = qsizetype(qFromLittleEndian<quint32>(wav.constData() + at + 4));
            if (wav.mid(at, 4) == "data")
                return wav.mid(at + 8, size);
            at += 8 + size + (size & 1);
        }
        return {};
    }

    QCoro::Task<bool> mayUse() override {
        if (answerLater) {
            _asked = std::make_unique<platform::Wakeup>();
            co_await _asked->wait();
        }
        co_return allowed;
    }

    // Answers a question held back by answerLater.
    void answer() {
        if (_asked)
            _asked->wake();
    }

    void start(ChunkHandler onChunk, EndHandler onEnd) override {
        if (failStart)
            throw platform::UserError(QStringLiteral("The microphone couldn’t start."));
        ++starts;
        _position = 0;
        _onChunk = std::move(onChunk);
        _onEnd = std::move(onEnd);
        _running = true;
        if (!paced)
            next();
    }

    void stop() override {
        ++stops;
        if (_running)
            stoppedAt = _position;
        _running = false;
        _onChunk = {};
        _onEnd = {};
    }

    // Feeds `chunks` chunks now (for a paced microphone).
    void feed(int chunks) {
        for (int i = 0; i < chunks && _running; ++i)
            deliver();
    }

    bool running() const { return _running; }

    bool allowed = true;
    bool failStart = false;
    bool paced = false;
    // The permission question waits for answer().
    bool answerLater = false;
    int starts = 0;
    int stops = 0;
    // How far the samples had been played when the capture was stopped.
    qsizetype stoppedAt = -1;

private:
    void next() {
        QTimer::singleShot(0, &_context, [this] {
            if (!_running)
                return;
            deliver();
            if (_running)
                next();
        });
    }

    void deliver() {
        if (_position >= _samples.size()) {
            _running = false;
            if (EndHandler onEnd = std::exchange(_onEnd, {}))
                onEnd(std::nullopt);
            return;
        }
        const QByteArray chunk = _samples.mid(_position, _chunkBytes);
        _position += chunk.size();
        ChunkHandler onChunk = _onChunk;
        onChunk(chunk);
    }

    QByteArray _samples;
    qsizetype _chunkBytes = 3200;
    qsizetype _position = 0;
    bool _running = false;
    ChunkHandler _onChunk;
    EndHandler _onEnd;
    QObject _context;
    std::unique_ptr<platform::Wakeup> _asked;
};

} // namespace brenvik::testing
