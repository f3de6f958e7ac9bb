#pragma once

#include "harlune_core/services/sip_gateway/sip_line_status.h"
#include "platform/json/json.h"

#include <QString>

namespace harlune {

// One account of the SIP gateway as its control API lists it; keys other than "id" and "status" are
// ignored.
struct GatewayAccount {
    QString id{};
    SipLineStatus status{};

    // "id" in text form (a number or other value is written as JSON, absent reads as empty). Never fails.
    static GatewayAccount fromJson(const Json& account);
};

// The outcome of one sign-in test: `ok` only when the gateway said so with JSON true, and its text.
struct SignInTest {
    bool ok = false;
    QString result{};
};

} // namespace harlune
