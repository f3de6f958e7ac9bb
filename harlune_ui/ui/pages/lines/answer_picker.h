#pragma once

#include "harlune_model/phone/line_answer.h"
#include "platform/async/clock_timers.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {

// The state behind the answering picker: the chosen mode and the typed ring time. A valid ring time is
// passed on 700 ms after the last keystroke; choosing a mode passes it on at once and drops a pending one.
class AnswerPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The settings shown, as {"mode": stored value, "ringSeconds": number}; QML users may set it.
    Q_PROPERTY(QVariantMap answer READ answerMap WRITE setAnswerMap NOTIFY stateChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY stateChanged)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    // The picker's fixed words by name.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QString secondsText READ secondsText NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool showRing READ showRing NOTIFY stateChanged)
    Q_PROPERTY(QString ringLabel READ ringLabel NOTIFY stateChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(QString pairedText READ pairedText NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool showSummary READ showSummary WRITE setShowSummary NOTIFY stateChanged)
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY stateChanged)
    // Where the delay is measured (a platform::ClockTimers); the system clock when unset.
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY stateChanged)

public:
    static constexpr std::chrono::milliseconds passOnAfter{700};

    explicit AnswerPickerState(QObject* parent = nullptr);
    ~AnswerPickerState() override;

    // Told every new setting; QML hears picked() as well.
    std::function<void(LineAnswer)> onChanged;

    // The first answer sets the mode and the ring-time text; a later one with another mode moves the mode
    // only, so what is being typed stays.
    void setAnswer(const LineAnswer& answer);
    const LineAnswer& answer() const { return _answer; }
    QVariantMap answerMap() const;
    void setAnswerMap(const QVariantMap& answer);

    AnswerMode modeValue() const { return _mode; }
    QString mode() const;
    QVariantList modes() const;
    QVariantMap words() const;
    QString secondsText() const { return _seconds; }
    QString error() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    bool showRing() const;
    QString ringLabel() const;
    // The mode with the typed ring time when it is valid, else the given answer's.
    LineAnswer shown() const;
    QString summary() const { return shown().summary(); }
    QString pairedText() const;
    bool enabled() const { return _enabled; }
    void setEnabled(bool on);
    bool showSummary() const { return _showSummary; }
    void setShowSummary(bool on);
    QString appName() const { return _appName; }
    void setAppName(const QString& name);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    bool pending() const;

    // The ring time's check: none when it is a whole number of seconds within bounds.
    static std::optional<QString> checkSeconds(const QString& text);

    Q_INVOKABLE void setSecondsText(const QString& text);
    Q_INVOKABLE void choose(const QString& mode);

signals:
    void stateChanged();
    void picked(const QString& mode, int ringSeconds);

private:
    platform::ClockTimers& clockTimers();
    void cancelPending();
    void pass(const LineAnswer& answer);
    std::optional<int> typedSeconds() const;

    LineAnswer _answer;
    bool _hasAnswer = false;
    AnswerMode _mode = AnswerMode::ai;
    QString _seconds;
    std::optional<QString> _error;
    bool _enabled = true;
    bool _showSummary = true;
    QString _appName;
    QPointer<QObject> _timers;
    std::unique_ptr<platform::ClockTimers> _ownTimers;
    QPointer<platform::ClockTimers> _pendingOn;
    std::optional<platform::ClockTimers::Id> _pending;
};

} // namespace harlune::ui
