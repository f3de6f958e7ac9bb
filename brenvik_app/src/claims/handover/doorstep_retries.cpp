/*
 * Sends doorstep reports again in the background until they arrive or lose their client. A report
 * enters through keep(), which stores it under a fresh id and starts a timer; the timer runs
 * retry(), which either erases the entry or lengthens its wait and schedules it again. Timers and
 * coroutines carry the id rather than a reference, so each looks the entry up anew. The shared
 * DoorstepAttempt lets a send that outlived its time limit still tell a later round that it
 * arrived.
 */
#include "brenvik_app/src/claims/handover/doorstep_retries.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/with_timeout.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDoorstepRetries, "brenvik.claims.doorstep")

std::chrono::milliseconds doorstepNextWait(std::chrono::milliseconds wait) {
    // From 15 s the waits run 30, 60, 120 and 240 s; doubling 240 gives 480, which is cut to 300,
    // and there it stays.
    return std::min(wait * 2, DoorstepRetries::kLongestWait);
}

qint64 doorstepSeconds(std::chrono::milliseconds wait) {
    return std::chrono::duration_cast<std::chrono::seconds>(wait).count();
}

} // namespace

// A free coroutine that touches only what it was given, so a send may go on after the time limit
// or after the DoorstepRetries object has gone. A failure ends here as done without reached.
QCoro::Task<void> runDoorstepAttempt(QCoro::Task<void> sending, std::shared_ptr<DoorstepAttempt> attempt,
                                     [[maybe_unused]] std::shared_ptr<const DoorstepRetries::Report> report) {
    attempt->started = true;
    try {
        co_await std::move(sending);
        attempt->reached = true;
    } catch (...) {
        // The engine's own sentence; the note is not part of it.
        qCInfo(lcDoorstepRetries) << "A doorstep report did not reach the business's engine:"
                                  << platform::failureMessage(std::current_exception());
    }
    attempt->done = true;
}

std::function<DoorstepRetries&()> DoorstepRetries::current = []() -> DoorstepRetries& {
    // Never destroyed: a report may still be under way while the application shuts down.
    static auto* const applicationTimers = new platform::ClockTimers(platform::systemClock());
    // Made after the timers because it keeps a reference to them.
    static auto* const applicationRetries = new DoorstepRetries(*applicationTimers);
    return *applicationRetries;
};

DoorstepRetries::DoorstepRetries(platform::ClockTimers& timers, QObject* parent,
                                 std::chrono::milliseconds attemptLimit)
    : QObject(parent)
    , _timers(timers)
    , _attemptLimit(attemptLimit) {}

// The timers may go first; what they still hold checks that this is there.
DoorstepRetries::~DoorstepRetries() = default;

// An empty report is ignored, since there would be nothing to call.
void DoorstepRetries::keep(Report report, QString note, std::function<bool()> alive,
                           std::shared_ptr<DoorstepAttempt> earlier) {
    if (!report)
        return;
    const quint64 id = _next++;
    _reports.emplace(id, Kept{std::move(report), std::move(note), std::move(alive), std::move(earlier)});
    qCInfo(lcDoorstepRetries) << "A doorstep report is kept to be sent again in"
                              << doorstepSeconds(kFirstWait) << "s.";
    schedule(id);
}

void DoorstepRetries::schedule(quint64 id) {
    const auto found = _reports.find(id);
    if (found == _reports.end())
        return;
    const QPointer<DoorstepRetries> self(this);
    // The callback may fire after this object was destroyed, so it holds a QPointer and checks it
    // first.
    _timers.start(found->second.wait, [self, id] {
        if (self)
            platform::startGuarded(self.data(), self->retry(id));
    });
}

QCoro::Task<void> DoorstepRetries::retry(quint64 id) {
    const QPointer<DoorstepRetries> self(this);
    auto found = _reports.find(id);
    if (found == _reports.end())
        co_return;
    Kept& kept = found->second;
    if (kept.alive && !kept.alive()) {
        qCWarning(lcDoorstepRetries)
            << "A doorstep report was dropped unsent: the deliveries page it belonged to has closed.";
        // Erased before the signal, so a listener that reads waiting() gets the new count.
        _reports.erase(found);
        emit tried();
        co_return;
    }
    if (kept.earlier && kept.earlier->reached) {
        qCInfo(lcDoorstepRetries)
            << "A doorstep report reached the business's engine late; it is not sent again.";
        _reports.erase(found);
        emit tried();
        co_return;
    }
    if (kept.earlier && !kept.earlier->done) {
        // Sending it again now could record the hand-over twice; but a send that outlasts a whole wait has
        // most likely been lost with the link, and then only sending again gets the report there.
        if (!kept.waitedForEarlier) {
            // With an unfinished earlier send, the round at 15 s only raises the wait to 30 s; if
            // that send is still running when the 30 s have passed, the report goes out again.
            kept.waitedForEarlier = true;
            kept.wait = doorstepNextWait(kept.wait);
            schedule(id);
            emit tried();
            co_return;
        }
        qCInfo(lcDoorstepRetries) << "An earlier send of a doorstep report never ended; it is sent again.";
    }
    kept.earlier.reset();
    kept.waitedForEarlier = false;

    // Copies are taken because the entry could be gone by the time the send ends.
    const auto report = std::make_shared<const Report>(kept.report);
    const QString note = kept.note;
    auto attempt = std::make_shared<DoorstepAttempt>();
    try {
        auto sending = (*report)(note);
        auto limited = platform::withTimeout(runDoorstepAttempt(std::move(sending), attempt, report),
                                             _attemptLimit, QStringLiteral("The business's engine"));
        co_await std::move(limited);
    } catch (...) {
        qCInfo(lcDoorstepRetries) << "A doorstep report was not sent again:"
                                  << platform::failureMessage(std::current_exception());
    }
    // A report that threw before giving a task has nothing under way, so later rounds need not
    // wait for it.
    if (!attempt->started)
        attempt->done = true;
    if (!self)
        co_return;
    // The iterator from before the await may be stale, hence the second lookup.
    found = _reports.find(id);
    if (found == _reports.end())
        co_return;
    if (attempt->reached) {
        qCInfo(lcDoorstepRetries) << "A doorstep report reached the business's engine on a later try.";
        _reports.erase(found);
        emit tried();
        co_return;
    }
    // Only a send still running can arrive late; one that failed is not remembered, and the next
    // round sends at once.
    if (!attempt->done)
        found->second.earlier = attempt;
    found->second.wait = doorstepNextWait(found->second.wait);
    qCInfo(lcDoorstepRetries) << "A doorstep report is tried again in" << doorstepSeconds(found->second.wait)
                              << "s.";
    schedule(id);
    emit tried();
}

} // namespace brenvik

#include "moc_doorstep_retries.cpp"
