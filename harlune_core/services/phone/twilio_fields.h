#pragma once

#include "harlune_core/services/voice_engine/phone_error.h"
#include "platform/json/json.h"

#include <QString>

namespace harlune::twilio_fields {

// A value of settings or of a Twilio answer as text: strings as they are, numbers and flags written out,
// empty when missing or null.
inline QString text(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    return found->is_string() ? platform::stringOf(*found) : platform::dumpJsonQ(*found);
}

// A value the next step needs from a Twilio answer: a garbled answer stops the set-up here.
inline QString required(const Json& answer, const char* key) {
    QString value = text(answer, key);
    if (value.isEmpty())
        throw PhoneError(QStringLiteral("Twilio sent an answer without its %1.").arg(QLatin1String(key)));
    return value;
}

} // namespace harlune::twilio_fields
