/*
 * Shares one device request among overlapping callers through a Round that each of them holds. The
 * first request() makes the round and starts run(), which stores the answer or the exception,
 * marks the round done and emits settled(); the waiters then read the result from their own
 * pointer.
 */
#include "brenvik_app/src/place/location_permission_ask.h"

#include "platform/async/start_guarded.h"

#include <QCoroSignal>

namespace brenvik {

LocationPermissionAsk::LocationPermissionAsk(std::shared_ptr<DeviceLocationAccess> access, QObject* parent)
    : QObject(parent)
    , _access(std::move(access)) {}

QCoro::Task<void> LocationPermissionAsk::run(QPointer<LocationPermissionAsk> self,
                                             std::shared_ptr<DeviceLocationAccess> access,
                                             std::shared_ptr<Round> round) {
    try {
        auto asking = access->requestPermission();
        round->answer = co_await std::move(asking);
    } catch (...) {
        round->failure = std::current_exception();
    }
    round->done = true;
    if (!self)
        co_return;
    // The round is dropped before the signal, so a waiter that calls request() again on waking
    // starts a new one.
    if (self->_pending == round)
        self->_pending.reset();
    emit self->settled();
}

QCoro::Task<LocationPermission> LocationPermissionAsk::request() {
    std::shared_ptr<Round> round = _pending;
    if (!round) {
        round = std::make_shared<Round>();
        _pending = round;
        platform::startGuarded(this, run(QPointer<LocationPermissionAsk>(this), _access, round));
    }
    // run() may finish before the wait begins, so done is tested first.
    while (!round->done) {
        auto settling = qCoro(this, &LocationPermissionAsk::settled);
        co_await std::move(settling);
    }
    if (round->failure)
        std::rethrow_exception(round->failure);
    co_return *round->answer;
}

} // namespace brenvik

#include "moc_location_permission_ask.cpp"
