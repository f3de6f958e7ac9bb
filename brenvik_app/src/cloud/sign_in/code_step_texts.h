#pragma once

#include <QString>

// The fixed texts of the sign-in screen's code step and of its provider and phone buttons, in English and
// Persian (Persian with Persian digits, the one Persian wording of the cloud side).
namespace brenvik::code_step_texts {

// The text named `name` ("title", "instruction", "codeLabel", "viaApple", "viaGoogle", "viaMicrosoft",
// "viaLink", "trustDevice", "trustLine", "verify", "checking", "differentAccount", "wrongCode", "expired",
// "tooManyTries", "phone", "apple", "google", "microsoft", "lastUsed", "waitingCancel", "waitingBrowser",
// "phoneTitle") for `locale` ("fa" or English); an unknown name gives the name itself.
QString word(const QString& name, const QString& locale);

} // namespace brenvik::code_step_texts

namespace brenvik {

// The text of a browser sign-in failure code: in English signInErrorText's, in Persian its twin. A code
// this side does not know gets the neutral sentence, never one that blames a provider.
QString browserFailureText(const QString& code, const QString& locale);

// The address with its name hidden after the first character ("t•••@example.test"); one without an at sign,
// or beginning with it, comes back unchanged.
QString maskEmail(const QString& address);
// The support mailbox at the host of the current region's website.
QString supportAddress();
// "Lost your authenticator app? Email {support} from your account’s address." in the wording `locale`.
QString lostAuthenticatorText(const QString& locale);

} // namespace brenvik
