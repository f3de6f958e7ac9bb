/*
 * Checks the state objects behind the bill amount, short reason and card confirm dialogs directly,
 * with no view. A test sets text on a state's fields, calls save() or confirm(), then reads the
 * result, the error texts and the count of answered signals. An accepted entry sets the result and
 * sends the signal, while a refused one leaves the result empty and fills an error. It also covers
 * isolateLtrIn, which keeps amounts left to right in Persian sentences.
 */
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/cloud/pay_in_person/change_bill_amount_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"

#include "brenvik_app/l10n/app_words.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik::bill_amount_cases {
namespace {

const QString en = QStringLiteral("en");

// The reader hands back pence, or nullopt for text it cannot read, and the dialog relies on that
// difference.
BillAmountReader pagePence() {
    return [](const QString& text) { return PaymentAmount::parsePence(text); };
}

// Both amounts are in pence. The state is a QObject, which can be neither copied nor moved, so it
// is handed over by pointer.
std::unique_ptr<ChangeBillAmountDialogState> changeDialog(qint64 current, qint64 smallest,
                                                          const QString& wording = en,
                                                          const QString& currency = QStringLiteral("gbp")) {
    return std::make_unique<ChangeBillAmountDialogState>(current, smallest, pagePence(), currency, wording);
}

// A row with a saved value expects one signal and no errors; a row without one expects no signal
// and one error. Both limits are allowed values: 500 and 1000000 pence save, while 499 and 1000001
// do not. When the amount is out of range, just the amount error shows, even if a reason is
// missing too. A reason typed for an amount that is not lower is dropped, as in the "20.00" row.
TEST(ChangeBillAmountDialogState, SavesWithinTheLimitsAndAsksWhyALowerAmount) {
    struct {
        const char* name;
        const char* typed;
        const char* reason;
        std::optional<BillAmountChange> saved;
        const char* amountError;
        const char* reasonError;
    } const cases[] = {
        {"below what was paid", "4.99", "", std::nullopt, "Enter at least £5.00, up to £10,000.00.", ""},
        {"lower without a reason", "15", "", std::nullopt, "", "Add a short reason."},
        {"lower with only spaces", "15", "  \n ", std::nullopt, "", "Add a short reason."},
        {"lower with a reason", "15", "  Took a dish off  ",
         BillAmountChange{1500, QStringLiteral("Took a dish off")}, "", ""},
        {"higher needs no reason", "25", "", BillAmountChange{2500, std::nullopt}, "", ""},
        {"the same amount needs no reason", "20.00", "why", BillAmountChange{2000, std::nullopt}, "", ""},
        {"exactly what was paid", "5", "paid part", BillAmountChange{500, QStringLiteral("paid part")}, "",
         ""},
        {"the largest bill", "10000", "", BillAmountChange{1000000, std::nullopt}, "", ""},
        {"one penny past the largest", "10000.01", "", std::nullopt,
         "Enter at least £5.00, up to £10,000.00.", ""},
        {"a comma is not read", "1,000", "", std::nullopt, "Enter at least £5.00, up to £10,000.00.", ""},
        {"the Persian separators are read", "۲۵٫۵", "", BillAmountChange{2550, std::nullopt}, "", ""},
        {"nothing typed", "", "", std::nullopt, "Enter at least £5.00, up to £10,000.00.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each row keeps errors, results and signal counts from carrying over.
        auto state = changeDialog(2000, 500);
        QSignalSpy answered(state.get(), &ChangeBillAmountDialogState::answered);
        EXPECT_EQ(state->amount()->text(), QStringLiteral("20.00"));
        state->amount()->setText(QString::fromUtf8(c.typed));
        state->reason()->setText(QString::fromUtf8(c.reason));
        state->save();
        EXPECT_EQ(state->result(), c.saved);
        // The signal must stay silent on a refusal, because it tells the opener that the dialog
        // has its answer.
        EXPECT_EQ(answered.count(), c.saved ? 1 : 0);
        EXPECT_EQ(state->amountError(), QString::fromUtf8(c.amountError));
        EXPECT_EQ(state->reasonError(), QString::fromUtf8(c.reasonError));
    }
}

// The steps cross the current 2000 pence in both directions: 1500 asks, 2500 does not, and 1999
// asks again, one penny below.
TEST(ChangeBillAmountDialogState, TheReasonFieldFollowsTheTypedAmount) {
    auto state = changeDialog(2000, 500);
    QSignalSpy changed(state.get(), &ChangeBillAmountDialogState::changed);
    EXPECT_FALSE(state->asksReason());
    state->amount()->setText(QStringLiteral("15"));
    EXPECT_TRUE(state->asksReason());
    // Checks for at least one signal and not an exact number, so extra notifications are allowed.
    EXPECT_GE(changed.count(), 1);
    state->amount()->setText(QStringLiteral("abc"));
    // What cannot be read counts as the current amount.
    EXPECT_FALSE(state->asksReason());
    state->amount()->setText(QStringLiteral("25"));
    EXPECT_FALSE(state->asksReason());
    state->amount()->setText(QStringLiteral("19.99"));
    EXPECT_TRUE(state->asksReason());
}

// The two errors are cleared separately. Typing "1" leaves the reason error standing, and typing a
// reason leaves the amount error standing, so a message stays until its own field is edited.
TEST(ChangeBillAmountDialogState, TypingClearsOnlyThatFieldsError) {
    auto state = changeDialog(2000, 500);
    state->amount()->setText(QStringLiteral("15"));
    state->save();
    ASSERT_FALSE(state->reasonError().isEmpty());
    state->amount()->setText(QStringLiteral("1"));
    EXPECT_FALSE(state->reasonError().isEmpty());
    // "1" is 100 pence, under the least of 500, so this save brings up the amount error.
    state->save();
    ASSERT_FALSE(state->amountError().isEmpty());
    state->reason()->setText(QStringLiteral("x"));
    EXPECT_TRUE(state->reasonError().isEmpty());
    EXPECT_FALSE(state->amountError().isEmpty());
    state->amount()->setText(QStringLiteral("6"));
    EXPECT_TRUE(state->amountError().isEmpty());
}

// With nothing paid the least is one penny and not zero, so a bill cannot be changed to 0 and the
// message says £0.01. With 700 paid it says €7.00, and both ends of the range take the bill's
// currency.
TEST(ChangeBillAmountDialogState, TheLeastNamesOnePennyWhenNothingIsPaidAndTheBillsCurrency) {
    auto nothingPaid = changeDialog(2000, 0);
    nothingPaid->amount()->setText(QStringLiteral("0"));
    nothingPaid->save();
    EXPECT_EQ(nothingPaid->amountError(), QStringLiteral("Enter at least £0.01, up to £10,000.00."));

    auto euros = changeDialog(2000, 700, en, QStringLiteral("eur"));
    EXPECT_EQ(euros->prefix(), QStringLiteral("€ "));
    euros->amount()->setText(QStringLiteral("1"));
    euros->save();
    EXPECT_EQ(euros->amountError(), QStringLiteral("Enter at least €7.00, up to €10,000.00."));
}

TEST(ChangeBillAmountDialogState, TheOpenersReaderDecides) {
    // The reader is the opener's: one that reads only whole pence refuses what the page's would take.
    ChangeBillAmountDialogState state(
        2000, 0,
        [](const QString& text) -> std::optional<qint64> {
            // toLongLong reports failure through ok, since its 0 on failure could also be a typed
            // 0.
            bool ok = false;
            const qint64 pence = text.toLongLong(&ok);
            return ok ? std::optional<qint64>(pence) : std::nullopt;
        },
        QStringLiteral("gbp"), en);
    state.amount()->setText(QStringLiteral("2500"));
    state.save();
    // This reader takes "2500" as 2500 pence. The page's reader would take it as pounds and give
    // 250000, so the result shows which reader was used. 2500 is above the current 2000, so no
    // reason is needed.
    EXPECT_EQ(state.result(), (std::optional<BillAmountChange>(BillAmountChange{2500, std::nullopt})));
}

// Both Persian wordings must give the same form of amount. The largest amount is matched just by
// its start, "£۱۰", which leaves the thousands sign open.
TEST(ChangeBillAmountDialogState, PersianErrorsHoldIsolatedPersianAmounts) {
    const QString least = QStringLiteral("\u2066£۵٫۰۰\u2069");
    for (const char* wording : {"fa", "faDigits"}) {
        SCOPED_TRACE(wording);
        auto state = changeDialog(2000, 500, QString::fromLatin1(wording));
        state->amount()->setText(QStringLiteral("1"));
        state->save();
        const QString error = state->amountError();
        EXPECT_TRUE(error.contains(least)) << error.toStdString();
        EXPECT_TRUE(error.contains(u'\u2066' + QStringLiteral("£۱۰"))) << error.toStdString();
        // Looks at every character, so a single digit left in Western form anywhere in the
        // sentence fails the test.
        for (const QChar ch : error)
            EXPECT_FALSE(ch >= u'0' && ch <= u'9') << error.toStdString();
        EXPECT_TRUE(state->reasonCounted());
    }
    EXPECT_FALSE(changeDialog(2000, 500)->reasonCounted());
}

// English text comes back without marks. Persian gets its digits changed and is wrapped in U+2066
// and U+2069.
TEST(IsolateLtrIn, PersianAmountsStayLeftToRightWithPersianDigits) {
    EXPECT_EQ(isolateLtrIn(en, QStringLiteral("£12.50")), QStringLiteral("£12.50"));
    EXPECT_EQ(isolateLtrIn(QStringLiteral("fa"), QStringLiteral("£12")), QStringLiteral("\u2066£۱۲\u2069"));
    EXPECT_EQ(isolateLtrIn(QStringLiteral("faDigits"), QStringLiteral("£12")),
              QStringLiteral("\u2066£۱۲\u2069"));
    // Bidi marks in a text from outside cannot escape the isolate.
    const QString wrapped = isolateLtrIn(QStringLiteral("fa"), QStringLiteral("\u202E5"));
    EXPECT_TRUE(wrapped.startsWith(u'\u2066'));
    EXPECT_TRUE(wrapped.endsWith(u'\u2069'));
    // This form takes the loaded words instead of the wording's name, and must give the same
    // result.
    EXPECT_EQ(isolateLtrIn(*appWordsFor(QStringLiteral("fa")), QStringLiteral("£3")),
              QStringLiteral("\u2066£۳\u2069"));
    EXPECT_EQ(isolateLtrIn(*appWordsFor(QStringLiteral("en")), QStringLiteral("£3")), QStringLiteral("£3"));
}

// The text is answered untrimmed, and an empty one still counts as an answer.
TEST(ShortReasonDialogState, AnswersTheReasonAsTypedEvenWhenEmpty) {
    for (const char* typed : {"", "  Customer left  "}) {
        ShortReasonDialogState state(QStringLiteral("£4"), en);
        QSignalSpy answered(&state, &ShortReasonDialogState::answered);
        state.reason()->setText(QString::fromUtf8(typed));
        state.confirm();
        // A second confirm, as from a double press, must not send the signal again.
        state.confirm();
        EXPECT_EQ(answered.count(), 1);
        EXPECT_EQ(state.result(), std::optional<QString>(QString::fromUtf8(typed)));
    }
    ShortReasonDialogState state(QStringLiteral("£4"), en);
    EXPECT_EQ(state.title(), QStringLiteral("Close with £4 not paid?"));
    EXPECT_EQ(state.line(), QStringLiteral("Say why. The business sees it."));
    // Nothing has been confirmed on this state, so it holds no answer, which is not the same as an
    // empty reason.
    EXPECT_EQ(state.result(), std::nullopt);
}

// The state starts as not approved, so closing the dialog by any way other than confirm() leaves
// the answer false.
TEST(CardElsewhereDialogState, ApprovedOnlyOnConfirm) {
    CardElsewhereDialogState state(QStringLiteral("£12.50"), en);
    EXPECT_FALSE(state.approved());
    EXPECT_EQ(state.title(), QStringLiteral("Card £12.50 on another machine?"));
    EXPECT_EQ(state.text(),
              QStringLiteral("Only when the card was taken on your own terminal and it said approved. "
                             "Brenvik records it; it doesn’t charge the card."));
    QSignalSpy answered(&state, &CardElsewhereDialogState::answered);
    state.confirm();
    EXPECT_TRUE(state.approved());
    EXPECT_EQ(answered.count(), 1);
    // The amount plays no part in this text, so a placeholder will do. The name in the sentence
    // must appear in Persian letters.
    CardElsewhereDialogState persian(QStringLiteral("x"), QStringLiteral("fa"));
    EXPECT_TRUE(persian.text().contains(QStringLiteral("برنویک")));
}

} // namespace
} // namespace brenvik::bill_amount_cases
