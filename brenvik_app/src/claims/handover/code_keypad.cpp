/*
 * Collects four digits and has them checked by a callback. Single keys go through pressDigit() and
 * whole texts through enterText(); both end in submit(), which locks the keys until the answer is
 * there. What is stored is plain ASCII digits, and the wording's digits are made only for display.
 * A refusal or an exception empties the code so that entry starts again.
 */
#include "brenvik_app/src/claims/handover/code_keypad.h"

#include "brenvik_app/src/claims/handover/handover_flow_words.h"
#include "platform/async/start_guarded.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

constexpr qsizetype kCodeKeypadLength = 4;

// The explicit range keeps out other Unicode digits, such as Persian ones, which QChar::isDigit()
// would let through.
bool isKeypadDigit(const QString& text) {
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
}

} // namespace

CodeKeypadState::CodeKeypadState(OnCode onCode, QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _onCode(std::move(onCode))
    , _wording(std::move(wording)) {}

QStringList CodeKeypadState::boxes() const {
    QStringList shown;
    // There are always four entries: the code "42" gives its two digits in the wording's form and
    // then two empty strings.
    for (qsizetype at = 0; at < kCodeKeypadLength; ++at)
        shown << (at < _code.size() ? handoverFlowDigits(_code.mid(at, 1), _wording) : QString());
    return shown;
}

int CodeKeypadState::highlighted() const {
    if (!_enabled || _code.size() >= kCodeKeypadLength)
        return -1;
    // The count of digits typed is also the index of the next box: after "42" it is 2, the third
    // box.
    return int(_code.size());
}

QString CodeKeypadState::deleteLabel() const {
    return handoverFlowText(QStringLiteral("Delete"), _wording);
}

QStringList CodeKeypadState::digitLabels() const {
    QStringList labels;
    for (int digit = 0; digit <= 9; ++digit)
        labels << handoverFlowDigits(QString::number(digit), _wording);
    return labels;
}

void CodeKeypadState::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    emit changed();
}

void CodeKeypadState::press(const QString& digit) {
    platform::startGuarded(this, pressDigit(digit));
}

void CodeKeypadState::enter(const QString& text) {
    platform::startGuarded(this, enterText(text));
}

void CodeKeypadState::paste() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    enter(clipboard ? clipboard->text() : QString());
}

void CodeKeypadState::hide() {
    // Nothing in this class sets the flag back, so a keypad once hidden ignores every later
    // answer.
    _shown = false;
}

void CodeKeypadState::back() {
    // While a check runs, the boxes must go on showing the code that was sent.
    if (_checking || _code.isEmpty())
        return;
    _code.chop(1);
    emit changed();
}

void CodeKeypadState::setMessage(QString message) {
    if (_message == message)
        return;
    _message = std::move(message);
    emit changed();
}

QCoro::Task<void> CodeKeypadState::pressDigit(QString digit) {
    if (!keysEnabled() || _code.size() >= kCodeKeypadLength || !isKeypadDigit(digit))
        co_return;
    _code += digit;
    _message.clear();
    emit changed();
    if (_code.size() == kCodeKeypadLength) {
        auto sending = submit();
        co_await std::move(sending);
    }
}

QCoro::Task<void> CodeKeypadState::enterText(QString text) {
    if (!keysEnabled() || !_code.isEmpty())
        co_return;
    // Only ASCII digits: a longer paste is refused whole rather than cut to a code nobody read out.
    const bool fourDigits =
        text.size() == kCodeKeypadLength &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // The length test also refuses an empty text, for which all_of alone would be true. "12a4" has
    // the right length but fails on its letter.
    if (!fourDigits) {
        setMessage(handoverFlowText(QStringLiteral("A code is exactly 4 digits, 0 to 9."), _wording));
        co_return;
    }
    _code = text;
    _message.clear();
    emit changed();
    auto sending = submit();
    co_await std::move(sending);
}

QCoro::Task<void> CodeKeypadState::submit() {
    // The keypad may be destroyed during the check; the coroutine's frame lives on and needs a
    // pointer that turns null.
    QPointer<CodeKeypadState> self(this);
    _checking = true;
    emit changed();
    bool accepted = false;
    try {
        auto checking = _onCode(_code);
        accepted = co_await std::move(checking);
    } catch (...) {
        // An exception counts as a refusal, so the keys are unlocked again below.
        accepted = false;
    }
    if (!self || !_shown)
        co_return;
    _checking = false;
    // An accepted code stays in the boxes, and being full they take no further digit.
    if (!accepted)
        _code.clear();
    emit changed();
}

} // namespace brenvik

#include "moc_code_keypad.cpp"
