#pragma once

#include <QString>

#include <optional>

// The texts of the step-up dialog in English and Persian (Persian with Persian digits).
namespace brenvik::stepup_texts {

// The fixed text `name` ("title", "totp", "sms", "email", "totpHelp", "emailHelp", "sendCode", "sendAgain",
// "sending", "codeLabel", "lostPhone", "cancel", "confirm", "checking", "enterCode", "smsSent",
// "emailSent") for `locale`; an unknown name gives the name itself.
QString word(const QString& name, const QString& locale);
// The name of a protected area ("Plan & billing" for "billing"); "This" for an area not known here.
QString areaName(const QString& area, const QString& locale);
// "{area name} is protected by two-step verification. Enter a code to continue."
QString protectedLine(const QString& area, const QString& locale);
// The label of a method's choice: "totp" and "sms" have their own, any other code reads as e-mail.
QString methodLabel(const QString& method, const QString& locale);
// How the method's code reaches the person; a text message names the masked `phone` when there is one.
QString methodHelp(const QString& method, const std::optional<QString>& phone, const QString& locale);

} // namespace brenvik::stepup_texts
