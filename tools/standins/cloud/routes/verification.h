#pragma once

#include "tools/standins/cloud/cloud_state.h"

#include <QString>

#include <optional>

namespace cloud_standin {

// A phone number in international form: "+" and 7 to 15 digits. Spaces, dashes and brackets go; "00"
// stands for "+"; a number without a country code is read as a UK one ("07700 900123" gives
// "+447700900123"). Anything else (letters, a lone "+" inside) gives nullopt.
std::optional<QString> normalisedPhone(const QString& typed);

// The scope of the sign-in codes sent to a phone number (or, for a challenge the control prefix made for
// an account without a phone, to that account).
QString signInScope(const QString& handle);

// A phone sign-in challenge: its one-time token (for the account, or for nobody yet when the number is
// new) and a fresh code for it, which ends the number's earlier codes.
PhoneChallenge issueSignInChallenge(CloudState& state, const QString& accountId, const QString& phone);

} // namespace cloud_standin
