/*
 * Handles a call announced by push: a customer call rings on this device, while another call opens
 * the home page and shows a toast. While a call rings, _ringingCall holds it and _ringTimer ends
 * it; the ringing is reported to the service through a live client or, failing that, with the
 * sign-in saved on the device. Declines wait in _declines, which two methods empty between them:
 * one sends customer calls, the other the rest, and what a method doesn't send it puts back.
 */
#include "brenvik_app/src/push/push.h"

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/secure_vault.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QUrl>

#include <utility>

namespace brenvik {

namespace {

// Taken by value, so the text lives in the coroutine's own frame; a reference could dangle once
// the lambda that supplied it is gone.
QCoro::Task<std::optional<QString>> pushFixedToken(QString token) {
    co_return token;
}

// A decline on its own client; the client lives as long as the request.
QCoro::Task<void> pushDeclineOn(ControlApi& api, IncomingCall call, bool customer) {
    HttpTeamCallsApi client(api, customer);
    auto declining = client.decline(call.tenant, call.room);
    co_await std::move(declining);
}

// Holds the session weakly: if it is gone when the body runs, nothing is sent and no error is
// raised.
QCoro::Task<void> pushDeclineThroughSession(QPointer<CloudSession> session, IncomingCall call) {
    if (!session)
        co_return;
    auto declining = session->declineTeamCall(call.tenant, call.room);
    co_await std::move(declining);
}

} // namespace

void Push::onCallMessage(const PushData& data) {
    const std::optional<IncomingCall> call = IncomingCall::fromData(data);
    if (!call)
        return;
    // Customer calls leave before the session check, so they can ring with no session or page
    // model.
    if (call->isCustomerCall()) {
        onIncomingCall(*call);
        return;
    }
    if (!_session || !_session->model())
        return;
    RemoteModel& model = *_session->model();
    model.showPage(harlune::ui::PageId::home);
    // English in both wordings: the engine's live calls speak English.
    QString line = QStringLiteral("Call from ") + call->callerName();
    // With the caller name "Guest" and the line "Bar" the toast reads "Call from Guest on Bar.
    // Take it over under Live calls."
    if (!call->line.isEmpty())
        line += QStringLiteral(" on ") + call->line;
    toast(model, line + QStringLiteral(". Take it over under Live calls."));
}

// A call already held by the controller wins: the new one neither rings nor is reported. Otherwise
// the newest call replaces the ringing one, and the old timer is cancelled first so that it can't
// cut the new ring short.
void Push::onIncomingCall(IncomingCall call) {
    if (_callController && _callController->call())
        return;
    _ringingCall = call;
    if (_ringTimer)
        _timers->cancel(*_ringTimer);
    _ringTimer = _timers->start(ringFor, [this] { stopRingHere(); });
    emit ringingCallChanged();
    _work.start(sayRinging(std::move(call)));
}

void Push::stopRingHere() {
    if (_ringTimer)
        _timers->cancel(*std::exchange(_ringTimer, std::nullopt));
    // With no call ringing the signal stays silent, so a second stop changes nothing for
    // listeners.
    if (!_ringingCall)
        return;
    _ringingCall.reset();
    emit ringingCallChanged();
}

// A customer call uses the api of _auth alone; other calls prefer the session's and fall back to
// that of _auth. With no api, or with _teamCalls unset, the saved sign-in is used.
QCoro::Task<void> Push::sayRinging(IncomingCall call) {
    QPointer<Push> self(this);
    ControlApi* api = nullptr;
    if (call.isCustomerCall())
        api = _auth ? &_auth->api() : nullptr;
    else if (_session)
        api = &_session->api();
    else if (_auth)
        api = &_auth->api();
    if (api && _teamCalls) {
        try {
            std::unique_ptr<HttpTeamCallsApi> client = HttpTeamCallsApi::forSession(*api, call);
            auto saying = client->ringing(call.tenant, call.room);
            co_await std::move(saying);
        } catch (...) {
            // A failed report is logged and ends here: the saved sign-in isn't tried after it, and
            // the ring goes on.
            if (self)
                logFailure(QStringLiteral("“ringing” not said: "), std::current_exception());
        }
        co_return;
    }
    auto saying = sayRingingWithSavedSession(std::move(call));
    co_await std::move(saying);
}

QCoro::Task<void> Push::sayRingingWithSavedSession(IncomingCall call) {
    QPointer<Push> self(this);
    try {
        auto loading = _options.loadPrefs ? _options.loadPrefs() : Prefs::load();
        const Prefs prefs = co_await std::move(loading);
        prefs.reload();
        if (!self || buildRegion() == ServerRegion::ir)
            co_return;
        std::shared_ptr<platform::SecureStore> secrets = _options.secrets;
        if (!secrets) {
            auto opening = deviceSecretStore();
            secrets = co_await std::move(opening);
            if (!self)
                co_return;
        }
        StoredSignIn stored(prefs, std::move(secrets));
        auto reading = stored.storedAccessToken(QDateTime::fromMSecsSinceEpoch(_clock->nowMs()));
        const std::optional<QString> token = co_await std::move(reading);
        // Without a stored token the report is dropped with no log entry.
        if (!self || !token)
            co_return;
        std::unique_ptr<ControlApi> api =
            _options.savedSessionApi
                ? _options.savedSessionApi()
                : std::make_unique<ControlApi>(QUrl(devApiBase().value_or(buildApiBase())));
        const QString bearer = *token;
        api->tokenSource = [bearer] { return pushFixedToken(bearer); };
        HttpTeamCallsApi client(*api, call.isCustomerCall());
        auto saying = client.ringing(call.tenant, call.room);
        co_await std::move(saying);
    } catch (...) {
        if (self)
            logFailure(QStringLiteral("“ringing” not said: "), std::current_exception());
    }
}

// Sends the waiting declines that go through a session. With _teamCalls set and a customer, a team
// and another call waiting, the first is kept, the second goes out on its own client and the third
// through the session, which leaves one in _declines. A decline leaves the list when it is
// started, so a failed one is logged and not put back.
void Push::sendDeclines(CloudSession& session) {
    std::vector<IncomingCall> kept;
    for (IncomingCall& call : std::exchange(_declines, {})) {
        if (call.isCustomerCall()) {
            kept.push_back(std::move(call));
            continue;
        }
        auto onError = [this](std::exception_ptr error) {
            logFailure(QStringLiteral("decline failed: "), error);
        };
        if (call.isTeamCall()) {
            if (_teamCalls)
                _work.start(pushDeclineOn(session.api(), call, false), onError);
        } else {
            _work.start(pushDeclineThroughSession(&session, call), onError);
        }
    }
    _declines = std::move(kept);
}

// Before sign-in this returns with the list untouched; registerFor calls it again once an account
// is signed in.
void Push::sendCustomerDeclines() {
    if (!signedIn() || !_teamCalls)
        return;
    std::vector<IncomingCall> kept;
    for (IncomingCall& call : std::exchange(_declines, {})) {
        if (!call.isCustomerCall()) {
            kept.push_back(std::move(call));
            continue;
        }
        _work.start(pushDeclineOn(_auth->api(), call, true), [this](std::exception_ptr error) {
            logFailure(QStringLiteral("decline failed: "), error);
        });
    }
    _declines = std::move(kept);
}

} // namespace brenvik
