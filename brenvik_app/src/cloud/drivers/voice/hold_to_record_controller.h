#pragma once

#include "brenvik_app/src/cloud/drivers/voice/voice_recorder.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

// The voice note gesture: hold to record, let go to send, slide left to cancel, slide up to lock.
class HoldToRecordController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat page.")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(qint64 elapsedMs READ elapsedMs NOTIFY changed)
    Q_PROPERTY(bool nearLimit READ nearLimit NOTIFY changed)
    // The phase's name ("idle", "recording", "cancelling", "locked") for the views: QML cannot name
    // lower-case enum values.
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY changed)
    Q_PROPERTY(qint64 longestMs READ longestMs CONSTANT)
public:
    enum class Phase { idle, recording, cancelling, locked };
    Q_ENUM(Phase)

    using Recorded = std::function<QCoro::Task<void>(QByteArray audio, std::chrono::microseconds length)>;
    static constexpr std::chrono::milliseconds kTick{200};

    // `timers` outlives this (the application's clock in the product, a ManualClock's in tests).
    HoldToRecordController(std::shared_ptr<VoiceRecorder> recorder, Recorded onRecorded,
                           std::chrono::microseconds longest, std::function<void()> onDenied,
                           platform::ClockTimers& timers, QObject* parent = nullptr);
    ~HoldToRecordController() override;

    Phase phase() const { return _phase; }
    std::chrono::microseconds elapsed() const { return _elapsed; }
    qint64 elapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(_elapsed).count();
    }
    std::chrono::microseconds longest() const { return _longest; }
    qint64 longestMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(_longest).count();
    }
    QString phaseName() const;
    // Not idle and at most 10 s left.
    bool nearLimit() const;
    bool starting() const { return _starting; }

    // The gestures (long press begins, moves by an offset from where it began, ends) and the strip's buttons.
    Q_INVOKABLE void start();
    Q_INVOKABLE void move(double dx, double dy);
    Q_INVOKABLE void end();
    Q_INVOKABLE void finish(bool send);
    // Awaitable forms, for tests and callers that follow the outcome.
    QCoro::Task<void> startAsync();
    QCoro::Task<void> finishAsync(bool send);
    // Cancels a recording in progress (not waited for) and stops notifying.
    void dispose();

    // The strip's running time and hint in a wording ("en", "fa", "faDigits").
    Q_INVOKABLE QString timeText(const QString& wording) const;
    Q_INVOKABLE QString hintText(const QString& wording) const;

signals:
    void changed();

private:
    void tick();
    void notify();

    std::shared_ptr<VoiceRecorder> _recorder;
    Recorded _onRecorded;
    std::chrono::microseconds _longest;
    std::function<void()> _onDenied;
    platform::ClockTimers& _timers;
    Phase _phase = Phase::idle;
    std::chrono::microseconds _elapsed{0};
    std::optional<quint64> _ticker{};
    bool _starting = false;
    bool _disposed = false;
};

// "HoldPhase." and the phase's name, as logs and test names write it.
QString holdPhaseText(HoldToRecordController::Phase phase);

} // namespace brenvik
