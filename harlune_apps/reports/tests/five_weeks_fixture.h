/*
 * Supplies a small restaurant's records and a test base class that writes them into the store.
 * Records are dated in days before a day the test chooses, so the same data can be laid over any
 * date, including one near a change of the clocks. A test calls storeFiveWeeks on an empty store;
 * it sets the clock, stores the menu and the tables, and then the orders and bookings that refer
 * to them by record id. The numbers in the lists are labels for the reader and are not stored as
 * fields of their own.
 */
#pragma once

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>
#include <vector>

namespace harlune::testing::five_weeks_fixture {

// A grill that takes orders for collection and delivery and books tables. Baklava's "sale" price is above
// its price, so it never applies; Soup has no category.
inline const char* const kGrill = R"({"name": "Anatolia Grill",
  "site": {"currency": "£", "delivery_fee": "£2.50"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "choice", "options": ["Mains", "Sides", "Drinks", "Desserts"]},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "sale_price", "label": "Sale price", "type": "money"}]},
  {"id": "tables", "title": "Tables", "access": "see", "fields": [
     {"id": "number", "label": "Number", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "promo_code", "label": "Promo code", "type": "text"},
     {"id": "platform", "label": "Platform", "type": "text", "manager_only": true},
     {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
      "options": ["New", "Preparing", "Ready", "Collected", "Delivered", "Cancelled", "Refused", "No-show"]},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "table", "label": "Table", "type": "link", "link": "tables"},
     {"id": "status", "label": "Status", "type": "choice",
      "options": ["Booked", "Seated", "Done", "No-show", "Cancelled"]}]}
]})";

// Menu record ids: the menu is stored first into an empty store.
enum Dish : int { Kebab = 1, Falafel, Chips, Tea, Baklava, Lamb, Soup, Salad };
// A dish that was deleted from the menu after it was ordered.
constexpr int kGoneDish = 999;

// An order line as stored.
inline Json line(int dish, int qty) {
    // Used for dishes without option groups, so it carries no "_priced" part; the amount shows up
    // just in the order's total.
    return {{"id", dish}, {"qty", qty}};
}
// A kebab line: the dish has option groups, so the pipeline priced every line of it, extras included.
inline Json kebab(int qty, int unitPence, std::vector<const char*> options = {}) {
    // unitPence is not worked out here: the caller must pass the price with the extras already in
    // it. A plain kebab is 1000, with cheese 1000 + 150 = 1150, and with cheese and chilli 1200.
    // An option other than "cheese" is written as Chilli at 50 pence.
    Json chosen = Json::array();
    Json rows = Json::array();
    for (const char* option : options) {
        chosen.push_back(option);
        rows.push_back({{"group", "extras"},
                        {"id", option},
                        {"name", std::string(option) == "cheese" ? "Cheese" : "Chilli"},
                        {"price_delta_pence", std::string(option) == "cheese" ? 150 : 50}});
    }
    Json l = {{"id", Kebab}, {"qty", qty}};
    // A plain kebab has no "options" key at all, yet its "_priced" part is still there with an
    // empty list of choices.
    if (!options.empty())
        l["options"] = std::move(chosen);
    l["_priced"] = {{"unit_pence", unitPence}, {"choices", std::move(rows)}};
    return l;
}

// One order as the store holds it, created `back` calendar days before today at a local time.
struct StoredOrder {
    int n = 0; // its number in the working of the tests
    // Calendar days, not spans of 24 hours; 0 is today. localMs joins it with the time below to
    // get the moment of creation.
    int back = 0;
    const char* at = "12:00";
    Json data;
};

// The lines of an order, in their order.
inline Json items(std::initializer_list<Json> lines) {
    // Pushing the lines one at a time gives an array whatever their number, also for a single
    // line.
    Json list = Json::array();
    for (const Json& l : lines)
        list.push_back(l);
    return list;
}

// A null status or total leaves the key out altogether, which is how order 59 comes to have no
// status and order 5 no total. The entries of more are merged last, so they would replace a key of
// the same name set above. The guest name is the same throughout, so customers differ just by
// "_customer" or phone.
inline Json order(Json lines, const char* type, const char* status, Json total, Json more = Json::object()) {
    Json o = {{"name", "Guest"}, {"items", std::move(lines)}, {"type", type}};
    if (status)
        o["status"] = status;
    if (!total.is_null())
        o["total"] = std::move(total);
    o.update(more);
    return o;
}

// Sixty orders over five weeks and one from two months before. The totals are what the pipeline
// stored: the priced lines (extras included) plus the £2.50 fee for deliveries, less the offer's
// discount, to whole pence; the two Deliveroo orders keep the platform's own half-penny totals. No order
// is created between 01:00 and 03:00, the hours that a change of the clocks skips or repeats.
inline std::vector<StoredOrder> fiveWeeksOfOrders() {
    // Rounding is done once, on the whole sum. Order 6 has three teas at 1.005, which make 3.015
    // and are stored as 3.02; rounding each tea first would give 3.03. Order 7 is 10 for the
    // kebab, 2.50 for chips and 2.50 for delivery, less 3.00 for the offer, which makes 12. Order
    // 2 is two wraps at the sale price of 4.505, a tea at 1.005 and the fee: 12.515, stored as
    // 12.52. A change to a menu price below has to be carried into these totals.
    const char* C = "Collection";
    const char* D = "Delivery";
    // Several entries exist for one edge case, so take care when editing them. Times such as 23:30
    // and 00:10 sit close to midnight, where a day counted in UTC and one counted in local time
    // can differ. Orders 14 and 43 carry the same phone number in international and national form.
    // Customer 9 appears in order 20 and before that just in order 25, which was refused. Order 19
    // has a promo code that is a single space, and order 5 names a dish that is not on the menu.
    return {
        {1, 0, "00:20",
         order(items({kebab(1, 1000)}), C, "New", 10, {{"_via", "website"}, {"_customer", 1}})},
        {2, 0, "12:15",
         order(items({line(Falafel, 2), line(Tea, 1)}), D, "Preparing", 12.52, {{"phone", "07700 900111"}})},
        {3, 0, "18:40", order(items({line(Chips, 2)}), C, "Cancelled", 5)},
        {4, 0, "23:10", order(items({kebab(2, 1150, {"cheese"})}), C, "Ready", 23, {{"_via", "table"}})},
        {5, 0, "19:05", order(items({line(kGoneDish, 1)}), C, "New", nullptr)},
        {6, 1, "00:30", order(items({line(Tea, 3)}), C, "Collected", 3.02)},
        {7, 1, "13:00",
         order(items({kebab(1, 1000), line(Chips, 1)}), D, "Delivered", 12,
               {{"_offer", {{"discount_pence", 300}}}, {"promo_code", "SPRING3"}})},
        {8, 1, "19:30", order(items({line(Lamb, 1)}), C, "Refused", 14)},
        {9, 1, "23:30", order(items({line(Falafel, 1), line(Chips, 1)}), C, "Collected", 7.01)},
        {10, 1, "20:00", order(items({line(Baklava, 2)}), C, "No-show", 6.5)},
        {11, 2, "23:30", order(items({line(Soup, 1)}), C, "Collected", 4)},
        {12, 2, "12:00",
         order(items({kebab(2, 1000)}), D, "Delivered", 22.345,
               {{"_via", "receipt"}, {"platform", "Deliveroo"}})},
        {13, 3, "11:45",
         order(items({kebab(1, 1200, {"cheese", "chilli"}), line(Tea, 2)}), C, "Collected", 14.01,
               {{"_customer", 2}, {"_via", "phone"}})},
        {14, 3, "18:10",
         order(items({line(Falafel, 3)}), D, "Delivered", 16.02, {{"phone", "+44 7700 900333"}})},
        {15, 4, "12:30", order(items({line(Chips, 4)}), C, "Collected", 10, {{"_via", "counter"}})},
        {16, 4, "20:15",
         order(items({kebab(1, 1000), line(Baklava, 1)}), C, "Collected", 13.25, {{"_customer", 3}})},
        {17, 5, "17:00", order(items({line(Soup, 2), line(Tea, 1)}), C, "Cancelled", 9.01)},
        {18, 5, "19:45",
         order(items({kebab(3, 1000)}), D, "Delivered", 32.5,
               {{"_via", "receipt"}, {"platform", "Just Eat"}})},
        {19, 6, "00:30", order(items({line(Tea, 1)}), C, "Collected", 1.01, {{"promo_code", " "}})},
        {20, 6, "13:20", order(items({line(Falafel, 1)}), C, "Collected", 4.51, {{"_customer", 9}})},
        {21, 7, "23:30", order(items({kebab(1, 1000)}), C, "Collected", 10, {{"_customer", 1}})},
        {22, 7, "10:00", order(items({line(Baklava, 2), line(Tea, 1)}), C, "Collected", 7.51)},
        {23, 7, "00:10", order(items({line(Soup, 1)}), C, "Collected", 4)},
        {24, 8, "12:00",
         order(items({kebab(2, 1150, {"cheese"})}), D, "Delivered", 25.5, {{"phone", "07700 900222"}})},
        {25, 8, "19:00", order(items({line(Soup, 1)}), C, "Refused", 4, {{"_customer", 9}})},
        {26, 9, "13:30", order(items({line(Falafel, 2)}), C, "Collected", 9.01)},
        {27, 9, "18:30", order(items({line(Chips, 1), line(Tea, 1)}), C, "Collected", 3.51)},
        {28, 10, "12:45", order(items({line(Lamb, 1)}), C, "Collected", 14, {{"_customer", 4}})},
        {29, 10, "20:00", order(items({kebab(1, 1000)}), C, "Cancelled", 10)},
        {30, 11, "11:00", order(items({line(Tea, 4)}), C, "Collected", 4.02, {{"_via", "phone"}})},
        {31, 11, "19:15", order(items({line(Baklava, 2)}), D, "Delivered", 9, {{"_customer", 2}})},
        {32, 12, "12:10",
         order(items({kebab(1, 1200, {"cheese", "chilli"}), line(Chips, 1)}), C, "Collected", 14.5)},
        {33, 12, "21:00", order(items({line(Soup, 1)}), C, "No-show", 4)},
        {34, 13, "00:40", order(items({line(Falafel, 1), line(Tea, 1)}), C, "Collected", 5.51)},
        {35, 13, "17:30",
         order(items({kebab(1, 1000)}), D, "Delivered", 12.345,
               {{"_via", "receipt"}, {"platform", "Deliveroo"}})},
        {36, 14, "12:00", order(items({kebab(1, 1000)}), C, "Collected", 10, {{"_customer", 3}})},
        {37, 14, "23:50", order(items({line(Chips, 2)}), C, "Collected", 5)},
        {38, 15, "13:00", order(items({line(Soup, 2)}), C, "Collected", 8)},
        {39, 16, "18:00", order(items({kebab(2, 1000)}), D, "Delivered", 22.5)},
        {40, 17, "12:30", order(items({line(Falafel, 1)}), C, "Cancelled", 4.51)},
        {41, 18, "19:00", order(items({line(Tea, 2), line(Baklava, 1)}), C, "Collected", 5.26)},
        {42, 19, "12:00", order(items({line(Chips, 1)}), C, "Collected", 2.5, {{"_customer", 5}})},
        {43, 20, "20:30",
         order(items({kebab(1, 1150, {"cheese"})}), C, "Collected", 11.5, {{"phone", "07700 900333"}})},
        {44, 21, "12:00", order(items({line(Lamb, 1)}), C, "Collected", 14)},
        {45, 22, "19:00", order(items({kebab(1, 1000), line(Falafel, 1)}), C, "Collected", 14.51)},
        {46, 23, "13:00", order(items({line(Soup, 1)}), C, "Collected", 4)},
        {47, 24, "18:00", order(items({line(Tea, 1)}), C, "Collected", 1.01)},
        {48, 25, "12:00", order(items({kebab(2, 1000)}), C, "Collected", 20, {{"_customer", 6}})},
        {49, 26, "19:30", order(items({line(Baklava, 1)}), C, "Refused", 3.25)},
        {50, 27, "11:00", order(items({line(Chips, 3)}), C, "Collected", 7.5)},
        {51, 28, "12:00", order(items({kebab(1, 1000)}), C, "Collected", 10)},
        {52, 29, "00:30", order(items({line(Falafel, 1)}), C, "Collected", 4.51)},
        {53, 30, "23:30", order(items({line(Tea, 2)}), C, "Collected", 2.01)},
        {54, 31, "12:00", order(items({line(Soup, 1)}), C, "Collected", 4)},
        {55, 32, "18:00", order(items({kebab(1, 1000), line(Chips, 1)}), D, "Delivered", 15)},
        {56, 33, "12:00", order(items({line(Lamb, 1)}), C, "Collected", 14, {{"_customer", 7}})},
        {57, 34, "19:00", order(items({line(Baklava, 2)}), C, "Collected", 6.5)},
        {58, 60, "12:00", order(items({kebab(1, 1000)}), C, "Collected", 10, {{"_customer", 1}})},
        // No status at all, and a line without a quantity.
        {59, 3, "16:00", order(items({line(Chips, 1)}), C, nullptr, 2.5)},
        {60, 2, "15:00", order(items({Json{{"id", Tea}}}), C, "Collected", 1.01)},
        {61, 2, "19:30",
         order(items({kebab(1, 1000)}), C, "Collected", 10, {{"_via", "brenvik"}, {"_customer", 8}})},
    };
}

// One booking: the day booked (`on` days before today, negative for days ahead, none for no date), and
// when it was made.
struct StoredBooking {
    int n = 0;
    // The day the guests are due, while madeBack below is the day the booking was taken. Both
    // count backwards from today, so -3 here means three days from now.
    std::optional<int> on;
    const char* time = "19:00";
    int guests = 2;
    int table = 0; // 1 to 4, 0 for none
    const char* status = "Booked";
    int madeBack = 0;
    const char* madeAt = "12:00";
};

// The day booked and the day of booking are often far apart: booking 5 is for yesterday but was
// made eight days ago, so counting by one or the other gives different results. Bookings 17 and 18
// lie ahead, 19 has neither date nor table, and 20 falls before the five weeks on both counts.
// Cancelled and no-show bookings are spread among the others.
inline std::vector<StoredBooking> fiveWeeksOfBookings() {
    return {
        {1, 0, "19:00", 4, 1, "Booked", 2, "10:00"},
        {2, 0, "20:00", 2, 2, "Seated", 0, "09:30"},
        {3, 0, "12:30", 3, 3, "Cancelled", 1, "11:00"},
        {4, 0, "13:00", 2, 4, "No-show", 5, "15:00"},
        {5, 1, "19:30", 6, 1, "Done", 8, "12:00"},
        {6, 1, "20:30", 2, 2, "No-show", 3, "18:00"},
        {7, 2, "18:00", 5, 3, "Done", 9, "10:00"},
        {8, 4, "19:00", 2, 1, "Done", 4, "09:00"},
        {9, 6, "12:00", 4, 2, "Done", 10, "14:00"},
        {10, 7, "19:00", 8, 4, "Done", 20, "16:00"},
        {11, 9, "20:00", 3, 3, "Cancelled", 12, "12:00"},
        {12, 12, "19:00", 2, 1, "Done", 12, "08:00"},
        {13, 15, "18:30", 4, 2, "Done", 18, "13:00"},
        {14, 22, "19:00", 6, 4, "No-show", 25, "17:00"},
        {15, 29, "20:00", 2, 1, "Done", 33, "10:00"},
        {16, 30, "19:00", 3, 3, "Done", 31, "12:00"},
        {17, -3, "19:00", 4, 2, "Booked", 0, "11:00"},
        {18, -10, "20:00", 10, 4, "Booked", 1, "16:00"},
        {19, std::nullopt, "13:00", 2, 0, "Booked", 1, "14:00"},
        {20, 40, "19:00", 2, 1, "Done", 45, "10:00"},
    };
}

// The grill's five weeks of records written straight into the store around a local day, and the clock
// at 23:40 that day, after the day's last order.
class FiveWeeksTest : public UkAppDataTest {
protected:
    // Call it once per test, on an empty store, or the expected menu ids will not match. The
    // ASSERT macros need a function that returns void, and a failed one leaves just this function,
    // so the calling test goes on unless it checks for a fatal failure.
    void storeFiveWeeks(const QDate& today) {
        // This must come first: localMs and day both count from _today.
        _today = today;
        clock.setNowMs(QDateTime(today, QTime(23, 40)).toMSecsSinceEpoch());
        // The menu and tables are dated 400 days back, well before the oldest order at 60 days, so
        // every dish on the menu is older than the orders that name it.
        const qint64 old = localMs(400, "12:00");
        // A null category or sale price leaves that key out of the record. The lambda returns the
        // id the store gave, which the assertions below compare with the enum.
        const auto dish = [&](const char* name, const char* category, Json price, Json sale = nullptr) {
            Json d = {{"name", name}, {"price", std::move(price)}};
            if (category)
                d["category"] = category;
            if (!sale.is_null())
                d["sale_price"] = std::move(sale);
            return store(QStringLiteral("menu"), d, 1, old);
        };
        // Written out by hand because it needs option groups. The choice ids and their pence must
        // agree with those that kebab() puts into the order lines.
        Json kebabDish = {{"name", "Kebab"},
                          {"category", "Mains"},
                          {"price", 10},
                          {"_option_groups", Json::parse(R"([{"id": "extras", "name": "Extras", "min": 0,
                              "max": 2, "choices": [{"id": "cheese", "name": "Cheese", "price_delta_pence": 150},
                              {"id": "chilli", "name": "Chilli", "price_delta_pence": 50}]}])")}};
        // The order of these calls matters: the ids follow it, and the order lines use the enum
        // values as record ids. Adding a dish in the middle would shift the later ones, and the
        // assertions stop that at once.
        ASSERT_EQ(store(QStringLiteral("menu"), kebabDish, 1, old), Kebab);
        ASSERT_EQ(dish("Falafel wrap", "Mains", 6, 4.505), Falafel);
        ASSERT_EQ(dish("Chips", "Sides", 2.5), Chips);
        // 1.005 has no exact binary form and is held as slightly less, so rounding 1.005 * 100
        // directly gives 100, while order 19 expects a single tea to be stored as 1.01. That makes
        // this price a test of rounding to whole pence.
        ASSERT_EQ(dish("Tea", "Drinks", 1.005), Tea);
        ASSERT_EQ(dish("Baklava", "Desserts", 3.25, 3.5), Baklava);
        ASSERT_EQ(dish("Lamb shank", "Mains", 14), Lamb);
        ASSERT_EQ(dish("Soup", nullptr, 4), Soup);
        // No order contains Salad, so it stands for a dish on the menu that has never been sold.
        ASSERT_EQ(dish("Salad", "Sides", 5), Salad);
        // Indexed by table number from 1 to 4, with slot 0 left at zero, so that a booking's table
        // number can be turned into the record id it has to link to.
        qint64 tables[5] = {};
        for (int number = 1; number <= 4; ++number)
            tables[number] =
                store(QStringLiteral("tables"),
                      {{"number", std::to_string(number)}, {"seats", number == 4 ? 10 : 4}}, 1, old);

        // The list runs from the newest day to the oldest, with a few more recent orders at the
        // end, so the sequence of storing is not the sequence of creation. Code under test that
        // needs time order must use the creation time.
        for (const StoredOrder& o : fiveWeeksOfOrders())
            store(QStringLiteral("orders"), o.data, 1, localMs(o.back, o.at));
        for (const StoredBooking& b : fiveWeeksOfBookings()) {
            Json data = {{"name", "Guest " + std::to_string(b.n)},
                         {"time", b.time},
                         {"guests", b.guests},
                         {"status", b.status}};
            // An absent day leaves the key out, so booking 19 is stored without a date and not
            // with an empty one.
            if (b.on)
                data["date"] = day(*b.on);
            if (b.table)
                data["table"] = tables[b.table];
            // The last argument is when the booking was made; the day it is for is found just in
            // the record's own date field.
            store(QStringLiteral("bookings"), data, 1, localMs(b.madeBack, b.madeAt));
        }
    }

    // Local wall-clock time `back` calendar days before today.
    qint64 localMs(int back, const char* time) const {
        // The date is shifted first and the local time applied afterwards, so 12:00 stays 12:00 on
        // the far side of a change of the clocks, where subtracting multiples of 24 hours would be
        // an hour out. Times are written with two-digit hours, such as 09:30, to fit the format.
        return QDateTime(_today.addDays(-back), QTime::fromString(QString::fromLatin1(time), u"HH:mm"))
            .toMSecsSinceEpoch();
    }
    // A negative value gives a day ahead: day(-3) is three days after _today, in the
    // year-month-day form.
    std::string day(int back) const { return _today.addDays(-back).toString(Qt::ISODate).toStdString(); }

    // Holds a null date until storeFiveWeeks has run, so localMs and day give nothing useful
    // before that.
    QDate _today;
};

} // namespace harlune::testing::five_weeks_fixture
