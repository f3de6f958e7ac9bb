/*
 * Keeps a duty switch in memory and in the store, with a timer for its end time. load() reads the
 * stored pair and hands it to apply(), which sets the state, replaces the timer, announces the
 * duty and notifies listeners. When the timer fires, end() applies the off state and then clears
 * the store. apply() itself writes nothing to the store, so whoever switches duty on has to store
 * the two keys separately.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/self_duty.h"

#include "brenvik_app/src/cloud/deliveries/tracking/driver_tracking.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "brenvik_app/src/key_value_store.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace brenvik {

namespace {

std::unique_ptr<SelfDuty>& sharedSelfDuty() {
    static std::unique_ptr<SelfDuty> duty;
    return duty;
}

} // namespace

const QString SelfDuty::kOnKey = QStringLiteral("brenvik.delivery.selfDuty");
const QString SelfDuty::kUntilKey = QStringLiteral("brenvik.delivery.selfDutyUntil");

SelfDuty::SelfDuty()
    : SelfDuty(Options{}) {}

SelfDuty::SelfDuty(Options options)
    : _store(options.store ? options.store : driverPreferences())
    , _clock(options.clock ? options.clock : &platform::systemClock())
    , _timers(options.timers) {
    // Timers of its own run over the chosen clock, so a clock passed without timers drives the end
    // time as well. A clock or timers passed in are not owned and must outlive this object.
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(*_clock);
        _timers = _ownTimers.get();
    }
}

SelfDuty::~SelfDuty() {
    if (_endTimer != 0)
        _timers->cancel(_endTimer);
}

SelfDuty& SelfDuty::shared() {
    std::unique_ptr<SelfDuty>& duty = sharedSelfDuty();
    if (!duty)
        duty = std::make_unique<SelfDuty>();
    return *duty;
}

void SelfDuty::useShared(std::unique_ptr<SelfDuty> duty) {
    sharedSelfDuty() = std::move(duty);
}

QCoro::Task<void> SelfDuty::loaded() {
    // The store answers reads from memory, so the first reading is complete before anyone awaits it.
    if (!_loadStarted) {
        // Set before the reading, so later calls finish without reading the store again.
        _loadStarted = true;
        load();
    }
    co_return;
}

void SelfDuty::load() {
    std::optional<QDateTime> until;
    if (const std::optional<QString> stored = _store->getString(kUntilKey)) {
        const QDateTime parsed = QDateTime::fromString(*stored, Qt::ISODateWithMs);
        if (parsed.isValid())
            until = parsed;
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock->nowMs(), Qt::UTC);
    // Without an end time the switch stays on; an end time equal to now already counts as over.
    const bool on = _store->getBool(kOnKey).value_or(false) && (!until || *until > now);
    apply(on, until);
}

void SelfDuty::apply(bool on, std::optional<QDateTime> until) {
    _on = on;
    // The end time is dropped when off, so until() has a value only while on.
    _until = on ? std::move(until) : std::nullopt;
    if (_endTimer != 0)
        _timers->cancel(std::exchange(_endTimer, 0));
    if (_on && _until) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock->nowMs(), Qt::UTC);
        // An end time that has passed gives 0 instead of a negative wait; one 90 s ahead gives
        // 90,000 ms.
        const qint64 left = std::max<qint64>(0, now.msecsTo(*_until));
        QPointer<SelfDuty> self(this);
        _endTimer = _timers->start(std::chrono::milliseconds(left), [self] {
            if (!self)
                return;
            // Cleared first because end() calls apply(), which would otherwise cancel the timer
            // that has just fired.
            self->_endTimer = 0;
            platform::startGuarded(self.data(), self->end());
        });
    }
    platform::startGuarded(this, announceDuty());
    notifyListeners();
}

QCoro::Task<void> SelfDuty::end() {
    QPointer<SelfDuty> self(this);
    notifyListeners();
    // Memory is switched off before the store is written, so on() reads false during the writes
    // and also if they fail.
    apply(false, std::nullopt);
    std::exception_ptr failure;
    try {
        auto switching = _store->setBool(kOnKey, false);
        co_await std::move(switching);
        auto removing = _store->remove(kUntilKey);
        co_await std::move(removing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik

#include "moc_self_duty.cpp"
