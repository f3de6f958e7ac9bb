#pragma once

#include "tools/standins/cloud/cloud_state.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace cloud_standin {

// Authenticator codes (RFC 6238 over RFC 4226): HMAC-SHA1, 30-second steps from 1970, six digits.

// The key of a base32 secret (RFC 4648 letters, any case; spaces and "=" padding ignored); none for any
// other character.
std::optional<QByteArray> base32Key(const QString& secret);
// The code of `key` for the step that holds `unixSeconds`.
QString totpCodeAt(const QByteArray& key, qint64 unixSeconds);
// Whether `code` is the secret's code of the step holding `nowMs`, or of the step just before or after it
// (clocks of phones drift).
bool totpCodeMatches(const QString& secret, const QString& code, qint64 nowMs);
// A new random secret of 20 bytes in base32, as authenticator apps take it.
QString newTotpSecret();

// Replaces the account's own two-step record (AccountRecord::twoStep).
void saveTwoStep(CloudState& state, const QString& accountId, const Json& record);
// A new secret for the account's authenticator set-up, kept as its pending one (an earlier pending one
// ends) until a code of it turns the app on. It lives only in the state file, never in a log.
QString issueTotpSecret(CloudState& state, const AccountRecord& account);

} // namespace cloud_standin
