/*
 * Checks the tip, refund and payment link dialogs through their state objects alone, with no
 * window or view. A typical case sets the field's text, presses the confirming action and then
 * compares three things: the result, the number of answered() signals and the error text. Accepted
 * input must give a result, one signal and no error; refused input must give the error and nothing
 * else. The link dialog is also tested for how an edit rewrites the number and moves the caret.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_link_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/refund_amount_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/tip_amount_dialog.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::amount_dialog_cases {
namespace {

// Most cases use the English wording, because they compare error texts and titles word for word.
const QString en = QStringLiteral("en");

// Zero is a valid tip here, unlike in the refund dialog. "2.5" must count as 250 pence, and seven
// whole digits are the limit: "9999999.99" passes and "10000000" does not.
TEST(TipAmountDialogState, AddAnswersTheTypedTipOrShowsTheError) {
    struct {
        const char* typed;
        std::optional<qint64> tip;
    } const cases[] = {
        {"0", 0},
        {"2.5", 250},
        {"£3", 300},
        {"9999999.99", 999999999},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"10000000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new state for each case, since a state that has answered takes no second answer.
        TipAmountDialogState state(QStringLiteral("gbp"), en);
        QSignalSpy answered(&state, &TipAmountDialogState::answered);
        EXPECT_EQ(state.amount()->text(), QString());
        // The table holds UTF-8 text, in which "£" takes two bytes, so it is decoded as such.
        state.amount()->setText(QString::fromUtf8(c.typed));
        state.add();
        EXPECT_EQ(state.result(), c.tip);
        // This tests whether a tip is present, not its value: the case "0" holds 0 and so expects
        // one signal.
        EXPECT_EQ(answered.count(), c.tip ? 1 : 0);
        EXPECT_EQ(state.error(), c.tip ? QString() : QStringLiteral("Enter a valid tip of zero or more."));
    }
}

TEST(TipAmountDialogState, TypingClearsTheErrorAndTheAnswerIsGivenOnce) {
    TipAmountDialogState state(QStringLiteral("eur"), en);
    QSignalSpy answered(&state, &TipAmountDialogState::answered);
    EXPECT_EQ(state.prefix(), QStringLiteral("€ "));
    state.amount()->setText(QStringLiteral("x"));
    state.add();
    EXPECT_FALSE(state.error().isEmpty());
    // The error must go as soon as the text changes, before add() is pressed again.
    state.amount()->setText(QStringLiteral("1"));
    EXPECT_TRUE(state.error().isEmpty());
    state.add();
    // The first answer, 100 pence, has been given by now. Typing "7" and pressing again must
    // neither replace it with 700 nor send a second signal.
    state.amount()->setText(QStringLiteral("7"));
    state.add();
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(state.result(), std::optional<qint64>(100));
}

// The cases sit on both edges of the range: 1 and 1250 pence are taken, 0 and 1251 are refused.
// "5" without decimals means 500 pence.
TEST(RefundAmountDialogState, StartsWithTheMostAndTakesOnlyOnePennyToTheMost) {
    struct {
        const char* typed;
        std::optional<qint64> refund;
    } const cases[] = {
        {"12.50", 1250},         {"5", 500},          {"0.01", 1},
        {"12.51", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt},
        {"five", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        RefundAmountDialogState state(QStringLiteral("card"), QStringLiteral("£12.50"), 1250,
                                      QStringLiteral("gbp"), en);
        // Read before the case's text goes in: the field must open with 1250 pence written as
        // "12.50".
        EXPECT_EQ(state.amount()->text(), QStringLiteral("12.50"));
        QSignalSpy answered(&state, &RefundAmountDialogState::answered);
        state.amount()->setText(QString::fromUtf8(c.typed));
        state.confirm();
        EXPECT_EQ(state.result(), c.refund);
        EXPECT_EQ(answered.count(), c.refund ? 1 : 0);
        EXPECT_EQ(state.error(),
                  c.refund ? QString() : QStringLiteral("Enter an amount greater than zero, up to £12.50."));
    }
}

TEST(RefundAmountDialogState, WordsNameTheKindAndTheMost) {
    // The most is given twice, as text for the sentences and as pence for the limit, and the help
    // must repeat the text as it was passed.
    RefundAmountDialogState card(QStringLiteral("card"), QStringLiteral("£12.50"), 1250,
                                 QStringLiteral("gbp"), en);
    EXPECT_EQ(card.title(), QStringLiteral("Refund this card payment?"));
    EXPECT_EQ(card.label(), QStringLiteral("Refund amount"));
    EXPECT_EQ(card.help(), QStringLiteral("Up to £12.50 including any tip."));
    EXPECT_EQ(card.prefix(), QStringLiteral("£ "));
    // A kind that looks like a placeholder stays as sent.
    RefundAmountDialogState odd(QStringLiteral("{most}"), QStringLiteral("$3"), 300, QStringLiteral("usd"),
                                en);
    // The braces must survive, which shows that text put in for the kind is not itself filled in
    // again.
    EXPECT_EQ(odd.title(), QStringLiteral("Refund this {most} payment?"));
    EXPECT_EQ(odd.prefix(), QStringLiteral("$ "));

    struct {
        const char* kind;
        QString word;
    } const persian[] = {{"card", QStringLiteral("کارتی")}, {"cash", QStringLiteral("نقدی")}};
    for (const auto& c : persian) {
        RefundAmountDialogState state(QString::fromLatin1(c.kind), QStringLiteral("\u2066£۵\u2069"), 500,
                                      QStringLiteral("gbp"), QStringLiteral("fa"));
        EXPECT_TRUE(state.title().contains(c.word)) << state.title().toStdString();
        // The Persian word must replace the English kind, not stand beside it.
        EXPECT_FALSE(state.title().contains(QLatin1String(c.kind)));
        // The isolating marks around the amount must reach the help text too, or the sentence
        // could reorder the amount.
        EXPECT_TRUE(state.help().contains(QStringLiteral("\u2066£۵\u2069")));
    }
}

// One leading "0" or "+44" is dropped and the rest is kept as it was, spaces included.
// "+4407700900123" therefore keeps its zero, because only one leading part goes.
TEST(PayLinkDialogState, TheCustomersPhoneStartsTheFieldWithoutItsLeadingPart) {
    struct {
        std::optional<QString> phone;
        QString field;
    } const cases[] = {
        {QStringLiteral("+447700900123"), QStringLiteral("7700900123")},
        {QStringLiteral("07700 900123"), QStringLiteral("7700 900123")},
        {QStringLiteral("+4407700900123"), QStringLiteral("07700900123")},
        {QStringLiteral("7700900123"), QStringLiteral("7700900123")},
        {std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.value_or(QStringLiteral("none")).toStdString());
        PayLinkDialogState state(QStringLiteral("£12.50"), c.phone, en);
        EXPECT_EQ(state.number(), c.field);
        // The caret starts behind the last character, or at 0 when there is no phone.
        EXPECT_EQ(state.caret(), c.field.size());
    }
}

// The caret moves back by the length of what was dropped and is then held inside the new text. For
// "+44 7700 900123" with the caret at 15, three characters go and it lands on 12. For "+447" with
// the caret at 1, the sum would be -2, so it stays at 0. A caret of 9 in the two characters "77"
// is brought back to 2.
TEST(PayLinkDialogState, EachEditDropsOneLeadingPartAndKeepsTheCaretInPlace) {
    struct {
        const char* name;
        QString before;
        QString edited;
        int caret;
        QString after;
        int caretAfter;
    } const cases[] = {
        {"typed leading zero", QString(), QStringLiteral("0"), 1, QString(), 0},
        {"pasted 0 number", QString(), QStringLiteral("07700 900123"), 12, QStringLiteral("7700 900123"), 11},
        {"pasted +44 number", QString(), QStringLiteral("+44 7700 900123"), 15,
         QStringLiteral(" 7700 900123"), 12},
        {"Persian zero", QString(), QStringLiteral("۰۷۷۰۰"), 5, QStringLiteral("۷۷۰۰"), 4},
        {"zero typed before the number", QStringLiteral("7700"), QStringLiteral("07700"), 1,
         QStringLiteral("7700"), 0},
        {"+44 typed at the front, caret after it", QStringLiteral("7700"), QStringLiteral("+447700"), 3,
         QStringLiteral("7700"), 0},
        {"caret in the middle moves back", QStringLiteral("7700"), QStringLiteral("07700 9"), 7,
         QStringLiteral("7700 9"), 6},
        {"caret never before the start", QString(), QStringLiteral("+447"), 1, QStringLiteral("7"), 0},
        {"caret never past the end", QString(), QStringLiteral("77"), 9, QStringLiteral("77"), 2},
        {"only one part per edit", QString(), QStringLiteral("+440"), 4, QStringLiteral("0"), 1},
        {"a zero inside stays", QStringLiteral("77"), QStringLiteral("770"), 3, QStringLiteral("770"), 3},
        {"bracketed zero stays", QString(), QStringLiteral("(0)7700-900123"), 14,
         QStringLiteral("(0)7700-900123"), 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty starting text stands for a customer without a phone; the others begin with that
        // number already in the field.
        PayLinkDialogState state(QStringLiteral("£5"),
                                 c.before.isEmpty() ? std::nullopt : std::optional(c.before), en);
        state.edit(c.edited, c.caret);
        EXPECT_EQ(state.number(), c.after);
        EXPECT_EQ(state.caret(), c.caretAfter);
    }
}

// The result has one form, "+44" and ten digits, however the number was spaced, bracketed or
// written in other digits. After the 7, the cases accept 1, 7 and 9 and refuse 0 and 6. Nine or
// eleven digits are refused as well.
TEST(PayLinkDialogState, SendingGivesTheInternationalMobileNumberOrTheError) {
    struct {
        const char* name;
        QString pasted;
        std::optional<QString> to;
    } const cases[] = {
        {"07700 900123", QStringLiteral("07700 900123"), QStringLiteral("+447700900123")},
        {"+44 7700 900123", QStringLiteral("+44 7700 900123"), QStringLiteral("+447700900123")},
        {"(0)7700-900123", QStringLiteral("(0)7700-900123"), QStringLiteral("+447700900123")},
        {"Persian digits", QStringLiteral("۰۷۷۰۰ ۹۰۰۱۲۳"), QStringLiteral("+447700900123")},
        {"Arabic-Indic digits", QStringLiteral("٧٧٠٠٩٠٠١٢٣"), QStringLiteral("+447700900123")},
        {"07 then 1", QStringLiteral("7100900123"), QStringLiteral("+447100900123")},
        {"07 then 9", QStringLiteral("7900900123"), QStringLiteral("+447900900123")},
        {"07 then 6 is no mobile", QStringLiteral("07600 900123"), std::nullopt},
        {"07 then 0 is no mobile", QStringLiteral("7000900123"), std::nullopt},
        {"landline", QStringLiteral("0161 496 0000"), std::nullopt},
        {"one digit short", QStringLiteral("770090012"), std::nullopt},
        {"one digit long", QStringLiteral("77009001234"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"letters", QStringLiteral("7700abc123"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayLinkDialogState state(QStringLiteral("£5"), std::nullopt, en);
        QSignalSpy answered(&state, &PayLinkDialogState::answered);
        // The text goes in as a paste with the caret at its end, so edit() has already dropped a
        // leading "0" or "+44" before send() runs. The "(0)" form is left in the field by edit(),
        // so its zero must be dealt with on sending.
        state.edit(c.pasted, int(c.pasted.size()));
        state.send();
        EXPECT_EQ(state.result(), c.to);
        EXPECT_EQ(answered.count(), c.to ? 1 : 0);
        EXPECT_EQ(state.error(), c.to ? QString() : QStringLiteral("That doesn't look like a mobile number"));
    }
}

TEST(PayLinkDialogState, AnEditClearsTheErrorAndTheWordsNameTheAmount) {
    PayLinkDialogState state(QStringLiteral("£12.50"), std::nullopt, en);
    state.edit(QStringLiteral("12"), 2);
    state.send();
    EXPECT_FALSE(state.error().isEmpty());
    // "123" is no mobile number either: the error goes because the text changed, and the number is
    // judged again only by send().
    state.edit(QStringLiteral("123"), 3);
    EXPECT_TRUE(state.error().isEmpty());
    EXPECT_EQ(state.title(), QStringLiteral("Text a link to pay £12.50"));
    EXPECT_EQ(state.hint(), QStringLiteral("7700 900123"));
    EXPECT_EQ(state.help(), QStringLiteral("UK mobile: 07… or +447…"));

    // Persian: the sample number in Persian digits, the two forms Latin between left-to-right marks, also
    // when every digit of the wording is made Persian.
    for (const char* wording : {"fa", "faDigits"}) {
        // Names the wording in a failure, since both rounds run the same checks.
        SCOPED_TRACE(wording);
        PayLinkDialogState persian(QStringLiteral("x"), std::nullopt, QString::fromLatin1(wording));
        EXPECT_EQ(persian.hint(), QStringLiteral("۷۷۰۰ ۹۰۰۱۲۳"));
        // The marks are part of the expected text, so the check fails if either side of the "07…"
        // form loses its mark.
        EXPECT_TRUE(persian.help().contains(QStringLiteral("\u200E07…\u200E")))
            << persian.help().toStdString();
        EXPECT_TRUE(persian.help().contains(QStringLiteral("\u200E+447…\u200E")));
    }
}

} // namespace
} // namespace brenvik::amount_dialog_cases
