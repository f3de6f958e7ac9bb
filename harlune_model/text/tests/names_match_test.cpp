#include "harlune_model/text/fold_text.h"
#include "harlune_model/text/names_match.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(FoldText, EveryScriptFoldsToPlainLowerCaseLatin) {
    struct Case {
        QString text;
        QString folded;
    };
    const Case cases[] = {
        {QStringLiteral("Crème Brûlée"), QStringLiteral("creme brulee")},
        {QStringLiteral("Пельмени"), QStringLiteral("pelmeni")},
        {QStringLiteral("Щи и борщ"), QStringLiteral("shi i borsh")},
        {QStringLiteral("چلو کباب"), QStringLiteral("chlu kbab")},
        // The zero-width non-joiner and the vowel marks go.
        {QStringLiteral("می\u200Cخواهم"), QStringLiteral("mikhuahm")},
        {QStringLiteral("مُحَمَّد"), QStringLiteral("mhmd")},
        {QStringLiteral("Θάλασσα"), QStringLiteral("thάlassa")},
        {QStringLiteral("Straße ÆSOP Œuvre"), QStringLiteral("strasse aesop oeuvre")},
        // Outside the basic plane: unchanged.
        {QStringLiteral("café 😀"), QStringLiteral("cafe 😀")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldText(c.text), c.folded) << c.text.toStdString();
}

TEST(SoundKey, WordsSpeltAlikeShareAKey) {
    struct Case {
        const char* word;
        QString key;
    };
    const Case cases[] = {
        {"Shakshouka", QStringLiteral("SkSk")}, {"shakshuka", QStringLiteral("SkSk")},
        {"Kofta", QStringLiteral("kft")},       {"Kufta", QStringLiteral("kft")},
        {"chicken", QStringLiteral("kn")},      {"Mohammed", QStringLiteral("mhmd")},
        {"Siobhan", QStringLiteral("sbhn")},    {"Shivon", QStringLiteral("Svn")},
        {"Qasim", QStringLiteral("gsm")},       {"aye", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundKey(QString::fromUtf8(c.word)), c.key) << c.word;
}

TEST(NamesMatch, NamesHeardOnACallAgainstTheStoredOnes) {
    struct Case {
        const char* stored;
        const char* said;
        bool match;
    };
    const Case cases[] = {
        {"Jon Smith", "john smyth", true},
        // No token of 3 letters, and the whole-name key "l" is too short.
        {"Al", "Al", false},
        // Too far apart as words, one sound.
        {"Mohammed", "Muhamad", true},
        {"Siobhan", "Shivon", false},
        {"Jon Smith", "", false},
        {"Ann-Marie", "Annmarie", true},
        // A stored word of 5 letters allows two edits, of 3 or 4 letters one.
        {"Sarah", "Sahra", true},
        {"Anna", "Emma", false},
        // Two edits apart, but they sound alike.
        {"Jean", "Jane", true},
        {"Patel", "Ann Smith", false},
        {"Мария", "Mariya", true},
        // The tolerances belong to the stored name: its 5 letters allow "Sra" two edits, not the reverse.
        {"Sarah", "Sra", true},
        {"Sra", "Sarah", false},
        // Sound keys of 4 or more stored letters allow one edit (mhmd, mhmt); shorter ones must be equal.
        {"Mohammed", "Mehmet", true},
        {"Tom", "Tomas", false},
        {"محمد", "Mohammed", true},
        {"O'Brien", "obrien", true},
        {"123", "123", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesMatch(QString::fromUtf8(c.stored), QString::fromUtf8(c.said)), c.match)
            << c.stored << " / " << c.said;
}

TEST(EditDistance, CountsSingleLetterEdits) {
    EXPECT_EQ(editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
    EXPECT_EQ(editDistance(QString(), QStringLiteral("abc")), 3);
    EXPECT_EQ(editDistance(QStringLiteral("same"), QStringLiteral("same")), 0);
}

} // namespace
} // namespace harlune
