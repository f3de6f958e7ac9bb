#pragma once

#include <QString>

namespace brenvik::cloud_app_texts {

// The root view's own texts in the wording `locale` ("en" or "fa"); Persian ones in Persian digits.
QString productName(const QString& locale);
// A stage screen in plain words, for the screen name CloudApp gives ("signIn", "plans", ...).
QString screenWords(const QString& screen, const QString& locale);
QString notAvailableYet(const QString& locale);
QString signOut(const QString& locale);
QString loading(const QString& locale);
QString connecting(const QString& locale);
// The referral landing's buttons ("referralSignIn", "referralStart"), and what the connecting screen says
// of a business whose engine does not answer ("engineSilent", "tryAgain"); another name comes back as it is.
QString word(const QString& name, const QString& locale);

} // namespace brenvik::cloud_app_texts
