/*
 * Holds replaceWholeWord to two standards: results written out by hand, and a second rename built
 * on ICU regular expressions. A table pins named situations, such as digits, joiners or pattern
 * characters in or beside the name. A generated text then sets pairs of neighbours around several
 * names and has ICU alone as its judge. The pattern built in icuRenamed is therefore the
 * definition of a word boundary for both. Empty input has fixed expectations of its own.
 */
#include "brenvik_app/src/cloud/settings/voice/greeting_rename.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik {
namespace {

// The same rename by ICU: the old name quoted as literal text between a negative look-behind and a negative
// look-ahead for a letter, a combining mark, a number, "_" or U+200C; the new name inserted literally.
QString icuRenamed(const QString& text, const QString& word, const QString& with) {
    // A "\E" inside the name would end the quoting early, so it becomes "\E\\E\Q": close the
    // quote, match a backslash and an E, open again. The name "\E*" thus turns into
    // "\Q\E\\E\Q*\E".
    const icu::UnicodeString quoted =
        icu::UnicodeString(u"\\Q") +
        icu::UnicodeString(reinterpret_cast<const UChar*>(word.utf16()), int32_t(word.size()))
            .findAndReplace(u"\\E", u"\\E\\\\E\\Q") +
        icu::UnicodeString(u"\\E");
    // The look-arounds consume nothing, so one separator can bound the names on both its sides:
    // "Duz Duz,Duz" has three matches. At either end of the text there is no character to object,
    // and the boundary holds.
    const icu::UnicodeString pattern = icu::UnicodeString(u"(?<![\\p{L}\\p{M}\\p{N}_\\x{200C}])") + quoted +
                                       icu::UnicodeString(u"(?![\\p{L}\\p{M}\\p{N}_\\x{200C}])");
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(pattern, 0, status);
    // An ASSERT cannot stand in a function that returns a value, so a bad pattern is recorded here
    // and the code runs on.
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    const icu::UnicodeString input(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    // The matcher keeps a reference to the text, not a copy, so input has to live until replaceAll
    // is done.
    matcher.reset(input);
    // The replacement text of ICU reads "$" and "\"; quoted, it stays literal.
    icu::UnicodeString replacement(reinterpret_cast<const UChar*>(with.utf16()), int32_t(with.size()));
    // Backslashes are doubled first; in the other order the backslash put before "$" would be
    // doubled too and "$" would be special again. "$1 \0" becomes "\$1 \\0".
    replacement.findAndReplace(u"\\", u"\\\\").findAndReplace(u"$", u"\\$");
    const icu::UnicodeString out = matcher.replaceAll(replacement, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // The length is passed because the buffer of ICU need not end in a null.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

struct RenameCase {
    const char* name;
    QString greeting;
    QString old;
    QString with;
    QString expected;
};

TEST(GreetingRename, RenamesWholeWordsOnlyAsIcuDoes) {
    const QString zwnj = QStringLiteral("\u200C");
    // The name's own characters do not matter for its bounds: "A+B(x" stays because a letter
    // follows, though the name ends in a bracket. U+1D400 takes two UTF-16 units and counts as a
    // letter only when both are read as one code point.
    const std::vector<RenameCase> cases = {
        {"the bakery's greeting", QStringLiteral("Hi, this is Duz from the bakery."), QStringLiteral("Duz"),
         QStringLiteral("Sam"), QStringLiteral("Hi, this is Sam from the bakery.")},
        {"inside a word, in capitals", QStringLiteral("Avalon, DUZ, Duzy and Duz."), QStringLiteral("Duz"),
         QStringLiteral("Sam"), QStringLiteral("Avalon, DUZ, Duzy and Sam.")},
        {"a name absent", QStringLiteral("Hello there."), QStringLiteral("Duz"), QStringLiteral("Sam"),
         QStringLiteral("Hello there.")},
        {"host and its kin", QStringLiteral("Host: Hosting, host, Host_1, 2Host, Host."),
         QStringLiteral("Host"), QStringLiteral("Guide"),
         QStringLiteral("Guide: Hosting, host, Host_1, 2Host, Guide.")},
        {"digits touch", QStringLiteral("Duz1 1Duz Duz ۱Duz"), QStringLiteral("Duz"), QStringLiteral("Leo"),
         QStringLiteral("Duz1 1Duz Leo ۱Duz")},
        {"Persian with a joiner",
         QStringLiteral("سلام، من آوا هستم. آوا") + zwnj + QStringLiteral("ها و آوای"), QStringLiteral("آوا"),
         QStringLiteral("سم"), QStringLiteral("سلام، من سم هستم. آوا") + zwnj + QStringLiteral("ها و آوای")},
        {"a joiner before", zwnj + QStringLiteral("Duz Duz"), QStringLiteral("Duz"), QStringLiteral("Mia"),
         zwnj + QStringLiteral("Duz Mia")},
        {"a combining mark after", QStringLiteral("Duz\u0301 Duz"), QStringLiteral("Duz"),
         QStringLiteral("Mia"), QStringLiteral("Duz\u0301 Mia")},
        {"pattern characters in the old name", QStringLiteral("D.z Duz D.z."), QStringLiteral("D.z"),
         QStringLiteral("Zara"), QStringLiteral("Zara Duz Zara.")},
        {"an unbalanced bracket", QStringLiteral("Call A+B( now, A+B(x or AAB("), QStringLiteral("A+B("),
         QStringLiteral("Max"), QStringLiteral("Call Max now, A+B(x or AAB(")},
        {"a quote end inside the old name", QStringLiteral("Hi \\E* there"), QStringLiteral("\\E*"),
         QStringLiteral("Leo"), QStringLiteral("Hi Leo there")},
        {"replacement characters in the new name", QStringLiteral("I am Duz."), QStringLiteral("Duz"),
         QStringLiteral("$1 \\0 &"), QStringLiteral("I am $1 \\0 &.")},
        {"next to each other", QStringLiteral("Duz Duz,Duz"), QStringLiteral("Duz"), QStringLiteral("X"),
         QStringLiteral("X X,X")},
        {"a letter beyond the basic plane", QStringLiteral("\U0001D400Duz Duz\U0001D400 (Duz)"),
         QStringLiteral("Duz"), QStringLiteral("Sam"), QStringLiteral("\U0001D400Duz Duz\U0001D400 (Sam)")},
        {"an emoji is no letter", QStringLiteral("\U0001F600Duz\U0001F600"), QStringLiteral("Duz"),
         QStringLiteral("Sam"), QStringLiteral("\U0001F600Sam\U0001F600")},
        {"the whole text", QStringLiteral("Duz"), QStringLiteral("Duz"), QStringLiteral("Sam"),
         QStringLiteral("Sam")},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString renamed = replaceWholeWord(c.greeting, c.old, c.with);
        EXPECT_EQ(renamed, c.expected);
        EXPECT_EQ(renamed, icuRenamed(c.greeting, c.old, c.with));
    }
}

// The 14 neighbours give 196 pairs for each name. The empty one leaves the name against the "|"
// separator, which bounds a word. U+200D bounds one too, while U+200C does not. The name "-" is
// also a neighbour, so "---" holds three matches in a row.
TEST(GreetingRename, AgreesWithIcuOnMixedTexts) {
    // Every neighbour kind on both sides of every occurrence.
    const QStringList around = {QStringLiteral(" "),      QStringLiteral("a"),
                                QStringLiteral("É"),      QStringLiteral("ب"),
                                QStringLiteral("_"),      QStringLiteral("7"),
                                QStringLiteral("٣"),      QStringLiteral("\u200C"),
                                QStringLiteral("\u200D"), QStringLiteral("\u064B"),
                                QStringLiteral("-"),      QStringLiteral("«"),
                                QStringLiteral("\n"),     QString()};
    const QStringList names = {QStringLiteral("Duz"), QStringLiteral("آوا"), QStringLiteral("A+B("),
                               QStringLiteral("x.y"), QStringLiteral("-")};
    for (const QString& name : names) {
        QString text;
        for (const QString& before : around) {
            for (const QString& after : around)
                text += before + name + after + QStringLiteral("|");
        }
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(replaceWholeWord(text, name, QStringLiteral("Neo")),
                  icuRenamed(text, name, QStringLiteral("Neo")));
    }
}

// An empty name has to leave the text as it is rather than match between characters.
TEST(GreetingRename, AnEmptyOldNameChangesNothing) {
    EXPECT_EQ(replaceWholeWord(QStringLiteral("Hi there"), QString(), QStringLiteral("Sam")),
              QStringLiteral("Hi there"));
    EXPECT_EQ(replaceWholeWord(QString(), QStringLiteral("Duz"), QStringLiteral("Sam")), QString());
}

} // namespace
} // namespace brenvik
