/*
 * Checks the account label and the wording of both gates on accounts built in memory, with no
 * cloud, root or window involved. The accounts come from accountWith(), which sets the fields the
 * texts depend on, plus an id. The expected sentences are spelled out in full, so a change to a
 * text in the gates has to be made here as well.
 */
#include "brenvik_app/src/gates/gate_texts.h"

#include "brenvik_app/src/cloud/account.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// `terms` can be empty on three levels that acceptedBusinessTerms() treats alike: no map, no entry
// for the key, or an entry without a value. Left out, it means no map.
Account accountWith(bool hasEmail, const QString& email, std::optional<QString> phone,
                    std::optional<QMap<QString, std::optional<QString>>> terms = std::nullopt) {
    Account account;
    account.id = QStringLiteral("acct_1");
    account.hasEmail = hasEmail;
    account.email = email;
    account.phone = std::move(phone);
    account.appTerms = std::move(terms);
    return account;
}

TEST(GateTexts, TheAccountLabelPrefersTheEmailThenThePhone) {
    struct Case {
        const char* name;
        Account account;
        QString label;
    };
    // The cases go down accountLabel()'s order. An e-mail wins over a phone; an address with
    // `hasEmail` false is ignored; a phone that is present but empty counts as none, so the fixed
    // label is what remains.
    const std::vector<Case> cases{
        {"e-mail and phone", accountWith(true, "ada@example.test", QStringLiteral("+447700900123")),
         "ada@example.test"},
        {"phone only", accountWith(false, "", QStringLiteral("+447700900123")), "+447700900123"},
        {"a stand-in address behind has_email false", accountWith(false, "p123@phone.local", std::nullopt),
         "Phone account"},
        {"neither", accountWith(false, "", std::nullopt), "Phone account"},
        {"an empty phone", accountWith(false, "", QString()), "Phone account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accountLabel(c.account), c.label);
    }
}

TEST(GateTexts, TheJoinGateNamesTheAccount) {
    // With neither e-mail nor phone, the fixed label lands in the middle of the sentence: "as " +
    // "Phone account" + ", but".
    const AgreeScreenTexts texts = joinAppTexts(accountWith(false, "", std::nullopt));
    EXPECT_EQ(texts.title, QStringLiteral("Create your Brenvik Business account"));
    EXPECT_EQ(texts.body,
              QStringLiteral("You’re signed in to Brenvik as Phone account, but you don’t have a "
                             "Brenvik Business account yet. It’s made with the same sign-in and "
                             "profile, and what you do in Brenvik’s apps helps each of them serve you "
                             "better."));
    EXPECT_EQ(texts.agreementLead, QStringLiteral("By creating your account you agree to"));
    EXPECT_EQ(texts.agreeLabel, QStringLiteral("Agree and create account"));
    EXPECT_EQ(texts.busyLabel, QStringLiteral("Creating…"));
    EXPECT_EQ(texts.otherLabel, QStringLiteral("Use another account"));
    EXPECT_EQ(texts.agreeKey, QStringLiteral("join-app-create"));
    EXPECT_EQ(texts.otherKey, QStringLiteral("join-app-other"));
    EXPECT_EQ(texts.screenKey, QStringLiteral("join-app"));
}

TEST(GateTexts, TheTermsGateIsFirstTimeUntilAVersionWasAccepted) {
    using Terms = QMap<QString, std::optional<QString>>;
    struct Case {
        const char* name;
        std::optional<Terms> terms;
        bool firstTime;
    };
    // The first three cases each leave acceptedBusinessTerms() at a different point without a
    // value. An entry for `customer` doesn't count, as only `business` is looked up; the last case
    // has a value, and its age doesn't matter to the choice.
    const std::vector<Case> cases{
        {"no map", std::nullopt, true},
        {"no business entry", Terms{{"customer", QStringLiteral("2026-10-26")}}, true},
        {"a business entry without a value", Terms{{"business", std::nullopt}}, true},
        {"an older version", Terms{{"business", QStringLiteral("2025-05-01")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AgreeScreenTexts texts =
            termsTexts(accountWith(true, "ada@example.test", QStringLiteral("+447700900123"), c.terms));
        if (c.firstTime) {
            EXPECT_EQ(texts.title, QStringLiteral("One last step"));
            EXPECT_EQ(texts.body,
                      QStringLiteral("To finish making your Brenvik Business account "
                                     "(ada@example.test), please read and agree to Brenvik’s terms."));
            EXPECT_EQ(texts.agreementLead, QStringLiteral("By creating your account you agree to"));
            EXPECT_EQ(texts.agreeLabel, QStringLiteral("Agree and create account"));
        } else {
            EXPECT_EQ(texts.title, QStringLiteral("Brenvik’s terms have changed"));
            // This wording doesn't name the account, so the account passed in shows only in the
            // first-time body.
            EXPECT_EQ(
                texts.body,
                QStringLiteral("Please read and agree to the new version to keep using Brenvik Business."));
            EXPECT_EQ(texts.agreementLead, QStringLiteral("By continuing you agree to"));
            EXPECT_EQ(texts.agreeLabel, QStringLiteral("Agree and continue"));
        }
        // The labels and keys below are set after the branch in termsTexts(), so they have to
        // match in both wordings.
        EXPECT_EQ(texts.busyLabel, QStringLiteral("Saving…"));
        EXPECT_EQ(texts.otherLabel, QStringLiteral("Sign out"));
        EXPECT_EQ(texts.agreeKey, QStringLiteral("terms-agree"));
        EXPECT_EQ(texts.otherKey, QStringLiteral("terms-sign-out"));
        EXPECT_EQ(texts.screenKey, QStringLiteral("terms-due"));
    }
}

} // namespace
} // namespace brenvik
