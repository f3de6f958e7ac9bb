#pragma once

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/phone_numbers.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class ControlApi;

// The numbers page's requests. Every id goes into the path as one percent-encoded segment; the answers the
// page does not read are not read.

// DELETE /api/t/<tenant>/phone/numbers/<id>.
QCoro::Task<bool> releasePhoneNumber(ControlApi& api, QString tenant, QString numberId);
// PUT /api/t/<tenant>/phone/lines/<line>/answer {"mode"}: whom the line rings stays as it is.
QCoro::Task<bool> setLineAnswerMode(ControlApi& api, QString tenant, QString lineId, QString mode);
// POST /api/t/<tenant>/phone/kept/<id>/claim.
QCoro::Task<bool> claimKeptNumber(ControlApi& api, QString tenant, QString keptId);

// POST /api/t/<tenant>/phone/twilio {"accountSid", "authToken"}. The token goes only into the body.
QCoro::Task<bool> connectOwnTwilio(ControlApi& api, QString tenant, QString accountSid, QString authToken);
// POST /api/t/<tenant>/phone/twilio/numbers {"number"}: the number as the service now lists it.
QCoro::Task<PhoneNumber> addOwnTwilioNumber(ControlApi& api, QString tenant, QString number);
// DELETE /api/t/<tenant>/phone/twilio.
QCoro::Task<bool> disconnectOwnTwilio(ControlApi& api, QString tenant);

// POST /api/t/<tenant>/phone/numbers/<id>/move {"how", "account"?}: the hand-over the service opened.
QCoro::Task<Handover> askNumberMove(ControlApi& api, QString tenant, QString numberId, QString how,
                                    std::optional<QString> account);

// "AC" and 32 hexadecimal digits (either case), spaces around it aside: the SID with its digits in lower
// case; none for anything else.
std::optional<QString> twilioAccountSid(const QString& text);

} // namespace brenvik
