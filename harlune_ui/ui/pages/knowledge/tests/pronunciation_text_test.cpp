/*
 * Checks how typed pronunciation text becomes a Pronunciations lexicon, which texts are refused
 * and with what message, and that the lexicon survives being written out and read back. Accepted
 * texts are compared entry by entry, in order. Refused ones go through failureOf, which turns the
 * thrown UserError into a string to compare.
 */
#include "harlune_ui/ui/pages/knowledge/pronunciation_text.h"

#include "platform/core/user_error.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

const QString kFormat = QStringLiteral("Use name = how to say it, one per line.");
const QString kLimits = QStringLiteral("Use up to 100 short pronunciation entries.");

// An empty result means the text was accepted. Exceptions of another type are not caught here and
// fail the test.
QString failureOf(const QString& text) {
    try {
        (void)parsePronunciations(text);
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return {};
}

// The names must differ, since a repeated name replaces its earlier entry and would not add to the
// count.
QString lines(int count) {
    QStringList all;
    for (int i = 0; i < count; ++i)
        all.append(QStringLiteral("word%1 = spoken %1").arg(i));
    return all.join(u'\n');
}

TEST(PronunciationText, ReadsEntries) {
    struct Case {
        const char* name;
        QString text;
        QList<Pronunciations::Entry> entries;
    };
    // Only the first = splits a line, so "x = y = z" keeps "y = z" as the spoken part. A repeated
    // name takes the last value but stays in its first position.
    const Case cases[] = {
        {"blanks around", "Nguyen = Win", {{"Nguyen", "Win"}}},
        {"no blanks", "Nguyen=Win", {{"Nguyen", "Win"}}},
        {"blank line between",
         "Bella = Bel-la\n\n   \nGnocchi = Nyok-ee",
         {{"Bella", "Bel-la"}, {"Gnocchi", "Nyok-ee"}}},
        {"any line break",
         "a = 1\r\nb = 2\rc = 3\u2028d = 4",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"first = splits", "x = y = z", {{"x", "y = z"}}},
        {"repeat keeps place", "a = 1\nb = 2\na = 3", {{"a", "3"}, {"b", "2"}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePronunciations(c.text).entries, c.entries) << c.name;
}

TEST(PronunciationText, RefusesLinesWithoutAUsableEquals) {
    // One bad line refuses the whole text, even after a good one, as in "ok = fine\nNguyen=".
    for (const char* text : {"= Win", "Nguyen", "Nguyen =", "ok = fine\nNguyen=", "   = x", "x =   "})
        EXPECT_EQ(failureOf(QString::fromUtf8(text)), kFormat) << text;
}

TEST(PronunciationText, LimitsTheLexicon) {
    // Each limit is tried at its last accepted value and one past it: 100 entries, 120 characters
    // of name, 240 of spoken form.
    EXPECT_EQ(parsePronunciations(lines(100)).entries.size(), 100);
    EXPECT_EQ(failureOf(lines(101)), kLimits);
    EXPECT_EQ(parsePronunciations(QString(120, u'w') + " = x").entries.size(), 1);
    EXPECT_EQ(failureOf(QString(121, u'w') + " = x"), kLimits);
    EXPECT_EQ(parsePronunciations("w = " + QString(240, u's')).entries.size(), 1);
    EXPECT_EQ(failureOf("w = " + QString(241, u's')), kLimits);
}

TEST(PronunciationText, RoundTripsThroughTheStoredForm) {
    const Pronunciations lexicon = parsePronunciations("Siobhan = Shiv-awn\nCaoimhe = Kee-va");
    EXPECT_EQ(parsePronunciations(lexicon.toText()), lexicon);
    EXPECT_EQ(Pronunciations::fromJson(lexicon.toJson()), lexicon);
}

} // namespace
} // namespace harlune::ui
