// The words of the market requests page: headlines, countdowns, outcomes and money, in English and Persian.

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/ui/market_request_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Goes through the same fromJson as a real answer, so a field left out of a case tests how a
// missing value is read.
MarketRequest read(const char* json) {
    return MarketRequest::fromJson(Json::parse(json));
}

// The fixed "now" of the countdown cases, in UTC like the times in their JSON.
const QDateTime noon = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

// An order's headline joins number, type and customer, leaving out what is missing. An address
// without a type gives "Order", an order with neither gives "Collection", and an unknown kind is
// worded like an order, so "surprise" with number 7 becomes "#7 · Collection". The other kinds
// name themselves and add the customer if there is one.
TEST(MarketRequestTexts, HeadlinesFollowTheKind) {
    struct Case {
        const char* request;
        const char* english;
    };
    const Case cases[] = {
        {R"({"kind": "order_cancellation", "customer": {"name": "Ann"}})", "Cancellation request · Ann"},
        {R"({"kind": "order_change"})", "Order change"},
        {R"({"kind": "booking", "customer": {"name": "Bo"}})", "Booking · Bo"},
        {R"({"kind": "order", "order_no": 42, "type": "Delivery", "address": "1 High St", "customer": {"name": "Cy"}})",
         "#42 · Delivery · Cy"},
        {R"({"kind": "order", "address": "1 High St"})", "Order"},
        {R"({"kind": "order"})", "Collection"},
        {R"({"kind": "surprise", "order_no": 7})", "#7 · Collection"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(market_texts::requestHeadline(QStringLiteral("en"), read(each.request)),
                  QString::fromUtf8(each.english))
            << each.request;
}

// The isolate marks U+2066 and U+2069 hold "#" and its digits together from left to right inside a
// right-to-left line. The type is translated, while the customer's name stays as given.
TEST(MarketRequestTexts, PersianHeadlinesIsolateTheNumber) {
    const MarketRequest order = read(R"({"kind": "order", "order_no": 42, "type": "Delivery", "address": "x",
                                          "customer": {"name": "Ann"}})");
    EXPECT_EQ(market_texts::requestHeadline(QStringLiteral("faDigits"), order),
              QStringLiteral("\u2066#۴۲\u2069 ، ارسال ، Ann"));
}

// An order made at 11:55:57 runs out at 12:00:57 and has 57 seconds left at noon, which is red.
// Exactly 60 seconds is still amber, and 60.5 is cut down to 1:00. At the deadline itself it reads
// 0:00, and a second later it has lapsed. A booking or cancellation without an expiry has no
// countdown at all.
TEST(MarketRequestTexts, CountdownsTurnRedUnderAMinuteAndLapse) {
    struct Case {
        const char* request;
        const char* text;
        const char* tone;
    };
    // Minutes are not turned into hours. The row for the year 9999 has more minutes than a signed
    // 32-bit number can hold, so the count needs a wider type.
    const Case cases[] = {
        // Five minutes from its creation without an expiry.
        {R"({"kind": "order", "created_at": "2026-06-01T11:55:57Z"})", "0:57 left", "red"},
        {R"({"kind": "order", "created_at": "2026-06-01T11:59:00Z"})", "4:00 left", "amber"},
        {R"({"kind": "order", "created_at": "2026-06-01T11:56:00Z"})", "1:00 left", "amber"},
        {R"({"kind": "order", "created_at": "2026-06-01T11:56:00.500Z"})", "1:00 left", "amber"},
        {R"({"kind": "order", "created_at": "2026-06-01T11:55:00Z"})", "0:00 left", "red"},
        {R"({"kind": "order", "created_at": "2026-06-01T11:54:59Z"})", "Lapsed", "neutral"},
        {R"({"kind": "order_change", "expires_at": "2026-06-01T12:10:05Z"})", "10:05 left", "amber"},
        {R"({"kind": "order", "expires_at": "9999-12-31T23:59:59Z"})", "4193699759:59 left", "amber"},
        {R"({"kind": "booking"})", "", "neutral"},
        {R"({"kind": "order_cancellation", "created_at": "2026-06-01T11:00:00Z"})", "", "neutral"},
    };
    for (const Case& each : cases) {
        const MarketRequest request = read(each.request);
        EXPECT_EQ(market_texts::countdownText(QStringLiteral("en"), request, noon),
                  QString::fromUtf8(each.text))
            << each.request;
        EXPECT_EQ(market_texts::countdownTone(request, noon), QString::fromUtf8(each.tone)) << each.request;
    }
    // This request has no kind, yet it still gets the five minutes: 11:59 leaves 4:00, here in
    // Persian digits with the isolates around the time alone.
    EXPECT_EQ(market_texts::countdownText(QStringLiteral("faDigits"),
                                          read(R"({"created_at": "2026-06-01T11:59:00Z"})"), noon),
              QStringLiteral("\u2066۴:۰۰\u2069 مانده"));
}

// Green is for accepted orders, whether by hand or automatically; an accepted booking is "Booked"
// and neutral. The word depends on kind and status together. An unknown status is shown with a
// capital letter, "x" as "X", rather than left blank.
TEST(MarketRequestTexts, OutcomesByStatus) {
    struct Case {
        const char* request;
        const char* outcome;
        const char* tone;
    };
    const Case cases[] = {
        {R"({"kind": "order", "status": "accepted"})", "Accepted", "green"},
        {R"({"kind": "order", "status": "confirmed", "auto_accepted": true})", "Auto-accepted", "green"},
        {R"({"kind": "booking", "status": "accepted"})", "Booked", "neutral"},
        {R"({"kind": "order", "status": "rejected"})", "Declined", "neutral"},
        {R"({"kind": "booking", "status": "canceled"})", "Cancelled", "neutral"},
        {R"({"kind": "order", "status": "expired"})", "Missed order", "neutral"},
        {R"({"kind": "order_change", "status": "lapsed"})", "Lapsed", "neutral"},
        {R"({"kind": "order", "status": "refunded"})", "Refunded", "neutral"},
        {R"({"kind": "order", "status": "x"})", "X", "neutral"},
    };
    for (const Case& each : cases) {
        const MarketRequest request = read(each.request);
        EXPECT_EQ(market_texts::outcomeLabel(QStringLiteral("en"), request), QString::fromUtf8(each.outcome))
            << each.request;
        EXPECT_EQ(market_texts::outcomeTone(request), QString::fromUtf8(each.tone)) << each.request;
    }
}

// Amounts are whole pence or cents, so 250 is 2.50. The last argument marks a deduction and puts a
// true minus sign, U+2212, before a positive amount; an amount that is itself negative gets a
// plain hyphen. The Persian form changes the digits and the decimal sign and isolates the sum.
TEST(MarketRequestTexts, MoneyAndTheOrderLines) {
    EXPECT_EQ(market_texts::cardMoney(QStringLiteral("en"), 250, QStringLiteral("gbp"), true),
              QStringLiteral("\u2212£2.50"));
    EXPECT_EQ(market_texts::cardMoney(QStringLiteral("en"), -300, QStringLiteral("eur")),
              QStringLiteral("-€3.00"));
    EXPECT_EQ(market_texts::cardMoney(QStringLiteral("faDigits"), 1250, QStringLiteral("gbp")),
              QStringLiteral("\u2066£۱۲٫۵۰\u2069"));

    // Address and postcode are joined by a comma, and the total by a dot with the payment label.
    // The reads below leave the address out, so a delivery must say that none was given instead of
    // ending in a gap.
    const MarketRequest delivered =
        read(R"({"kind": "order", "type": "Delivery", "address": "1 High St", "postcode": "AB1 2CD",
                 "total_pence": 1850, "currency": "gbp", "payment_label": "PAID"})");
    EXPECT_EQ(market_texts::fulfilmentLine(QStringLiteral("en"), delivered), "Deliver to 1 High St, AB1 2CD");
    EXPECT_EQ(market_texts::earlierDetail(QStringLiteral("en"), delivered), "£18.50 · PAID");
    EXPECT_EQ(market_texts::fulfilmentLine(QStringLiteral("en"), read(R"({"type": "Delivery"})")),
              "Delivery: no address given");
    EXPECT_EQ(market_texts::fulfilmentLine(QStringLiteral("en"), read(R"({"type": "Collection"})")),
              "Collection: the customer picks it up");
    // Here the count is written in Persian digits without isolate marks, unlike the headline's
    // number.
    EXPECT_EQ(market_texts::earlierTitle(QStringLiteral("faDigits"), 12),
              QStringLiteral("پیش‌تر امروز (۱۲)"));
    EXPECT_EQ(market_texts::missedTitle(QStringLiteral("en"), 3), "Missed orders today (3)");
}

// A kind that is not known falls back to the question about an order. The answers differ too:
// accepting an order mentions the payment, accepting a booking does not, and a declined booking
// gets just the short word.
TEST(MarketRequestTexts, DeclineQuestionsAndAnswersByKind) {
    EXPECT_EQ(market_texts::declineQuestion(QStringLiteral("en"), QStringLiteral("booking")).title,
              "Decline this booking?");
    EXPECT_EQ(market_texts::declineQuestion(QStringLiteral("en"), QStringLiteral("order_change")).text,
              "The original order stays as it is. No additional payment is taken.");
    EXPECT_EQ(market_texts::declineQuestion(QStringLiteral("en"), QStringLiteral("anything")).title,
              "Decline this order?");
    EXPECT_EQ(market_texts::decisionSentText(QStringLiteral("en"), QStringLiteral("booking"), true),
              "Booking accepted.");
    EXPECT_EQ(market_texts::decisionSentText(QStringLiteral("en"), QStringLiteral("order"), true),
              "Order accepted. The payment is taken.");
    EXPECT_EQ(market_texts::decisionSentText(QStringLiteral("en"), QStringLiteral("booking"), false),
              "Declined.");
}

} // namespace
} // namespace brenvik
