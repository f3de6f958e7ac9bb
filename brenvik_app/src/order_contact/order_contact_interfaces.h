#pragma once

// What the order messages page and the guest's confirmation cards need of the cloud: the thread, and the
// codes that confirm the guest's e-mail address or phone number. Failures arrive as ApiException.

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class OrderContactApi {
public:
    virtual ~OrderContactApi() = default;
    // The thread answer: "messages", "can_contact" and the four contact flags.
    virtual QCoro::Task<Json> fetch() = 0;
    // A message with a ready-made message's word ("allergies", "late") when one is given.
    virtual QCoro::Task<void> send(QString body, std::optional<QString> templateWord) = 0;
    // The answer: "status" and perhaps "checkout_url" or "payment_url".
    virtual QCoro::Task<Json> acceptProposal(qint64 messageId) = 0;
};

class GuestOrderEmailApi {
public:
    virtual ~GuestOrderEmailApi() = default;
    virtual QCoro::Task<void> requestEmailCode() = 0;
    virtual QCoro::Task<void> confirmEmailCode(QString code) = 0;
};

class GuestOrderPhoneApi {
public:
    virtual ~GuestOrderPhoneApi() = default;
    virtual QCoro::Task<void> requestPhoneCode() = 0;
    virtual QCoro::Task<void> confirmPhoneCode(QString code) = 0;
};

} // namespace brenvik
