#include "harlune_apps/app_data/record_view.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/orders/menu_hold.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace harlune {

namespace {

// A yes/no field that says whether the dish can be had: a held dish reads as not available to the public
// while its stored flag stays as the manager set it.
bool isAvailabilityFlag(const FieldSpec& field) {
    static const QRegularExpression words(QStringLiteral("stock|availab"),
                                          QRegularExpression::CaseInsensitiveOption);
    return field.type == "yesno" && words.match(platform::toQString(field.id + " " + field.label)).hasMatch();
}

// A field's value in the view from its stored value; a spice level that does not read falls back on the
// record's "spicy".
Json fieldValue(const FieldSpec& field, const Json& stored, const Json& spicy, bool held, bool manager) {
    if (held && !manager && isAvailabilityFlag(field))
        return false;
    if (field.type == "spice") {
        if (const std::optional<int> level = spiceLevel(stored))
            return *level;
        return spicy == Json(true) ? 1 : 0;
    }
    return typedValue(field, stored);
}

// "YYYY-MM-DD HH:MM" of a day and a minute of it, written digit by digit: lists and reports make one for
// every record they read.
std::string minuteTextOf(const QDate& day, int minuteOfDay) {
    char text[16];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, day.year(), 4);
    text[4] = '-';
    put(5, day.month(), 2);
    text[7] = '-';
    put(8, day.day(), 2);
    text[10] = ' ';
    put(11, minuteOfDay / 60, 2);
    text[13] = ':';
    put(14, minuteOfDay % 60, 2);
    return std::string(text, sizeof text);
}

bool isFourDigitYear(const QDate& day) {
    return day.isValid() && day.year() >= 0 && day.year() <= 9999;
}

std::string minuteTextOf(const QDateTime& time) {
    const QDate day = time.date();
    if (!isFourDigitYear(day))
        return time.toString(Qt::ISODate).left(16).replace(u'T', u' ').toStdString();
    return minuteTextOf(day, time.time().hour() * 60 + time.time().minute());
}

// The names the view gives system keys, which a field of the same id would share.
bool isViewName(const std::string& id) {
    static const char* const names[] = {
        "id",        "_unavailable",   "created_at", "via",      "log",       "_customer",
        "_tables",   "_option_groups", "pay",        "accept",   "_market",   "offer",
        "_driver",   "_stop",          "_geo",       "_receipt", "_delivery", "order_no",
        "order_day", "_allergy",       "_diets"};
    return std::any_of(std::begin(names), std::end(names), [&id](const char* name) { return id == name; });
}

// The stored system keys a view reads, in the order of SystemKey.
constexpr std::string_view systemKeyNames[] = {
    "_via",    "_log",  "_customer", "_tables",  "_option_groups", "_pay", "_accept", "_market",  "_offer",
    "_driver", "_stop", "_geo",      "_receipt", "_delivery",      "_no",  "_day",    "_allergy", "_diets"};
enum class SystemKey {
    via,
    log,
    customer,
    tables,
    optionGroups,
    pay,
    accept,
    market,
    offer,
    driver,
    stop,
    geo,
    receipt,
    delivery,
    number,
    day,
    allergy,
    diets
};

// Appends a key the view cannot hold yet, else sets it.
void putInView(Json& view, const std::string& key, Json value, bool appended) {
    if (appended)
        view.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
    else
        view[key] = std::move(value);
}

} // namespace

Json RecordView::of(const TableSpec& table, const StoredRecord& record, bool manager, const QDateTime& now) {
    std::optional<Json> parsed = platform::parseJson(record.data);
    Reader reader(table, manager, now);
    return reader.view(record.id, parsed ? std::move(*parsed) : Json::object(), record.createdAt);
}

Json RecordView::of(const TableSpec& table, qint64 id, const Json& record, qint64 createdAt, bool manager,
                    const QDateTime& now, const std::vector<std::string>* only) {
    Reader reader(table, manager, now, only);
    return reader.view(id, record, createdAt);
}

RecordView::Reader::Reader(const TableSpec& table, bool manager, const QDateTime& now,
                           const std::vector<std::string>* only)
    : _manager(manager)
    , _now(now) {
    bool namesFree = true;
    for (const FieldSpec& field : table.fields) {
        if ((!manager && field.managerOnly) ||
            (only && std::find(only->begin(), only->end(), field.id) == only->end()))
            continue;
        const bool unique = std::count_if(table.fields.begin(), table.fields.end(),
                                          [&field](const FieldSpec& f) { return f.id == field.id; }) == 1;
        // The spice level falls back on "spicy", and system keys are read after the fields.
        const bool readElsewhere = field.id == "spicy" || field.id.starts_with('_');
        _shown.push_back(Shown{
            .field = &field, .movable = unique && !readElsewhere, .appended = unique && field.id != "id"});
        namesFree = namesFree && !isViewName(field.id);
    }
    _systemAppended = namesFree;
    // A place for each field and one for each spice level's "spicy".
    _hints.assign(2 * _shown.size(), 0);
    const QTimeZone zone = now.timeSpec() == Qt::LocalTime ? QTimeZone::systemTimeZone() : now.timeZone();
    // The system's zone is trusted only while it agrees with the system's own conversion.
    if (zone.isValid() && (now.timeSpec() != Qt::LocalTime || zone.offsetFromUtc(now) == now.offsetFromUtc()))
        _zone = zone;
}

Json RecordView::Reader::view(qint64 id, Json&& data, qint64 createdAt) {
    if (!data.is_object())
        data = Json::object();
    return build(id, data, createdAt);
}

Json RecordView::Reader::view(qint64 id, const Json& data, qint64 createdAt) {
    static const Json empty = Json::object();
    return build(id, data.is_object() ? data : empty, createdAt);
}

template <typename Data>
Json RecordView::Reader::build(qint64 id, Data& data, qint64 createdAt) {
    constexpr bool owned = !std::is_const_v<Data>;
    using Value = std::conditional_t<owned, Json, const Json>;
    auto& members =
        data.template get_ref<std::conditional_t<owned, Json::object_t&, const Json::object_t&>>();
    // The stored value of a key, or none. Each place that looks for a key keeps where the last record held
    // it: records of one table are written by the same code, so their keys mostly stand in the same order.
    auto find = [this, &members](std::size_t place, std::string_view key) -> Value* {
        std::size_t& hint = _hints[place];
        if (hint < members.size())
            if (auto at = members.begin() + std::ptrdiff_t(hint); at->first == key)
                return &at->second;
        for (auto at = members.begin(); at != members.end(); ++at)
            if (at->first == key) {
                hint = std::size_t(at - members.begin());
                return &at->second;
            }
        return nullptr;
    };
    static const Json none;
    // A stored value for the view: moved out of a record given up, else copied.
    auto take = [](Value* value) -> Json {
        if (!value)
            return Json();
        if constexpr (owned)
            return std::move(*value);
        else
            return *value;
    };

    // The system keys, found in one pass over the record's keys: most of them are absent, and looking for
    // an absent key reads every key. No field value that is moved has such a key.
    std::array<Value*, std::size(systemKeyNames)> system{};
    std::size_t systemFound = 0;
    for (auto at = members.begin(); at != members.end(); ++at) {
        const std::string& key = at->first;
        if (key.size() < 2 || key[0] != '_')
            continue;
        for (std::size_t k = 0; k < system.size(); ++k)
            if (key == systemKeyNames[k]) {
                system[k] = &at->second;
                ++systemFound;
                break;
            }
    }

    const std::optional<MenuHold> hold = MenuHold::activeFor(data, _now);
    const bool held = hold.has_value();
    Json view = Json::object();
    // Room for every key at once: the ordered map copies the values it holds each time it grows.
    view.get_ref<Json::object_t&>().reserve(1 + _shown.size() + systemFound + 2);
    view["id"] = id;
    const std::size_t fields = _shown.size();
    for (std::size_t i = 0; i < fields; ++i) {
        const Shown& shown = _shown[i];
        const FieldSpec& field = *shown.field;
        Value* stored = find(i, field.id);
        Json value;
        if (owned && shown.movable && field.type != "spice" &&
            !(held && !_manager && isAvailabilityFlag(field))) {
            value = typedValue(field, take(stored));
        } else {
            const Value* spicy = field.type == "spice" ? find(fields + i, "spicy") : nullptr;
            value = fieldValue(field, stored ? *stored : none, spicy ? *spicy : none, held, _manager);
        }
        putInView(view, field.id, std::move(value), shown.appended);
    }
    auto keep = [&](const char* name, SystemKey key, bool (*wanted)(const Json&)) {
        Value* stored = system[std::size_t(key)];
        if (stored && wanted(*stored))
            putInView(view, name, take(stored), _systemAppended);
    };
    constexpr auto present = [](const Json& value) { return !value.is_null(); };
    constexpr auto isList = [](const Json& value) { return value.is_array(); };
    constexpr auto isMap = [](const Json& value) { return value.is_object(); };
    constexpr auto isWhole = [](const Json& value) { return value.is_number_integer(); };
    constexpr auto isText = [](const Json& value) { return value.is_string(); };
    if (hold)
        putInView(view, "_unavailable", platform::toStdString(hold->describe(_now)), _systemAppended);

    if (_manager) {
        putInView(view, "created_at", localMinute(createdAt), _systemAppended);
        keep("via", SystemKey::via, present);
        keep("log", SystemKey::log, isList);
        keep("_customer", SystemKey::customer, isWhole);
        keep("_tables", SystemKey::tables, isList);
        keep("_option_groups", SystemKey::optionGroups, isList);
        keep("pay", SystemKey::pay, isMap);
        keep("accept", SystemKey::accept, isMap);
        // The market's customer identity stays inside the data layer; readers need only the order reference.
        if (const Value* market = system[std::size_t(SystemKey::market)]; market && market->is_object()) {
            Json reference = Json::object();
            if (market->contains("ref"))
                reference["ref"] = (*market)["ref"];
            putInView(view, "_market", std::move(reference), _systemAppended);
        }
        keep("offer", SystemKey::offer, isMap);
        keep("_driver", SystemKey::driver, present);
        keep("_stop", SystemKey::stop, present);
        keep("_geo", SystemKey::geo, present);
        keep("_receipt", SystemKey::receipt, present);
        keep("_delivery", SystemKey::delivery, present);
    }
    keep("order_no", SystemKey::number, isWhole);
    keep("order_day", SystemKey::day, isText);
    if (_manager) {
        keep("_allergy", SystemKey::allergy, present);
        keep("_diets", SystemKey::diets, present);
    }
    return view;
}

std::string RecordView::Reader::localMinute(qint64 ms) {
    // Far outside the years a record is made in, the offset sum could overflow.
    constexpr qint64 reach = qint64(1) << 50;
    if (!_zone || ms > reach || ms < -reach)
        return minuteTextOf(_now.timeSpec() == Qt::LocalTime
                                ? QDateTime::fromMSecsSinceEpoch(ms)
                                : QDateTime::fromMSecsSinceEpoch(ms, _now.timeZone()));
    if (ms < _stretchFrom || ms >= _stretchTo) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
        const QTimeZone::OffsetData before = _zone->previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData after = _zone->nextTransition(at);
        _offsetMs = qint64(_zone->offsetFromUtc(at)) * 1000;
        _stretchFrom = before.atUtc.isValid() ? std::min(before.atUtc.toMSecsSinceEpoch(), ms)
                                              : std::numeric_limits<qint64>::min();
        _stretchTo = after.atUtc.isValid() ? std::max(after.atUtc.toMSecsSinceEpoch(), ms + 1)
                                           : std::numeric_limits<qint64>::max();
    }
    constexpr qint64 dayMs = 24LL * 3600 * 1000;
    const qint64 wall = ms + _offsetMs;
    const qint64 days = wall / dayMs - (wall % dayMs < 0 ? 1 : 0);
    const QDate day = QDate::fromJulianDay(QDate(1970, 1, 1).toJulianDay() + days);
    if (!isFourDigitYear(day))
        return minuteTextOf(QDateTime::fromMSecsSinceEpoch(ms, *_zone));
    return minuteTextOf(day, int((wall - days * dayMs) / 60000));
}

} // namespace harlune
