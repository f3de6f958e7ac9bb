/*
 * Compares the header's text functions with exact strings, with no window or account involved.
 * Words are looked up by name and wording, while the label, the e-mail line and the tooltip are
 * composed from parts. The avatar checks reduce a name to one character and an address to itself
 * or nothing. A wording decides language, joiner and digits together, so the same function is
 * asked under several of them.
 */
#include "brenvik_app/src/frame/header_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(HeaderTexts, FixedTextsInEachWording) {
    struct Case {
        const char* name;
        const char* wording;
        QString expected;
    };
    const Case cases[] = {
        {"business", "en", QStringLiteral("Business")},
        {"business", "fa", QStringLiteral("کسب\u200cوکار")},
        {"notSignedIn", "faDigits", QStringLiteral("وارد نشده\u200cاید")},
        {"signInCaption", "fa",
         QStringLiteral("ذخیره علاقه\u200cمندی\u200cها، پیگیری سفارش\u200cها و دریافت پاداش")},
        {"answeringOffLabel", "fa", QStringLiteral("تماس\u200cها پاسخ داده نمی\u200cشوند")},
        {"nightOff", "en", QStringLiteral("Night mode off")},
        // A name the table lacks shows itself.
        {"noSuchText", "fa", QStringLiteral("noSuchText")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headerWord(QString::fromLatin1(c.name), QString::fromLatin1(c.wording)), c.expected);
    }
}

TEST(HeaderTexts, TheHeaderLabelJoinsItsPartsAndKeepsTheName) {
    struct Case {
        const char* label;
        // With nullopt the label starts with the word for accounts instead of a name.
        std::optional<QString> name;
        bool expanded;
        const char* wording;
        QString expected;
    };
    // The place carries digits so one value shows both outcomes: 24 stays under "en" and "fa" and
    // becomes ۲۴ under "faDigits".
    const QString place = QStringLiteral("Shop 24 (Owner)");
    const Case cases[] = {
        {"english, collapsed", QStringLiteral("Team 7"), false, "en",
         QStringLiteral("Team 7, Shop 24 (Owner). Switch account")},
        {"english, expanded, no account", std::nullopt, true, "en",
         QStringLiteral("Accounts, Shop 24 (Owner). Close the account switcher")},
        {"persian joiner", QStringLiteral("Team 7"), false, "fa",
         QStringLiteral("Team 7، Shop 24 (Owner). تغییر حساب")},
        // The name keeps its Latin digits; the place's digits become Persian.
        {"persian digits", QStringLiteral("Team 7"), true, "faDigits",
         QStringLiteral("Team 7، Shop ۲۴ (Owner). بستن فهرست حساب\u200cها")},
        {"persian digits, no account", std::nullopt, false, "faDigits",
         QStringLiteral("حساب\u200cها، Shop ۲۴ (Owner). تغییر حساب")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(accountHeaderLabel(c.name, place, c.expanded, QString::fromLatin1(c.wording)), c.expected);
    }
}

TEST(HeaderTexts, TheEmailLineAndTheMenuTooltip) {
    // The digits in the address check that "faDigits" leaves an e-mail as it is, since a rewritten
    // one would no longer be the account's address.
    const QString email = QStringLiteral("shop24@example.test");
    EXPECT_EQ(accountEmailLine(email, true, QStringLiteral("faDigits")), email);
    EXPECT_EQ(accountEmailLine(email, false, QStringLiteral("en")),
              email + QStringLiteral(" · sign in again"));
    EXPECT_EQ(accountEmailLine(email, false, QStringLiteral("faDigits")),
              email + QStringLiteral(" ، دوباره وارد شوید"));

    EXPECT_EQ(menuButtonTooltip(std::nullopt, QStringLiteral("en")), QStringLiteral("Menu"));
    EXPECT_EQ(menuButtonTooltip(std::nullopt, QStringLiteral("fa")), QStringLiteral("فهرست"));
    EXPECT_EQ(menuButtonTooltip(QStringLiteral("Bay 12"), QStringLiteral("en")),
              QStringLiteral("Bay 12 · menu (hold: previous account)"));
    // The name's digits stay as they are.
    EXPECT_EQ(menuButtonTooltip(QStringLiteral("Bay 12"), QStringLiteral("faDigits")),
              QStringLiteral("Bay 12 ، فهرست (نگه دارید: حساب قبلی)"));
}

// One character here can be several UTF-16 units: "e" with U+0301 is two and the flag is four.
// Taking just the first unit would drop the accent or cut a surrogate pair in half.
TEST(HeaderTexts, TheAvatarInitialIsOneWholeCharacterUpperCased) {
    struct Case {
        const char* label;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("olivia"), QStringLiteral("O")},
        {"empty", QString(), QStringLiteral("?")},
        {"combining accent", QStringLiteral("e\u0301clair"), QStringLiteral("E\u0301")},
        {"flag of two code points, four code units", QStringLiteral("\U0001F1EC\U0001F1E7 team"),
         QStringLiteral("\U0001F1EC\U0001F1E7")},
        {"persian", QStringLiteral("سارا"), QStringLiteral("س")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(avatarInitial(c.name), c.expected);
    }
}

TEST(HeaderTexts, OnlyASafeAvatarAddressIsKept) {
    const QString safe = QStringLiteral("https://lh3.googleusercontent.com/a/pic");
    EXPECT_EQ(FrameHeaderTexts::safeAvatarAddress(safe), safe);
    // In turn: the wrong scheme, another host, a host that merely begins with the accepted domain,
    // and no address.
    for (const char* unsafe : {"http://lh3.googleusercontent.com/a/pic", "https://example.test/pic.png",
                               "https://googleusercontent.com.evil.example/pic", ""})
        EXPECT_EQ(FrameHeaderTexts::safeAvatarAddress(QString::fromLatin1(unsafe)), QString()) << unsafe;
}

} // namespace
} // namespace brenvik
