/*
 * Checks the words and request arguments of the order history as plain function calls, with
 * neither engine nor window. Most tests are tables that pair an input with the exact text
 * expected, in English and in Persian. The first ones take single pieces: arguments, kind, title,
 * phone, date, receipt problems, items and details. The row tests then give a whole order as JSON
 * and read the finished fields, and the last test pins the list of order sources. Input that is
 * unknown or of the wrong type is part of the tables, since it must come through unchanged or be
 * left out.
 */
#include "brenvik_app/src/cloud/business/hub/order_history_words.h"

#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "brenvik_app/src/cloud/business/hub/order_history.h"
#include "brenvik_app/src/cloud/business/hub/order_history_list.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The wordings the functions take. Both "fa" and "faDigits" give Persian sentences.
const QString en = QStringLiteral("en");
const QString fa = QStringLiteral("fa");
const QString faDigits = QStringLiteral("faDigits");

// An absent argument is left out, not sent as null or empty. The cursor is optional, so 0 is a
// value and is sent, while an empty search counts as no search.
TEST(OrderHistoryRequest, SendsOnlyTheArgumentsThatAreThere) {
    const struct {
        const char* name;
        std::optional<qint64> before;
        QString search;
        std::optional<QString> source;
        Json sent;
    } cases[] = {
        {"nothing", std::nullopt, {}, std::nullopt, Json::object()},
        {"a cursor", 40, {}, std::nullopt, Json{{"before", 40}}},
        {"a cursor of 0 is still one", 0, {}, std::nullopt, Json{{"before", 0}}},
        {"a search", std::nullopt, QStringLiteral("ann"), std::nullopt, Json{{"search", "ann"}}},
        {"a source", std::nullopt, {}, QStringLiteral("phone"), Json{{"source", "phone"}}},
        {"all three in order", 20, QStringLiteral("0770"), QStringLiteral("needs_look"),
         Json{{"before", 20}, {"search", "0770"}, {"source", "needs_look"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dumps are compared, not the values, because the text is stricter: 40 and 40.0 are
        // equal as JSON numbers but not as text.
        EXPECT_EQ(orderHistoryArguments(c.before, c.search, c.source).dump(), c.sent.dump());
    }
}

// The type is free text, so the kind is found by the words in it, whatever the spacing or hyphens.
// Delivery wins over collection: "home delivery, collect cash" holds words of both. Text that fits
// no kind gives none, not a default.
TEST(OrderHistoryWords, KindsOfOrderFromTheirType) {
    const struct {
        const char* type;
        std::optional<OrderKindPill> kind;
    } cases[] = {
        {"Delivery", OrderKindPill::delivery},
        {"home delivery, collect cash", OrderKindPill::delivery},
        {"Pick up", OrderKindPill::collection},
        {"pickup", OrderKindPill::collection},
        {"Take-away", OrderKindPill::collection},
        {"Collection", OrderKindPill::collection},
        {"Eat-in", OrderKindPill::table},
        {"Dine in", OrderKindPill::table},
        {"Table 4", OrderKindPill::table},
        {"Catering", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(orderKindOf(QString::fromUtf8(c.type)), c.kind);
    }
    EXPECT_EQ(orderKindLabel(en, OrderKindPill::table), QStringLiteral("Table"));
    EXPECT_EQ(orderKindLabel(en, OrderKindPill::delivery), QStringLiteral("Delivery"));
    EXPECT_EQ(orderKindLabel(en, OrderKindPill::collection), QStringLiteral("Collection"));
    EXPECT_EQ(orderKindLabel(fa, OrderKindPill::table), QStringLiteral("میز"));
}

// A title is a number and a second part. In Persian the number's digits and the separator change,
// and the second part is translated only when it is a kind and the order isn't a booking. So "#12
// · Delivery" is worded in full, while "Ann", or the "Table" of a booking, stays as written.
TEST(OrderHistoryWords, TitlesWordTheKindAfterTheNumber) {
    const struct {
        const char* name;
        QString wording;
        QString title;
        bool booking;
        QString shown;
    } cases[] = {
        {"English keeps the title", en, QStringLiteral("#12 · Table"), false, QStringLiteral("#12 · Table")},
        {"Persian words the kind and the digits", fa, QStringLiteral("#12 · Delivery"), false,
         QStringLiteral("#۱۲ ، ارسال")},
        {"a booking keeps its second part", fa, QStringLiteral("#12 · Table"), true,
         QStringLiteral("#۱۲ ، Table")},
        {"a name is not a kind", fa, QStringLiteral("#7 · Ann"), false, QStringLiteral("#۷ ، Ann")},
        {"a bare Order", en, QStringLiteral("Order"), false, QStringLiteral("Order")},
        {"a bare Booking in Persian", fa, QStringLiteral("Booking"), true,
         orderStatusWord(fa, QStringLiteral("Booking"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orderTitleWords(c.wording, c.title, c.booking), c.shown);
    }
}

// The order's own phone wins when it is text and not empty. Otherwise the details are read in
// order and the first label that names a phone gives it, whatever its case, so "Customer mobile"
// beats the later "Phone". A detail without a value is passed over, and fields of the wrong type
// give no phone.
TEST(OrderHistoryWords, ThePhoneComesFromTheOrderOrItsFirstPhoneDetail) {
    const struct {
        const char* order;
        std::optional<QString> phone;
    } cases[] = {
        {R"({"phone": "0770 1", "details": [["Phone", "0800"]]})", QStringLiteral("0770 1")},
        {R"({"phone": "", "details": [["Note", "x"], ["Customer mobile", "0771"], ["Phone", "0800"]]})",
         QStringLiteral("0771")},
        {R"({"details": [["Phone"], ["TELEPHONE", "0772"]]})", QStringLiteral("0772")},
        {R"({"phone": 7, "details": "none"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(orderPhoneOf(Json::parse(c.order)), c.phone);
    }
}

// English keeps the text as it came. Persian moves the date to the Solar Hijri calendar, and a
// text that is no date is shown unchanged.
TEST(OrderHistoryWords, CreatedDatesAreSolarHijriInPersian) {
    EXPECT_EQ(orderCreatedWords(en, QStringLiteral("2025-01-01 10:30")), QStringLiteral("2025-01-01 10:30"));
    // Only the month, year and day are looked for, so their order and the words around them stay
    // open.
    const QString persian = orderCreatedWords(fa, QStringLiteral("2025-01-01 10:30"));
    // 1 January 2025 is 12 Dey 1403.
    EXPECT_TRUE(persian.contains(QStringLiteral("دی"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۳"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۲"))) << persian.toStdString();
    // The Gregorian year must be gone, not just joined by the Persian one.
    EXPECT_FALSE(persian.contains(QStringLiteral("2025")));
    // The "T" and the seconds make no difference to what is shown.
    EXPECT_EQ(orderCreatedWords(fa, QStringLiteral("2025-01-01T10:30:00")), persian);
    EXPECT_EQ(orderCreatedWords(faDigits, QStringLiteral("yesterday")), QStringLiteral("yesterday"));
}

// English never rewrites a problem, whether the sentence is a known one or not.
TEST(OrderHistoryWords, ReceiptProblemsInEnglishComeAsTheyAre) {
    for (const char* problem : {"No items were found on the receipt.", "The total couldn’t be read.",
                                "“AB1” doesn’t look like a UK postcode.",
                                "The lines add up to £9.00 but the total says £10.00.", "Anything else."})
        EXPECT_EQ(OrderHistoryWords::problem(en, QString::fromUtf8(problem)), QString::fromUtf8(problem));
}

// Known sentences are recognised by their shape, and the parts that vary are carried over into the
// Persian one. A sentence of no known shape stays in English, so a new problem is still shown.
TEST(OrderHistoryWords, ReceiptProblemsInPersian) {
    // Expected amounts are made with the same function that words order lines. These cases
    // therefore fix the sentence around an amount, not the look of the amount itself.
    const auto lines = [](const char* text) { return orderLineWords(fa, QString::fromUtf8(text)); };
    const struct {
        const char* english;
        QString persian;
    } cases[] = {
        {"No items were found on the receipt.", QStringLiteral("هیچ قلمی در رسید پیدا نشد.")},
        {"The total couldn’t be read.", QStringLiteral("مبلغ کل خوانده نشد.")},
        {"No customer name was found.", QStringLiteral("نام مشتری پیدا نشد.")},
        {"It’s a delivery but no address was found.",
         QStringLiteral("سفارش ارسالی است، اما نشانی پیدا نشد.")},
        // persianDigits keeps the digits of a code that mixes letters and digits.
        {"“SW1A 1AA” doesn’t look like a UK postcode.",
         QStringLiteral("«\u2066SW1A 1AA\u2069» به نظر کد پستی بریتانیا نیست.")},
        {"The phone number 0770 12 doesn’t look complete.",
         QStringLiteral("شماره تلفن \u2066۰۷۷۰ ۱۲\u2069 به نظر کامل نیست.")},
        {"The lines add up to £9.00 but the total says £10.00.",
         QStringLiteral("جمع اقلام ") + lines("£9.00") + QStringLiteral(" است، اما مبلغ کل رسید ") +
             lines("£10.00") + QStringLiteral(" است.")},
        {"The lines add up to £20.50 (with delivery £2.50, service fee £1.00: £24.00) but the total says "
         "£25.00.",
         QStringLiteral("جمع اقلام ") + lines("£20.50") + QStringLiteral(" (با احتساب هزینهٔ ارسال ") +
             lines("£2.50") + QStringLiteral("، هزینهٔ خدمات ") + lines("£1.00") + QStringLiteral(": ") +
             lines("£24.00") + QStringLiteral(") است، اما مبلغ کل رسید ") + lines("£25.00") +
             QStringLiteral(" است.")},
        {"The lines add up to £5.00 (with discount -£1.00, tip £1: £5.00) but the total says £4.00.",
         QStringLiteral("جمع اقلام ") + lines("£5.00") + QStringLiteral(" (با احتساب تخفیف \u2212") +
             lines("£1.00") + QStringLiteral("، tip £1: ") + lines("£5.00") +
             QStringLiteral(") است، اما مبلغ کل رسید ") + lines("£4.00") + QStringLiteral(" است.")},
        {"Something new.", QStringLiteral("Something new.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(OrderHistoryWords::problem(fa, QString::fromUtf8(c.english)), c.persian);
    }
    // Both Persian wordings give the same sentence, with the phone number's digits in Persian.
    EXPECT_EQ(
        OrderHistoryWords::problem(faDigits, QStringLiteral("The phone number 12 doesn’t look complete.")),
        QStringLiteral("شماره تلفن \u2066۱۲\u2069 به نظر کامل نیست."));
}

// Both lines skip entries of the wrong shape instead of failing, and leave no stray separator
// behind.
TEST(OrderHistoryWords, ItemsAndDetailsLines) {
    const Json items =
        Json::parse(R"([{"qty": 2, "name": "Latte"}, {"name": "Scone"}, "x", {"qty": 1.0, "name": "Tea"}])");
    // The scone has no quantity and counts as 1, the tea's 1.0 is written as 1, and the entry "x"
    // is dropped.
    EXPECT_EQ(OrderHistoryWords::itemsLine(en, items), QStringLiteral("2 × Latte, 1 × Scone, 1 × Tea"));
    // Persian changes the digits and the comma between items, but not the items' names.
    EXPECT_EQ(OrderHistoryWords::itemsLine(faDigits, items), QStringLiteral("۲ × Latte، ۱ × Scone، ۱ × Tea"));
    // Null instead of a list gives an empty line.
    EXPECT_EQ(OrderHistoryWords::itemsLine(en, Json()), QString());

    // Only a pair of label and value makes a detail: ["Only one"] and "x" are left out. The note's
    // value contains the separator itself, to show that it isn't cut there.
    const Json details =
        Json::parse(R"([["Status", "ready"], ["note", "2 bags · left"], ["Only one"], "x"])");
    EXPECT_EQ(OrderHistoryWords::detailsLine(en, details),
              QStringLiteral("Status: ready · note: 2 bags · left"));
    // "ready" is a known status and gets its Persian word, while the note's value is worded like
    // an order line.
    EXPECT_EQ(OrderHistoryWords::detailsLine(fa, details),
              orderStatusWord(fa, QStringLiteral("Status")) + QStringLiteral(": ") + QStringLiteral("آماده") +
                  QStringLiteral(" ، ") + orderStatusWord(fa, QStringLiteral("note")) + QStringLiteral(": ") +
                  orderLineWords(fa, QStringLiteral("2 bags · left")));
    EXPECT_EQ(OrderHistoryWords::detailsLine(en, Json::parse(R"([["Only one"]])")), QString());
}

// One order that touches most fields. It has no title, so "#42" is made from the id, and the
// number among the problems is skipped because it isn't text.
TEST(OrderHistoryRows, WhatARowShows) {
    const Json order = Json::parse(R"({"id": 42, "table": "orders", "type": "Pick up", "status": "ready",
        "from": "carrier pigeon", "receipt": "needs_look", "photos": 2, "created": "2025-01-01 10:30",
        "problems": ["No customer name was found.", 4]})");
    const QVariantMap row = OrderHistoryList::rowOf(en, order);
    // The key is "history-" and the order's id.
    EXPECT_EQ(row.value("key"), QStringLiteral("history-42"));
    EXPECT_EQ(row.value("title"), QStringLiteral("#42"));
    EXPECT_EQ(row.value("kind"), QStringLiteral("Collection"));
    EXPECT_EQ(row.value("kindIcon"), QStringLiteral("takeout_dining"));
    EXPECT_EQ(row.value("status"), QStringLiteral("ready"));
    // A source that isn't known shows as "Other" instead of the raw text.
    EXPECT_EQ(row.value("sourceKey"), QStringLiteral("other"));
    EXPECT_EQ(row.value("sourceLabel"), QStringLiteral("Other"));
    EXPECT_EQ(row.value("toCheck"), QStringLiteral("To check"));
    // The receipt's state fills one of two fields: "needs_look" fills toCheck and leaves reading
    // empty, and "reading" fills the reading field.
    EXPECT_EQ(row.value("reading"), QString());
    EXPECT_EQ(row.value("photos").toInt(), 2);
    EXPECT_EQ(row.value("problems"), QStringLiteral("No customer name was found."));
    EXPECT_EQ(row.value("created"), QStringLiteral("2025-01-01 10:30"));

    const QVariantMap persian = OrderHistoryList::rowOf(fa, Json::parse(R"({"id": 7, "from": "just_eat",
        "receipt": "reading", "type": "Eat-in"})"));
    EXPECT_EQ(persian.value("title"), QStringLiteral("#۷"));
    // The name of a delivery service stays as it is in Persian.
    EXPECT_EQ(persian.value("sourceLabel"), QStringLiteral("Just Eat"));
    EXPECT_EQ(persian.value("reading"), QStringLiteral("در حال خواندن"));
    EXPECT_EQ(persian.value("kind"), QStringLiteral("میز"));
    // An order with no source at all shows none, unlike an unknown source, which shows "Other".
    EXPECT_FALSE(OrderHistoryList::rowOf(en, Json::parse(R"({"id": 1})")).value("hasSource").toBool());
}

// Payment needs both the orders table and an id that is a JSON number. The text "42" looks the
// same on screen but isn't accepted.
TEST(OrderHistoryRows, OnlyAnOrderWithANumericIdTakesAPayment) {
    struct Case {
        const char* name;
        const char* order;
        bool payable;
    };
    const Case cases[] = {
        {"an order", R"({"id": 42, "table": "orders"})", true},
        {"a booking", R"({"id": 42, "table": "bookings"})", false},
        {"an order whose id is text", R"({"id": "42", "table": "orders"})", false},
        {"an order without an id", R"({"table": "orders"})", false},
        {"no table", R"({"id": 42})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderHistoryList::rowOf(en, Json::parse(c.order)).value("payable").toBool(), c.payable)
            << c.name;
}

TEST(OrderSourceKinds, KeysLabelsAndTheFallback) {
    QStringList keys;
    // The key is a plain UTF-16 pointer that is read up to its terminating zero.
    for (const OrderSourceKind& kind : OrderSourceKind::all())
        keys << QString::fromUtf16(kind.key);
    // The order is part of the check, with the fallback at the end.
    EXPECT_EQ(keys, (QStringList{"website", "app", "phone", "by_hand", "deliveroo", "just_eat", "uber_eats",
                                 "local_receipt", "other"}));
    EXPECT_EQ(OrderSourceKind::fromKey(QStringLiteral("by_hand")).label(fa), QStringLiteral("ثبت دستی"));
    EXPECT_EQ(OrderSourceKind::fromKey(QStringLiteral("app")).label(en), QStringLiteral("Brenvik app"));
    EXPECT_EQ(OrderSourceKind::fromKey(QStringLiteral("uber_eats")).label(fa), QStringLiteral("Uber Eats"));
    // Keys match by exact case, so "Website" is not "website" and falls back to other.
    EXPECT_EQ(OrderSourceKind::fromKey(QStringLiteral("Website")).value, OrderSourceKind::Value::other);
}

} // namespace
} // namespace brenvik
