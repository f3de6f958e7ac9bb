/*
 * Compares the whole string that PaymentCopy::persian returns for a wording name and an English
 * payment line with an expected string. Each test passes a table of cases to one shared helper.
 * Together they cover when a line is left alone, which phrase wins where several could begin, and
 * how digits, pence and percentages come out. The comparison is exact, so invisible direction
 * marks and joiners count as much as letters.
 */
#include "brenvik_app/src/cloud/business/payment_copy/payment_copy.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
// Named apart: the tests of this library share translation units.
namespace payment_copy_cases {

struct CopyCase {
    const char* name;
    const char* wording;
    QString input;
    QString expected;
};

// U+2066 opens a left-to-right isolate and U+2069 closes it. Neither can be seen in an editor, so
// the expected strings spell them out by name.
const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

// The trace adds the case name to a failure, and EXPECT_EQ lets the remaining cases run after a
// mismatch.
void expectCases(const std::initializer_list<CopyCase>& cases) {
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaymentCopy::persian(QString::fromLatin1(c.wording), c.input), c.expected);
    }
}

TEST(PaymentCopy, EnglishAndOtherWordingsKeepTheTextEvenWithKnownPhrases) {
    // Holds phrases and amounts that the "fa" cases below do reword, such as "20p per order", so
    // an unchanged result shows that the wording alone decides.
    const QString line = QStringLiteral("Orders in your restaurant (your tables, counter and kiosk) pay 5% "
                                        "commission · 20p per order, then 3% for your first 2 months");
    expectCases({
        {"english", "en", line, line},
        {"another wording", "de", line, line},
        {"empty wording", "", line, line},
        {"empty text", "fa", QString(), QString()},
    });
}

TEST(PaymentCopy, AtOnePlaceTheEarlierPhraseOfTheTableWins) {
    // Order matters where one phrase begins another: "commission, as you choose." has a rendering
    // of its own, which a match on plain "commission" would pre-empt. Matches also respect word
    // edges, so "known" keeps its "now". The brackets and plus sign of the payment fee phrase are
    // literal characters: with X in place of the plus the phrase stays English, while the "now"
    // after it is still reworded.
    expectCases({
        {"the whole delivery phrase, not its shorter start", "fa",
         QStringLiteral("Delivery uses the normal 10% fee;"),
         QStringLiteral("کارمزد ارسال همان ۱۰٪ معمول است؛")},
        {"the shorter start where the whole phrase is not there", "fa",
         QStringLiteral("Delivery uses the normal rate"), QStringLiteral("برای ارسال، کارمزد معمول rate")},
        {"commission with the payment fee before either alone", "fa",
         QStringLiteral("commission; Payment fee (Stripe + Brenvik services) from"),
         QStringLiteral("کارمزد؛ هزینه پرداخت (Stripe و خدمات برنویک) از")},
        {"the payment fee alone", "fa", QStringLiteral("Payment fee (Stripe + Brenvik services) from"),
         QStringLiteral("هزینه پرداخت (Stripe و خدمات برنویک) از")},
        {"commission as you choose before commission", "fa", QStringLiteral("commission, as you choose."),
         QStringLiteral("است، به انتخاب شما.")},
        {"commission on its own", "fa", QStringLiteral("commission"), QStringLiteral("کارمزد")},
        {"the separate phrases", "fa", QStringLiteral("AI and delivery are separate. Tips is separate."),
         QStringLiteral("هزینه دستیار هوشمند و ارسال جداست. Tips جداست.")},
        {"not inside a longer word", "fa", QStringLiteral("known"), QStringLiteral("known")},
        {"two phrases in a row and unknown words kept", "fa",
         QStringLiteral("Customers Brenvik found: then now"),
         QStringLiteral("مشتریانی که برنویک جذب کرده: سپس اکنون")},
        {"the phrase is matched as written, not as a pattern", "fa",
         QStringLiteral("Payment fee (Stripe X Brenvik services) now"),
         QStringLiteral("Payment fee (Stripe X Brenvik services) اکنون")},
        {"from month before from", "fa", QStringLiteral("no fee while a demo, from month"),
         QStringLiteral("بدون کارمزد در دوره نمایشی, از ماه")},
    });
}

TEST(PaymentCopy, PersianDigitsWordingConvertsTheDigitsOfThePhrases) {
    // The 24 inside the phrase has to come out as ۲۴. The zero-width non-joiner is written as an
    // escape because it can't be seen in the literal.
    expectCases({
        {"persian digits", "faDigits",
         QStringLiteral("Moving or removing the star ends this permanently unless undone within 24 hours and "
                        "before the next order."),
         QStringLiteral("تغییر یا حذف نشان، این مزیت را برای همیشه پایان می\u200Cدهد؛ مگر اینکه ظرف ۲۴ ساعت "
                        "و پیش از سفارش بعدی برگردانده شود.")},
    });
}

TEST(PaymentCopy, NumberPatternsAreRewordedAndTheLineIsolatesAmounts) {
    // Under "fa", "2.5% for your first 1 month" gives an isolated ۲٫۵٪ with the Persian decimal
    // mark, while the month count stays outside the isolates. A "p" after digits means pence
    // before a space or full stop, but "20px" is left whole, Latin digits included.
    expectCases({
        {"first months", "fa", QStringLiteral("5% for your first 3 months"),
         lri + QStringLiteral("۵٪") + pdi + QStringLiteral(" برای ۳ ماه نخست")},
        {"one first month", "fa", QStringLiteral("2.5% for your first 1 month"),
         lri + QStringLiteral("۲٫۵٪") + pdi + QStringLiteral(" برای ۱ ماه نخست")},
        {"then the next months", "fa", QStringLiteral("5% for your first 3 months, then 8% for the next 6"),
         lri + QStringLiteral("۵٪") + pdi + QStringLiteral(" برای ۳ ماه نخست, سپس ") + lri +
             QStringLiteral("۸٪") + pdi + QStringLiteral(" برای ۶ ماه بعد")},
        // Reworded in Persian digits already, the percentages are no longer amounts to isolate.
        {"persian digits in the rewording", "faDigits",
         QStringLiteral("5% for your first 3 months, then 8% for the next 6"),
         QStringLiteral("۵٪ برای ۳ ماه نخست, سپس ۸٪ برای ۶ ماه بعد")},
        {"pence", "fa", QStringLiteral("20p per order"), QStringLiteral("۲۰ پنس برای هر سفارش")},
        {"pence before a full stop", "fa", QStringLiteral("+ 20p."), QStringLiteral("+ ۲۰ پنس.")},
        {"no pence inside a word", "fa", QStringLiteral("20px"), QStringLiteral("20px")},
        {"a percentage without months is only isolated", "fa", QStringLiteral("4.25% · £3"),
         lri + QStringLiteral("۴٫۲۵٪") + pdi + QStringLiteral(" ، ") + lri + QStringLiteral("£۳") + pdi},
    });
}

} // namespace payment_copy_cases
} // namespace
} // namespace brenvik
