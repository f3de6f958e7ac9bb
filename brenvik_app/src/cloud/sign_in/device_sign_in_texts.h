#pragma once

#include <QString>

class QObject;

namespace brenvik {

// Whether the wording of a view is Persian: the localisation installed above `context` has the locale name
// "fa" (both Persian wordings have it).
bool isPersian(const QObject* context);
// The same for a view that carries its wording as a locale name ("en", "fa").
bool isPersian(const QString& locale);

// The one sentence every failure of device sign-in shows, whatever went wrong.
QString deviceSignInFailureText(const QObject* context);
QString deviceSignInFailureText(const QString& locale);

// The fixed texts of the device sign-in offer, setting and button: "title", "explanation", "turnOn",
// "notNow" and "failure", in English or, for `locale` "fa", Persian. They hold no digit, so both Persian
// wordings read the same. An unknown name gives the name itself.
namespace device_sign_in_texts {
QString word(const QString& name, const QString& locale);
} // namespace device_sign_in_texts

} // namespace brenvik
