/*
 * Turns a list of stops into a timed driving order. Until the last step the work is done on
 * indices: planIndices gathers unpinned stops that lie together, orderIndices picks a method by
 * list size, and Search or longIndices yields the order. pick then copies the stops in that order
 * and timeRoute adds legs and arrival times without reordering. longIndices calls planIndices
 * again, but on a head short enough for Search, so the recursion ends there. Context carries the
 * start, time, clock and travel model through these calls.
 */
#include "harlune_model/routes/route_planner.h"

#include "harlune_model/routes/globe_travel.h"
#include "platform/text/ecma_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace harlune {
namespace {

// An order has to be cheaper by more than this to replace the best one, so rounding noise between
// equal routes does not count as a gain.
constexpr double kEpsilon = 1e-9;

using Order = std::vector<int>;

// Holds references to start, now and clock, so a Context must not outlive the arguments it was
// built from.
struct Context {
    const std::optional<GeoPoint>& start;
    const QDateTime& now;
    const platform::Clock& clock;
    GlobeTravel travel;
};

Order identity(int n) {
    Order order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

QList<RouteStop> pick(const QList<RouteStop>& stops, const Order& order) {
    QList<RouteStop> out;
    out.reserve(qsizetype(order.size()));
    for (int index : order)
        out << stops[index];
    return out;
}

// A shared place name, trimmed and compared without case, is enough on its own. A missing, blank
// or different name falls through to the distance test, which accepts points up to 30 metres apart
// in a straight line.
bool together(const RouteStop& a, const RouteStop& b) {
    if (a.place && b.place) {
        const QString left = platform::ecma::trim(*a.place);
        if (!left.isEmpty() && left.compare(platform::ecma::trim(*b.place), Qt::CaseInsensitive) == 0)
            return true;
    }
    return GeoPoint::distanceKm(a.at, b.at) <= 0.03;
}

// Earlier due first; a stop with a due time before one without.
int compareDue(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a)
        return -1;
    if (b)
        return 1;
    return 0;
}

Order planIndices(const Context& ctx, const QList<RouteStop>& stops);

// Exact search, greedy start and improvement passes over the free (unpinned) stops.
class Search {
public:
    Search(const Context& ctx, const QList<RouteStop>& stops)
        : _ctx(ctx)
        , _stops(stops)
        , _n(int(stops.size())) {}

    // buildMatrix and placePins must come first, since cost reads their tables. placePins appends
    // to its lists without clearing them, so an object serves one run. With fewer than two free
    // stops there is nothing to choose and fill alone settles the order.
    Order run() {
        const auto began = _ctx.clock.steadyNow();
        buildMatrix();
        placePins();
        Order free = _freeStops;
        const int count = int(free.size());
        if (count >= 2 && count <= _ctx.travel.settings().exactUpTo)
            free = permuteAll(free);
        else if (count > _ctx.travel.settings().exactUpTo)
            free = improve(greedy(free), began);
        return fill(free);
    }

private:
    void buildMatrix() {
        const std::size_t n = std::size_t(_n);
        _km.assign(n * n, 0.0);
        _fromStart.assign(n, 0.0);
        for (int i = 0; i < _n; ++i) {
            for (int j = 0; j < _n; ++j)
                _km[std::size_t(i) * n + std::size_t(j)] = _ctx.travel.roadKm(_stops[i].at, _stops[j].at);
            if (_ctx.start)
                _fromStart[std::size_t(i)] = _ctx.travel.roadKm(*_ctx.start, _stops[i].at);
        }
        // NaN marks a stop without a due time. A due time already past gives a negative number, so
        // such a stop counts as late however early it is visited.
        _dueMinutes.assign(n, std::numeric_limits<double>::quiet_NaN());
        for (int i = 0; i < _n; ++i)
            if (_stops[i].due)
                _dueMinutes[std::size_t(i)] = double(_ctx.now.secsTo(*_stops[i].due)) / 60.0;
    }

    // Gives each pinned stop a slot of its own. The slots left over are as many as the free stops,
    // so cost and fill can take free stops one by one without running out.
    void placePins() {
        _slotStop.assign(std::size_t(_n), -1);
        Order pinned;
        for (int i = 0; i < _n; ++i) {
            if (_stops[i].pin)
                pinned.push_back(i);
            else
                _freeStops.push_back(i);
        }
        std::stable_sort(pinned.begin(), pinned.end(), [this](int a, int b) {
            if (*_stops[a].pin != *_stops[b].pin)
                return *_stops[a].pin < *_stops[b].pin;
            return _stops[a].id < _stops[b].id;
        });
        for (int index : pinned) {
            // Pins count from 1 and are clamped into the route: with 4 stops, pin 9 means slot 3
            // and pin 0 means slot 0.
            int slot = std::clamp(*_stops[index].pin - 1, 0, _n - 1);
            if (_slotStop[std::size_t(slot)] >= 0) {
                int next = slot + 1;
                while (next < _n && _slotStop[std::size_t(next)] >= 0)
                    ++next;
                if (next < _n) {
                    slot = next;
                } else {
                    // Nothing is free further on, so the last free slot before it is taken: with 4
                    // stops, two stops pinned to 4 end up in slots 3 and 2. The scan cannot pass
                    // slot 0, because fewer stops have been placed than there are slots.
                    slot = _n - 1;
                    while (_slotStop[std::size_t(slot)] >= 0)
                        --slot;
                }
            }
            _slotStop[std::size_t(slot)] = index;
        }
        for (int slot = 0; slot < _n; ++slot)
            if (_slotStop[std::size_t(slot)] < 0)
                _openSlots.push_back(slot);
    }

    // Prices the first upTo slots in kilometres plus weighted late minutes. free is read from its
    // front, one entry per open slot, so it may hold more stops than a partial route needs.
    double cost(const Order& free, int upTo) const {
        const RouteSettings& settings = _ctx.travel.settings();
        int prev = -1;
        std::size_t nextFree = 0;
        double minutes = 0.0;
        double km = 0.0;
        double late = 0.0;
        for (int slot = 0; slot < upTo; ++slot) {
            const int stop =
                _slotStop[std::size_t(slot)] >= 0 ? _slotStop[std::size_t(slot)] : free[nextFree++];
            double leg = 0.0;
            if (prev >= 0)
                leg = _km[std::size_t(prev) * std::size_t(_n) + std::size_t(stop)];
            else if (_ctx.start)
                leg = _fromStart[std::size_t(stop)];
            minutes += _ctx.travel.minutesFor(leg);
            const double due = _dueMinutes[std::size_t(stop)];
            // Lateness is judged on arrival, before the time spent at the stop is added: due at
            // minute 10 and reached at 14 adds 4 late minutes. Arriving early earns nothing and
            // adds no waiting.
            if (!std::isnan(due) && minutes > due)
                late += minutes - due;
            minutes += settings.stopMinutes;
            km += leg;
            prev = stop;
        }
        return km + settings.lateWeight * late;
    }

    double fullCost(const Order& free) const { return cost(free, _n); }

    // Every order by the swap recursion; on equal costs the earlier order (the input order first) wins.
    Order permuteAll(Order free) const {
        Order best = free;
        double bestCost = fullCost(free);
        permute(free, 0, best, bestCost);
        return best;
    }

    void permute(Order& free, std::size_t k, Order& best, double& bestCost) const {
        if (k == free.size()) {
            const double c = fullCost(free);
            if (c < bestCost - kEpsilon) {
                bestCost = c;
                best = free;
            }
            return;
        }
        for (std::size_t i = k; i < free.size(); ++i) {
            std::swap(free[k], free[i]);
            permute(free, k + 1, best, bestCost);
            // Undoes the swap, since all levels share one vector and the next i must start from
            // the same order.
            std::swap(free[k], free[i]);
        }
    }

    // Each position takes the stop that makes the route so far cheapest.
    Order greedy(Order free) const {
        for (std::size_t k = 0; k < free.size(); ++k) {
            // The price runs through the k-th open slot, so pinned stops before it count and those
            // after it do not. If slot 1 is pinned, the open slots are 0, 2 and so on, and k = 1
            // prices slots 0 to 2.
            const int upTo = _openSlots[k] + 1;
            double best = std::numeric_limits<double>::infinity();
            std::size_t chosen = k;
            for (std::size_t i = k; i < free.size(); ++i) {
                std::swap(free[k], free[i]);
                const double c = cost(free, upTo);
                std::swap(free[k], free[i]);
                if (c < best - kEpsilon) {
                    best = c;
                    chosen = i;
                }
            }
            std::swap(free[k], free[chosen]);
        }
        return free;
    }

    bool overBudget(std::chrono::steady_clock::time_point began) const {
        return _ctx.clock.steadyNow() - began > _ctx.travel.settings().budget;
    }

    // Reversal and move passes, each accepted change at once, within the pass and time caps.
    Order improve(Order free, std::chrono::steady_clock::time_point began) const {
        double best = fullCost(free);
        const std::size_t len = free.size();
        for (int pass = 0; pass < 50 && !overBudget(began); ++pass) {
            bool improved = false;
            bool outOfTime = false;
            for (std::size_t l = 0; l + 1 < len && !outOfTime; ++l) {
                // The clock is read once per l, so the row of m values under way is finished and
                // can overrun the budget by that much.
                if (overBudget(began)) {
                    outOfTime = true;
                    break;
                }
                for (std::size_t m = l + 1; m < len; ++m) {
                    // Reverses the stretch l..m: with l = 1 and m = 2, 1 2 3 4 becomes 1 3 2 4.
                    // Reversing the same stretch again restores the order when the cost did not
                    // drop.
                    std::reverse(free.begin() + long(l), free.begin() + long(m) + 1);
                    const double c = fullCost(free);
                    if (c < best - kEpsilon) {
                        best = c;
                        improved = true;
                    } else {
                        std::reverse(free.begin() + long(l), free.begin() + long(m) + 1);
                    }
                }
            }
            for (std::size_t l = 0; l < len && !outOfTime; ++l) {
                if (overBudget(began)) {
                    outOfTime = true;
                    break;
                }
                for (std::size_t m = 0; m < len; ++m) {
                    if (m == l)
                        continue;
                    Order moved = free;
                    const int stop = moved[l];
                    moved.erase(moved.begin() + long(l));
                    // m is the stop's index after the move: taking l = 0 out of a b c d and
                    // inserting at m = 2 gives b c a d. The largest m equals the shortened size,
                    // which inserts at the end.
                    moved.insert(moved.begin() + long(m), stop);
                    const double c = fullCost(moved);
                    if (c < best - kEpsilon) {
                        best = c;
                        free = std::move(moved);
                        improved = true;
                    }
                }
            }
            if (!improved)
                break;
        }
        return free;
    }

    // Follows the same slot rule as cost, so the order returned is the one that was priced.
    Order fill(const Order& free) const {
        Order full(std::size_t(_n), -1);
        std::size_t nextFree = 0;
        for (int slot = 0; slot < _n; ++slot)
            full[std::size_t(slot)] =
                _slotStop[std::size_t(slot)] >= 0 ? _slotStop[std::size_t(slot)] : free[nextFree++];
        return full;
    }

    const Context& _ctx;
    const QList<RouteStop>& _stops;
    int _n = 0;
    std::vector<double> _km;
    std::vector<double> _fromStart;
    std::vector<double> _dueMinutes;
    std::vector<int> _slotStop;
    Order _freeStops;
    std::vector<int> _openSlots;
};

// Needs more stops than searchUpTo, or the head would reach past the end of the list; both callers
// check this.
Order longIndices(const Context& ctx, const QList<RouteStop>& stops) {
    Order sorted = identity(int(stops.size()));
    std::stable_sort(sorted.begin(), sorted.end(), [&stops](int a, int b) {
        const bool pinA = stops[a].pin.has_value();
        const bool pinB = stops[b].pin.has_value();
        if (pinA != pinB)
            return pinA;
        if (const int due = compareDue(stops[a].due, stops[b].due); due != 0)
            return due < 0;
        return stops[a].id < stops[b].id;
    });
    const int searched = ctx.travel.settings().searchUpTo;
    const Order head(sorted.begin(), sorted.begin() + searched);
    Order order;
    // planIndices numbers the picked head from 0, so its results are mapped back through head to
    // indices into stops.
    for (int index : planIndices(ctx, pick(stops, head)))
        order.push_back(head[std::size_t(index)]);

    // The rest lose their pins and places: nearest remaining stop next, earlier in the sorted order on ties.
    std::vector<int> rest(sorted.begin() + searched, sorted.end());
    std::optional<GeoPoint> from =
        order.empty() ? ctx.start : std::optional<GeoPoint>(stops[order.back()].at);
    while (!rest.empty()) {
        std::size_t nearest = 0;
        double bestMinutes = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const double minutes = from ? ctx.travel.leg(*from, stops[rest[i]].at).minutes : 0.0;
            if (minutes < bestMinutes) {
                bestMinutes = minutes;
                nearest = i;
            }
        }
        order.push_back(rest[nearest]);
        from = stops[rest[nearest]].at;
        rest.erase(rest.begin() + long(nearest));
    }
    return order;
}

Order orderIndices(const Context& ctx, const QList<RouteStop>& stops) {
    const int n = int(stops.size());
    if (n <= 1)
        return identity(n);
    if (n > ctx.travel.settings().searchUpTo)
        return longIndices(ctx, stops);
    return Search(ctx, stops).run();
}

// Joins unpinned stops that are together into groups, has orderIndices place every stop, then
// rearranges the unpinned ones so that a group's members follow one another. A pinned stop keeps
// its slot and may therefore stand inside a group.
Order planIndices(const Context& ctx, const QList<RouteStop>& stops) {
    const int n = int(stops.size());
    std::vector<int> parent = identity(n);
    auto root = [&parent](int i) {
        int r = i;
        while (parent[std::size_t(r)] != r)
            r = parent[std::size_t(r)];
        while (parent[std::size_t(i)] != r) {
            const int next = parent[std::size_t(i)];
            parent[std::size_t(i)] = r;
            i = next;
        }
        return r;
    };
    bool joined = false;
    for (int i = 0; i < n; ++i) {
        if (stops[i].pin)
            continue;
        // Joining is transitive: if a is near b and b near c, all three form one group even when a
        // and c are more than 30 metres apart.
        for (int j = i + 1; j < n; ++j) {
            if (stops[j].pin || !together(stops[i], stops[j]))
                continue;
            const int a = root(i);
            const int b = root(j);
            if (a != b) {
                parent[std::size_t(std::max(a, b))] = std::min(a, b);
                joined = true;
            }
        }
    }
    if (!joined)
        return orderIndices(ctx, stops);

    // Members of a group sit at their representative's point with the group's earliest due time.
    std::vector<std::vector<int>> members(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        if (!stops[i].pin)
            members[std::size_t(root(i))].push_back(i);
    QList<RouteStop> search;
    search.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (stops[i].pin) {
            search << stops[i];
            continue;
        }
        const int rep = root(i);
        // The search list keeps one entry per stop at the same index, so the planned indices fit
        // stops as well and the time spent at each member still counts.
        RouteStop merged;
        merged.id = stops[i].id;
        merged.at = stops[rep].at;
        for (int member : members[std::size_t(rep)])
            if (compareDue(stops[member].due, merged.due) < 0)
                merged.due = stops[member].due;
        search << merged;
    }
    const Order planned = orderIndices(ctx, search);

    std::vector<int> position(std::size_t(n), 0);
    for (std::size_t k = 0; k < planned.size(); ++k)
        position[std::size_t(planned[k])] = int(k);
    std::vector<char> queuedGroup(std::size_t(n), 0);
    Order queue;
    // Groups queue up in the order their first member was planned: if a1 and a2 form a group, a
    // planned a1 x a2 is queued as a1 a2 x.
    for (int index : planned) {
        if (stops[index].pin)
            continue;
        const int group = root(index);
        if (queuedGroup[std::size_t(group)])
            continue;
        queuedGroup[std::size_t(group)] = 1;
        Order groupMembers = members[std::size_t(group)];
        std::stable_sort(groupMembers.begin(), groupMembers.end(), [&](int a, int b) {
            if (const int due = compareDue(stops[a].due, stops[b].due); due != 0)
                return due < 0;
            return position[std::size_t(a)] < position[std::size_t(b)];
        });
        queue.insert(queue.end(), groupMembers.begin(), groupMembers.end());
    }
    Order expanded = planned;
    std::size_t next = 0;
    // Slots holding a pinned stop are left alone and the others take from the queue in turn. The
    // counts match because each unpinned stop is queued once.
    for (int& index : expanded)
        if (!stops[index].pin)
            index = queue[next++];
    return expanded;
}

} // namespace

RoutePlan timeRoute(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops,
                    const QDateTime& now) {
    const GlobeTravel travel;
    RoutePlan plan;
    plan.stops.reserve(stops.size());
    std::optional<GeoPoint> prev = start;
    double minutes = 0.0;
    for (const RouteStop& stop : stops) {
        const GlobeTravel::Leg leg = prev ? travel.leg(*prev, stop.at) : GlobeTravel::Leg{};
        minutes += leg.minutes;
        // Minutes accumulate unrounded and only the arrival is rounded to whole seconds, so
        // rounding errors do not add up along the route; 2.51 minutes become 151 seconds.
        const qint64 seconds = std::llround(minutes * 60.0);
        plan.stops << PlannedStop{stop, leg.km, now.addSecs(seconds)};
        minutes += travel.settings().stopMinutes;
        prev = stop.at;
    }
    return plan;
}

RoutePlan planRoute(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops, const QDateTime& now,
                    const platform::Clock& clock) {
    const Context ctx{start, now, clock, GlobeTravel()};
    return timeRoute(start, pick(stops, planIndices(ctx, stops)), now);
}

// Goes straight to orderIndices, so stops that lie together are not grouped, except in the head of
// a list long enough for longIndices.
RoutePlan orderStops(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops,
                     const QDateTime& now, const platform::Clock& clock) {
    const Context ctx{start, now, clock, GlobeTravel()};
    return timeRoute(start, pick(stops, orderIndices(ctx, stops)), now);
}

RoutePlan planLong(const std::optional<GeoPoint>& start, const QList<RouteStop>& stops, const QDateTime& now,
                   const platform::Clock& clock) {
    const Context ctx{start, now, clock, GlobeTravel()};
    // longIndices cannot take a list this short, so planRoute handles it. Longer lists skip
    // planRoute's grouping over the whole list, and only their head is grouped.
    if (stops.size() <= ctx.travel.settings().searchUpTo)
        return planRoute(start, stops, now, clock);
    return timeRoute(start, pick(stops, longIndices(ctx, stops)), now);
}

} // namespace harlune
