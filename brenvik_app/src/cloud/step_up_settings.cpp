#include "brenvik_app/src/cloud/step_up_settings.h"

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

QStringList stepUpList(const Json& value) {
    QStringList list;
    if (value.is_null())
        return list;
    if (!value.is_array())
        throw SignedIn::invalidAnswer();
    for (const Json& entry : value)
        list << platform::fields::textForm(entry);
    return list;
}

// The masked number sits with the text-message method; a plain "phone" beside the flags is taken too.
std::optional<QString> smsPhone(const Json& json) {
    const Json& nested = platform::fields::member(
        platform::fields::member(platform::fields::member(json, "methods"), "sms"), "phone");
    const Json& phone = nested.is_string() ? nested : platform::fields::member(json, "phone");
    if (!phone.is_string() || phone.get_ref<const std::string&>().empty())
        return std::nullopt;
    return platform::stringOf(phone);
}

std::optional<QDateTime> elevatedTime(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    QDateTime until = QDateTime::fromString(platform::stringOf(value), Qt::ISODateWithMs);
    if (!until.isValid())
        return std::nullopt;
    return until;
}

} // namespace

StepUpSettings StepUpSettings::fromJson(const Json& json) {
    StepUpSettings settings;
    settings.enabled = platform::fields::member(json, "enabled") == Json(true);
    settings.areas = stepUpList(platform::fields::member(json, "areas"));
    settings.usable = stepUpList(platform::fields::member(json, "usable"));
    settings.phone = smsPhone(json);
    settings.elevatedUntil = elevatedTime(platform::fields::member(json, "elevatedUntil"));
    return settings;
}

} // namespace brenvik
