#include "harlune_apps/app_data/record_view.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/orders/menu_hold.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace harlune {

namespace {

// A yes/no field that says whether the dish can be had: a held dish reads as not available to the public
// while its stored flag stays as the manager set it.
bool isAvailabilityFlag(const FieldSpec& field) {
    static const QRegularExpression words(QStringLiteral("stock|availab"),
                                          QRegularExpression::CaseInsensitiveOption);
    return field.type == "yesno" && words.match(platform::toQString(field.id + " " + field.label)).hasMatch();
}

Json fieldValue(const FieldSpec& field, const Json& data, bool held, bool manager) {
    const Json& stored = platform::fields::member(data, field.id.c_str());
    if (held && !manager && isAvailabilityFlag(field))
        return false;
    if (field.type == "spice") {
        if (const std::optional<int> level = spiceLevel(stored))
            return *level;
        return platform::fields::member(data, "spicy") == Json(true) ? 1 : 0;
    }
    return typedValue(field, stored);
}

// "YYYY-MM-DD HH:MM" on the reader's wall clock. Written digit by digit: lists and reports make one for
// every record they read.
QString localMinute(qint64 ms, const QDateTime& now) {
    const QDateTime time = now.timeSpec() == Qt::LocalTime
                               ? QDateTime::fromMSecsSinceEpoch(ms)
                               : QDateTime::fromMSecsSinceEpoch(ms, now.timeZone());
    const QDate day = time.date();
    const QTime clock = time.time();
    if (!day.isValid() || day.year() < 0 || day.year() > 9999)
        return time.toString(Qt::ISODate).left(16).replace(u'T', u' ');
    char16_t text[16];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, day.year(), 4);
    text[4] = u'-';
    put(5, day.month(), 2);
    text[7] = u'-';
    put(8, day.day(), 2);
    text[10] = u' ';
    put(11, clock.hour(), 2);
    text[13] = u':';
    put(14, clock.minute(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 16);
}

void copyIf(Json& view, const char* name, const Json& value, bool keep) {
    if (keep)
        view[name] = value;
}

} // namespace

Json RecordView::of(const TableSpec& table, const StoredRecord& record, bool manager, const QDateTime& now) {
    const std::optional<Json> parsed = platform::parseJson(record.data);
    static const Json empty = Json::object();
    return of(table, record.id, parsed ? *parsed : empty, record.createdAt, manager, now);
}

Json RecordView::of(const TableSpec& table, qint64 id, const Json& record, qint64 createdAt, bool manager,
                    const QDateTime& now, const std::vector<std::string>* only) {
    static const Json empty = Json::object();
    const Json& data = record.is_object() ? record : empty;
    auto stored = [&](const char* key) -> const Json& { return platform::fields::member(data, key); };

    const std::optional<MenuHold> hold = MenuHold::activeFor(data, now);
    Json view = Json::object();
    view["id"] = id;
    for (const FieldSpec& field : table.fields)
        if ((manager || !field.managerOnly) &&
            (!only || std::find(only->begin(), only->end(), field.id) != only->end()))
            view[field.id] = fieldValue(field, data, hold.has_value(), manager);
    if (hold)
        view["_unavailable"] = platform::toStdString(hold->describe(now));

    if (manager) {
        view["created_at"] = platform::toStdString(localMinute(createdAt, now));
        copyIf(view, "via", stored("_via"), !stored("_via").is_null());
        copyIf(view, "log", stored("_log"), stored("_log").is_array());
        copyIf(view, "_customer", stored("_customer"), stored("_customer").is_number_integer());
        copyIf(view, "_tables", stored("_tables"), stored("_tables").is_array());
        copyIf(view, "_option_groups", stored("_option_groups"), stored("_option_groups").is_array());
        copyIf(view, "pay", stored("_pay"), stored("_pay").is_object());
        copyIf(view, "accept", stored("_accept"), stored("_accept").is_object());
        // The market's customer identity stays inside the data layer; readers need only the order reference.
        if (const Json& market = stored("_market"); market.is_object()) {
            Json reference = Json::object();
            if (market.contains("ref"))
                reference["ref"] = market["ref"];
            view["_market"] = std::move(reference);
        }
        copyIf(view, "offer", stored("_offer"), stored("_offer").is_object());
        for (const char* key : {"_driver", "_stop", "_geo", "_receipt", "_delivery"})
            copyIf(view, key, stored(key), !stored(key).is_null());
    }
    copyIf(view, "order_no", stored("_no"), stored("_no").is_number_integer());
    copyIf(view, "order_day", stored("_day"), stored("_day").is_string());
    if (manager)
        for (const char* key : {"_allergy", "_diets"})
            copyIf(view, key, stored(key), !stored(key).is_null());
    return view;
}

} // namespace harlune
