// The own Twilio account section of the numbers page: connecting the account, adding one of its numbers
// and disconnecting it. The auth token goes only into the connect request; the field is emptied once the
// service took it.

#include "brenvik_app/src/cloud/pages/phone/number_requests.h"
#include "brenvik_app/src/cloud/pages/phone/numbers_page.h"
#include "brenvik_app/src/cloud/pages/phone/numbers_texts.h"
#include "brenvik_app/src/cloud/session.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

namespace numberWords = numbers_texts;

// Changes only what is shown; no request is sent. The view sees the new value through the map that
// rebuild makes.
void NumbersPageState::toggleTwilio() {
    _twilioOpen = !_twilioOpen;
    rebuild();
}

// The right to manage is checked here and not again in _connectOwn, so a new caller should come
// through this method. The same holds for adding and disconnecting.
void NumbersPageState::connectOwn() {
    if (_connecting || !manage())
        return;
    platform::startGuarded(this, _connectOwn());
}

void NumbersPageState::addOwn() {
    if (_adding || !manage())
        return;
    platform::startGuarded(this, _addOwn());
}

// _disconnectOwn sets its flag without testing it first, so this test is what keeps a second press
// from asking the question twice.
void NumbersPageState::disconnectOwn() {
    if (_disconnecting || !manage())
        return;
    platform::startGuarded(this, _disconnectOwn());
}

// Copies both fields before the request, sends them, and touches the page again only if it still
// exists and is in the same run. The QPointer turns null when the page is destroyed during the
// wait, so self must be tested before any member is read.
QCoro::Task<void> NumbersPageState::_connectOwn() {
    const QPointer<NumbersPageState> self(this);
    CloudSession* on = session();
    const QString sid = _sid.text().trimmed();
    const QString token = _token.text().trimmed();
    if (_connecting || !on || !on->workspace())
        co_return;
    // The service judges the SID's form; the page only keeps empty fields at home.
    if (sid.isEmpty() || token.isEmpty()) {
        snack(numberWords::word(wording(), QStringLiteral("needCredentials")));
        co_return;
    }
    // Remembered to recognise a late reply: if _run has changed by the time it arrives, the reply
    // is dropped and no field or flag is written.
    const int run = _run;
    _connecting = true;
    rebuild();
    auto sending = send(connectOwnTwilio(on->api(), on->workspace()->id, sid, token));
    const std::optional<bool> done = co_await std::move(sending);
    if (!self || run != _run)
        co_return;
    _connecting = false;
    // Without a result the token stays in its field, so the user can try again without typing it
    // anew. The SID stays in both cases.
    if (done) {
        _token.setText(QString());
        snack(numberWords::word(wording(), QStringLiteral("connected")));
    }
    rebuild();
}

QCoro::Task<void> NumbersPageState::_addOwn() {
    const QPointer<NumbersPageState> self(this);
    CloudSession* on = session();
    const QString number = _ownNumber.text().trimmed();
    if (_adding || !on || !on->workspace())
        co_return;
    if (number.isEmpty()) {
        snack(numberWords::word(wording(), QStringLiteral("needNumber")));
        co_return;
    }
    const int run = _run;
    // A second press while the first request runs would add the number twice.
    _adding = true;
    rebuild();
    auto sending = send(addOwnTwilioNumber(on->api(), on->workspace()->id, number));
    const std::optional<PhoneNumber> added = co_await std::move(sending);
    if (!self || run != _run)
        co_return;
    // Cleared before the result is looked at, so the button also comes back after a failed
    // request.
    _adding = false;
    rebuild();
    if (!added)
        co_return;
    // The typed number is removed only on success. The message shows the number from the service's
    // answer: "+442012345678" reads "+44 20 1234 5678" in English.
    _ownNumber.setText(QString());
    doneSaying(numberWords::fill(wording(), QStringLiteral("ownConnected"),
                                 numberWords::displayNumber(wording(), added->number)));
}

// Waits twice, for the user's answer and then for the service, and checks the page after each. The
// reference w is used only before the first wait; the closing message asks wording() again.
QCoro::Task<void> NumbersPageState::_disconnectOwn() {
    const QPointer<NumbersPageState> self(this);
    const QString& w = wording();
    const int run = _run;
    // Set before the question appears, so the button is already disabled while it is open.
    _disconnecting = true;
    rebuild();
    auto asking = confirm(numberWords::word(w, QStringLiteral("disconnectTitle")),
                          numberWords::word(w, QStringLiteral("disconnectBody")),
                          numberWords::word(w, QStringLiteral("disconnectYes")), true);
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return;
    // Fetched only after the answer, since the session or workspace may have changed while the
    // question was open.
    CloudSession* on = session();
    // Nothing has been sent yet, so leaving here only has to free the button again.
    if (!yes || run != _run || !on || !on->workspace()) {
        _disconnecting = false;
        rebuild();
        co_return;
    }
    auto sending = send(disconnectOwnTwilio(on->api(), on->workspace()->id));
    const std::optional<bool> done = co_await std::move(sending);
    if (!self || run != _run)
        co_return;
    _disconnecting = false;
    rebuild();
    if (done)
        doneSaying(numberWords::word(wording(), QStringLiteral("disconnected")));
}

} // namespace brenvik
