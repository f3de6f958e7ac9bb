/*
 * Picks the root view's fixed texts in English or Persian. A text with a function of its own hands
 * an English-Persian pair to inWording; a text chosen by name is looked up with wordIn in a table
 * that its function builds on the first call and keeps. No other state is held, so each result
 * depends on the arguments alone.
 */
#include "brenvik_app/src/cloud/ui/cloud_app_texts.h"

#include "brenvik_app/l10n/two_wordings.h"

#include <QHash>

namespace brenvik::cloud_app_texts {
QString productName(const QString& locale) {
    return inWording({u"Brenvik", u"برنویک"}, locale);
}

QString screenWords(const QString& screen, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("signIn"), {u"Sign in", u"ورود"}},
        {QStringLiteral("referral"),
         {u"Invitation to start a business", u"دعوت برای راه\u200Cاندازی کسب\u200Cوکار"}},
        {QStringLiteral("emailCode"), {u"E-mail confirmation", u"تأیید ایمیل"}},
        {QStringLiteral("businessInvite"), {u"Business invitation", u"دعوت به کسب\u200Cوکار"}},
        {QStringLiteral("workspace"), {u"Choose a business", u"انتخاب کسب\u200Cوکار"}},
        {QStringLiteral("addBusiness"), {u"Add a business", u"افزودن کسب\u200Cوکار"}},
        {QStringLiteral("joinInvite"), {u"Join a team", u"پیوستن به تیم"}},
        {QStringLiteral("plans"), {u"Plans", u"طرح\u200Cها"}},
        {QStringLiteral("payment"), {u"Payment", u"پرداخت"}},
        {QStringLiteral("agreement"), {u"Business agreement", u"توافق\u200Cنامهٔ کسب\u200Cوکار"}},
        {QStringLiteral("connecting"),
         {u"Connecting to your business", u"در حال اتصال به کسب\u200Cوکار شما"}},
        {QStringLiteral("app"), {u"Your business", u"کسب\u200Cوکار شما"}},
    };
    return wordIn(words, screen, locale);
}

QString notAvailableYet(const QString& locale) {
    return inWording({u"This screen is not available yet.", u"این صفحه هنوز در دسترس نیست."}, locale);
}

QString signOut(const QString& locale) {
    return inWording({u"Sign out", u"خروج از حساب"}, locale);
}

QString loading(const QString& locale) {
    // The "loading" row in screenWords holds the same pair; change both together.
    return inWording({u"Loading", u"در حال بارگذاری"}, locale);
}

QString connecting(const QString& locale) {
    // Reads the table row, so this label and the stage's words cannot drift apart.
    return screenWords(QStringLiteral("connecting"), locale);
}

QString word(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("referralSignIn"),
         {u"I already have a business — sign in", u"کسب\u200Cوکار دارم — ورود"}},
        {QStringLiteral("referralStart"), {u"Start my business", u"کسب\u200Cوکارم را راه بیندازم"}},
        {QStringLiteral("engineSilent"),
         {u"Your business isn’t answering. Try again in a moment.",
          u"کسب\u200Cوکار شما پاسخ نمی\u200Cدهد. کمی بعد دوباره امتحان کنید."}},
        {QStringLiteral("tryAgain"), {u"Try again", u"دوباره امتحان کنید"}},
    };
    return wordIn(words, name, locale);
}

} // namespace brenvik::cloud_app_texts
