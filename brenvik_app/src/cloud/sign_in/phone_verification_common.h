#pragma once

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace harlune::ui {
class TextController;
}

namespace brenvik {

class CloudSession;
class ControlApi;

// What the phone verification panel and offer share: their texts, the wording of their failures, how they
// read the typed number and the verification flow they hand the code screen.
namespace phone_verification {

// A fixed text of the panel or the offer in the wording `locale` ("en" or "fa").
QString word(const QString& name, const QString& locale);
// "Phone verified: " and the number, which keeps its Latin digits, left to right, in Persian.
QString verifiedTitle(const QString& number, const QString& locale);

using brenvik::apiErrorText;

// The answer's "phone", or the empty text when it is missing or not a text.
QString phoneOf(const Json& answer);

// What both views read of the session: the loaded account's id and the workspace's country (the phone
// field's starting country; empty without a workspace).
struct SessionFacts {
    std::optional<QString> accountId{};
    QString country{};
};
SessionFacts factsOf(const CloudSession& session);

// The reader of a ContactPhoneField (its fullNumber), which gives nothing once the field is gone.
std::function<QString()> numberReaderOf(QObject* field);
// What the reader gives, or the input's trimmed text when there is no reader or it gives nothing.
QString numberToSend(const std::function<QString()>& reader, const harlune::ui::TextController& input);

// Texts a code to `number` (POST "/api/me/phone/start"), listening for text messages first.
QCoro::Task<void> textCodeTo(ControlApi* api, QString number);

// The flow both views hand the code screen: a text-message code to `number`, checked by POST
// "/api/me/phone/verify" with the code alone, a resend that asks for another code for the same number, and
// the service's own messages for the business app. `confirmed` is set once the service took the code.
struct PhoneFlowParts {
    ControlApi* api = nullptr;
    QString number{};
    std::function<void()> confirmed{};
};
VerificationFlow phoneFlow(PhoneFlowParts parts);

} // namespace phone_verification
} // namespace brenvik
