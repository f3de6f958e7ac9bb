/*
 * Tracks a driver's position for each business, from the cloud's duty state to uploaded batches of
 * fixes. sync reads the duty state, apply turns it into start or stop, and both lead to replan,
 * which opens or closes the location stream to suit duty, mode and motion. Fixes go into a stored
 * queue that flush uploads on a timer; the cloud's answers set the mode and may cause another
 * replan. A tracking can be deleted while one of its coroutines waits, so they hold a QPointer and
 * check it before using members again.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/driver_tracking.h"

#include "brenvik_app/src/key_value_store.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcTracking, "brenvik.deliveries.tracking")

const QString kTrackingQueueKey = QStringLiteral("brenvik.driver.queue");

// The map holds plain pointers: `of` makes the trackings, and those taken out by stopAll or forget
// are deleted after halting.
std::map<QString, DriverTracking*>& trackingsByTenant() {
    static std::map<QString, DriverTracking*> trackings;
    return trackings;
}

platform::ClockTimers& systemTrackingTimers() {
    // Lives as long as the process: trackings made at any time share it.
    static auto* timers = new platform::ClockTimers(platform::systemClock());
    return *timers;
}

// Halts a tracking that left the map; it goes once halted, so no step of its own still reads it.
QCoro::Task<void> haltThenDelete(QPointer<DriverTracking> tracking) {
    auto halting = tracking->halt();
    co_await std::move(halting);
    if (tracking)
        tracking->deleteLater();
}

void retireTracking(DriverTracking* tracking) {
    platform::startGuarded(nullptr, haltThenDelete(QPointer<DriverTracking>(tracking)));
}

} // namespace

std::function<std::shared_ptr<KeyValueStore>()> driverPreferences = [] { return KeyValueStore::shared(); };

// Returns true only when `moving` flips, which is the caller's sign to replan. From moving, a
// speed of 0.5 at 10:00:00 starts the still time, 0.4 at 10:00:59 changes nothing, and 0.4 at
// 10:01:00 makes 60 seconds and ends the movement. A fix without a usable speed changes nothing.
bool MotionState::update(std::optional<double> speed, const QDateTime& at) {
    if (!speed || *speed < 0)
        return false;
    if (*speed >= 2.0) {
        stillSince.reset();
        if (moving)
            return false;
        moving = true;
        return true;
    }
    // Speeds from 1.0 up to 2.0 are a middle band that neither starts nor ends movement. They also
    // leave a running still time alone, so a short 1.5 does not restart the minute.
    if (*speed >= 1.0)
        return false;
    if (!stillSince)
        stillSince = at;
    if (moving && stillSince->msecsTo(at) >= 60'000) {
        moving = false;
        return true;
    }
    return false;
}

std::optional<TrackPlan> trackPlanFor(bool onDuty, TrackMode mode, bool moving) {
    if (!onDuty || mode == TrackMode::off)
        return std::nullopt;
    // Motion matters only in job mode; an idle driver gets the same plan moving or still.
    if (mode == TrackMode::idle)
        return kIdleTrackPlan;
    return moving ? kJobMovingTrackPlan : kJobStillTrackPlan;
}

DriverTracking::Options& DriverTracking::defaultOptions() {
    static Options options;
    return options;
}

DriverTracking::DriverTracking(std::unique_ptr<DriverControl> control, Options options)
    : _control(std::move(control))
    , _clock(options.clock ? options.clock : &platform::systemClock())
    , _timers(options.timers ? options.timers : &systemTrackingTimers())
    , _source(makeLocationSource())
    , _queue(options.store ? options.store : driverPreferences(), kTrackingQueueKey) {}

DriverTracking::~DriverTracking() {
    cancelSendTimer();
    cancelEndTimer();
    // Waiting plan steps resume, find the tracking gone and end.
    for (const std::shared_ptr<platform::Wakeup>& turn : _planWaiting)
        turn->wake();
    // Searched by pointer because a tracking does not know its tenant. After stopAll or forget it
    // is no longer in the map, and the loop finds nothing.
    for (auto it = trackingsByTenant().begin(); it != trackingsByTenant().end();) {
        if (it->second == this)
            it = trackingsByTenant().erase(it);
        else
            ++it;
    }
}

DriverTracking& DriverTracking::of(const QString& tenant, const ControlFactory& factory) {
    auto& trackings = trackingsByTenant();
    const auto found = trackings.find(tenant);
    if (found != trackings.end())
        return *found->second;
    // The factory runs only when the tenant has no tracking yet; otherwise the existing one keeps
    // its control and the new factory goes unused.
    auto* made = new DriverTracking(factory());
    trackings.emplace(tenant, made);
    return *made;
}

const std::map<QString, DriverTracking*>& DriverTracking::_all() {
    return trackingsByTenant();
}

void DriverTracking::stopAll() {
    // The map is emptied before any halting, so `of` can make a new tracking for the same tenant
    // meanwhile, and the old ones no longer count in _all.
    std::map<QString, DriverTracking*> trackings = std::exchange(trackingsByTenant(), {});
    for (const auto& [tenant, tracking] : trackings)
        retireTracking(tracking);
}

void DriverTracking::forget(const QString& tenant) {
    auto& trackings = trackingsByTenant();
    const auto found = trackings.find(tenant);
    if (found == trackings.end())
        return;
    DriverTracking* tracking = found->second;
    trackings.erase(found);
    // Halting empties the queue and removes the stored one.
    retireTracking(tracking);
}

QDateTime DriverTracking::now() const {
    return QDateTime::fromMSecsSinceEpoch(_clock->nowMs(), Qt::UTC);
}

QCoro::Task<void> DriverTracking::wait(std::chrono::milliseconds time) {
    auto wake = std::make_shared<platform::Wakeup>();
    // The timer holds only a weak reference, so it does nothing when it fires after the waiting
    // coroutine is gone.
    _timers->start(time, [weak = std::weak_ptr<platform::Wakeup>(wake)] {
        if (auto waiting = weak.lock())
            waiting->wake();
    });
    co_await wake->wait();
}

QCoro::Task<void> DriverTracking::sync() {
    QPointer<DriverTracking> self(this);
    try {
        // An off-duty message still owed goes out before the state is read, because the cloud may
        // still have the driver on duty and would switch tracking back on. If it fails again, the
        // sync ends here.
        if (_offOwed) {
            auto telling = tellOff();
            const bool told = co_await std::move(telling);
            if (!self || !told)
                co_return;
        }
        auto reading = _control->duty();
        const DutyState state = co_await std::move(reading);
        if (!self)
            co_return;
        apply(state);
    } catch (const std::exception& error) {
        qCInfo(lcTracking) << "The duty state could not be read:" << error.what();
    }
}

void DriverTracking::apply(DutyState state) {
    // An end time equal to now already counts as over.
    _onDuty = state.on && (!state.until || *state.until > now());
    _until = state.until;
    cancelEndTimer();
    if (_onDuty) {
        // The job count only sets the mode when tracking was off: 0 gives idle, 3 gives job. A
        // mode already set is kept, as later ones come from the answers to uploads.
        if (_mode == TrackMode::off)
            _mode = state.jobs < 1 ? TrackMode::idle : TrackMode::job;
        platform::startGuarded(this, start());
        if (_until) {
            // The clock is read again here and may have passed the end since the check above; the
            // limit at 0 avoids a negative delay.
            const qint64 left = std::max<qint64>(0, now().msecsTo(*_until));
            QPointer<DriverTracking> self(this);
            _endTimer = _timers->start(std::chrono::milliseconds(left), [self] {
                if (!self)
                    return;
                // This timer has fired, so its id is cleared before goOffDuty reaches
                // cancelEndTimer.
                self->_endTimer = 0;
                platform::startGuarded(self.data(), self->goOffDuty());
            });
        }
    } else {
        platform::startGuarded(this, stop());
    }
    notifyListeners();
}

QCoro::Task<void> DriverTracking::start() {
    // Loaded once only: a later start must not load over fixes that were queued since.
    if (!_queueLoaded) {
        _queue.load();
        _queueLoaded = true;
    }
    if (!_onDuty)
        co_return;
    QPointer<DriverTracking> self(this);
    std::optional<QString> refused;
    try {
        auto asking = _source->ensureAllowed(false);
        co_await std::move(asking);
    } catch (const NoLocation& error) {
        refused = error.message();
    }
    if (!self)
        co_return;
    if (refused) {
        _message = refused;
        notifyListeners();
        co_return;
    }
    // Duty may have ended while the driver was answering the permission question.
    if (!_onDuty)
        co_return;
    auto announcing = announceDuty();
    co_await std::move(announcing);
    if (!self)
        co_return;
    auto planning = replan();
    co_await std::move(planning);
}

// Everything up to the save runs during the call itself, so a caller that notifies its listeners
// right after calling stop shows them the emptied state. Unsent fixes are dropped, in memory and
// in the store.
QCoro::Task<void> DriverTracking::stop() {
    QPointer<DriverTracking> self(this);
    cancelSendTimer();
    cancelEndTimer();
    _mode = TrackMode::off;
    _queue.clear();
    try {
        auto saving = _queue.save();
        co_await std::move(saving);
    } catch (const std::exception& error) {
        // The stream must still stop.
        qCWarning(lcTracking) << "The emptied position queue could not be stored:" << error.what();
    }
    if (!self)
        co_return;
    auto announcing = announceDuty();
    co_await std::move(announcing);
    if (!self)
        co_return;
    // With the mode off there is no plan, so this step cancels the stream and leaves the send
    // timer unarmed.
    auto planning = replan();
    co_await std::move(planning);
}

// Ends tracking on this device only; unlike goOffDuty, it does not tell the cloud.
QCoro::Task<void> DriverTracking::halt() {
    _onDuty = false;
    return stop();
}

void DriverTracking::dispose() {
    platform::startGuarded(this, halt());
    platform::Notifier::dispose();
}

QCoro::Task<void> DriverTracking::goOffDuty() {
    QPointer<DriverTracking> self(this);
    _message.reset();
    _onDuty = false;
    _until.reset();
    // Tracking stops on the phone first and the cloud is told afterwards, so a lost connection
    // can't keep the position stream running.
    auto stopping = stop();
    notifyListeners();
    co_await std::move(stopping);
    if (!self)
        co_return;
    std::optional<QString> outcome;
    try {
        auto telling = tellOff();
        const bool told = co_await std::move(telling);
        if (!told)
            outcome = QStringLiteral(
                "You’re off duty on this phone. Brenvik will be told as soon as you’re back online.");
    } catch (const NoLocation& error) {
        outcome = error.message();
    } catch (...) {
        outcome = QStringLiteral("Brenvik couldn’t be reached. Please try again.");
    }
    if (!self)
        co_return;
    if (outcome)
        _message = outcome;
    notifyListeners();
}

// Tries up to kOffAttempts times, pausing 2 seconds after the first failure and 4 after later
// ones, with no pause after the last. If all fail, `_offOwed` makes the next sync try again.
QCoro::Task<bool> DriverTracking::tellOff() {
    QPointer<DriverTracking> self(this);
    for (int attempt = 1; attempt <= kOffAttempts; ++attempt) {
        bool told = false;
        try {
            auto setting = _control->setDuty(false);
            co_await std::move(setting);
            told = true;
        } catch (const std::exception& error) {
            qCInfo(lcTracking) << "Telling the cloud the driver is off duty failed:" << error.what();
        }
        if (!self)
            co_return told;
        if (told) {
            _offOwed = false;
            co_return true;
        }
        if (attempt < kOffAttempts) {
            auto pause = wait(std::chrono::seconds(attempt == 1 ? 2 : 4));
            co_await std::move(pause);
            if (!self)
                co_return false;
        }
    }
    _offOwed = true;
    co_return false;
}

QCoro::Task<void> DriverTracking::flush() {
    // One upload runs at a time. A second call can simply return, since the running loop goes on
    // until the queue is empty.
    if (_sending || _queue.isEmpty())
        co_return;
    _sending = true;
    QPointer<DriverTracking> self(this);
    // These flags carry the outcome out of the catch blocks, because a coroutine may not wait
    // inside a handler.
    bool offDuty = false;
    bool failed = false;
    try {
        while (!_queue.isEmpty() && _onDuty) {
            std::vector<PositionFix>& fixes = _queue.fixes();
            const QDateTime oldest = now().addMSecs(-std::chrono::milliseconds(kOldestSent).count());
            std::erase_if(fixes, [&oldest](const PositionFix& fix) { return fix.at < oldest; });
            const std::size_t count = std::min(kBatchSize, fixes.size());
            if (count == 0)
                break;
            // Copied rather than moved out, so a failed upload leaves the fixes in the queue for
            // the next try.
            std::vector<PositionFix> batch(fixes.begin(), fixes.begin() + std::ptrdiff_t(count));
            auto sending = _control->sendPositions(std::move(batch));
            const QString answered = co_await std::move(sending);
            if (!self)
                co_return;
            // Fixes taken meanwhile were appended; the capped queue may also have lost some at the front.
            std::vector<PositionFix>& queued = _queue.fixes();
            // If 5 were sent but only 3 are left, 3 are removed; if stop has emptied the queue
            // meanwhile, none are. Without the limit the erase would run past the end.
            queued.erase(queued.begin(), queued.begin() + std::ptrdiff_t(std::min(count, queued.size())));
            // Any answer other than "job" counts as idle.
            const TrackMode answeredMode = answered == u"job" ? TrackMode::job : TrackMode::idle;
            if (answeredMode != _mode) {
                _mode = answeredMode;
                platform::startGuarded(this, replan());
                notifyListeners();
            }
        }
        auto saving = _queue.save();
        co_await std::move(saving);
    } catch (const OffDuty&) {
        offDuty = true;
    } catch (const std::exception& error) {
        failed = true;
        qCInfo(lcTracking) << "Positions could not be sent; they wait for the next upload:" << error.what();
    }
    if (!self)
        co_return;
    _sending = false;
    if (offDuty) {
        _onDuty = false;
        // The cloud is not told here, unlike in goOffDuty, because the refusal already says the
        // driver is off duty.
        auto stopping = stop();
        notifyListeners();
        co_await std::move(stopping);
        co_return;
    }
    if (failed) {
        try {
            // Stores the fixes that were not sent, so they can be loaded again after a restart.
            auto saving = _queue.save();
            co_await std::move(saving);
        } catch (const std::exception& error) {
            qCWarning(lcTracking) << "The position queue could not be stored:" << error.what();
        }
    }
}

// Lets one plan step run at a time, in the order asked. If A runs while B and C wait, A wakes B
// and leaves `_planBusy` set, B does the same for C, and C finds nobody waiting and clears it.
// Errors are caught inside, so a failed step still hands the turn on.
QCoro::Task<void> DriverTracking::replan() {
    QPointer<DriverTracking> self(this);
    if (_planBusy) {
        auto turn = std::make_shared<platform::Wakeup>();
        _planWaiting.push_back(turn);
        co_await turn->wait();
        if (!self)
            co_return;
    }
    _planBusy = true;
    try {
        auto step = planStep();
        co_await std::move(step);
    } catch (const std::exception& error) {
        qCWarning(lcTracking) << "The location plan could not be changed:" << error.what();
    }
    if (!self)
        co_return;
    if (_planWaiting.empty()) {
        _planBusy = false;
    } else {
        // The chain stays busy: the next step takes it over.
        std::shared_ptr<platform::Wakeup> next = std::move(_planWaiting.front());
        _planWaiting.pop_front();
        next->wake();
    }
}

QCoro::Task<void> DriverTracking::planStep() {
    QPointer<DriverTracking> self(this);
    // Read when the step's turn comes, not when it was asked for, so steps that queued up settle
    // on the latest state.
    const std::optional<TrackPlan> chosen = trackPlanFor(_onDuty, _mode, _motion.moving);
    // The second test catches an unchanged plan whose stream could not be opened, so that a later
    // step tries again.
    if (chosen != _plan || chosen.has_value() != (_watch != nullptr)) {
        std::unique_ptr<LocationWatch> old = std::move(_watch);
        _plan = chosen;
        if (old) {
            // Disconnected before the wait, so late fixes from the old stream don't mix with those
            // of the new one.
            disconnect(old.get(), nullptr, this, nullptr);
            auto cancelling = old->cancel();
            co_await std::move(cancelling);
            if (!self)
                co_return;
        }
        // Duty is checked again because it may have ended while the old stream was cancelling.
        if (_plan && _onDuty) {
            try {
                _watch = _source->watch(*_plan);
                connect(_watch.get(), &LocationWatch::fix, this, &DriverTracking::_take);
                connect(_watch.get(), &LocationWatch::failed, this, &DriverTracking::streamFailed);
            } catch (...) {
                streamFailed(std::current_exception());
            }
        }
    }
    // The timer is set anew on every step, even with an unchanged plan, so a replan starts the
    // sending interval over.
    cancelSendTimer();
    if (_plan)
        armSendTimer(_plan->sendEvery);
}

// Sets the message shown to the driver; it stays until the next fix clears it in _take. The stream
// itself is left in place.
void DriverTracking::streamFailed(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const NoLocation& refused) {
        _message = refused.message();
    } catch (...) {
        _message = QStringLiteral("Your location can’t be read right now.");
    }
    emit fixFailed(error);
    notifyListeners();
}

void DriverTracking::_take(PositionFix fix) {
    if (!_onDuty)
        return;
    emit fixTaken(fix);
    notifyListeners();
    if (_message) {
        _message.reset();
        notifyListeners();
    }
    // Both values are copied first because the fix is moved into the queue before the motion is
    // updated.
    const std::optional<double> speed = fix.speed;
    const QDateTime at = fix.at;
    _queue.add(std::move(fix));
    if (_motion.update(speed, at))
        platform::startGuarded(this, replan());
    // A size of 1 means the queue was empty, so this fix is sent at once; further ones wait for
    // the timer.
    if (_queue.fixes().size() == 1)
        platform::startGuarded(this, flush());
}

void DriverTracking::armSendTimer(std::chrono::milliseconds every) {
    QPointer<DriverTracking> self(this);
    _sendTimer = _timers->start(every, [self, every] {
        if (!self)
            return;
        // Armed again before flushing, so that a stop reached through flush finds the new timer
        // and cancels it.
        self->armSendTimer(every);
        platform::startGuarded(self.data(), self->flush());
    });
}

void DriverTracking::cancelSendTimer() {
    // Zero means no timer. The id is cleared as it is handed over, so a second cancel does
    // nothing.
    if (_sendTimer != 0)
        _timers->cancel(std::exchange(_sendTimer, 0));
}

void DriverTracking::cancelEndTimer() {
    if (_endTimer != 0)
        _timers->cancel(std::exchange(_endTimer, 0));
}

} // namespace brenvik

#include "moc_driver_tracking.cpp"
