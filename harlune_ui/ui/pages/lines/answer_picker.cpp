/*
 * Keeps the chosen answering mode and the typed ring time, and tells the outside when the user
 * changes either. setSecondsText checks the text and starts a timer, while choose acts at once;
 * both end in pass, which calls onChanged and then emits picked. Settings from outside come in
 * through setAnswer, which never calls pass, so taking one in is not reported back as a user's
 * choice. _pending and _pendingOn belong together: the timer's id and the timers object that
 * issued it.
 */
#include "harlune_ui/ui/pages/lines/answer_picker.h"

#include "harlune_ui/ui/pages/lines/lines_words.h"
#include "platform/async/clock.h"

#include <QDebug>

#include <exception>

namespace harlune::ui {

namespace words = lines_words;

AnswerPickerState::AnswerPickerState(QObject* parent)
    : QObject(parent)
    , _seconds(QString::number(LineAnswer::defaultRingSeconds)) {}

// The timers object may be a shared one that lives on, so a waiting callback is withdrawn here.
AnswerPickerState::~AnswerPickerState() {
    cancelPending();
}

void AnswerPickerState::setAnswer(const LineAnswer& answer) {
    // A flag rather than a comparison with _answer: a first answer equal to the default one must
    // still count as the first.
    if (!_hasAnswer) {
        _hasAnswer = true;
        _answer = answer;
        _mode = answer.mode();
        _seconds = QString::number(answer.ringSeconds());
        _error.reset();
        Q_EMIT stateChanged();
        return;
    }
    if (answer == _answer)
        return;
    // Compared with the last given answer, not with _mode. If that was `ai`, the user has since
    // picked `ring`, and a new `ai` answer arrives with other seconds, the user's `ring` stays.
    if (answer.mode() != _answer.mode())
        _mode = answer.mode();
    _answer = answer;
    Q_EMIT stateChanged();
}

QVariantMap AnswerPickerState::answerMap() const {
    return {{QStringLiteral("mode"), answerModeName(_answer.mode())},
            {QStringLiteral("ringSeconds"), _answer.ringSeconds()}};
}

void AnswerPickerState::setAnswerMap(const QVariantMap& answer) {
    Json config = Json::object();
    config["answerMode"] = platform::toStdString(answer.value(QStringLiteral("mode")).toString());
    const QVariant seconds = answer.value(QStringLiteral("ringSeconds"));
    // Without a ring time the key is left out altogether, which leaves that case to
    // LineAnswer::fromJson.
    if (seconds.isValid())
        config["ringSeconds"] = platform::fromVariant(seconds);
    setAnswer(LineAnswer::fromJson(config));
}

QString AnswerPickerState::mode() const {
    return answerModeName(_mode);
}

QVariantList AnswerPickerState::modes() const {
    QVariantList items;
    for (AnswerMode mode : allAnswerModes)
        items.append(QVariantMap{{QStringLiteral("value"), answerModeName(mode)},
                                 {QStringLiteral("label"), answerModeLabel(mode)}});
    return items;
}

QVariantMap AnswerPickerState::words() const {
    return {{QStringLiteral("heading"), words::whoTakesCalls},
            {QStringLiteral("seconds"), words::seconds},
            {QStringLiteral("ringTime"), words::ringTime}};
}

bool AnswerPickerState::showRing() const {
    return _mode == AnswerMode::ring || _mode == AnswerMode::ringThenAi;
}

QString AnswerPickerState::ringLabel() const {
    return _mode == AnswerMode::ringThenAi ? words::aiAnswersAfter : words::ringFor;
}

std::optional<int> AnswerPickerState::typedSeconds() const {
    bool ok = false;
    const int value = _seconds.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

LineAnswer AnswerPickerState::shown() const {
    const std::optional<int> typed = typedSeconds();
    // typedSeconds only checks that the text is a number, so _error is needed as well to keep out
    // a number beyond the bounds. In both cases the last given ring time is used.
    return LineAnswer(_mode, !_error && typed ? *typed : _answer.ringSeconds());
}

QString AnswerPickerState::pairedText() const {
    if (!showRing())
        return {};
    return QStringLiteral("Rings the phones paired with ") + _appName +
           QStringLiteral(" (with ringing on) and the Calls page on this computer.");
}

void AnswerPickerState::setEnabled(bool on) {
    if (_enabled == on)
        return;
    _enabled = on;
    Q_EMIT stateChanged();
}

void AnswerPickerState::setShowSummary(bool on) {
    if (_showSummary == on)
        return;
    _showSummary = on;
    Q_EMIT stateChanged();
}

void AnswerPickerState::setAppName(const QString& name) {
    if (_appName == name)
        return;
    _appName = name;
    Q_EMIT stateChanged();
}

void AnswerPickerState::setTimers(QObject* timers) {
    if (_timers == timers)
        return;
    // The waiting timer belongs to the old timers object, so it is cancelled there before the
    // switch. A typed time still waiting is then not passed on.
    cancelPending();
    _timers = timers;
    Q_EMIT stateChanged();
}

bool AnswerPickerState::pending() const {
    // _pendingOn becomes null when the timers object is destroyed, and then nothing counts as
    // pending.
    return _pending && _pendingOn && _pendingOn->isActive(*_pending);
}

std::optional<QString> AnswerPickerState::checkSeconds(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Empty text and "12.5" land here, since neither parses as a whole number. Blanks around the
    // number are accepted.
    if (!ok)
        return words::enterSeconds;
    if (value < LineAnswer::minRingSeconds || value > LineAnswer::maxRingSeconds)
        return words::secondsRange;
    return std::nullopt;
}

void AnswerPickerState::setSecondsText(const QString& text) {
    try {
        if (!_enabled)
            return;
        // Stored even when it is not valid, so the field keeps showing what was typed next to the
        // error.
        _seconds = text;
        _error = checkSeconds(text);
        // Done for invalid text too; otherwise an earlier valid time would still be passed on
        // while the field shows an error. For valid text it makes each keystroke start the 700 ms
        // again.
        cancelPending();
        if (!_error) {
            const LineAnswer next(_mode, text.trimmed().toInt());
            platform::ClockTimers& timers = clockTimers();
            _pendingOn = &timers;
            QPointer<AnswerPickerState> self(this);
            _pending = timers.start(passOnAfter, [self, next] {
                // The pointer turns null when the picker is destroyed, so a late callback does
                // nothing.
                if (!self)
                    return;
                // Cleared before pass, so an onChanged handler already finds pending() false.
                self->_pending.reset();
                self->pass(next);
            });
        }
        Q_EMIT stateChanged();
    } catch (const std::exception& error) {
        qWarning() << "answer picker:" << error.what();
    }
}

void AnswerPickerState::choose(const QString& mode) {
    try {
        if (!_enabled)
            return;
        // A valid time typed just before is not lost: shown() below picks it up, so mode and
        // seconds go out together in one call instead of two.
        cancelPending();
        _mode = answerModeByName(mode);
        Q_EMIT stateChanged();
        pass(shown());
    } catch (const std::exception& error) {
        qWarning() << "answer picker:" << error.what();
    }
}

platform::ClockTimers& AnswerPickerState::clockTimers() {
    // An object of another type is treated like none at all. The picker then uses its own timers,
    // made on first need and kept for its lifetime.
    if (auto* given = qobject_cast<platform::ClockTimers*>(_timers.data()))
        return *given;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void AnswerPickerState::cancelPending() {
    // The id is cancelled on the object that issued it, which need not be the one clockTimers
    // would return now.
    if (_pending && _pendingOn)
        _pendingOn->cancel(*_pending);
    _pending.reset();
    _pendingOn.clear();
}

// Leaves _answer alone; that changes only when a setting comes in through setAnswer.
void AnswerPickerState::pass(const LineAnswer& answer) {
    if (onChanged)
        onChanged(answer);
    Q_EMIT picked(answerModeName(answer.mode()), answer.ringSeconds());
}

} // namespace harlune::ui

#include "moc_answer_picker.cpp"
