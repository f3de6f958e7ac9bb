/*
 * Computes the typing dots' opacities from an animation phase, and the status line with its
 * elapsed seconds. The line is not stored: setters and the timer only emit changed(), and text()
 * builds it afresh from status, start time, labels and clock.
 */
#include "harlune_ui/ui/pages/chat/chat_indicators.h"

#include "platform/async/clock.h"

#include <algorithm>
#include <cmath>

namespace harlune::ui {

double typingDotOpacity(int dot, double phase) {
    // (3t − i) taken into [0, 3): how far this dot is behind its lit moment, in thirds of the round.
    double behind = std::fmod(3.0 * phase - dot, 3.0);
    // std::fmod keeps the sign of its first argument. Dot 1 at phase 0 gives -1, moved to 2, so
    // opacity 0.35; at phase 0.5 it is 0.5 behind, so 0.675.
    if (behind < 0)
        behind += 3.0;
    return 0.35 + 0.65 * (1.0 - std::min(1.0, behind));
}

void TypingPhase::setPhase(double phase) {
    if (phase == _phase)
        return;
    _phase = phase;
    Q_EMIT changed();
}

QString elapsedText(const QString& status, qint64 sinceMs, qint64 nowMs, const ChatLabels& labels) {
    // Part seconds are dropped (12,999 ms gives 12), and a start later than now shows 0.
    const qint64 seconds = std::max<qint64>(0, (nowMs - sinceMs) / 1000);
    return status + QStringLiteral(" · ") + labels.seconds(QString::number(seconds));
}

ElapsedModel::ElapsedModel(QObject* parent)
    : QObject(parent) {
    _timer.setInterval(1000);
    connect(&_timer, &QTimer::timeout, this, &ElapsedModel::tick);
    _timer.start();
    _since = nowMs();
}

void ElapsedModel::setStatus(const QString& status) {
    if (_status == status)
        return;
    _status = status;
    Q_EMIT changed();
}

void ElapsedModel::setSince(qint64 since) {
    // Zero or less is replaced here, so since() never returns the 0 that was set.
    since = since > 0 ? since : nowMs();
    if (_since == since)
        return;
    _since = since;
    Q_EMIT changed();
}

void ElapsedModel::setLabels(const ChatLabels& labels) {
    _labels = labels;
    Q_EMIT changed();
}

void ElapsedModel::setClock(const platform::Clock* clock) {
    _clock = clock;
    Q_EMIT changed();
}

qint64 ElapsedModel::nowMs() const {
    return (_clock ? *_clock : platform::systemClock()).nowMs();
}

QString ElapsedModel::text() const {
    return elapsedText(_status, _since, nowMs(), _labels);
}

} // namespace harlune::ui

#include "moc_chat_indicators.cpp"
