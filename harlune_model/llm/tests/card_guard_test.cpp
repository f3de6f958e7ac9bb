/*
 * Checks that CardGuard replaces payment card numbers in text and leaves other numbers alone. A
 * table runs scrub and hasCard over the same texts, so the two must agree on what a card is.
 * isCardNumber is tested directly and then serves as the reference for the search inside long
 * digit runs. The last test checks that a card is still found at the end of a very long run.
 */
#include "harlune_model/llm/card_guard.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using harlune::CardGuard;

namespace {

// One text with its expected result. The pointer does two jobs: it holds the scrubbed text, and
// being null or not also gives the expected answer of hasCard.
struct Case {
    const char* name;
    const char* text;
    const char* expected; // nullptr: unchanged
};

// Card numbers published for payment testing, and everyday numbers that must survive.
const Case kCases[] = {
    // Removed.
    {"visa in groups", "My card is 4111 1111 1111 1111 and it expires soon",
     "My card is [card number removed] and it expires soon"},
    {"visa 4242 with hyphens", "4242-4242-4242-4242.", "[card number removed]"},
    {"visa 4012 unbroken", "card:4012888888881881, thanks", "card:[card number removed] thanks"},
    {"mastercard 5555", "It's 5555 5555 5555 4444", "It's [card number removed]"},
    {"mastercard 2-series", "2223 0031 2200 3222 ok", "[card number removed] ok"},
    {"amex 15 digits", "amex 3782 822463 10005 please", "amex [card number removed] please"},
    {"amex 3714", "3714 496353 98431", "[card number removed]"},
    {"discover", "6011 1111 1111 1117\nnext line", "[card number removed] next line"},
    {"discover 6011 0009", "number 6011.0009.9013.9424 end", "number [card number removed] end"},
    {"jcb", "3530 1113 3330 0000", "[card number removed]"},
    {"unionpay 19 digits", "6221 2600 0000 0000 001 done", "[card number removed] done"},
    {"19 digits starting 4", "4123 4567 8901 2345 677", "[card number removed]"},
    {"maestro with en dashes", "6759\u20136498\u20132643\u20138453", "[card number removed]"},
    {"spoken with commas",
     "four, one, one, one, one, one, one, one, one, one, one, one, one, one, one, one. Thanks",
     "[card number removed] Thanks"},
    {"spoken oh and nought", "five one oh five one oh five one nought five one oh five one nought nought",
     "[card number removed]"},
    {"spoken upper case", "FOUR TWO FOUR TWO FOUR TWO FOUR TWO FOUR TWO FOUR TWO FOUR TWO FOUR TWO",
     "[card number removed]"},
    {"mixed digits and words", "it's 4111 one one one one 1111 1111 ok", "it's [card number removed] ok"},
    {"expiry and code go with it", "4111 1111 1111 1111 12 27 123 is all", "[card number removed] is all"},
    {"spaced single digits", "5 5 5 5 5 5 5 5 5 5 5 5 4 4 4 4", "[card number removed]"},
    {"two cards", "4111111111111111 or 5555555555554444", "[card number removed] or [card number removed]"},
    {"unicode spaces between groups", "4111\u00a01111\u20281111\ufeff1111 x", "[card number removed] x"},
    {"after a non-ascii letter", "caf\u00e94111111111111111", "caf\u00e9[card number removed]"},
    // Left alone.
    {"uk mobile", "Call me on 07700 900123 tonight", nullptr},
    {"international phone", "+44 20 7946 0958", nullptr},
    {"order number", "Order #100234 for table 12", nullptr},
    {"prices", "That's \u00a312.50, or \u00a31,234.56 for the lot", nullptr},
    {"clock time", "at 7.30pm or at two o'clock", nullptr},
    {"one pizza for two", "one pizza for two people", nullptr},
    {"luhn fails", "4111 1111 1111 1112", nullptr},
    {"luhn-valid starting 7", "7111 1111 1111 1114", nullptr},
    {"luhn-valid starting 8", "8111111111111112", nullptr},
    {"luhn-valid starting 9", "9111 1111 1111 1110", nullptr},
    {"luhn-valid starting 0", "0111111111111119", nullptr},
    {"luhn-valid starting 1", "1111 1111 1111 1117", nullptr},
    {"14 digits diners", "3056 9309 0259 04", nullptr},
    {"20 digits without a valid window", "12345678901234567890", nullptr},
    {"iban", "GB29 NWBK 6016 1331 9268 19", nullptr},
    {"sort code and account", "20-00-00 55779911", nullptr},
    {"timestamp", "1702745600000", nullptr},
    {"date", "16/12/2026", nullptr},
    {"digits glued to letters", "ref AB4111111111111111", nullptr},
    {"someone", "someone phoned at nine", nullptr},
    {"already removed", "[card number removed]", nullptr},
    {"no digits at all", "Just a table for tonight, please.", nullptr},
    {"empty", "", nullptr},
};

} // namespace

// The removed cases also fix how much goes along with a number: an expiry and code written behind
// it, and a comma or full stop directly after it. The cases left alone include numbers that pass
// the Luhn sum but begin with a digit that is not accepted, such as 7 or 0.
TEST(CardGuard, RemovesCardNumbersAndLeavesOtherNumbers) {
    for (const Case& c : kCases) {
        // The table holds characters outside ASCII, such as en dashes and unusual spaces, so the
        // bytes are read as UTF-8.
        const QString text = QString::fromUtf8(c.text);
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : text;
        EXPECT_EQ(CardGuard::scrub(text), expected) << c.name;
        EXPECT_EQ(CardGuard::hasCard(text), c.expected != nullptr) << c.name;
    }
}

TEST(CardGuard, IsCardNumberChecksLengthPrefixAndLuhn) {
    // The Luhn sum doubles every second digit from the right: 4 becomes 8, seven ones become 14
    // and the other eight ones add 8, which gives 30, a multiple of ten.
    EXPECT_TRUE(CardGuard::isCardNumber(u"4111111111111111"));
    EXPECT_TRUE(CardGuard::isCardNumber(u"378282246310005"));
    // With 19 digits this is the longest accepted length; the 15 digits in the line above are the
    // shortest.
    EXPECT_TRUE(CardGuard::isCardNumber(u"6221260000000000001"));
    EXPECT_FALSE(CardGuard::isCardNumber(u"42424242424242"));       // 14
    EXPECT_FALSE(CardGuard::isCardNumber(u"41111111111111111115")); // 20
    // Passes the Luhn sum, so it is the leading 7 that rules it out.
    EXPECT_FALSE(CardGuard::isCardNumber(u"7111111111111114"));
    // The last digit is one higher than in the valid number, so the sum is 31 and fails.
    EXPECT_FALSE(CardGuard::isCardNumber(u"4111111111111112"));
    EXPECT_FALSE(CardGuard::isCardNumber(u"411111111111111x"));
    EXPECT_FALSE(CardGuard::isCardNumber(u""));
}

namespace {

// The slow reference: tries each window of 15 to 19 digits at each position. Text shorter than 15
// digits has no window and gives false. For 44 digits that is 30 + 29 + 28 + 27 + 26 = 140
// windows.
bool luhnWindowExists(const QString& digits) {
    for (qsizetype n = 15; n <= 19; ++n)
        for (qsizetype i = 0; i + n <= digits.size(); ++i)
            if (CardGuard::isCardNumber(QStringView(digits).mid(i, n)))
                return true;
    return false;
}

} // namespace

// The window search agrees with checking every window directly.
TEST(CardGuard, WindowSearchMatchesDirectCheck) {
    // The fixed seed gives the same digits on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    int removed = 0;
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 15, where a single window fits, up to 44, where a card can sit deep
        // inside the run.
        const int length = 15 + int(random.bounded(30));
        QString digits;
        for (int i = 0; i < length; ++i)
            digits += QChar(u'0' + random.bounded(10));
        const bool card = luhnWindowExists(digits);
        // Adds 1 for true and 0 for false.
        removed += card;
        EXPECT_EQ(CardGuard::hasCard(digits), card) << digits.toStdString();
    }
    // Without enough positive rounds the comparison could pass with hasCard always saying no.
    EXPECT_GT(removed, 100);
}

TEST(CardGuard, VeryLongRunsAreScannedWhole) {
    // A megabyte of digits in one run: one replacement, no pattern engine limits involved.
    QString run;
    // Adds 400000 digits with single spaces between them. Windows made of these digits alone start
    // with 1 or 0 and so are no card; the valid number comes at the very end.
    for (int i = 0; i < 200000; ++i)
        run += QStringLiteral("1 0 ");
    const QString text = "x " + run + "4111 1111 1111 1111 end";
    // The digits in front of the card belong to the same run and disappear with it, while the
    // words on both sides stay.
    EXPECT_EQ(CardGuard::scrub(text), "x [card number removed] end");
}
