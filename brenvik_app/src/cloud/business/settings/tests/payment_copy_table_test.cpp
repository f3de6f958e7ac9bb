/*
 * Checks how PaymentCopy::persian rewords the cloud's English fee lines, given a wording name and
 * a line. The wording "en" must return the line untouched, "fa" gives Persian with left-to-right
 * isolates around amounts, and "faDigits" gives Persian digits without those isolates. One table
 * of phrase pairs drives the first test, which feeds in each phrase on its own; the other two use
 * small case lists for word boundaries and for the patterns that contain numbers. Comparison is by
 * exact string, so joiners, punctuation and spaces in the expected text all count.
 */
#include "brenvik_app/src/cloud/business/payment_copy/payment_copy.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {
// Named apart: the tests of this library share translation units.
namespace payment_copy_table_cases {

// One phrase and the exact Persian text that must replace it.
struct PhraseRow {
    QString english;
    QString persian;
};

// Every phrase the cloud's fee lines use, as the business reads it in Persian.
const std::vector<PhraseRow>& phraseRows() {
    static const std::vector<PhraseRow> rows{
        {QStringLiteral(
             "Only genuinely new accounts created through your signed QR, link or website and accepting your "
             "restaurant as their starred default qualify for 1% collection commission while starred."),
         QStringLiteral("فقط حساب\u200Cهای واقعاً جدید که با کد کیوآر، لینک یا سایت اختصاصی شما ایجاد شوند و "
                        "رستوران شما را به\u200Cعنوان رستوران پیش\u200Cفرض نشان\u200Cدار کنند، تا زمان حفظ "
                        "این نشان مشمول کارمزد ۱٪ تحویل حضوری هستند.")},
        {QStringLiteral("Moving or removing the star ends this permanently unless undone within 24 hours and "
                        "before the next order."),
         QStringLiteral("تغییر یا حذف نشان، این مزیت را برای همیشه پایان می\u200Cدهد؛ مگر اینکه ظرف ۲۴ ساعت "
                        "و پیش از سفارش بعدی برگردانده شود.")},
        {QStringLiteral("Customers who first open your signed QR or link are yours: their collection orders "
                        "at your restaurant pay"),
         QStringLiteral("مشتریانی که نخستین بار کد کیوآر یا لینک اختصاصی شما را باز می\u200Cکنند، مشتری شما "
                        "هستند؛ کارمزد تحویل حضوری آن\u200Cها در رستوران شما")},
        {QStringLiteral("Orders in your restaurant (your tables, counter and kiosk) pay"),
         QStringLiteral("کارمزد سفارش\u200Cهای داخل رستوران (میزها، صندوق و کیوسک)")},
        {QStringLiteral("commission, including when they return through Food directly."),
         QStringLiteral("است، حتی وقتی مستقیماً از برنامه Food برمی\u200Cگردند.")},
        {QStringLiteral("commission; Payment fee (Stripe + Brenvik services) from"),
         QStringLiteral("کارمزد؛ هزینه پرداخت (Stripe و خدمات برنویک) از")},
        {QStringLiteral("Your customers at your tables: card fee only"),
         QStringLiteral("مشتریان خودتان سر میز: فقط هزینه پرداخت کارت")},
        {QStringLiteral("Payment fee (Stripe + Brenvik services) from"),
         QStringLiteral("هزینه پرداخت (Stripe و خدمات برنویک) از")},
        {QStringLiteral("In-restaurant or own-customer collection:"),
         QStringLiteral("سفارش داخل رستوران یا تحویل حضوری مشتریان خودتان:")},
        {QStringLiteral("New customer collection while starred:"),
         QStringLiteral("تحویل حضوری مشتری جدید تا زمانی که رستوران نشان\u200Cدار است:")},
        {QStringLiteral("Your customers ordering from home:"),
         QStringLiteral("مشتریان خودتان که از خانه سفارش می\u200Cدهند:")},
        {QStringLiteral("Delivery uses the normal 10% fee;"),
         QStringLiteral("کارمزد ارسال همان ۱۰٪ معمول است؛")},
        {QStringLiteral("AI and delivery are separate."),
         QStringLiteral("هزینه دستیار هوشمند و ارسال جداست.")},
        {QStringLiteral("card processing separately"), QStringLiteral("هزینه پردازش کارت جداست")},
        {QStringLiteral("commission, as you choose."), QStringLiteral("است، به انتخاب شما.")},
        {QStringLiteral("Delivery uses the normal"), QStringLiteral("برای ارسال، کارمزد معمول")},
        {QStringLiteral("Customers Brenvik found:"), QStringLiteral("مشتریانی که برنویک جذب کرده:")},
        {QStringLiteral("no fee while a demo"), QStringLiteral("بدون کارمزد در دوره نمایشی")},
        {QStringLiteral("is separate."), QStringLiteral("جداست.")},
        {QStringLiteral("commission"), QStringLiteral("کارمزد")},
        {QStringLiteral("from month"), QStringLiteral("از ماه")},
        {QStringLiteral("per order"), QStringLiteral("برای هر سفارش")},
        {QStringLiteral("then"), QStringLiteral("سپس")},
        {QStringLiteral("now"), QStringLiteral("اکنون")},
    };
    return rows;
}

TEST(PaymentCopyTable, EachOfTheTwentyFourPhrasesAloneBecomesItsPersianForm) {
    // Pins the size of the table, so a row added or dropped here shows up at once. The count
    // covers this test's own list, so a new phrase in the converter also needs a row here to be
    // checked.
    ASSERT_EQ(phraseRows().size(), 24u);
    for (const PhraseRow& row : phraseRows()) {
        // Names the phrase in a failure message, as every row runs through the same checks.
        SCOPED_TRACE(row.english.toStdString());
        // Spaces around it: a phrase stands as whole words there, and the spaces stay.
        const QString line = QStringLiteral("« ") + row.english + QStringLiteral(" »");
        const QString expected = QStringLiteral("« ") + row.persian + QStringLiteral(" »");
        // Without digits in the phrase the line's own isolation of amounts does not apply.
        if (!row.english.contains(QRegularExpression(QStringLiteral("\\d")))) {
            // Three rows are passed over here, those with "1%", "24 hours" and "10%". They are
            // still checked in full by the next expectation.
            EXPECT_EQ(PaymentCopy::persian(QStringLiteral("fa"), line), expected);
        }
        // This wording adds no isolates, so rows with and without digits can be compared the same
        // way.
        EXPECT_EQ(PaymentCopy::persian(QStringLiteral("faDigits"), line), persianDigits(expected));
        // English wording is a plain pass-through, even for a line that consists of a known
        // phrase.
        EXPECT_EQ(PaymentCopy::persian(QStringLiteral("en"), line), line);
    }
}

// A phrase counts only when the letters at its edges do not touch other letters. "known" holds
// "now" between two letters and stays, while in "(now)" the brackets are no letters and the word
// is replaced. A Persian letter counts as a letter too, so a Latin-only boundary test would fail
// the "کnow" case. Where a phrase ends in a full stop, the next word may follow directly, as in
// "is separate.Next".
TEST(PaymentCopyTable, PhrasesMatchOnlyAsWholeWords) {
    const struct {
        const char* name;
        QString input;
        // The whole line is compared, so the words that must stay English are checked together
        // with the replaced ones: "then known now" changes at both ends and keeps its middle.
        QString expected;
    } cases[] = {
        {"now inside known", QStringLiteral("known"), QStringLiteral("known")},
        {"now at the end of a word", QStringLiteral("snow"), QStringLiteral("snow")},
        {"then at the start of a word", QStringLiteral("thence"), QStringLiteral("thence")},
        {"commission in a longer word", QStringLiteral("commissioned"), QStringLiteral("commissioned")},
        {"per order inside words", QStringLiteral("super orders"), QStringLiteral("super orders")},
        {"now as a word beside punctuation", QStringLiteral("(now)"), QStringLiteral("(اکنون)")},
        {"now right after a Persian letter is not a whole word", QStringLiteral("کnow"),
         QStringLiteral("کnow")},
        {"a phrase ending in punctuation may run into the next word", QStringLiteral("is separate.Next"),
         QStringLiteral("جداست.Next")},
        {"whole words amid a known word", QStringLiteral("then known now"),
         QStringLiteral("سپس known اکنون")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaymentCopy::persian(QStringLiteral("fa"), c.input), c.expected);
    }
}

// Number patterns work on what the phrase table has left. In the first case the opening phrase and
// "then" come from the table, then "for your first 12 months" and "for the next 6" are reworded
// around their numbers. The second of these gains the word for months, which the English leaves
// out. In the second case "25p" becomes the number followed by the word for pence.
TEST(PaymentCopyTable, TheThreeNumberPatternsRewordAfterThePhrases) {
    // U+2066 and U+2069 are the isolate marks that the "fa" wording puts around an amount. In "2%
    // for your first 1 month" only the 2% is wrapped; the 1 was already taken by the month pattern
    // and stands bare. The singular "month" matches as well as the plural.
    const QString lri = QStringLiteral("\u2066");
    const QString pdi = QStringLiteral("\u2069");
    const struct {
        const char* name;
        // The wording differs by case because only "fa" shows isolates; the "faDigits" cases
        // expect plain digits.
        const char* wording;
        QString input;
        QString expected;
    } cases[] = {
        {"first months, then the next", "faDigits",
         QStringLiteral(
             "New customer collection while starred: 1% for your first 12 months then 3% for the next 6"),
         QStringLiteral("تحویل حضوری مشتری جدید تا زمانی که رستوران نشان\u200Cدار است: ۱٪ برای ۱۲ ماه نخست "
                        "سپس ۳٪ برای ۶ ماه بعد")},
        {"pence after a phrase", "faDigits",
         QStringLiteral("Your customers ordering from home: 25p per order"),
         QStringLiteral("مشتریان خودتان که از خانه سفارش می\u200Cدهند: ۲۵ پنس برای هر سفارش")},
        {"plain Persian wording isolates the amounts left", "fa", QStringLiteral("2% for your first 1 month"),
         lri + QStringLiteral("۲٪") + pdi + QStringLiteral(" برای ۱ ماه نخست")},
        {"no pattern without its words", "fa", QStringLiteral("for your first months"),
         QStringLiteral("for your first months")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case has the words of a pattern but no number, so it must come back exactly as
        // it went in.
        EXPECT_EQ(PaymentCopy::persian(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

} // namespace payment_copy_table_cases
} // namespace
} // namespace brenvik
