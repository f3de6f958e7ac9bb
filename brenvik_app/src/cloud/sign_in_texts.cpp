/*
 * Turns a sign-in error code into the English sentence shown for it. The table is built on the
 * first call and kept for the rest of the run, and a code without an entry falls through to a
 * general sentence, so the caller gets a text to show for whatever code it passes.
 */
#include "brenvik_app/src/cloud/sign_in_texts.h"

#include <QHash>

namespace brenvik {

// Matching is exact, case included: "cancelled" finds its sentence, while "Cancelled" or an empty
// code gets the general one.
QString signInErrorText(const QString& code) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("apple_not_configured"),
         QStringLiteral("Sign in with Apple is not configured yet. Please use your email for now.")},
        {QStringLiteral("apple_failed"),
         QStringLiteral("Apple could not confirm your sign-in. Please try again.")},
        {QStringLiteral("apple_unavailable"),
         QStringLiteral("Apple could not confirm your sign-in. Please try again.")},
        {QStringLiteral("apple_no_email"),
         QStringLiteral("Allow Apple to share your email or a private relay address, then try again.")},
        {QStringLiteral("cancelled"), QStringLiteral("Signing in was cancelled.")},
        {QStringLiteral("google_email_unverified"),
         QStringLiteral(
             "Google hasn\u2019t confirmed this Google account\u2019s email address. Sign in with your "
             "email first.")},
        {QStringLiteral("google_no_email"),
         QStringLiteral(
             "Your Google account has no email address we can use. Please sign in with your email.")},
        {QStringLiteral("google_failed"),
         QStringLiteral(
             "Signing in with Google didn\u2019t work. Please try again, or sign in with your email.")},
        {QStringLiteral("microsoft_failed"),
         QStringLiteral(
             "Signing in with Microsoft didn\u2019t work. Please try again, or sign in with your email.")},
        {QStringLiteral("microsoft_email_unverified"),
         QStringLiteral(
             "Your organisation\u2019s Microsoft account can\u2019t sign in to this account yet. Sign "
             "in with your email first.")},
        {QStringLiteral("microsoft_no_email"),
         QStringLiteral(
             "Your Microsoft account has no email address we can use. Please sign in with your email.")},
        {QStringLiteral("google_unavailable"),
         QStringLiteral(
             "Google isn\u2019t answering right now. Please try again in a moment, or sign in with "
             "your email.")},
        {QStringLiteral("microsoft_unavailable"),
         QStringLiteral(
             "Microsoft isn\u2019t answering right now. Please try again in a moment, or sign in with "
             "your email.")},
        {QStringLiteral("signups_closed"), QStringLiteral("Sign-ups are closed at the moment.")},
        {QStringLiteral("invalid_state"), QStringLiteral("That took too long. Please try again.")},
    };
    // constFind looks the code up without adding it; the table is const and shared by all calls.
    const auto found = texts.constFind(code);
    if (found != texts.constEnd())
        return found.value();
    // An unknown code names no provider: blaming Microsoft for it would send the person the wrong way.
    return QStringLiteral("Signing in didn\u2019t work. Please try again.");
}

} // namespace brenvik
