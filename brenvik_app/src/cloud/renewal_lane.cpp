/*
 * Queues coroutines per key: enter files an entry in a process-wide list, then awaits the earlier
 * entries it must not overtake. Releasing a Turn marks its entry finished, takes it off the list
 * and resumes its waiters through the event loop. No lock guards the list, so turns have to be
 * taken and released on one thread.
 */
#include "brenvik_app/src/cloud/renewal_lane.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <utility>
#include <vector>

namespace brenvik {

struct RenewalLane::Turn::Entry {
    Kind kind = Kind::keeper;
    bool finished = false;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {

using Entry = RenewalLane::Turn::Entry;

// The turns taken and not yet released, by stored sign-in, oldest first.
QHash<QString, std::vector<std::shared_ptr<Entry>>>& lanes() {
    static QHash<QString, std::vector<std::shared_ptr<Entry>>> all;
    return all;
}

struct Finished {
    std::shared_ptr<Entry> entry;
    // A turn that ended while an earlier one was being awaited needs no suspension.
    bool await_ready() const noexcept { return entry->finished; }
    void await_suspend(std::coroutine_handle<> waiter) { entry->waiters.push_back(waiter); }
    void await_resume() const noexcept {}
};

} // namespace

RenewalLane::Turn::Turn(std::shared_ptr<Entry> entry, QString key)
    : _entry(std::move(entry))
    , _key(std::move(key)) {}

RenewalLane::Turn::Turn(Turn&& other) noexcept
    : _entry(std::exchange(other._entry, {}))
    , _key(std::move(other._key)) {}

RenewalLane::Turn& RenewalLane::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        // Runs while the old _key is still in place, since release finds the lane by it.
        release();
        _entry = std::exchange(other._entry, {});
        _key = std::move(other._key);
    }
    return *this;
}

RenewalLane::Turn::~Turn() {
    release();
}

void RenewalLane::Turn::release() {
    // Emptying _entry first makes a second release, or that of a moved-from turn, do nothing.
    const std::shared_ptr<Entry> entry = std::exchange(_entry, {});
    if (!entry)
        return;
    entry->finished = true;
    auto lane = lanes().find(_key);
    if (lane != lanes().end()) {
        std::erase(*lane, entry);
        if (lane->empty())
            lanes().erase(lane);
    }
    // Waiters go on in a later turn of the event loop, never inside the code that releases.
    for (std::coroutine_handle<> waiter : std::exchange(entry->waiters, {}))
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

QCoro::Task<RenewalLane::Turn> RenewalLane::enter(QString key, Kind kind) {
    std::vector<std::shared_ptr<Entry>>& lane = lanes()[key];
    std::vector<std::shared_ptr<Entry>> before;
    // Copied before the own entry joins, or a savedSession turn would wait for itself. With keeper
    // A, savedSession S and keeper B arriving in that order, S waits for A and B waits for S
    // alone.
    std::copy_if(lane.begin(), lane.end(), std::back_inserter(before), [kind](const auto& taken) {
        return !(kind == Kind::keeper && taken->kind == Kind::keeper);
    });
    auto entry = std::make_shared<Entry>();
    entry->kind = kind;
    lane.push_back(entry);
    // Held from here: a wait that is abandoned still gives the turn back.
    Turn turn(entry, key);
    for (const std::shared_ptr<Entry>& earlier : before) {
        Finished finished{earlier};
        co_await finished;
    }
    co_return std::move(turn);
}

} // namespace brenvik
