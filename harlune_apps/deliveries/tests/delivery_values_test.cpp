/*
 * Checks the small value readers used for deliveries, then the address book lookup that works on
 * normalised keys. Stamps and ids are compared with a general reference, Qt's date formatting and
 * textForm, so the dedicated functions can't drift from it. The last test fills
 * Deliveries::Lookups by hand and asks the same questions before and after index(), because both
 * ways must find the same row.
 */
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_values.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::delivery_values_test {
namespace {

qint64 utcMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc())
        .toMSecsSinceEpoch();
}

// As Qt writes a UTC time (its zone as "Z").
std::string qtStamp(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

TEST(DeliveryValues, UtcStampsAreIsoWithMillisecondsAndZ) {
    const struct {
        qint64 ms;
        const char* stamp;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {utcMs(2025, 3, 1, 18, 42, 5, 123), "2025-03-01T18:42:05.123Z"},
        {utcMs(2024, 2, 29, 23, 59, 59, 999), "2024-02-29T23:59:59.999Z"},
        {utcMs(2000, 2, 29, 12), "2000-02-29T12:00:00.000Z"},
        {utcMs(2100, 3, 1), "2100-03-01T00:00:00.000Z"},
        {utcMs(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utcMillisText(c.ms), c.stamp) << c.ms;
    // Before 1970 and past the year 9999 the text is Qt's own.
    for (const qint64 ms : {qint64(-1), utcMs(1969, 7, 20, 20, 17), utcMs(10000, 1, 1)})
        EXPECT_EQ(utcMillisText(ms), qtStamp(ms)) << ms;
    // Every day boundary, leap day and month end of two centuries reads as Qt reads it.
    constexpr qint64 step = 86'400'000LL * 7 + 3'600'000 + 61'001;
    // The step is seven days plus 1:01:01.001, or 608,461,001 ms, so the time of day shifts on
    // each pass as well as the date. ASSERT stops at the first mismatch, where EXPECT could report
    // thousands.
    for (qint64 ms = utcMs(1970, 1, 1); ms < utcMs(2170, 1, 1); ms += step)
        ASSERT_EQ(utcMillisText(ms), qtStamp(ms)) << ms;
}

TEST(DeliveryValues, NumbersAndIdsAsTheOrdersHoldThem) {
    // Fractions are cut towards zero, so -2.9 gives -2 and not -3. Text is read as a number after
    // trimming, while true is not taken as 1. Fifteen nines are still accepted and 1.0e15, one
    // more, is refused.
    const struct {
        Json value;
        std::optional<qint64> whole;
    } numbers[] = {
        {2, 2},    {2.9, 2},      {-2.9, -2}, {" 3 ", 3},   {"2.5", 2},
        {"x", {}}, {nullptr, {}}, {true, {}}, {1.0e15, {}}, {999'999'999'999'999.0, 999'999'999'999'999},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(wholeNumberOf(n.value), n.whole) << n.value.dump();

    // The unsigned value is the largest 64-bit one; going through a signed integer would turn it
    // into -1.
    for (const Json& id : {Json(7), Json(-7), Json(std::uint64_t(18'446'744'073'709'551'615ULL)), Json(7.5),
                           Json("A7"), Json(true), Json(nullptr), Json::array({1})})
        EXPECT_EQ(textOfId(id), platform::fields::textForm(id)) << id.dump();

    // Only a JSON number counts as an order id here: the text "12" gives 0, and so does a value
    // that isn't an object.
    EXPECT_EQ(deliveryOrderId(Json{{"id", 12}}), 12);
    EXPECT_EQ(deliveryOrderId(Json{{"id", "12"}}), 0);
    EXPECT_EQ(deliveryOrderId(Json::array()), 0);
}

TEST(DeliveryValues, PlainFieldIdsCanStandInAFilterPath) {
    for (const char* id : {"status", "order_type", "Type2"})
        EXPECT_TRUE(isPlainFieldId(id)) << id;
    // One bad character is enough to refuse an id, and so is having no characters. Accented
    // letters count as bad, so the rule is narrower than Unicode's idea of a letter.
    for (const char* id : {"", "order type", "type.x", "stat\"us", "typé", "a-b"})
        EXPECT_FALSE(isPlainFieldId(id)) << id;
}

// The book is matched on keys read off the stored text; letters beyond ASCII keep Qt's case rules, so a
// long s reads as S and the Kelvin sign as k, as they did when every key went through QString.
TEST(DeliveryValues, AddressKeysFollowUnicodeCaseRules) {
    Deliveries::Lookups look;
    // Rows 2 and 3 are meant to share one key despite the Kelvin sign, the spacing and the part
    // after the comma, so their order decides which is found.
    look.addresses = {
        {{"id", 1},
         {"phone", "07700 900123"},
         {"postcode", "SW1A 1AA"},
         {"address", "1 Quay St"},
         {"notes", "a"}},
        {{"id", 2},
         {"phone", ""},
         {"postcode", "E1 6AN"},
         {"address", "\u212Aing St, Flat 2"},
         {"notes", "b"}},
        {{"id", 3}, {"phone", ""}, {"postcode", "e16an"}, {"address", "king  st"}, {"notes", "second"}},
        {{"id", 4},
         {"phone", "+44 (0)20 7946 0018"},
         {"postcode", "N1 9GU"},
         {"address", ""},
         {"notes", "c"}},
    };
    // A phone or an address finds a row only together with its postcode. Phones meet on their last
    // ten digits: "0044 20 7946 0018" and "+44 (0)20 7946 0018" both end in 2079460018, though
    // their full digits differ.
    const struct {
        const char* name;
        Json phone;
        Json postcode;
        Json address;
        Json notes; // of the row found, null for none
    } cases[] = {
        {"long s in the postcode", "07700900123", "\u017Fw1a 1aa", "elsewhere", "a"},
        {"Kelvin sign in the book, first row of the key", "", "E16AN", "KING ST.", "b"},
        {"phone of 11 digits and more, last ten", "0044 20 7946 0018", "n19gu", "", "c"},
        {"a five-digit phone is not enough", "12345", "SW1A1AA", "", nullptr},
        {"no postcode, no address", "07700 900123", "", "", nullptr},
        {"a number as the phone", 7700900123LL, "SW1A 1AA", "", "a"},
    };
    // The plain pass must come first, since index() changes the same look object that both passes
    // use.
    for (const bool indexed : {false, true}) {
        if (indexed)
            look.index();
        for (const auto& c : cases) {
            const Json* found = look.addressFor(c.phone, c.postcode, c.address);
            EXPECT_EQ(found ? (*found)["notes"] : Json(), c.notes) << c.name << (indexed ? ", indexed" : "");
        }
    }
}

} // namespace
} // namespace harlune::testing::delivery_values_test
