/*
 * Checks the rules that choose the first screen and the locale, and the comparison that tells
 * whether two accounts lead to the same screens. Most of it is tables: each row holds the facts
 * and the expected answer, and its name is printed when the row fails. withTerms() and withApps()
 * build accounts that differ in a single field, so a wrong answer points at that field.
 */
#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/root/first_screen.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using AppTerms = std::optional<QMap<QString, std::optional<QString>>>;

// Terms can be absent at three levels: no map at all, a map without the app's key, and a key
// without a value. The cases below tell them apart.
Account withTerms(AppTerms terms) {
    Account account;
    account.id = QStringLiteral("a1");
    account.appTerms = std::move(terms);
    return account;
}

// No list means that the apps are unknown, which is not the same as an empty list.
Account withApps(std::optional<QStringList> apps) {
    Account account;
    account.id = QStringLiteral("a1");
    account.apps = std::move(apps);
    return account;
}

struct TermsCase {
    const char* name;
    AppTerms terms;
    bool needed;
};

TEST(BusinessTerms, OnlyAMissingOrOldBusinessVersionAsksForTerms) {
    using Map = QMap<QString, std::optional<QString>>;
    // Two versions pass, 2026-10-26 and 2026-10-20. Both 2026-10-19 and 2027-01-01 ask for terms,
    // so a test for "at least this date" would be wrong: a later version that is not known does
    // not count as accepted. A business key with an empty or missing value asks as well, while a
    // map without that key does not.
    const TermsCase cases[] = {
        {"current version", Map{{"business", QString("2026-10-26")}}, false},
        {"earlier version still valid", Map{{"business", QString("2026-10-20")}}, false},
        {"older version", Map{{"business", QString("2026-10-19")}}, true},
        {"newer unknown version", Map{{"business", QString("2027-01-01")}}, true},
        {"entry without a value", Map{{"business", std::nullopt}}, true},
        {"empty text", Map{{"business", QString("")}}, true},
        {"only another app's terms", Map{{"food", QString("2020-01-01")}}, false},
        {"empty map", Map{}, false},
        {"no terms at all", std::nullopt, false},
    };
    for (const TermsCase& c : cases)
        EXPECT_EQ(needsBusinessTerms(withTerms(c.terms)), c.needed) << c.name;
}

struct GateCase {
    const char* name;
    std::optional<QStringList> apps;
    AppTerms terms;
    bool signedIn;
    bool linkPending;
    FirstScreen expected;
};

TEST(FirstScreenRules, PendingLinkThenJoinAppThenTermsThenHome) {
    using Map = QMap<QString, std::optional<QString>>;
    const AppTerms old = Map{{"business", QString("2025-01-01")}};
    const AppTerms valid = Map{{"business", QString("2026-10-26")}};
    // Rows in which two gates apply fix the order. Food only with old terms gives joinApp, so that
    // gate comes before terms, and a pending link beats either of them. Being signed out turns off
    // the join and terms gates, yet a pending link is still shown. An unknown list of apps does
    // not ask the person to join, but an empty list does.
    const GateCase cases[] = {
        {"apps unknown", std::nullopt, valid, true, false, FirstScreen::home},
        {"food only", QStringList{"food"}, valid, true, false, FirstScreen::joinApp},
        {"no apps at all", QStringList{}, valid, true, false, FirstScreen::joinApp},
        {"food and business", QStringList{"food", "business"}, valid, true, false, FirstScreen::home},
        {"business with old terms", QStringList{"business"}, old, true, false, FirstScreen::terms},
        {"join-app before terms", QStringList{"food"}, old, true, false, FirstScreen::joinApp},
        {"signed out: no gates", QStringList{"food"}, old, false, false, FirstScreen::home},
        {"link beats join-app", QStringList{"food"}, valid, true, true, FirstScreen::emailLink},
        {"link beats terms", QStringList{"business"}, old, true, true, FirstScreen::emailLink},
        {"link while signed out", std::nullopt, std::nullopt, false, true, FirstScreen::emailLink},
    };
    for (const GateCase& c : cases) {
        Account account = withApps(c.apps);
        account.appTerms = c.terms;
        ScreenFacts facts;
        facts.emailLinkPending = c.linkPending;
        facts.signedIn = c.signedIn;
        // The facts hold only a pointer, so the account must live until firstScreen() has
        // answered.
        facts.account = &account;
        // Compared through screenName() so that a failure names the screens instead of showing
        // bare enum values.
        EXPECT_EQ(screenName(firstScreen(facts)), screenName(c.expected)) << c.name;
    }
}

TEST(FirstScreenRules, NoAccountHeldMeansNoGate) {
    ScreenFacts facts;
    facts.signedIn = true;
    // Signed in, but with no account set there are no apps or terms to judge, so both gates stay
    // open and the home screen follows.
    EXPECT_FALSE(joinAppGate(facts));
    EXPECT_FALSE(termsGate(facts));
    EXPECT_EQ(firstScreen(facts), FirstScreen::home);
}

struct LocaleCase {
    const char* name;
    bool irRegion;
    std::optional<SessionWorkspace> workspace;
    bool useEnglish;
    const char* expected;
};

TEST(ChooseLocale, PersianInTheSecondRegionElsewhereOnlyForIranianPersianBusinesses) {
    const SessionWorkspace iranPersian{"w1", "IR", "fa"};
    const SessionWorkspace iranEnglish{"w2", "IR", "en"};
    const SessionWorkspace britishPersian{"w3", "GB", "fa"};
    // Asking for English wins in every row that has it. Otherwise the second region gives Persian
    // whatever the workspace is, even the British one. Elsewhere both the country IR and the
    // language fa are needed: IR with en and GB with fa each give English.
    const LocaleCase cases[] = {
        {"elsewhere, no workspace", false, std::nullopt, false, "en"},
        {"elsewhere, no workspace, English asked", false, std::nullopt, true, "en"},
        {"elsewhere, Iranian Persian", false, iranPersian, false, "fa"},
        {"elsewhere, Iranian Persian, English asked", false, iranPersian, true, "en"},
        {"elsewhere, Iranian English", false, iranEnglish, false, "en"},
        {"elsewhere, British Persian", false, britishPersian, false, "en"},
        {"second region, no workspace", true, std::nullopt, false, "fa"},
        {"second region, no workspace, English asked", true, std::nullopt, true, "en"},
        {"second region, any workspace", true, britishPersian, false, "fa"},
        {"second region, Iranian Persian, English asked", true, iranPersian, true, "en"},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(chooseLocale(c.workspace, c.useEnglish, c.irRegion), QString(c.expected)) << c.name;
}

TEST(SameScreens, SamePersonSameAppCountSameTermsAnswer) {
    using Map = QMap<QString, std::optional<QString>>;
    const Account held = withApps(QStringList{"food", "business"});
    Account otherApps = withApps(QStringList{"food", "market"});
    Account oneMore = withApps(QStringList{"food", "business", "market"});
    Account otherPerson = withApps(QStringList{"food", "business"});
    otherPerson.id = QStringLiteral("a2");
    Account oldTerms = held;
    // The held account has no terms and so is not asked for any, while 2024-01-01 is not an
    // accepted version and is asked. The answers differ, and so do the screens.
    oldTerms.appTerms = Map{{"business", QString("2024-01-01")}};
    Account renamed = held;
    renamed.name = QStringLiteral("Someone else");

    EXPECT_TRUE(sameScreensFor(held, otherApps)) << "only the count of apps matters";
    EXPECT_TRUE(sameScreensFor(held, renamed));
    // Three apps against two: a changed count is enough, though the person and the terms are the
    // same.
    EXPECT_FALSE(sameScreensFor(held, oneMore));
    EXPECT_FALSE(sameScreensFor(held, otherPerson));
    EXPECT_FALSE(sameScreensFor(held, oldTerms));
    EXPECT_TRUE(sameScreensFor(withApps(std::nullopt), withApps(std::nullopt))) << "two unknown lists";
    EXPECT_FALSE(sameScreensFor(withApps(std::nullopt), withApps(QStringList{}))) << "unknown is not empty";
}

} // namespace
} // namespace brenvik
