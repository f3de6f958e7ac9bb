/*
 * Checks the rules that turn a delivery's fields into states, titles, counts, times and colours.
 * Deliveries are built from JSON through the real parser, so the field names and the defaults for
 * absent fields are tested along with the rules. The state and status tables run once per row,
 * while the smaller rules have a plain test each. Texts are compared in the English and Persian
 * wordings, where the digits and separators differ too.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"

#include "platform/core/user_error.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

Delivery deliveryOf(const Json& object) {
    return Delivery::fromJson(object);
}

// The three flags are stated separately because closed is wider than the other two: a refunded
// delivery is closed though neither delivered nor cancelled.
struct ClosedCase {
    const char* name;
    Json delivery;
    bool delivered;
    bool cancelled;
    bool closed;
};

class DeliveryStates : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(DeliveryStates, FollowTheStatusWords) {
    const ClosedCase& c = GetParam();
    const Delivery delivery = deliveryOf(c.delivery);
    EXPECT_EQ(deliveryIsDelivered(delivery), c.delivered);
    EXPECT_EQ(deliveryCancelled(delivery), c.cancelled);
    EXPECT_EQ(deliveryIsClosed(delivery), c.closed);
}

// A done fulfilment_status outweighs a status of Preparing, and a delivered_at time makes an order
// still out for delivery count as delivered, unless its payment was refunded. The status words are
// matched whatever their capitals. The names become part of the test names, so GoogleTest needs
// them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, DeliveryStates,
    ::testing::Values(
        ClosedCase{"completedWithoutFulfilment", Json{{"id", 1}, {"status", "Completed"}}, true, false, true},
        ClosedCase{"fulfilmentWins", Json{{"id", 1}, {"status", "Preparing"}, {"fulfilment_status", "done"}},
                   true, false, true},
        ClosedCase{"deliveredTimeButRefunded",
                   Json{{"id", 1},
                        {"status", "out_for_delivery"},
                        {"delivered_at", "2026-12-19T12:00:00Z"},
                        {"payment_status", "refunded"}},
                   false, false, true},
        ClosedCase{"deliveredTime",
                   Json{{"id", 1}, {"status", "out_for_delivery"}, {"delivered_at", "2026-12-19T12:00:00Z"}},
                   true, false, true},
        ClosedCase{"driverDeclined", Json{{"id", 1}, {"status", "driver declined"}}, false, true, true},
        ClosedCase{"refundedStatus", Json{{"id", 1}, {"status", "Refunded"}}, false, false, true},
        ClosedCase{"onTheWay", Json{{"id", 1}, {"status", "Out for delivery"}}, false, false, false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(DeliveryRules, AClosedDeliveryIsNotArrived) {
    // An empty arrival object is enough: its presence marks the arrival, not its content.
    EXPECT_TRUE(
        deliveryArrived(deliveryOf(Json{{"id", 1}, {"status", "On the way"}, {"arrival", Json::object()}})));
    EXPECT_FALSE(deliveryArrived(deliveryOf(Json{
        {"id", 1}, {"status", "On the way"}, {"arrival", Json::object()}, {"payment_status", "refunded"}})));
}

TEST(DeliveryRules, PaletteWrapsAndNoDriverIsGrey) {
    EXPECT_EQ(driverColour(0), QRgb(0xFF3A7BD5));
    // Index 9 expects another colour than index 0, so sending each index past the end back to the
    // first colour would fail here.
    EXPECT_EQ(driverColour(9), QRgb(0xFF2BB673));
    // The remainder of -1 is negative in C++, so no driver has to be handled before the palette is
    // looked up.
    EXPECT_EQ(driverColour(-1), QRgb(0xFF8FA1B5));
}

TEST(DeliveryRules, ShortNamesAndErrorText) {
    // Leading spaces are skipped before the first word is taken; otherwise the name would come out
    // empty.
    EXPECT_EQ(shortDriverName(QStringLiteral("   Sam  Driver ")), QStringLiteral("Sam"));
    EXPECT_EQ(shortDriverName(QString()), QStringLiteral("Assigned driver"));
    EXPECT_EQ(errorText(QStringLiteral("Exception: Network down")), QStringLiteral("Network down"));
    // The prefix is removed only at the start of the text; further in, it is part of the message.
    EXPECT_EQ(errorText(QStringLiteral("Network down. Exception: x")),
              QStringLiteral("Network down. Exception: x"));
    // The overload for a caught exception strips the same prefix from the message the error
    // carries.
    EXPECT_EQ(errorText(std::make_exception_ptr(platform::UserError(QStringLiteral("Exception: No link")))),
              QStringLiteral("No link"));
}

TEST(DeliveryRules, TitlesInBothWordings) {
    // Without an order_no the title falls back to the id.
    EXPECT_EQ(deliveryTitle(deliveryOf(Json{{"id", 42}}), QStringLiteral("en")), QStringLiteral("Order 42"));
    EXPECT_EQ(
        deliveryTitle(deliveryOf(Json{{"id", 42}, {"order_no", 7}, {"name", "Ann"}}), QStringLiteral("en")),
        QStringLiteral("#7 \u00B7 Ann"));
    // Persian changes both the digit (U+06F7 is seven) and the separator, which becomes the Arabic
    // comma U+060C.
    EXPECT_EQ(
        deliveryTitle(deliveryOf(Json{{"id", 42}, {"order_no", 7}, {"name", "Ann"}}), QStringLiteral("fa")),
        QStringLiteral("#\u06F7 \u060C Ann"));
    // An id may be text as well as a number, and an empty name leaves no separator behind.
    EXPECT_EQ(deliveryTitle(deliveryOf(Json{{"id", "ab"}, {"name", ""}}), QStringLiteral("fa")),
              QStringLiteral("سفارش ab"));
}

TEST(DeliveryRules, CountsAndTimes) {
    // The second item has no qty and counts as one, so the total is 2 + 1 = 3.
    const Delivery delivery = deliveryOf(
        Json{{"id", 1}, {"items", Json::array({Json{{"name", "a"}, {"qty", 2}}, Json{{"name", "b"}}})}});
    EXPECT_EQ(deliveryItemCount(delivery, QStringLiteral("en")), QStringLiteral("3 items"));
    EXPECT_EQ(deliveryItemCount(deliveryOf(Json{{"id", 1}, {"items", Json::array({Json{{"name", "a"}}})}}),
                                QStringLiteral("en")),
              QStringLiteral("1 item"));
    EXPECT_EQ(timeOfDay(std::nullopt), QString());
    // Text that can't be read as a time is shown as it came.
    EXPECT_EQ(timeOfDay(QStringLiteral("soon")), QStringLiteral("soon"));
    // The time is made in the local zone and sent as UTC, so 09:05 is expected whatever zone the
    // test machine is in.
    const QDateTime local(QDate(2026, 12, 19), QTime(9, 5));
    EXPECT_EQ(timeOfDay(local.toUTC().toString(Qt::ISODate)), QStringLiteral("09:05"));
}

} // namespace
} // namespace brenvik

namespace brenvik {
namespace {

struct StatusCase {
    const char* name;
    Json delivery;
    const char* english;
    const char* persian;
};

class DeliveryStatusWords : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DeliveryStatusWords, InBothWordings) {
    const StatusCase& c = GetParam();
    const Delivery delivery = Delivery::fromJson(c.delivery);
    EXPECT_EQ(deliveryStatusWord(delivery, QStringLiteral("en")), QString::fromUtf8(c.english));
    EXPECT_EQ(deliveryStatusWord(delivery, QStringLiteral("fa")), QString::fromUtf8(c.persian));
}

// The same status gives different words depending on the other fields: On the way reads as Arrived
// with an arrival object and as Picked up with a picked_at time.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, DeliveryStatusWords,
    ::testing::Values(
        StatusCase{"delivered", Json{{"id", 1}, {"status", "Delivered"}}, "Delivered", "تحویل‌شده"},
        StatusCase{"arrived", Json{{"id", 1}, {"status", "On the way"}, {"arrival", Json::object()}},
                   "Arrived", "رسیده به مقصد"},
        StatusCase{"waiting", Json{{"id", 1}, {"status", "Preparing"}}, "Waiting for pickup",
                   "در انتظار دریافت از رستوران"},
        StatusCase{"picked", Json{{"id", 1}, {"status", "On the way"}, {"picked_at", "2026-12-19T12:00:00Z"}},
                   "Picked up", "دریافت‌شده از رستوران"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(DeliveryRules, RightToLeftNamesAreIsolatedAndOthersAreNot) {
    EXPECT_EQ(isolatedName(QStringLiteral("Ann")), QStringLiteral("Ann"));
    // U+2068 and U+2069 isolate the name, so its direction can't reorder the text around it. A
    // left-to-right name is returned without marks.
    EXPECT_EQ(isolatedName(QStringLiteral("مریم")), QStringLiteral("\u2068مریم\u2069"));
    // The faDigits wording must choose the Persian fallback too, not just Persian digits.
    EXPECT_EQ(shortDriverName(QString(), QStringLiteral("faDigits")),
              QStringLiteral("پیک تعیین‌شده"));
}

} // namespace
} // namespace brenvik
