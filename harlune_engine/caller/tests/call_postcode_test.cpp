/*
 * Pins how spoken postcodes are read and how they guard a save. parse takes a text that has to be
 * a postcode as a whole, candidates picks postcodes out of a sentence, and checkArgs holds the
 * arguments of a save against what the caller said, returning the arguments, perhaps corrected,
 * with an optional refusal.
 */
#include "harlune_engine/caller/call_postcode.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(CallPostcode, ParsesPostcodesAsTheyAreSpoken) {
    struct Case {
        const char* said;
        std::optional<QString> postcode;
    };
    // Letters and digits may come as words, and look-alikes are settled by position: in "swia iaa"
    // each i standing where a digit belongs is read as 1, giving SW1A 1AA. A spoken gap is
    // respected: "ab12 ef" is not regrouped into AB1 2EF, because its second group lacks its
    // digit. One character too many also fails, as does Q, which starts no UK postcode area.
    const Case cases[] = {
        {"sw1a 1aa", QStringLiteral("SW1A 1AA")},
        {"SW1A1AA", QStringLiteral("SW1A 1AA")},
        {"s w one a one a a", QStringLiteral("SW1A 1AA")},
        {"ess doubleyou one ay one ay ay", QStringLiteral("SW1A 1AA")},
        {"m one one ay ee", QStringLiteral("M1 1AE")},
        {"e1 oh aa", QStringLiteral("E1 0AA")},
        {"gir 0aa", QStringLiteral("GIR 0AA")},
        {"swia iaa", QStringLiteral("SW1A 1AA")},
        {"ab12 cd", std::nullopt},
        {"ab12 ef", std::nullopt},
        {"ab1", std::nullopt},
        {"sw1a 1aa 1", std::nullopt},
        {"hello", std::nullopt},
        {"", std::nullopt},
        {"Q1 1AA", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallPostcode::parse(QString::fromLatin1(c.said)), c.postcode) << c.said;
}

TEST(CallPostcode, FindsPostcodesInASentence) {
    EXPECT_EQ(CallPostcode::candidates(QStringLiteral("my postcode is sw1a 1aa please")),
              QStringList{QStringLiteral("SW1A 1AA")});
    // The outer parentheses stop the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    EXPECT_EQ(CallPostcode::candidates(QStringLiteral("sw1a 1aa and w1a 0ax")),
              (QStringList{QStringLiteral("SW1A 1AA"), QStringLiteral("W1A 0AX")}));
    EXPECT_EQ(CallPostcode::candidates(QStringLiteral("it's m one one ay ee, thanks")),
              QStringList{QStringLiteral("M1 1AE")});
    EXPECT_TRUE(CallPostcode::candidates(QStringLiteral("no postcode here at all")).isEmpty());
}

Json delivery(const char* postcode) {
    return Json{{"name", "Sam"}, {"type", "delivery"}, {"postcode", postcode}};
}

TEST(CallPostcode, GuardsSavesWithThePostcodeTheCallerSaid) {
    const QString refusal = CallPostcode::kRepeatPostcode;
    struct Case {
        const char* name;
        Json arguments;
        QStringList said;
        bool accepts;
        Json expected;
        bool refused;
    };
    const Json collection{{"type", "collection"}, {"postcode", "nonsense"}};
    const Json noPostcode{{"name", "Sam"}};
    // A collection passes untouched, even with "nonsense" as its postcode. For a delivery the
    // latest turn that speaks of a postcode decides: after "sorry it's SW1A AA" the complete one
    // given earlier no longer counts. Spellings are compared once parsed, so "e1 oh aa" in the
    // address matches a spoken "e1 0aa" and is stored as E1 0AA.
    const Case cases[] = {
        {"collection", collection, {}, true, collection, false},
        {"no postcode field", noPostcode, {}, false, noPostcode, false},
        {"spelled postcode fixed",
         delivery("sw1a1aa"),
         {QStringLiteral("hello"), QStringLiteral("S W 1 A 1 A A")},
         true,
         Json{{"name", "Sam"}, {"type", "delivery"}, {"postcode", "SW1A 1AA"}},
         false},
        {"latest postcode turn lacks its digit",
         delivery("SW1A 1AA"),
         {QStringLiteral("sw1a 1aa"), QStringLiteral("sorry it's SW1A AA")},
         true,
         delivery("SW1A 1AA"),
         true},
        {"never said",
         delivery("SW1A 1AA"),
         {QStringLiteral("I want a pizza")},
         true,
         delivery("SW1A 1AA"),
         true},
        {"delivery without any address",
         Json{{"type", "delivery"}},
         {},
         true,
         Json{{"type", "delivery"}},
         true},
        {"postcode from the address",
         Json{{"address", "1 High St, e1 oh aa"}},
         {QStringLiteral("1 High Street e1 0aa")},
         false,
         Json{{"address", "1 High St, e1 oh aa"}, {"postcode", "E1 0AA"}},
         false},
        {"mentioned without one",
         delivery("E1 0AA"),
         {QStringLiteral("e1 0aa"), QStringLiteral("my post code is")},
         true,
         delivery("E1 0AA"),
         true},
    };
    for (const Case& c : cases) {
        const auto [arguments, refused] = CallPostcode::checkArgs(c.arguments, c.said, c.accepts);
        // Compared for refused rows too: a refusal leaves the arguments as they came.
        EXPECT_EQ(arguments, c.expected) << c.name;
        EXPECT_EQ(refused.has_value(), c.refused) << c.name;
        if (refused) {
            EXPECT_EQ(*refused, refusal);
        }
    }
}

} // namespace
} // namespace harlune
