/*
 * Decides which screen the root shows first, from a pending link, the sign-in and the account. The
 * two gates share one account lookup, so neither applies while signed out or before an account is
 * known.
 */
#include "brenvik_app/src/root/first_screen.h"

#include "brenvik_app/src/cloud/account.h"

namespace brenvik {

QString screenName(FirstScreen screen) {
    switch (screen) {
    case FirstScreen::emailLink:
        return QStringLiteral("emailLink");
    case FirstScreen::joinApp:
        return QStringLiteral("joinApp");
    case FirstScreen::terms:
        return QStringLiteral("terms");
    case FirstScreen::home:
        break;
    }
    // Outside the switch, so a value without a case still yields a name.
    return QStringLiteral("home");
}

// An unknown terms map or a missing entry asks for nothing; an entry with a null version does ask.
// Versions are compared for equality, not order, so one newer than both constants asks too.
bool needsBusinessTerms(const Account& account) {
    if (!account.appTerms)
        return false;
    const auto entry = account.appTerms->constFind(QStringLiteral("business"));
    if (entry == account.appTerms->constEnd())
        return false;
    const std::optional<QString>& version = entry.value();
    return !version || (*version != QLatin1String(kBusinessTermsVersion) &&
                        *version != QLatin1String(kBusinessTermsStillValid));
}

namespace {

// The gates apply only to a signed-in person whose account is known.
const Account* gatedAccount(const ScreenFacts& facts) {
    return facts.signedIn ? facts.account : nullptr;
}

} // namespace

bool joinAppGate(const ScreenFacts& facts) {
    const Account* account = gatedAccount(facts);
    // An unknown app list lets the person through, while a known but empty list stops them.
    return account && account->apps && !account->apps->contains(QStringLiteral("business"));
}

bool termsGate(const ScreenFacts& facts) {
    const Account* account = gatedAccount(facts);
    return account && needsBusinessTerms(*account);
}

FirstScreen firstScreen(const ScreenFacts& facts) {
    if (facts.emailLinkPending)
        return FirstScreen::emailLink;
    if (joinAppGate(facts))
        return FirstScreen::joinApp;
    if (termsGate(facts))
        return FirstScreen::terms;
    return FirstScreen::home;
}

bool sameScreensFor(const Account& held, const Account& seen) {
    const auto appCount = [](const Account& account) -> qsizetype {
        // The -1 keeps an unknown list apart from an empty one, which counts 0.
        return account.apps ? account.apps->size() : -1;
    };
    return held.id == seen.id && appCount(held) == appCount(seen) &&
           needsBusinessTerms(held) == needsBusinessTerms(seen);
}

} // namespace brenvik
