/*
 * Reads a customer's JSON data and builds the forms of it that may be sent. Both forms name each
 * key they put in, so a new key in the data stays inside until it is added there.
 */
#include "harlune_apps/app_data/customer.h"

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

namespace harlune {

namespace {

using platform::fields::member;

} // namespace

QString Customer::name() const {
    return textMember(data, "name");
}

QString Customer::email() const {
    return textMember(data, "email");
}

QString Customer::phone() const {
    return textMember(data, "phone");
}

qint64 Customer::version() const {
    // A "v" that is not a number also counts as version 1.
    const Json& v = member(data, "v");
    return v.is_number() ? platform::fields::truncatedInteger(v) : 1;
}

Json Customer::toJson() const {
    // Converted to local time before the date is taken, as the two can differ near midnight.
    const QString since =
        QDateTime::fromMSecsSinceEpoch(createdAt).toLocalTime().date().toString(Qt::ISODate);
    return Json{{"id", id},
                {"name", platform::toStdString(name())},
                {"email", platform::toStdString(email())},
                {"phone", platform::toStdString(phone())},
                {"since", platform::toStdString(since)}};
}

Json Customer::toFullJson() const {
    Json full = toJson();
    full["addresses"] = CustomerStore::addresses(*this);
    const Json& marketing = member(data, "marketing");
    const Json& on = member(marketing, "on");
    // Only a real true counts as consent; a missing value, 1 or "true" gives false.
    full["marketing"] = on.is_boolean() && on.get<bool>();
    return full;
}

} // namespace harlune
