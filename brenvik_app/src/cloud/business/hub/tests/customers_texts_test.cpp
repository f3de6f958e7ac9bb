/*
 * Pins the wording that the customers screen shows for members, counts, contact lines, dates and
 * points entries. Most tests walk a table: each row passes a wording code ("en", "fa" or
 * "faDigits") with its input and compares the returned QString with expected UTF-8 text. Members
 * come from a small helper and points entries from JSON text. The tests keep no state between
 * them, so rows can be added or moved freely.
 */
#include "brenvik_app/src/cloud/business/hub/customers_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

namespace texts = customers_texts;

// U+2066 opens a left-to-right isolate and U+2069 closes it. Both are invisible, so naming them
// lets the expected strings show where the marks belong. Inside them an email, a phone number or a
// signed number keeps its order even in right-to-left Persian text.
const QString lri = QString(QChar(0x2066));
const QString pdi = QString(QChar(0x2069));

// Sets just the three fields that the title, the initials and the contact line depend on here.
// Passing {} leaves a null QString, which is how the cases write an absent field.
Member member(const QString& name, const QString& email, const QString& phone) {
    Member made;
    made.name = name;
    made.email = email;
    made.phone = phone;
    return made;
}

// A name of spaces still counts as a name: the title stays "   ", and neither the title nor the
// initials move on to the email. Titles keep their spaces, while the initials skip them and take
// the upper-cased first letter of the first two words, so "anna maria fischer" gives "AM". An
// email gives one letter and a phone number none.
TEST(CustomersWords, ShownNameAndInitialsFallBackFromNameToEmailToPhone) {
    const struct {
        const char* label;
        Member member;
        const char* title;
        const char* initials;
    } cases[] = {
        {"full name", member(QStringLiteral("anna maria fischer"), QStringLiteral("a@x.test"), {}),
         "anna maria fischer", "AM"},
        {"spaces around and between", member(QStringLiteral("  élan \t  vital "), {}, {}),
         "  élan \t  vital ", "ÉV"},
        {"no name", member({}, QStringLiteral("ann.lee@example.test"), QStringLiteral("0770")),
         "ann.lee@example.test", "A"},
        {"phone only", member({}, {}, QStringLiteral("+44 7700")), "+44 7700", ""},
        {"nothing", member({}, {}, {}), "Member", ""},
        {"blank name", member(QStringLiteral("   "), QStringLiteral("zed@x.test"), {}), "   ", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        EXPECT_EQ(texts::memberName(QStringLiteral("en"), item.member), QString::fromUtf8(item.title));
        EXPECT_EQ(texts::memberInitials(item.member), QString::fromUtf8(item.initials));
    }
    // With no field to show, the last fallback is a word of its own, and that word follows the
    // wording too.
    EXPECT_EQ(texts::memberName(QStringLiteral("fa"), Member{}), QStringLiteral("عضو"));
    // A letter outside the basic plane stays whole.
    EXPECT_EQ(texts::memberInitials(member(QStringLiteral("😀 smile"), {}, {})), QStringLiteral("😀S"));
}

// English has a singular for 1 only, so 0 reads "0 members", while "pts" does not change. The
// Persian nouns stay the same for 1 and 12. "fa" keeps Latin digits in counts and "faDigits"
// replaces them, turning 12 into ۱۲.
TEST(CustomersWords, CountsInBothWordings) {
    const struct {
        const char* wording;
        qint64 count;
        const char* members;
        const char* orders;
        const char* points;
    } cases[] = {
        {"en", 1, "1 member", "1 order", "1 pts"},           {"en", 0, "0 members", "0 orders", "0 pts"},
        {"en", 12, "12 members", "12 orders", "12 pts"},     {"fa", 1, "1 عضو", "1 سفارش", "1 امتیاز"},
        {"faDigits", 12, "۱۲ عضو", "۱۲ سفارش", "۱۲ امتیاز"},
    };
    for (const auto& item : cases) {
        const QString wording = QString::fromLatin1(item.wording);
        // The std::string in the middle is needed: two char pointers cannot be added. The count is
        // in the trace because several rows share a wording.
        SCOPED_TRACE(item.wording + std::string(" ") + std::to_string(item.count));
        EXPECT_EQ(texts::memberCount(wording, item.count), QString::fromUtf8(item.members));
        EXPECT_EQ(texts::orderCount(wording, item.count), QString::fromUtf8(item.orders));
        EXPECT_EQ(texts::pointsChip(wording, item.count), QString::fromUtf8(item.points));
    }
}

// The email comes before the phone, and the separator follows the wording. The isolate marks go
// around the joined line, not around each part.
TEST(CustomersWords, ContactLineJoinsWhatThereIsLeftToRight) {
    EXPECT_EQ(texts::contactLine(QStringLiteral("en"),
                                 member({}, QStringLiteral("a@x.test"), QStringLiteral("0770"))),
              lri + QStringLiteral("a@x.test · 0770") + pdi);
    EXPECT_EQ(texts::contactLine(QStringLiteral("fa"),
                                 member({}, QStringLiteral("a@x.test"), QStringLiteral("0770"))),
              lri + QStringLiteral("a@x.test ، 0770") + pdi);
    // A missing part takes its separator with it, and the name is not used even when there is one.
    EXPECT_EQ(
        texts::contactLine(QStringLiteral("en"), member(QStringLiteral("Ann"), {}, QStringLiteral("0770"))),
        lri + QStringLiteral("0770") + pdi);
    // With neither email nor phone the result is truly empty, without the two marks, so a caller
    // can test it with isEmpty().
    EXPECT_EQ(texts::contactLine(QStringLiteral("en"), member(QStringLiteral("Ann"), {}, {})), QString());
}

// The day is the one written in the text, whatever the hour: 23:00 on 31 January stays 31 January.
// Both Persian wordings use Persian digits here, even "fa", which keeps Latin ones in counts.
// 2025-03-21 checks the turn of the year, as it is the first day of 1404. Text that is not a date,
// or is empty, comes back unchanged.
TEST(CustomersWords, DatesAreSolarHijriInPersianAndTheIsoDayOtherwise) {
    const struct {
        const char* wording;
        const char* iso;
        const char* shown;
    } cases[] = {
        {"en", "2025-01-31T10:00:00Z", "2025-01-31"},
        {"en", "2025-01-31", "2025-01-31"},
        {"en", "soon", "soon"},
        {"fa", "2025-01-31T10:00:00Z", "۱۲ بهمن ۱۴۰۳"},
        {"faDigits", "2025-03-21T00:30:00Z", "۱ فروردین ۱۴۰۴"},
        {"fa", "2025-01-31 23:00:00", "۱۲ بهمن ۱۴۰۳"},
        {"fa", "not a date", "not a date"},
        {"fa", "", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.iso);
        EXPECT_EQ(texts::memberDate(QString::fromLatin1(item.wording), QString::fromLatin1(item.iso)),
                  QString::fromUtf8(item.shown));
    }
}

// The expiry sentence is translated only on an "expire" entry and only when the whole note
// matches: a trailing newline, or the kind "earn", leaves it as written. The number of months is
// carried over, so 6 becomes ۶ in "faDigits". A note of spaces counts as no note, and then the
// kind picks the word. An unknown kind such as "gift" gets the general "Points change".
TEST(CustomersWords, PointsEntryWordsPreferTheExpiryNoteThenTheNoteThenTheKind) {
    const struct {
        const char* wording;
        const char* entry;
        const char* words;
    } cases[] = {
        {"en", R"({"kind": "expire", "note": "No orders for 6 months"})", "No orders for 6 months"},
        {"fa", R"({"kind": "expire", "note": "No orders for 12 months"})", "بدون سفارش در 12 ماه گذشته"},
        {"faDigits", R"({"kind": "expire", "note": "No orders for 6 months"})", "بدون سفارش در ۶ ماه گذشته"},
        {"fa", R"({"kind": "expire", "note": "No orders for 6 months\n"})", "No orders for 6 months\n"},
        {"fa", R"({"kind": "earn", "note": "No orders for 6 months"})", "No orders for 6 months"},
        {"en", R"({"kind": "expire", "note": ""})", "Expired"},
        {"en", R"({"kind": "adjust", "note": "  "})", "Manual change"},
        {"en", R"({"kind": "adjust"})", "Manual change"},
        {"en", R"({"kind": "earn", "note": "Thanks for the review"})", "Thanks for the review"},
        {"en", R"({"kind": "redeem"})", "Used"},
        {"en", R"({"kind": "return"})", "Returned"},
        {"en", R"({"kind": "reverse"})", "Reversed"},
        {"en", R"({"kind": "gift"})", "Points change"},
        {"fa", R"({"kind": "adjust"})", "تغییر دستی"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.entry);
        EXPECT_EQ(texts::pointsEntryWords(QString::fromLatin1(item.wording), Json::parse(item.entry)),
                  QString::fromUtf8(item.words));
    }
}

// Zero and a missing "points" both read "0" without a sign, and a fraction keeps its decimals.
// Each result, zero included, is wrapped in the isolate marks so that the sign stays in front of
// its digits. "fa" writes Persian digits here.
TEST(CustomersWords, EntryPointsSignPositiveNumbersOnly) {
    const struct {
        const char* wording;
        const char* entry;
        const char* points;
    } cases[] = {
        {"en", R"({"points": 50})", "+50"},   {"en", R"({"points": -20})", "-20"},
        {"en", R"({"points": 0})", "0"},      {"en", R"({})", "0"},
        {"en", R"({"points": 2.5})", "+2.5"}, {"faDigits", R"({"points": 50})", "+۵۰"},
        {"fa", R"({"points": -7})", "-۷"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.entry);
        EXPECT_EQ(texts::entryPoints(QString::fromLatin1(item.wording), Json::parse(item.entry)),
                  lri + QString::fromUtf8(item.points) + pdi);
    }
}

// The answer has three states: std::nullopt means the member was not asked, and must not read as a
// refusal.
TEST(CustomersWords, OffersConsentWords) {
    EXPECT_EQ(texts::offersWord(QStringLiteral("en"), true), QStringLiteral("Yes, please"));
    EXPECT_EQ(texts::offersWord(QStringLiteral("en"), false), QStringLiteral("No, thanks"));
    EXPECT_EQ(texts::offersWord(QStringLiteral("en"), std::nullopt), QStringLiteral("Not asked yet"));
    EXPECT_EQ(texts::offersWord(QStringLiteral("fa"), std::nullopt), QStringLiteral("هنوز پرسیده نشده"));
}

} // namespace
} // namespace brenvik
