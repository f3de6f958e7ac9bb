#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts of the step-up dialog in English and Persian (Persian with Persian digits).
namespace brenvik::stepup_texts {

// The fixed text `name` ("title", "totp", "sms", "email", "totpHelp", "emailHelp", "sendCode", "sendAgain",
// "sending", "codeLabel", "lostPhone", "cancel", "confirm", "checking", "enterCode", "smsSent",
// "emailSent") for `locale`; an unknown name gives the name itself.
QString word(const QString& name, const QString& locale);
// The label and description of a protected area.
struct StepUpAreaText {
    QString label;
    QString description;
};

// The eight protected areas in their fixed order: the order of every list of them shown or sent.
const QStringList& stepUpAreaCatalogue();
// The area's label and description for `locale`; "This" and no description for an area not in the
// catalogue.
StepUpAreaText stepUpAreaText(const QString& area, const QString& locale);
// The label of a protected area ("Plan & billing" for "billing"), as stepUpAreaText gives it.
QString areaName(const QString& area, const QString& locale);
// "{area name} is protected by two-step verification. Enter a code to continue."
QString protectedLine(const QString& area, const QString& locale);
// The label of a method's choice: "totp" and "sms" have their own, any other code reads as e-mail.
QString methodLabel(const QString& method, const QString& locale);
// How the method's code reaches the person; a text message names the masked `phone` when there is one.
QString methodHelp(const QString& method, const std::optional<QString>& phone, const QString& locale);

} // namespace brenvik::stepup_texts
