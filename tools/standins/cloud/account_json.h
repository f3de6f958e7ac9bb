#pragma once

#include "platform/json/json.h"
#include "tools/standins/cloud/cloud_state.h"

namespace cloud_standin {

// The signed-in person as every sign-in answer and GET /api/me carry it.
Json userJson(const AccountRecord& account);
// One business of the person, as the "tenants" of GET /api/me.
Json tenantJson(const MembershipRecord& membership);
// The account's two-step settings (GET /api/me/stepup).
Json stepUpJson(const AccountRecord& account);
// A phone number shown with only its last digits.
QString maskedPhone(const QString& phone);

} // namespace cloud_standin
