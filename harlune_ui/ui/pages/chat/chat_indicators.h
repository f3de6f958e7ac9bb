#pragma once

#include "harlune_ui/ui/chat_parts/chat_labels.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace platform {
class Clock;
}

namespace harlune::ui {

/** @brief The length of one round of the typing dots. */
inline constexpr int typingCycleMs = 1100;

/**
 * @brief The opacity of typing dot `dot` (0, 1, 2) at `phase` (0 to 1 over one round): each dot lights up
 * fully in turn and fades over a third of the round, never below 0.35.
 */
double typingDotOpacity(int dot, double phase);

/** @brief The three typing dots' opacities at the phase the view's animation drives. */
class TypingPhase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY changed)
    Q_PROPERTY(double first READ first NOTIFY changed)
    Q_PROPERTY(double second READ second NOTIFY changed)
    Q_PROPERTY(double third READ third NOTIFY changed)
    Q_PROPERTY(int cycleMs READ cycleMs CONSTANT)

public:
    using QObject::QObject;

    double phase() const { return _phase; }
    void setPhase(double phase);
    double first() const { return typingDotOpacity(0, _phase); }
    double second() const { return typingDotOpacity(1, _phase); }
    double third() const { return typingDotOpacity(2, _phase); }
    int cycleMs() const { return typingCycleMs; }

Q_SIGNALS:
    void changed();

private:
    double _phase{0};
};

/** @brief "Thinking… · 12 s": a status and the whole seconds since a time, written again every second. */
QString elapsedText(const QString& status, qint64 sinceMs, qint64 nowMs, const ChatLabels& labels = {});

/** @brief The status line's text, renewed every second while it is shown. */
class ElapsedModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    /** @brief Milliseconds since the epoch; 0 means now. */
    Q_PROPERTY(qint64 since READ since WRITE setSince NOTIFY changed)
    Q_PROPERTY(harlune::ui::ChatLabels labels READ labels WRITE setLabels NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit ElapsedModel(QObject* parent = nullptr);

    QString status() const { return _status; }
    void setStatus(const QString& status);
    qint64 since() const { return _since; }
    void setSince(qint64 since);
    ChatLabels labels() const { return _labels; }
    void setLabels(const ChatLabels& labels);
    QString text() const;

    /** @brief The time source; the system clock unless a test sets one. */
    void setClock(const platform::Clock* clock);
    /** @brief What the one-second timer does: the text is read again. */
    void tick() { Q_EMIT changed(); }
    bool ticking() const { return _timer.isActive(); }

Q_SIGNALS:
    void changed();

private:
    qint64 nowMs() const;

    QString _status{};
    qint64 _since{0};
    ChatLabels _labels{};
    const platform::Clock* _clock{nullptr};
    QTimer _timer{};
};

} // namespace harlune::ui
