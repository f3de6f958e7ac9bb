#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace brenvik::two_step_texts {

// The texts of the two-step panel, the authenticator set-up dialog and the set-up wizard by name, in the
// view wording ("en", "fa", "faDigits"). "%1", "%2" take `values` in order: e-mail addresses and phone
// numbers among them are isolated left to right in Persian and keep their Latin digits. An unknown name
// gives the name itself.
QString word(const QString& name, const QString& wording, const QStringList& values = {});
// What a failed request shows: the cloud's refusal, or the generic sentence for any other failure.
QString failureText(const std::exception_ptr& failure, const QString& wording);
// A value that keeps its own direction and digits inside a sentence (an e-mail address, a phone number).
QString plainValue(const QString& value, const QString& wording);
// The label of a way of getting codes: "Authenticator app", "Text message", "Email".
QString stepUpMethodLabel(const QString& method, const QString& wording);
// "en" for the English wording, "fa" for both Persian ones: the language the shared area texts take.
QString areaLocale(const QString& wording);

} // namespace brenvik::two_step_texts
