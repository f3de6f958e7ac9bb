/*
 * Holds location fixes in memory and mirrors them as one JSON array under a single key of the
 * store. add() appends and enforces the size limit, save() writes the whole list or removes the
 * key, and load() reads the text back through add(). trackPointJson() gives the form that is
 * stored, so load() has to accept what it writes.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/position_queue.h"

#include "brenvik_app/src/key_value_store.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// A stored optional number: absent for null, the number itself, or the end of what can be read (nullopt
// in `bad`) for any other kind.
std::optional<double> positionQueueNumber(const Json& object, const char* key, bool& bad) {
    // The flag is raised but not lowered here, so one flag can be shared by several calls and
    // checked once after them.
    const Json& value = platform::fields::member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number()) {
        bad = true;
        return std::nullopt;
    }
    return value.get<double>();
}

} // namespace

Json trackPointJson(const PositionFix& fix) {
    Json point = Json::object();
    point["lat"] = fix.lat;
    point["lng"] = fix.lng;
    point["at"] = platform::toStdString(fix.at.toUTC().toString(Qt::ISODateWithMs));
    if (fix.accuracy)
        point["accuracy"] = *fix.accuracy;
    // The speed is left out of the text, so a fix that went through save() and load() comes back
    // without one.
    if (fix.heading)
        point["heading"] = *fix.heading;
    return point;
}

PositionQueue::PositionQueue(std::shared_ptr<KeyValueStore> store, QString key)
    : _store(std::move(store))
    , _key(std::move(key)) {}

void PositionQueue::add(PositionFix fix) {
    _fixes.push_back(std::move(fix));
    // Only the surplus is cut from the front: with 1001 fixes, one goes and the newest 1000 stay
    // in order.
    if (_fixes.size() > kMaxFixes)
        _fixes.erase(_fixes.begin(), _fixes.begin() + static_cast<std::ptrdiff_t>(_fixes.size() - kMaxFixes));
}

void PositionQueue::load() {
    if (!_store)
        return;
    const std::optional<QString> text = _store->getString(_key);
    if (!text)
        return;
    const std::optional<Json> stored = platform::parseJson(*text);
    if (!stored || !stored->is_array())
        return;
    // Entries are appended through add(), so the limit holds here too and fixes already queued
    // stay in front.
    for (const Json& item : *stored) {
        // A stored list is written by this queue only; anything unexpected means the rest cannot be
        // trusted either, so reading stops there and keeps what came before.
        if (!item.is_object())
            return;
        const QString atText =
            platform::fields::trimmed(platform::fields::textForm(platform::fields::member(item, "at")));
        const QDateTime at = QDateTime::fromString(atText, Qt::ISODateWithMs);
        const Json& lat = platform::fields::member(item, "lat");
        const Json& lng = platform::fields::member(item, "lng");
        // A bad time or coordinate costs only its own entry: if the second of three has no numeric
        // "lat", the first and third are still kept. An optional number of the wrong kind ends the
        // reading instead.
        if (!at.isValid() || !lat.is_number() || !lng.is_number())
            continue;
        bool bad = false;
        PositionFix fix;
        fix.lat = lat.get<double>();
        fix.lng = lng.get<double>();
        fix.at = at;
        fix.accuracy = positionQueueNumber(item, "accuracy", bad);
        fix.heading = positionQueueNumber(item, "heading", bad);
        fix.speed = positionQueueNumber(item, "speed", bad);
        if (bad)
            return;
        add(std::move(fix));
    }
}

QCoro::Task<void> PositionQueue::save() {
    std::shared_ptr<KeyValueStore> store = _store;
    if (!store)
        co_return;
    if (_fixes.empty()) {
        auto removing = store->remove(_key);
        co_await std::move(removing);
        co_return;
    }
    // The whole list becomes text before the write is awaited, so a fix added meanwhile is stored
    // by the next save().
    Json list = Json::array();
    for (const PositionFix& fix : _fixes)
        list.push_back(trackPointJson(fix));
    auto storing = store->setString(_key, platform::dumpJsonQ(list));
    co_await std::move(storing);
}

} // namespace brenvik
