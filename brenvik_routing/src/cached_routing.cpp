/*
 * Answers repeated route requests from memory. Each request is reduced to a text key; outdated
 * entries are dropped first, then a match is returned without asking the inner engine. A miss
 * waits for that engine and stores its answer if it is exact. Expiry happens only during a
 * request, so outdated entries still count towards the size until the next one.
 */
#include "brenvik_routing/src/cached_routing.h"

#include <QStringList>

#include <algorithm>

namespace brenvik {

namespace {

// Fixed notation keeps trailing zeros, and nearby points share a text: at 3 decimals, latitudes
// 51.5071 and 51.5074 both give "51.507".
QString cachedRoutingPoint(const LatLng& point, int decimals) {
    return QString::number(point.lat, 'f', decimals) + u',' + QString::number(point.lng, 'f', decimals);
}

} // namespace

QString routeCacheKey(const RouteStart& start, const std::vector<LatLng>& stops, int alternatives) {
    QStringList stopTexts;
    stopTexts.reserve(qsizetype(stops.size()));
    for (const LatLng& stop : stops)
        stopTexts.append(cachedRoutingPoint(stop, 5));
    return cachedRoutingPoint(start.position, 3) + u'|' + stopTexts.join(u';') + u'|' +
           QString::number(alternatives);
}

CachedRouting::CachedRouting(std::shared_ptr<RoutingEngine> inner, std::chrono::milliseconds maxAge,
                             int maxEntries, const platform::Clock& clock)
    : _inner(std::move(inner))
    , _maxAge(maxAge)
    , _maxEntries(maxEntries)
    , _clock(clock) {}

QCoro::Task<RouteAnswer> CachedRouting::route(RouteStart start, std::vector<LatLng> stops, int alternatives) {
    const QString key = routeCacheKey(start, stops, alternatives);
    // Read before the wait, so a stored answer's age counts from the start of its request.
    const auto now = _clock.steadyNow();
    // An entry exactly maxAge old is still good.
    std::erase_if(_entries, [&](const Entry& entry) { return now - entry.storedAt > _maxAge; });
    // Used before any wait, because another request may change _entries during one and invalidate
    // the iterator.
    const auto hit =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& entry) { return entry.key == key; });
    if (hit != _entries.end())
        co_return hit->answer;

    auto task = _inner->route(start, std::move(stops), alternatives);
    RouteAnswer answer = co_await std::move(task);
    if (answer.exact) {
        // Overlapping misses of one key: the last answer to arrive is the one kept.
        std::erase_if(_entries, [&](const Entry& entry) { return entry.key == key; });
        // Appending keeps the oldest entry at the front, where the trimming below removes it.
        _entries.push_back(Entry{key, now, answer});
        while (int(_entries.size()) > _maxEntries)
            _entries.erase(_entries.begin());
    }
    co_return answer;
}

} // namespace brenvik
