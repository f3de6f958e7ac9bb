#pragma once

#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/screen_locale.h"

#include <QString>

#include <optional>

namespace brenvik {

struct Account;

// The screen the root shows first, in the order the rules try them.
enum class FirstScreen { emailLink, joinApp, terms, home };

// "emailLink", "joinApp", "terms" or "home": the form the root view reads.
QString screenName(FirstScreen screen);

// The business terms version now in force, and the earlier one that still counts as accepted.
inline constexpr char kBusinessTermsVersion[] = "2026-10-26";
inline constexpr char kBusinessTermsStillValid[] = "2026-10-20";

// Whether the account still has to accept the business terms: only an entry "business" that holds no
// valid version (an older one, or none) asks for them.
bool needsBusinessTerms(const Account& account);

// The facts the first screen is decided on.
struct ScreenFacts {
    bool emailLinkPending = false;
    // Auth holds tokens.
    bool signedIn = false;
    // The account Auth last reported, when one is held.
    const Account* account = nullptr;
};

// The account's app list is known and lacks the business app.
bool joinAppGate(const ScreenFacts& facts);
bool termsGate(const ScreenFacts& facts);
// A pending e-mail link, then the join-app gate, then the terms gate, else the mode's home.
FirstScreen firstScreen(const ScreenFacts& facts);

// Whether two reports of the account lead to the same screens: same person, same number of apps (two
// unknown lists count as equal) and the same terms answer.
bool sameScreensFor(const Account& held, const Account& seen);

} // namespace brenvik
