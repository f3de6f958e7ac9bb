#pragma once

#include "brenvik_app/src/cloud/business_requests.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class ControlApi;

// POST "/api/me/reauth/code" {"for": "email"} for an e-mail change, {"for": "transfer"} otherwise; the code
// goes to the account's address. The answer is not read.
QCoro::Task<void> sendReauthCode(ControlApi& api, bool forEmailChange);
// POST "/api/me/email-change" {"newEmail", "password"?, "freshToken"?, "method", "code"} in this order; the
// answer's "change" (refused as an unreadable answer unless it is an object).
QCoro::Task<EmailChange> startEmailChange(ControlApi& api, QString code, std::optional<QString> freshToken,
                                          QString method, QString newEmail, std::optional<QString> password);
// DELETE "/api/me/email-change".
QCoro::Task<void> cancelEmailChange(ControlApi& api);
// POST "/api/auth/logout" {"refreshToken"} without the app's own access token: that sign-in can no longer
// be renewed, while its access token lives out its short time.
QCoro::Task<void> revokeRefreshToken(ControlApi& api, QString refreshToken);

} // namespace brenvik
