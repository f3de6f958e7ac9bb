#pragma once

#include <QString>

// The fixed texts of the e-mail link screen and of password recovery, in English and Persian (Persian with
// Persian digits). An unknown name gives the name itself.
namespace brenvik::links_texts {

// "title.reset", "title.resetDone", "title.signIn", "title.verify", "title.verified", "title.already",
// "newPassword", "again", "later", "signOut", "resetDoneText", "doneText", "continue", "confirmEmail",
// "confirmSignIn", "savePassword", "typePassword", "mismatch", "loading".
QString emailLinkWord(const QString& name, const QString& locale);

// "title", "doneText", "back", "notice", "emailLabel", "methodLabel", "byEmail", "bySms", "phoneHint",
// "sentNotice", "codeLabel", "newPassword", "again", "save", "resend", "send", "change", "enterEmail",
// "mismatch".
QString recoveryWord(const QString& name, const QString& locale);

} // namespace brenvik::links_texts
