/*
 * Fixes the exact sentences of the Transactions page in English and in the two Persian wordings.
 * Records are filled by hand and passed straight to the text functions, so no session or page is
 * needed. Amounts go in as whole pence or cents. Most longer lines are built from the same amount,
 * date and identifier texts, so a change to one of those shows up in several tests.
 */
#include "brenvik_app/src/cloud/pages/transactions/transactions_texts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The Unicode marks that open a left-to-right isolate and close it. They keep the currency sign
// and digits in order inside right-to-left text.
const QString kLtr = QStringLiteral("\u2066");
const QString kPop = QStringLiteral("\u2069");

TEST(TransactionsTexts, AmountsInEnglishAndPersian) {
    struct Case {
        const char* wording;
        qint64 amount;
        const char* currency;
        QString expected;
    };
    // English drops the decimals of a whole amount, so 1200 reads £12, but zero keeps them as
    // £0.00; the Persian cases keep them for whole amounts too. The currency code may be in either
    // case, and one without a sign here, such as sek, is written out with a space.
    for (const Case& c : std::vector<Case>{
             {"en", 1250, "gbp", QStringLiteral("£12.50")},
             {"en", 1200, "GBP", QStringLiteral("£12")},
             {"en", 0, "gbp", QStringLiteral("£0.00")},
             {"en", -500, "gbp", QStringLiteral("-£5")},
             {"en", 750, "sek", QStringLiteral("SEK 7.50")},
             {"en", 199, "usd", QStringLiteral("$1.99")},
             {"fa", 1200, "gbp", kLtr + QStringLiteral("£۱۲٫۰۰") + kPop},
             {"faDigits", 5, "eur", kLtr + QStringLiteral("€۰٫۰۵") + kPop},
         }) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(
            transactions_texts::amountText(QLatin1String(c.wording), c.amount, QLatin1String(c.currency)),
            c.expected);
    }
}

TEST(TransactionsTexts, ShortReferencesKeepOrderNumbersWhole) {
    struct Case {
        const char* reference;
        const char* expected;
    };
    // Keeps plain letters and digits, in capitals, and stops after six. The prefix counts too:
    // py_3f2a-8c1e becomes PY3F2A8C1E and then PY3F2A. The é is dropped, as it is not an ASCII
    // letter.
    for (const Case& c : std::vector<Case>{{"py_3f2a-8c1e", "PY3F2A"},
                                           {"ab", "AB"},
                                           {"-- x é 9 --", "X9"},
                                           {"", ""},
                                           {"abcdefgh", "ABCDEF"}}) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(transactions_texts::shortRef(QString::fromUtf8(c.reference)), QLatin1String(c.expected));
    }
    Transaction row;
    row.description = QStringLiteral("Card payment");
    // Without an order number the description is the title.
    EXPECT_EQ(transactions_texts::orderTitle(QStringLiteral("en"), row), QStringLiteral("Card payment"));
    // Two orders that share their first six digits never read alike.
    row.order = 12345678;
    EXPECT_EQ(transactions_texts::orderTitle(QStringLiteral("en"), row), QStringLiteral("Order #12345678"));
    row.order = 12345699;
    EXPECT_EQ(transactions_texts::orderTitle(QStringLiteral("en"), row), QStringLiteral("Order #12345699"));
    // The Persian wording changes the digits as well as the word, and still shows all eight.
    EXPECT_EQ(transactions_texts::orderTitle(QStringLiteral("faDigits"), row),
              QStringLiteral("سفارش #۱۲۳۴۵۶۹۹"));

    EXPECT_EQ(transactions_texts::shortenIdentifiers(
                  QStringLiteral("Refund for 3f2a8c1e-0b4d-4e2a-9c3d-1a2b3c4d5e6f")),
              QStringLiteral("Refund for #3F2A8C"));
    // Capital and small identifiers are both found, each one in the text is replaced, and the
    // punctuation after them stays.
    EXPECT_EQ(transactions_texts::shortenIdentifiers(QStringLiteral(
                  "A 3F2A8C1E-0B4D-4E2A-9C3D-1A2B3C4D5E6F, b 00000000-0000-0000-0000-000000000001.")),
              QStringLiteral("A #3F2A8C, b #000000."));
    // An x directly before the identifier makes it part of a longer word, so it is left alone, and
    // so is a plain eight-digit number.
    EXPECT_EQ(transactions_texts::shortenIdentifiers(
                  QStringLiteral("x3f2a8c1e-0b4d-4e2a-9c3d-1a2b3c4d5e6f order 12345678")),
              QStringLiteral("x3f2a8c1e-0b4d-4e2a-9c3d-1a2b3c4d5e6f order 12345678"));
}

TEST(TransactionsTexts, DatesMonthsAndTheMinimumSentence) {
    const QDateTime at(QDate(2025, 3, 5), QTime(9, 7));
    // Day and month have no leading zero, while hours and minutes do.
    EXPECT_EQ(transactions_texts::whenText(QStringLiteral("en"), at), QStringLiteral("5/3/2025 09:07"));
    EXPECT_EQ(transactions_texts::whenText(QStringLiteral("en"), std::nullopt), QString());
    // 5 March 2025 is 15 Esfand 1403.
    const QString persian = transactions_texts::whenText(QStringLiteral("fa"), at);
    // The Persian date is checked by its parts, which leaves the order of day, month and year
    // open; the time has to come last.
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۳"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("اسفند"))) << persian.toStdString();
    EXPECT_TRUE(persian.endsWith(QStringLiteral("۰۹:۰۷"))) << persian.toStdString();

    EXPECT_EQ(transactions_texts::monthLabel(QStringLiteral("en"), QDate(2025, 3, 1)),
              QStringLiteral("March 2025"));
    // Persian months begin around the 20th or 21st, so March 2025 runs from Esfand into Farvardin
    // and the label names both.
    const QString persianMonth = transactions_texts::monthLabel(QStringLiteral("fa"), QDate(2025, 3, 1));
    EXPECT_TRUE(persianMonth.contains(QStringLiteral(" – "))) << persianMonth.toStdString();
    EXPECT_TRUE(persianMonth.contains(QStringLiteral("فروردین"))) << persianMonth.toStdString();

    MinimumStatement minimum;
    minimum.minimum = 2000;
    minimum.fees = 500;
    minimum.charge = 1500;
    // Without a renewal day the sentence ends at the charge.
    EXPECT_EQ(transactions_texts::minimumLine(minimum),
              QStringLiteral("Minimum £20: fees this month £5, so £15 is charged"));
    minimum.currency = QStringLiteral("eur");
    minimum.fees = 525;
    minimum.renews = QDateTime(QDate(2026, 4, 1), QTime(12, 0));
    // The charge is printed as given and not worked out from the rest: fees of 525 would leave
    // 1475, yet the line still says €15.
    EXPECT_EQ(transactions_texts::minimumLine(minimum),
              QStringLiteral("Minimum €20: fees this month €5.25, so €15 is charged on 1/4/2026"));
}

TEST(TransactionsTexts, WebsiteRowLinesChipsAndKeys) {
    Transaction row;
    row.at = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    row.amount = 2450;
    row.fee = 98;
    row.feeAdjustment = 2;
    row.net = 2350;
    row.order = 1234567;
    row.status = QStringLiteral("part_refunded");
    row.refunded = 500;
    row.feeLabel = QStringLiteral("Market fee");
    row.feeBasis = QStringLiteral("market");
    // The fees shown are the fee plus its adjustment, 98 + 2 = 100, so £1. The net of 2350 is
    // printed as it stands, with the refund not taken off.
    QVariantMap shown = transactions_texts::websiteRow(QStringLiteral("en"), row);
    EXPECT_EQ(shown.value("title"), QStringLiteral("Order #1234567 · £24.50"));
    EXPECT_EQ(shown.value("detail"),
              QStringLiteral("5/3/2025 09:07 · total fees £1 (Market fee) · £5 refunded · yours £23.50"));
    EXPECT_EQ(shown.value("chip"), QStringLiteral("Part refunded"));
    EXPECT_EQ(shown.value("tone"), QStringLiteral("amber"));
    EXPECT_EQ(shown.value("key"),
              QStringLiteral("tx-1234567-") + QString::number(row.at->toMSecsSinceEpoch()));
    // With neither staff tips nor a service charge there is no tips line at all.
    EXPECT_EQ(shown.value("tips"), QString());

    // The website basis hides its label; no time and no net read as left out and as 0.
    row.feeBasis = QStringLiteral("website");
    // From here the same row is stripped of its time, net, refund and order, while the fees stay
    // as they were.
    row.at.reset();
    row.net.reset();
    row.refunded = 0;
    row.order.reset();
    row.staffTipPence = 150;
    row.paymentFeeLabel = QStringLiteral("Card fee");
    row.paymentFee = 45;
    row.paymentFeeRate = QStringLiteral("1.5% + 20p");
    shown = transactions_texts::websiteRow(QStringLiteral("en"), row);
    // A missing order and a missing time are both written as null, so the key keeps its shape.
    EXPECT_EQ(shown.value("key"), QStringLiteral("tx-null-null"));
    // A missing net reads £0.00; it is not worked out from the amount and the fees.
    EXPECT_EQ(shown.value("detail"), QStringLiteral("total fees £1 · yours £0.00"));
    // A staff tip alone brings out the whole line, with the service charge at zero.
    EXPECT_EQ(shown.value("tips"), QStringLiteral("Staff tips: £1.50 · Service charge: £0.00 (gross)"));
    EXPECT_EQ(shown.value("feeLine"), QStringLiteral("Card fee: £0.45"));
    EXPECT_EQ(shown.value("feeRate"), QStringLiteral("1.5% + 20p"));
    EXPECT_TRUE(
        transactions_texts::websiteRow(QStringLiteral("fa"), row).value("detail").toString().contains(u'،'));

    struct Chip {
        const char* status;
        const char* payment;
        const char* paymentTone;
        const char* invoice;
        const char* invoiceTone;
    };
    // The two chips treat a status they have no word for differently. A payment falls back to
    // "Being checked" in amber, so void and draft both read that way; an invoice shows the raw
    // status in a neutral tone. A refund is red on a payment but neutral on an invoice.
    for (const Chip& c : std::vector<Chip>{{"paid", "Paid", "green", "Paid", "green"},
                                           {"refunded", "Refunded", "red", "Refunded", "neutral"},
                                           {"disputed", "Disputed", "red", "disputed", "neutral"},
                                           {"open", "Being checked", "amber", "Due", "amber"},
                                           {"void", "Being checked", "amber", "Cancelled", "neutral"},
                                           {"uncollectible", "Being checked", "amber", "Unpaid", "amber"},
                                           {"draft", "Being checked", "amber", "draft", "neutral"}}) {
        SCOPED_TRACE(c.status);
        const QString status = QLatin1String(c.status);
        // Text and tone are compared as a pair, so a right word in the wrong colour fails.
        EXPECT_EQ(transactions_texts::paymentChip(QStringLiteral("en"), status),
                  qMakePair(QString::fromLatin1(c.payment), QString::fromLatin1(c.paymentTone)));
        EXPECT_EQ(transactions_texts::invoiceChip(QStringLiteral("en"), status),
                  qMakePair(QString::fromLatin1(c.invoice), QString::fromLatin1(c.invoiceTone)));
    }
}

TEST(TransactionsTexts, BasisChargeAndStatementLines) {
    // Filled by position: basis, label, number of payments, taken, fees.
    WebsiteTakings::Basis market{QStringLiteral("market"), QStringLiteral("Market"), 1, 1250, 120};
    EXPECT_EQ(transactions_texts::basisLine(QStringLiteral("en"), market, QStringLiteral("gbp")),
              QStringLiteral("Market: 1 payment, £12.50 taken, fee £1.20"));
    // One payment takes the singular and three the plural; the sums are unchanged.
    market.payments = 3;
    EXPECT_EQ(transactions_texts::basisLine(QStringLiteral("en"), market, QStringLiteral("gbp")),
              QStringLiteral("Market: 3 payments, £12.50 taken, fee £1.20"));

    WebsiteTakings::Charge charge;
    charge.amount = 300;
    charge.description = QStringLiteral("Twilio for 3f2a8c1e-0b4d-4e2a-9c3d-1a2b3c4d5e6f");
    charge.at = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    charge.status = QStringLiteral("owed");
    EXPECT_EQ(transactions_texts::chargeLine(QStringLiteral("en"), charge),
              QStringLiteral("5/3/2026 10:00 · Twilio for #3F2A8C · £3 (from your next payments)"));
    charge.status = QStringLiteral("refunded");
    EXPECT_TRUE(transactions_texts::chargeLine(QStringLiteral("en"), charge)
                    .endsWith(QStringLiteral("£3 (given back)")));
    // Copied while the status is still refunded, before the original goes back to owed.
    WebsiteTakings::Charge given = charge;
    charge.status = QStringLiteral("owed");
    // Two owed charges of 300 make 600; the refunded one between them does not count.
    EXPECT_EQ(transactions_texts::owedSum({charge, given, charge}), 600);

    MinimumStatement::Past past;
    past.from = QDateTime(QDate(2026, 2, 1), QTime(12, 0));
    past.to = QDateTime(QDate(2026, 2, 28), QTime(12, 0));
    past.minimum = 2000;
    past.fees = 500;
    past.charged = 1500;
    // The year is written once, at the end of the range.
    EXPECT_EQ(transactions_texts::pastStatementLine(QStringLiteral("en"), past, QStringLiteral("gbp")),
              QStringLiteral("1/2–28/2/2026: minimum £20, fees £5, so £15 was charged"));
    // Without a start day the dash stays, so the range still reads as one that ends on 28
    // February.
    past.from.reset();
    EXPECT_TRUE(transactions_texts::pastStatementLine(QStringLiteral("en"), past, QStringLiteral("gbp"))
                    .startsWith(QStringLiteral("–28/2/2026: ")));
    // Persian digits, but the day, month and year are still the Gregorian ones, held together by
    // the isolate marks.
    EXPECT_TRUE(transactions_texts::pastStatementLine(QStringLiteral("fa"), past, QStringLiteral("gbp"))
                    .startsWith(kLtr + QStringLiteral("–۲۸/۲/۲۰۲۶") + kPop));
}

} // namespace
} // namespace brenvik
