/*
 * Checks how a text is chosen by name and wording, what an unknown name gives, and how whole sets
 * of words are collected. The tests read one small table of two entries: "save" has no digits,
 * while "days" has a number and a placeholder, so a change of digits shows only there.
 */
#include "brenvik_app/src/views/word_twins.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const WordTable& table() {
    static const WordTable words = {
        {"save", {u"Save", u"ذخیره"}},
        {"days", {u"{n} days, 30 at most", u"{n} روز، حداکثر 30"}},
    };
    return words;
}

struct TwinCase {
    const char* name;
    const char* wording;
    QString expected;
};

TEST(WordTwins, TextFollowsWordingAndDigits) {
    // With "faDigits" the 30 becomes ۳۰ while {n} stays as it is, so the placeholder can still be
    // filled in afterwards.
    const TwinCase cases[] = {
        {"save", "en", QStringLiteral("Save")},
        {"save", "fa", QStringLiteral("ذخیره")},
        {"days", "en", QStringLiteral("{n} days, 30 at most")},
        // Only the Persian-digits wording turns the digits; the plain Persian keeps them.
        {"days", "fa", QStringLiteral("{n} روز، حداکثر 30")},
        {"days", "faDigits", QStringLiteral("{n} روز، حداکثر ۳۰")},
        // A wording the views do not know reads English.
        {"save", "de", QStringLiteral("Save")},
    };
    for (const TwinCase& c : cases)
        EXPECT_EQ(twinText(table(), QString::fromLatin1(c.name), QString::fromLatin1(c.wording)), c.expected)
            << c.name << " in " << c.wording;
}

TEST(WordTwins, UnknownNameGivesItselfOrTheFallback) {
    // An unknown name skips the wording altogether: its 12 keeps Latin digits even under
    // "faDigits".
    EXPECT_EQ(twinText(table(), QStringLiteral("missing 12"), QStringLiteral("faDigits")),
              QStringLiteral("missing 12"));
    EXPECT_EQ(twinText(table(), QStringLiteral("missing"), QStringLiteral("fa"), {}), QString());
    // The fallback "x" is ignored when the table has the name.
    EXPECT_EQ(twinText(table(), QStringLiteral("save"), QStringLiteral("fa"), QStringLiteral("x")),
              QStringLiteral("ذخیره"));
}

TEST(WordTwins, WordsHoldEveryOrTheNamedTexts) {
    const QVariantMap all = twinWords(table(), QStringLiteral("faDigits"));
    EXPECT_EQ(all, (QVariantMap{{"save", QStringLiteral("ذخیره")},
                                {"days", QStringLiteral("{n} روز، حداکثر ۳۰")}}));

    const QVariantMap some =
        twinWords(table(), QStringList{QStringLiteral("save"), QStringLiteral("gone")}, QStringLiteral("en"));
    EXPECT_EQ(some, (QVariantMap{{"save", QStringLiteral("Save")}, {"gone", QStringLiteral("gone")}}));
    // An empty list of names means no texts; only the overload without a list returns the whole
    // table.
    EXPECT_TRUE(twinWords(table(), QStringList{}, QStringLiteral("en")).isEmpty());
}

} // namespace
} // namespace brenvik
