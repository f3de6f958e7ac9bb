/*
 * Links this engine to a host as its companion and keeps the details of a call that was passed to
 * it. joinHost either hands the link to a callback from the options or creates its own HostClient,
 * whose events go to the companion ring. The passed call and the link are plain engine state, and
 * changing the passed call notifies the listeners.
 */
#include "harlune_core/services/companion/host_client.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/companion_ring.h"
#include "harlune_engine/engine/ringing.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace harlune {

void AppEngine::joinHost(QString base, QString token) {
    _companionLinked = true;
    // A supplied callback takes over the whole link, so no HostClient is made and _hostClient
    // stays as it was. Code that closes the link must handle both cases.
    if (_options.connectCompanion) {
        _options.connectCompanion(std::move(base), std::move(token));
        return;
    }
    HostClientOptions options;
    options.clock = _clock;
    _hostClient = std::make_unique<HostClient>(std::move(base), std::move(token), options);
    const auto approve = _options.approveRemotely;
    // Without an approver every remote request is refused, so leaving the option unset never
    // grants anything.
    _hostClient->onApprove = [approve](Json request) -> QCoro::Task<bool> {
        if (!approve)
            co_return false;
        const bool allowed = co_await approve(std::move(request));
        co_return allowed;
    };
    // Every event notifies (through the ring state), so the connection state follows too.
    connect(_hostClient.get(), &HostClient::events, _companionRing.get(),
            [ring = _companionRing.get()](const Json& event) { ring->onHostEvent(event); });
    // The connection starts only after onApprove and the event handler are in place, so an early
    // request or event finds its receiver.
    platform::startGuarded(_hostClient.get(), _hostClient->connect());
}

void AppEngine::setPassedCall(Json joinDetails) {
    _passedCall = std::move(joinDetails);
    notifyListeners();
}

void AppEngine::clearPassedCall() {
    _passedCall.reset();
    notifyListeners();
}

std::optional<QString> AppEngine::ringNote() const {
    // The ringing may not have been made yet; that reads as no note.
    return _ringing ? _ringing->testRingNotice() : std::nullopt;
}

} // namespace harlune
