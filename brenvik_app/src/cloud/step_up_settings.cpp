#include "brenvik_app/src/cloud/step_up_settings.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <climits>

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
std::optional<QString> smsPhoneOf(const Json& json) {
    const Json& nested = platform::fields::member(
        platform::fields::member(platform::fields::member(json, "methods"), "sms"), "phone");
    const Json& phone = nested.is_string() ? nested : platform::fields::member(json, "phone");
    if (!phone.is_string() || phone.get_ref<const std::string&>().empty())
        return std::nullopt;
    return platform::stringOf(phone);
}

// A whole number of minutes; anything but a number keeps the default.
int minutesOf(const Json& value) {
    if (!value.is_number())
        return StepUpSettings().minutes;
    return static_cast<int>(std::clamp<qint64>(platform::fields::truncatedInteger(value), 0, INT_MAX));
}

} // namespace

StepUpSettings StepUpSettings::fromJson(const Json& json) {
    StepUpSettings settings;
    settings.enabled = platform::fields::member(json, "enabled") == Json(true);
    settings.areas = stepUpList(platform::fields::member(json, "areas"));
    // member() of a missing or non-object "methods" is null, so each method reads as absent.
    const Json& methods = platform::fields::member(json, "methods");
    settings.totp = platform::fields::member(methods, "totp") == Json(true);
    settings.totpReady = platform::fields::member(methods, "totpReady") == Json(true);
    settings.smsPhone = smsPhoneOf(json);
    settings.email = platform::fields::textForm(platform::fields::member(methods, "email"));
    settings.usable = stepUpList(platform::fields::member(json, "usable"));
    settings.smsAvailable = platform::fields::member(json, "smsAvailable") == Json(true);
    settings.minutes = minutesOf(platform::fields::member(json, "minutes"));
    settings.elevatedUntil = answer_fields::date(json, "elevatedUntil");
    return settings;
}

} // namespace brenvik
