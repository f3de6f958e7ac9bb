#include "harlune_apps/app_data/record_view.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/orders/menu_hold.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QTimeZone>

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

// "YYYY-MM-DD HH:MM" on the reader's wall clock.
QString localMinute(qint64 ms, const QTimeZone& zone) {
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(Qt::ISODate).left(16).replace(u'T', u' ');
}

void copyIf(Json& view, const char* name, const Json& value, bool keep) {
    if (keep)
        view[name] = value;
}

} // namespace

Json RecordView::of(const TableSpec& table, const StoredRecord& record, bool manager, const QDateTime& now) {
    std::optional<Json> parsed = platform::parseJson(record.data);
    const Json data = parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
    auto stored = [&](const char* key) -> const Json& { return platform::fields::member(data, key); };

    const std::optional<MenuHold> hold = MenuHold::activeFor(data, now);
    Json view = Json::object();
    view["id"] = record.id;
    for (const FieldSpec& field : table.fields)
        if (manager || !field.managerOnly)
            view[field.id] = fieldValue(field, data, hold.has_value(), manager);
    if (hold)
        view["_unavailable"] = platform::toStdString(hold->describe(now));

    if (manager) {
        view["created_at"] = platform::toStdString(localMinute(record.createdAt, now.timeZone()));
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
