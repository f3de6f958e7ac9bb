/*
 * Checks the message catalogue from two sides: the entries it holds, and the functions that parse
 * them, fill them and choose their plural forms. The catalogue tests loop over the messages and
 * fixed texts, so a new entry is checked for completeness without a new test, while the exact
 * totals have to be edited whenever entries come or go. sampleValues() makes arguments from a
 * message's own parameter list, which lets one loop fill the messages in three localizations. The
 * tests of parse(), fillTemplate() and pluralCategory() use small literals instead and do not
 * depend on the catalogue's contents.
 */
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/message_catalogue.h"
#include "brenvik_app/l10n/message_format.h"

#include <gtest/gtest.h>

#include <QSet>

namespace brenvik {
namespace {

const MessageCatalogue& catalogue() {
    return MessageCatalogue::instance();
}

// Builds one argument per parameter from its kind: an Int gets `count`, anything else gets text
// made from its own name. A text parameter called x becomes "vx 7", so two text parameters never
// share a value, and each text carries a digit that the Persian-digit localization has to deal
// with. Several Int parameters in one message share the same count.
QVariantMap sampleValues(const Message& message, qint64 count) {
    QVariantMap values;
    for (const MessageParam& param : message.params) {
        if (param.kind == ParamKind::Int)
            values.insert(param.name, count);
        else
            values.insert(param.name, QStringLiteral("v%1 7").arg(param.name));
    }
    return values;
}

TEST(MessageCatalogue, HoldsEveryMessageAndText) {
    // The totals are exact because the loops in the other tests only see entries that were loaded:
    // a line lost while reading would leave them all passing.
    EXPECT_EQ(catalogue().messages().size(), 577);
    EXPECT_EQ(catalogue().words().size(), 943);
    qsizetype withPlurals = 0;
    qsizetype withProtected = 0;
    for (const Message& message : catalogue().messages()) {
        // The condition adds 0 or 1, so a message counts once even when both languages have plural
        // forms or one pattern has several. The search is literal: a plural written without the
        // space after the comma would not be counted.
        withPlurals += message.english.contains(u", plural,") || message.persian.contains(u", plural,");
        // Counts messages with at least one protected parameter, not the parameters themselves.
        withProtected += std::any_of(message.params.begin(), message.params.end(),
                                     [](const MessageParam& p) { return p.isProtected; });
    }
    EXPECT_EQ(withPlurals, 25);
    EXPECT_EQ(withProtected, 127);
}

TEST(MessageCatalogue, NamedMessagesExist) {
    const char* names[] = {"liveTestError",
                           "liveTestTimeout",
                           "liveTestUnavailable",
                           "liveMicPublishFailed",
                           "liveAudioUnreachable",
                           "liveCallerTakeFailed",
                           "liveCallerBackFailed",
                           "liveHandBackFailed",
                           "liveListenFailed",
                           "liveTakeOverFailed",
                           "liveMicFailed",
                           "offerRemoveDish",
                           "bizHubCheckedOn",
                           "bizHubTriedOn",
                           "bizHubChangeUnchecked",
                           "bizHubChangeNeedsFixing",
                           "bizHubChangeFixed",
                           "chatuiNoMatch",
                           "chatuiDeletedForGood",
                           "chatuiMore",
                           "chatuiSeconds",
                           "chatuiHelperFinished",
                           "chatuiWelcomeUses",
                           "chatuiTools",
                           "chatuiCouldNotReply",
                           "chatuiHelper",
                           "chatuiUsedTools",
                           "chatuiHelpersWorking",
                           "chatuiPicturesSent",
                           "chatuiAskAboutPictures",
                           "chatuiTooManyPictures",
                           "aboutMinutes",
                           "after",
                           "atTime",
                           "before",
                           "buyMinutes",
                           "callMinutesPerMonth",
                           "callMinutes",
                           "closedUnpaid",
                           "code",
                           "days",
                           "deleteCount",
                           "doneForToday",
                           "fromValue",
                           "lastSeen",
                           "left",
                           "millimetres",
                           "minutesAgo",
                           "minutesShort",
                           "minutes",
                           "moveStopped",
                           "orderLine",
                           "orderNumber",
                           "paidUntil",
                           "pair",
                           "pay",
                           "perMonth",
                           "perYear",
                           "phoneVerified",
                           "phone",
                           "points",
                           "refunded",
                           "removeQuestion",
                           "renewsOn",
                           "reviewCount",
                           "signInWith",
                           "ticket",
                           "used"};
    // EXPECT lets the loop go on after a failure, so one run lists each name that is missing.
    for (const char* name : names)
        EXPECT_NE(catalogue().message(QString::fromLatin1(name)), nullptr) << name;
}

// Every message is complete in both templates: no empty wording, every parameter used in each language
// and no placeholder that is not a parameter; only text parameters are protected.
TEST(MessageCatalogue, EveryWordingIsCompleteAndUsesEveryParameter) {
    for (const Message& message : catalogue().messages()) {
        // Adds the message name to any failure in this round of the loop, since most of the checks
        // below do not print it.
        SCOPED_TRACE(message.name.toStdString());
        EXPECT_FALSE(message.english.trimmed().isEmpty());
        EXPECT_FALSE(message.persian.trimmed().isEmpty());
        QSet<QString> params;
        for (const MessageParam& param : message.params) {
            params.insert(param.name);
            if (param.isProtected) {
                EXPECT_EQ(param.kind, ParamKind::Text) << param.name.toStdString();
            }
        }
        // The set drops repeats, so a parameter list naming n twice gives 1 against 2 and fails
        // here.
        EXPECT_EQ(params.size(), message.params.size()) << "repeated parameter";
        for (const QString& pattern : {message.english, message.persian}) {
            const QStringList used = templateNames(pattern);
            // Compared as sets, so word order and repeated use are free: a plural that writes {n}
            // in two of its forms still matches the single parameter n. A name found on one side
            // only fails, whether it is an unused parameter or a misspelt placeholder.
            EXPECT_EQ(QSet<QString>(used.begin(), used.end()), params) << pattern.toStdString();
        }
    }
}

TEST(MessageCatalogue, EveryWordingFillsWithoutLeftovers) {
    const AppLocalizationsEn en;
    const AppLocalizationsFa fa;
    const AppLocalizationsFaDigits faDigits;
    for (const Message& message : catalogue().messages()) {
        // These counts reach the different plural forms: 0 takes a zero form where there is one, 1
        // takes the one form, and 2 and 11 take the other form. Without a zero form, 0 falls under
        // "other" in English but "one" in Persian.
        for (qint64 count : {0, 1, 2, 11}) {
            const QVariantMap values = sampleValues(message, count);
            // The casts give the braced list a single element type; three pointers to different
            // classes would not compile here.
            for (const AppLocalizations* l10n :
                 {static_cast<const AppLocalizations*>(&en), static_cast<const AppLocalizations*>(&fa),
                  static_cast<const AppLocalizations*>(&faDigits)}) {
                const QString text = l10n->text(message.name, values);
                SCOPED_TRACE(message.name.toStdString() + " " + std::to_string(count));
                EXPECT_FALSE(text.trimmed().isEmpty());
                // Rejects a wording that equals its own key, so a lookup that merely echoes the
                // name cannot pass as a translation.
                EXPECT_NE(text, message.name);
                // The sample values add no braces of their own, so a brace in the result comes
                // from the pattern. fillTemplate() leaves malformed placeholders as they are, and
                // this is where one would show.
                EXPECT_FALSE(text.contains(u'{') || text.contains(u'}')) << text.toStdString();
                // Both are private-use code points with no standard glyph, so they must not be
                // left in text meant for display.
                EXPECT_FALSE(text.contains(QChar(0xE000)) || text.contains(QChar(0xE001)));
            }
        }
    }
}

TEST(MessageCatalogue, FixedTextsAreCompleteInBothLanguages) {
    for (const FixedText& word : catalogue().words()) {
        // Trimmed first, so a wording made only of spaces counts as empty.
        EXPECT_FALSE(word.english.trimmed().isEmpty()) << word.name.toStdString();
        EXPECT_FALSE(word.persian.trimmed().isEmpty()) << word.name.toStdString();
    }
}

// Of the message lines, the first "ok" is good, "short" has too few columns, "badkind" has an
// unknown kind and the second "ok" repeats a name: three problems. In the fixed texts "add" is
// good and "broken" lacks a column, which makes four. The comment and the blank line count as
// neither entries nor problems.
TEST(MessageCatalogue, ParseReportsBrokenLines) {
    QStringList problems;
    const MessageCatalogue parsed =
        MessageCatalogue::parse(u"# comment\n\nok\tn:int\t\t{n} s\t{n} ث\r\nshort\tx:text\n"
                                "badkind\tx:float\t\t{x}\t{x}\nok\tx:text\t\tagain\tagain\n"_qs,
                                u"add\tAdd\tافزودن\nbroken\tonly\n"_qs, &problems);
    EXPECT_EQ(parsed.messages().size(), 1);
    // ASSERT stops the test here, because the next check dereferences the pointer.
    ASSERT_NE(parsed.message(u"ok"_qs), nullptr);
    // Also shows that the carriage return at the end of that line is stripped and that the first
    // "ok" wins over the later one, whose wording is "again".
    EXPECT_EQ(parsed.message(u"ok"_qs)->persian, u"{n} ث"_qs);
    EXPECT_EQ(parsed.words().size(), 1);
    EXPECT_EQ(problems.size(), 4);
}

struct FillCase {
    const char* label;
    QString pattern;
    QVariantMap values;
    PluralRules rules;
    QString expected;
};

TEST(FillTemplate, PlaceholdersAndPluralForms) {
    // The two patterns differ only in the zero form. With it, a count of 0 gives "none" even under
    // Persian rules; without it the plural rules decide, giving "0 many" in English and "single"
    // in Persian.
    const QString forms = u"{n, plural, zero{none} one{single} other{{n} many}}"_qs;
    const QString noZero = u"{n, plural, one{single} other{{n} many}}"_qs;
    const FillCase cases[] = {
        {"value", u"a {x} b"_qs, {{"x", "X"}}, PluralRules::English, u"a X b"_qs},
        {"number", u"{n} s"_qs, {{"n", 42}}, PluralRules::English, u"42 s"_qs},
        {"number from text", u"{n} s"_qs, {{"n", "7"}}, PluralRules::English, u"7 s"_qs},
        {"zero form first", forms, {{"n", 0}}, PluralRules::Persian, u"none"_qs},
        {"one form for 1", forms, {{"n", 1}}, PluralRules::English, u"single"_qs},
        {"English 0 is other", noZero, {{"n", 0}}, PluralRules::English, u"0 many"_qs},
        {"Persian 0 is one", noZero, {{"n", 0}}, PluralRules::Persian, u"single"_qs},
        {"other", noZero, {{"n", 5}}, PluralRules::Persian, u"5 many"_qs},
        {"negative one", noZero, {{"n", -1}}, PluralRules::English, u"single"_qs},
        {"count that is not a number", noZero, {{"n", "lots"}}, PluralRules::English, u"lots many"_qs},
        {"missing count", noZero, {}, PluralRules::English, u" many"_qs},
        {"empty zero form",
         u"a{m, plural, zero{} other{ · {m}}}"_qs,
         {{"m", 0}},
         PluralRules::English,
         u"a"_qs},
        {"stray braces stay", u"{ x} {x"_qs, {{"x", "X"}}, PluralRules::English, u"{ x} {x"_qs},
    };
    // The rows also fix the odd counts: -1 takes the one form, a count that is not a number takes
    // the other form and is printed as it stands, and a missing count leaves its place empty,
    // giving " many".
    for (const auto& c : cases)
        EXPECT_EQ(fillTemplate(c.pattern, c.values, c.rules), c.expected) << c.label;
    // A placeholder without a value is filled with nothing and its name is reported; x has a
    // value, so only y is listed.
    QStringList missing;
    EXPECT_EQ(fillTemplate(u"{x} and {y}"_qs, {{"x", "X"}}, PluralRules::English, &missing), u"X and "_qs);
    EXPECT_EQ(missing, QStringList{u"y"_qs});
}

// 0 is the count that tells the two rule sets apart: Persian groups it with 1, English with the
// plural. For 1 and 2 they agree.
TEST(PluralRules, CldrCategories) {
    EXPECT_EQ(pluralCategory(PluralRules::English, 1), PluralCategory::One);
    EXPECT_EQ(pluralCategory(PluralRules::English, 0), PluralCategory::Other);
    EXPECT_EQ(pluralCategory(PluralRules::English, 2), PluralCategory::Other);
    EXPECT_EQ(pluralCategory(PluralRules::Persian, 0), PluralCategory::One);
    EXPECT_EQ(pluralCategory(PluralRules::Persian, 1), PluralCategory::One);
    EXPECT_EQ(pluralCategory(PluralRules::Persian, 2), PluralCategory::Other);
}

} // namespace
} // namespace brenvik
