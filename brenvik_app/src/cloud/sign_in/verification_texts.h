#pragma once

#include <QString>

// The fixed texts of the verification screen and of the phone sign-in panel, in English and Persian (Persian
// with Persian digits).
namespace brenvik::verification_texts {

// The verification screen's text `name` ("signOut", "notNow", "titlePhone", "titleEmail", "sentTo",
// "codeLabel", "hint", "authenticatorLabel", "checking", "verify", "resendCode", "changeNumber",
// "changeEmail") for `locale`; an unknown name gives the name itself.
QString word(const QString& name, const QString& locale);
// "Resend in {n} s".
QString resendIn(int seconds, const QString& locale);

// The phone sign-in panel's text `name` ("pageTitle", "title", "line", "phoneLabel", "hint", "helper",
// "send", "sending") for `locale`.
QString phoneWord(const QString& name, const QString& locale);

} // namespace brenvik::verification_texts
