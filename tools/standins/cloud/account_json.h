#pragma once

#include "platform/json/json.h"
#include "tools/standins/cloud/cloud_state.h"

namespace cloud_standin {

// The signed-in person as every sign-in answer and GET /api/me carry it.
Json userJson(const AccountRecord& account);
// One business of the person, as the "tenants" of GET /api/me.
Json tenantJson(const MembershipRecord& membership);
// The account's two-step settings (GET /api/me/stepup); "elevatedUntil" while a confirmation made
// earlier still counts at nowMs.
Json stepUpJson(const AccountRecord& account, qint64 nowMs);
// The ways the account can confirm it is them now, in the order offered.
QStringList stepUpMethods(const AccountRecord& account);
// Two-step verification is on. An account that never changed it has it on with its authenticator app.
bool stepUpOn(const AccountRecord& account);
// The authenticator app is a way of getting codes (it may be set up without being one).
bool totpWay(const AccountRecord& account);
// The number text-message codes go to, when that is a way of the account.
std::optional<QString> smsWayPhone(const AccountRecord& account);
// The protected areas as the account keeps them; "security" is always among them once two-step
// verification was changed.
QStringList stepUpAreasOf(const AccountRecord& account);
// The business terms version the service holds now.
inline constexpr const char* kTermsVersion = "2026-10-26";
// A phone number shown with only its last digits.
QString maskedPhone(const QString& phone);

} // namespace cloud_standin
