/*
 * Reads the phone status of the followed account into _info, derives the row's texts and flags
 * from it, and runs a send from the request for a code to the reload after its confirmation. _load
 * raises _loadCount and _start remembers it; after a wait that number tells them whether their
 * result still counts. Both also hold a QPointer to the panel, because it may be deleted while
 * they wait. The getters read _info, _busy and _error afresh, so a change to those shows once
 * notify() is called.
 */
#include "brenvik_app/src/cloud/sign_in/phone_verification.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/phone_verification_common.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/start_guarded.h"

#include <exception>
#include <memory>
#include <utility>

namespace brenvik {
namespace {

QCoro::Task<void> signOutOfSession(QPointer<CloudSession> session) {
    if (!session)
        co_return;
    auto leaving = session->signOut();
    co_await std::move(leaving);
}

} // namespace

PhoneVerificationPanelState::PhoneVerificationPanelState(QObject* parent)
    : PhoneVerificationForm(parent) {}

void PhoneVerificationPanelState::begin() {
    platform::startGuarded(this, _load());
}

// Replaces whatever signOut held, so an operation set from outside lasts just until the next
// session change.
void PhoneVerificationPanelState::sessionChanged() {
    if (!session()) {
        signOut = {};
        return;
    }
    signOut = [guarded = QPointer<CloudSession>(session())] { return signOutOfSession(guarded); };
}

void PhoneVerificationPanelState::accountChanged() {
    _info.reset();
    _busy = false;
    _error.reset();
    numberInput()->setText(QString());
    notify();
    platform::startGuarded(this, _load());
}

void PhoneVerificationPanelState::setPageContext(QQuickItem* context) {
    if (context == _pageContext)
        return;
    _pageContext = context;
    notify();
}

bool PhoneVerificationPanelState::verified() const {
    return _info && answer_fields::trueOnlyWhenTrue(*_info, "verified");
}

bool PhoneVerificationPanelState::available() const {
    return _info && answer_fields::trueOnlyWhenTrue(*_info, "available");
}

// A failed load sets _error and an _info with available false, which gives true here. A failed
// send sets _error but leaves _info alone, so with available true this stays false and the row
// remains.
bool PhoneVerificationPanelState::showLoadFailure() const {
    return accountId() && _error && !available() && !verified();
}

// With available and verified both false and no error, neither this nor showLoadFailure is true. A
// verified number with available false keeps the row, and line() then gives the "unavailable"
// text.
bool PhoneVerificationPanelState::showRow() const {
    return accountId() && !showLoadFailure() && _info && (available() || verified());
}

QString PhoneVerificationPanelState::title() const {
    if (verified())
        return phone_verification::verifiedTitle(phone_verification::phoneOf(*_info), locale());
    return word(QStringLiteral("verifyTitle"));
}

QString PhoneVerificationPanelState::line() const {
    if (!available())
        return word(QStringLiteral("unavailable"));
    return word(verified() ? QStringLiteral("changeHint") : QStringLiteral("sendHint"));
}

QString PhoneVerificationPanelState::sendLabel() const {
    if (_busy)
        return word(QStringLiteral("sending"));
    return word(verified() ? QStringLiteral("changeNumber") : QStringLiteral("textMeCode"));
}

void PhoneVerificationPanelState::retry() {
    // A load raises _loadCount, which would make the send in progress drop its result, so a retry
    // during a send does nothing.
    if (_busy)
        return;
    platform::startGuarded(this, _load());
}

void PhoneVerificationPanelState::send() {
    // A QCoro task runs at once up to its first wait, so _start has set _busy before send()
    // returns and a second press ends at its check.
    platform::startGuarded(this, _start());
}

QCoro::Task<void> PhoneVerificationPanelState::_load() {
    const QPointer<PhoneVerificationPanelState> self(this);
    // Raised before the early return, so a sign-out also makes a running load stale: it started as
    // 4, finds 5 and is dropped.
    const int run = ++_loadCount;
    if (!accountId() || !api())
        co_return;
    std::exception_ptr failure;
    try {
        auto reading = api()->phoneStatus();
        Json answer = co_await std::move(reading);
        if (!self || _loadCount != run)
            co_return;
        numberInput()->setText(phone_verification::phoneOf(answer));
        _info = std::move(answer);
        _error.reset();
        notify();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || _loadCount != run)
        co_return;
    _info = Json{{"available", false}};
    _error = phone_verification::apiErrorText(failure);
    notify();
}

QCoro::Task<void> PhoneVerificationPanelState::showScreen(VerificationScreenState* screen) {
    if (showVerification) {
        auto shown = showVerification(screen);
        co_await std::move(shown);
        co_return;
    }
    auto shown = showVerificationPage(_pageContext.data(), screen);
    co_await std::move(shown);
}

QCoro::Task<void> PhoneVerificationPanelState::_start() {
    if (_busy || !api())
        co_return;
    const QPointer<PhoneVerificationPanelState> self(this);
    const int run = _loadCount;
    const std::optional<QString> account = accountId();
    // Client and number are taken before the first wait, so the screen checks and resends for the
    // number that was texted even if the field changes meanwhile.
    ControlApi* client = api();
    const QString number = typedNumber();
    _busy = true;
    _error.reset();
    notify();
    // Set by the screen's confirmation, which may outlive this panel.
    const auto confirmed = std::make_shared<bool>(false);
    QPointer<VerificationScreenState> screen;
    std::exception_ptr failure;
    try {
        auto sending = phone_verification::textCodeTo(client, number);
        co_await std::move(sending);
        if (self && _loadCount == run) {
            screen = new VerificationScreenState(this);
            VerificationFlow flow =
                phone_verification::phoneFlow({client, number, [confirmed] { *confirmed = true; }});
            const auto close = [screen] {
                if (screen)
                    screen->requestClose();
            };
            flow.onVerified = close;
            flow.onChange = close;
            flow.onSignOut = [close, self] {
                close();
                if (self && self->signOut)
                    platform::startGuarded(self.data(), self->signOut());
            };
            screen->start(std::move(flow), locale(), timers);
            auto shown = showScreen(screen);
            co_await std::move(shown);
            // Depends on the screen alone and not on run, so a screen left open across an account
            // change is still removed. The pointer is null when the panel, its parent, was deleted
            // and took it along.
            if (screen) {
                screen->dispose();
                // The screen may still be inside its own call that closed it.
                screen->deleteLater();
            }
            if (self && _loadCount == run && *confirmed) {
                auto reloading = _load();
                co_await std::move(reloading);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && _loadCount == run)
        _error = phone_verification::apiErrorText(failure);
    // Compares the account and not the run: the reload above has raised _loadCount, say from 3 to
    // 4, and a check on run would leave the panel busy. After a switch to another account _busy
    // may belong to a newer send.
    if (accountId() == account)
        _busy = false;
    notify();
}

} // namespace brenvik

#include "moc_phone_verification.cpp"
