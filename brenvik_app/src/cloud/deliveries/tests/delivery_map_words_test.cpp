/*
 * Checks the words a delivery map shows for a payment, for an amount still to collect and for the
 * banner that asks where a delivery is. Each payment is built by one small helper and goes through
 * the wording functions in English and Persian, and whole strings are compared, invisible
 * direction marks included. Amounts are held as whole pence, so 1250 reads as 12.50 in every
 * currency tried here. No state is shared between the tests.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using delivery_map_words::collectAmount;
using delivery_map_words::paymentSettledWord;
using delivery_map_words::paymentWord;
using delivery_map_words::placingText;

// The defaults describe a payment in pounds with nothing left and no label, so a case names just
// the fields its wording depends on.
OrderPayment payment(const char* state, qint64 left = 0, const char* currency = "gbp",
                     const char* label = "") {
    OrderPayment made;
    made.state = QString::fromUtf8(state);
    made.leftPence = left;
    made.currency = QString::fromUtf8(currency);
    made.label = QString::fromUtf8(label);
    return made;
}

TEST(DeliveryMapWordsTest, PaymentWordsInEnglishAndPersian) {
    struct Case {
        const char* name;
        OrderPayment payment;
        const char16_t* english;
        const char16_t* persian;
    };
    // The amount is worded only when something is left: not_paid with 1250 gives £12.50, but
    // not_paid with 0 falls back to the same words as an unknown payment. A platform label loses
    // its leading "Paid on" in Persian, and a held card drops the amount in its label. U+2066 and
    // U+2069 isolate the amount left to right, so sign and digits keep their order inside Persian
    // text.
    const Case cases[] = {
        {"paid", payment("paid", 0), u"PAID", u"پرداخت‌شده"},
        {"platform", payment("platform_paid", 0, "gbp", "Paid on Deliveroo"), u"Paid on Deliveroo",
         u"پرداخت‌شده در Deliveroo"},
        {"platform without the prefix", payment("platform_paid", 0, "gbp", "Uber Eats"), u"Uber Eats",
         u"پرداخت‌شده در Uber Eats"},
        {"pounds to collect", payment("not_paid", 1250, "GBP"), u"£12.50 to collect",
         u"دریافت \u2066£12.50\u2069"},
        {"another currency", payment("not_paid", 1250, "sek"), u"SEK 12.50 to collect",
         u"دریافت \u2066SEK 12.50\u2069"},
        {"part paid in euros", payment("part_paid", 305, "eur"), u"€3.05 to collect",
         u"دریافت \u2066€3.05\u2069"},
        {"failed in dollars", payment("payment_failed", 99, "usd"), u"$0.99 to collect",
         u"دریافت \u2066$0.99\u2069"},
        {"nothing left", payment("not_paid", 0), u"Check payment", u"پرداخت را بررسی کنید"},
        {"card held", payment("pending", 2000, "gbp", "CARD HELD: £20"), u"CARD HELD",
         u"مبلغ روی کارت مسدود شده"},
        {"refunded", payment("refunded"), u"REFUNDED", u"بازپرداخت‌شده"},
        {"part refunded", payment("part_refunded"), u"PART REFUNDED", u"بازپرداخت جزئی"},
        {"disputed", payment("disputed"), u"DISPUTED", u"مورد اعتراض"},
        {"unknown", OrderPayment::unknown(), u"Check payment", u"پرداخت را بررسی کنید"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(paymentWord(item.payment, QStringLiteral("en")), QString::fromUtf16(item.english));
        EXPECT_EQ(paymentWord(item.payment, QStringLiteral("fa")), QString::fromUtf16(item.persian));
    }
}

TEST(DeliveryMapWordsTest, PersianDigitsWordingConvertsTheAmount) {
    // Only the start and the end are compared, which leaves the mark between pounds and pence
    // open.
    const QString word = paymentWord(payment("not_paid", 1250), QStringLiteral("faDigits"));
    EXPECT_TRUE(word.startsWith(u"دریافت \u2066£۱۲")) << word.toStdString();
    EXPECT_TRUE(word.endsWith(u"۵۰\u2069")) << word.toStdString();
}

TEST(DeliveryMapWordsTest, OnlyPaidWordsAreGreen) {
    EXPECT_TRUE(paymentSettledWord(payment("paid")));
    EXPECT_TRUE(paymentSettledWord(payment("platform_paid")));
    EXPECT_FALSE(paymentSettledWord(payment("not_paid", 100)));
    EXPECT_FALSE(paymentSettledWord(payment("pending", 0, "gbp", "CARD HELD: £20")));
}

TEST(DeliveryMapWordsTest, AmountsKeepTheirSignAndTwoPenceDigits) {
    // The sign stands before the currency symbol. For -5 it can't come from the whole part,
    // because -5 / 100 is 0 in integer division.
    EXPECT_EQ(collectAmount(-1250, QStringLiteral("gbp")), u"-£12.50");
    EXPECT_EQ(collectAmount(-5, QStringLiteral("usd")), u"-$0.05");
    // A currency without a symbol is written as its code in capitals, and thousands get no
    // separator.
    EXPECT_EQ(collectAmount(100000, QStringLiteral("Nok")), u"NOK 1000.00");
}

TEST(DeliveryMapWordsTest, ThePlacingBannerNamesTheDelivery) {
    struct Case {
        const char* name;
        const char* address;
        const char* postcode;
        const char* customer;
        const char* wording;
        const char16_t* text;
    };
    // The place is named by address and postcode, then by postcode alone, then by customer, then
    // by a general phrase. Parts are trimmed first, so a field of spaces counts as empty and falls
    // through to the next.
    const Case cases[] = {
        {"address and postcode", " 2 Marlow Street ", " YO1 6AB ", "Ann", "en",
         u"Tap the map where 2 Marlow Street, YO1 6AB is."},
        {"postcode only", "", "YO1 6AB", "Ann", "en", u"Tap the map where YO1 6AB is."},
        {"name only", "  ", "", "Ann", "en", u"Tap the map where Ann is."},
        {"nothing", "", " ", "", "en", u"Tap the map where this delivery is."},
        {"nothing in Persian", "", "", " ", "fa", u"روی نقشه جایی را بزنید که این تحویل آنجاست."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Delivery delivery;
        delivery.address = QString::fromUtf8(item.address);
        delivery.postcode = QString::fromUtf8(item.postcode);
        delivery.name = QString::fromUtf8(item.customer);
        EXPECT_EQ(placingText(delivery, QString::fromLatin1(item.wording)), QString::fromUtf16(item.text));
    }
}

} // namespace
} // namespace brenvik
