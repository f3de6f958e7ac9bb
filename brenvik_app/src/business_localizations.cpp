/*
 * Picks the wording of one business from the preferences and the sign-in, falling back to English
 * at the first thing that is missing.
 */
#include "brenvik_app/src/business_localizations.h"

namespace brenvik {

// signIn is used again after the task has been suspended, so it must outlive the task; prefs is
// held by value.
QCoro::Task<std::shared_ptr<const AppLocalizations>>
businessLocalizations(Prefs prefs, StoredSignIn& signIn, QString businessKey, QDateTime now) {
    const QString english = QStringLiteral("en");
    const std::optional<QString> account = prefs.activeAccount();
    if (!account)
        co_return lookupAppLocalizations(english);
    const QMap<QString, QString> persian = prefs.businessPersian(*account);
    const auto business = persian.constFind(businessKey);
    if (business == persian.constEnd())
        co_return lookupAppLocalizations(english);
    const QString businessId = business.value();
    // Either token is enough; the stored access token is asked for when there is no refresh token.
    bool signedIn = (co_await signIn.refreshToken()).has_value();
    if (!signedIn)
        signedIn = (co_await signIn.storedAccessToken(now)).has_value();
    if (!signedIn)
        co_return lookupAppLocalizations(english);
    // The switch is looked up by the id found in the map, not by the key passed in.
    const bool switchedToEnglish = prefs.businessEnglish(*account, businessId);
    co_return lookupAppLocalizations(switchedToEnglish ? english : QStringLiteral("fa"));
}

} // namespace brenvik
