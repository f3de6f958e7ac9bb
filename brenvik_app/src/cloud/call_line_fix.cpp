/*
 * Turns the current workspace's stop into a button label, an icon, a sentence and an action.
 * Everything goes through stop() and texts(), which read the credit entry afresh, so the parts
 * follow the same entry and only withText is stored.
 */
#include "brenvik_app/src/cloud/call_line_fix.h"

#include "brenvik_app/src/cloud/session.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

CallLineFixModel::CallLineFixModel(QObject* parent)
    : CallCreditView(parent) {}

void CallLineFixModel::setWithText(bool withText) {
    if (withText == _withText)
        return;
    _withText = withText;
    emit changed();
}

std::optional<CallStop> CallLineFixModel::stop() const {
    const std::optional<CallCredit> credit = entry();
    // No entry and an entry without a stop both come out as none.
    return credit ? credit->stop : std::nullopt;
}

std::optional<CallStopTexts> CallLineFixModel::texts() const {
    const std::optional<CallStop> stopped = stop();
    if (!stopped)
        return std::nullopt;
    return callStopTexts(*stopped, billingAllowed(), currentWording());
}

bool CallLineFixModel::buttonShown() const {
    const std::optional<CallStopTexts> stopTexts = texts();
    // A stop can have texts but no action: the button is then hidden while text() can still give
    // the body.
    return stopTexts && stopTexts->action;
}

QString CallLineFixModel::label() const {
    const std::optional<CallStopTexts> stopTexts = texts();
    return stopTexts ? stopTexts->action.value_or(QString()) : QString();
}

QString CallLineFixModel::iconName() const {
    if (!buttonShown())
        return {};
    switch (*stop()) {
    case CallStop::demo:
        return QStringLiteral("headphones");
    case CallStop::allowance:
        return QStringLiteral("receipt_long");
    case CallStop::credit:
        return QStringLiteral("add");
    }
    return {};
}

QString CallLineFixModel::text() const {
    if (!_withText)
        return {};
    const std::optional<CallStopTexts> stopTexts = texts();
    return stopTexts ? stopTexts->body : QString();
}

void CallLineFixModel::run() {
    if (!buttonShown())
        return;
    // A shown button implies a stop, a stop implies an entry, and entry() needs a session, so both
    // dereferences hold a value.
    platform::startGuarded(this, openCallLineFix(*session(), *stop()));
}

} // namespace brenvik

#include "moc_call_line_fix.cpp"
