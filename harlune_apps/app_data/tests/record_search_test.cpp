/*
 * Checks how RecordSearch turns text into words, and how it picks records by label, likeness,
 * state and time. The word tests need no database: texts and records go in and folded word sets
 * come out, and the row tests then show which records such words keep. The other lookups build a
 * layout from JSON, store rows through the fixture and run the call with runTask. The states that
 * make findDuplicate pass over an order are tested again on stillOpen, without the rows. Ages
 * count back from the fixture's clock, and the third and fourth arguments of store give a row's
 * app and time.
 */
#include "harlune_apps/app_data/record_search.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_model/apps/app_spec.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::record_search_test {
namespace {

// A set compares without order or repeats, so "Tea tea TEA" is expected as a single word. The
// words are read as UTF-8, which the test texts in other scripts need.
QSet<QString> wordSet(std::initializer_list<const char*> words) {
    QSet<QString> set;
    for (const char* word : words)
        set.insert(QString::fromUtf8(word));
    return set;
}

// Keeps the order of the views, so comparing the result checks the sorting too. A record without a
// name gives an empty string, while a name that is not a string makes value throw.
QStringList namesOf(const std::vector<Json>& views) {
    QStringList names;
    for (const Json& view : views)
        names << QString::fromStdString(view.value("name", std::string()));
    return names;
}

// Does the same for changes, whose fields sit one level down in record.
QStringList namesOf(const std::vector<RecordSearch::Change>& changes) {
    QStringList names;
    for (const RecordSearch::Change& change : changes)
        names << QString::fromStdString(change.record.value("name", std::string()));
    return names;
}

constexpr qint64 minuteMs = 60 * 1000;

TEST(RecordSearchWords, FoldsEveryScriptAndDropsNoise) {
    struct Case {
        const char* name;
        const char* text;
        QSet<QString> words;
    };
    // The other scripts are folded to plain Latin letters. A plural loses just its last s, so
    // "pastries" becomes "pastrie" and not "pastry"; the s stays in three-letter words and after
    // another s, as in "gas" and "glass". "ΓΥΡΟΣ" ends as "giro", its s cut as well. "half" turns
    // into 6, while "boxes" and "bottles" drop out along with the stop words.
    const Case cases[] = {
        {"stop words, apostrophe, ampersand, plurals", "2 boxes of Anna's pastries & nuts",
         wordSet({"2", "anna", "pastrie", "nut"})},
        {"typographic apostrophe", "Anna\u2019s cafe", wordSet({"anna", "cafe"})},
        {"double s and short words keep their s", "glass bus gas", wordSet({"glass", "bus", "gas"})},
        {"number words become digits, one is a stop word", "One dozen eggs, two bottles of half",
         wordSet({"12", "egg", "2", "6"})},
        {"repeats collapse", "Tea tea TEA", wordSet({"tea"})},
        {"only stop words", "Just the regular one, please", wordSet({})},
        {"accented Latin", "Crème Brûlée", wordSet({"creme", "brulee"})},
        {"ligatures and sharp s", "Œufs Straße", wordSet({"oeuf", "strasse"})},
        {"Persian", "چلو کباب", wordSet({"chlu", "kbab"})},
        {"Persian joiner stays inside the word", "می\u200cخواهم", wordSet({"mikhuahm"})},
        {"Arabic vowel marks", "كَبَاب", wordSet({"kbab"})},
        {"Urdu", "ٹھنڈا", wordSet({"thnda"})},
        {"Cyrillic", "Пельмени", wordSet({"pelmeni"})},
        {"Greek capitals", "ΓΥΡΟΣ", wordSet({"giro"})},
        {"symbols split words", "fish-and-chips/peas(2)", wordSet({"fish", "chip", "pea", "2"})},
        {"characters outside the basic plane split words", "pizza\U0001F355night",
         wordSet({"pizza", "night"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordSearch::searchWords(QString::fromUtf8(c.text)), c.words) << c.name;
}

TEST(RecordSearchWords, RecordWordsTakeEveryValueAsText) {
    const Json record = {{"id", 7},
                         {"name", "Chicken Wings"},
                         {"price", 4.5},
                         {"vegan", true},
                         {"extras", Json::array({{{"name", "Dips"}}})},
                         {"note", nullptr}};
    // Top-level keys give no words, as "price" and "vegan" are absent, yet a nested value is read
    // with its keys: extras adds both "name" and "dip". 4.5 splits at the point into 4 and 5, and
    // the null note adds nothing.
    EXPECT_EQ(RecordSearch::recordWords(record),
              wordSet({"7", "chicken", "wing", "4", "5", "true", "name", "dip"}));
    // An array at the top level is not read as a record and gives no words, even with a text
    // inside.
    EXPECT_EQ(RecordSearch::recordWords(Json::array({"Chicken"})), wordSet({}));
}

// A cafe's dishes; the search words of a manager's record list.
const char* const kCafe = R"({"name": "Cafe", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"}]}
]})";

using RecordSearchRows = AppDataTest;

TEST_F(RecordSearchRows, RowsKeepTheRecordsTheWordsFind) {
    AppData data = dataOf(kCafe);
    const QString dishes = QStringLiteral("dishes");
    for (const char* name :
         {"Chicken Burger", "Cheese Toastie", "Tea", "Veggie Wrap", "Beef Burger", "چلو کباب"})
        store(dishes, {{"name", name}});
    // Shows that deleted rows are left out: if this one counted, the search for "chick" would list
    // it beside Chicken Burger.
    store(dishes, {{"name", "Chicken Wrap"}, {"_deleted", {{"by", "Sam"}}}});

    struct Case {
        const char* name;
        std::optional<QString> search;
        QStringList found;
    };
    // The answer when a search holds no usable word: blank text or stop words alone filter nothing
    // and give the full list, in the order of storing.
    const QStringList all{"Chicken Burger", "Cheese Toastie", "Tea",
                          "Veggie Wrap",    "Beef Burger",    "چلو کباب"};
    // Words match by their beginnings, in both directions. "chick" begins the record's "chicken",
    // and "cheeseburger" begins with the record's "cheese"; "teapot" does not find "Tea", whose
    // word is too short to serve as a stem. When no record has all the words, whole-word matches
    // on some of them are taken instead: "veg burger" finds both burgers through "burger" and
    // leaves out Veggie Wrap, because "veg" is just the start of "veggie".
    const Case cases[] = {
        {"no search", std::nullopt, all},
        {"blank search", QStringLiteral(" \t "), all},
        {"only stop words", QStringLiteral("The one"), all},
        {"record word begins with the search word", QStringLiteral("chick"), {"Chicken Burger"}},
        {"search word begins with a long record word", QStringLiteral("cheeseburger"), {"Cheese Toastie"}},
        {"a short record word is no stem", QStringLiteral("teapot"), {}},
        {"capitals, blanks and plurals", QStringLiteral("  BURGERS "), {"Chicken Burger", "Beef Burger"}},
        {"every word must match", QStringLiteral("chicken burger"), {"Chicken Burger"}},
        {"no record has both: exact words only",
         QStringLiteral("veg burger"),
         {"Chicken Burger", "Beef Burger"}},
        {"one word without a match", QStringLiteral("lamb"), {}},
        {"folded Latin finds Persian", QStringLiteral("kbab"), {"چلو کباب"}},
        {"Persian finds Persian", QString::fromUtf8("کباب"), {"چلو کباب"}},
    };
    for (const Case& c : cases) {
        const AppData::RowsOptions options{.manager = true, .search = c.search};
        EXPECT_EQ(namesOf(runTask(data.rows(dishes, options))), c.found) << c.name;
    }

    // The search looks only at the records read.
    const AppData::RowsOptions firstTwo{.limit = 2, .search = QStringLiteral("beef")};
    // Beef Burger is the fifth record. With a limit of 2 the words are tried on the first two, so
    // a match further down stays unseen.
    EXPECT_TRUE(runTask(data.rows(dishes, firstTwo)).empty());
}

// A clinic whose appointments book one doctor at a time, and a restaurant whose tables have seats.
const char* const kClinic = R"({"name": "Clinic", "tables": [
  {"id": "doctors", "title": "Doctors", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "appointments", "title": "Appointments", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "doctor", "label": "Doctor", "type": "link", "link": "doctors"},
     {"id": "date", "label": "Date", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled"]}]}
]})";

const char* const kRestaurant = R"({"name": "Bistro", "tables": [
  {"id": "dining_tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
                                                        {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"},
     {"id": "date", "label": "Date", "type": "date"}, {"id": "time", "label": "Time", "type": "time"}]}
]})";

// The table must be in the layout and must have a booking shape, since both results are
// dereferenced without a check.
BookingShape shapeOf(const AppData& data, const char* table) {
    return *BookingShape::of(data.spec(), *data.spec().table(table));
}

using RecordSearchMatch = AppDataTest;

TEST_F(RecordSearchMatch, TheLabelNamedLastWinsUnlessNegatedOrTheSpeakers) {
    AppData data = dataOf(kClinic);
    store(QStringLiteral("doctors"), {{"name", "Dr Ann Patel"}});
    store(QStringLiteral("doctors"), {{"name", "Dr Ben Jones"}});
    // A deleted namesake. If it counted, "Ann" and "Patel" would belong to two records and could
    // no longer point to one.
    store(QStringLiteral("doctors"), {{"name", "Dr Ann Patel"}, {"_deleted", {{"by", "Sam"}}}});
    RecordSearch search(data);
    const BookingShape shape = shapeOf(data, "appointments");

    struct Case {
        const char* words;
        std::optional<QString> label;
    };
    const std::optional<QString> patel = QStringLiteral("Dr Ann Patel");
    const std::optional<QString> jones = QStringLiteral("Dr Ben Jones");
    const Case cases[] = {
        {"not Jones, Patel please", patel},
        {"I'm Ann, can I see Ben Jones", jones},
        {"I\u2019m Ann", std::nullopt},
        {"Ann or Ben", jones},
        {"JONES", jones},
        {"Patel, or no, Jones", jones},
        {"instead of Dr. Jones", std::nullopt},
        {"rather than doctor Jones, Ann", patel},
        {"my name is Ann", std::nullopt},
        {"this is Ben, I want Ann", patel},
        {"Bennett please", std::nullopt},
        {"Dr please", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runTask(search.matchRecord(shape, QString::fromUtf8(c.words))), c.label) << c.words;
}

TEST_F(RecordSearchMatch, SharedTokensAndSeatedResourcesNeverMatch) {
    AppData clinic = dataOf(kClinic);
    // "Jo" and "Al" are too short to tell them apart; "Kim" is shared; "123" is a number.
    store(QStringLiteral("doctors"), {{"name", "Jo Kim 123"}});
    store(QStringLiteral("doctors"), {{"name", "Al Kim"}});
    RecordSearch search(clinic);
    const BookingShape shape = shapeOf(clinic, "appointments");
    for (const char* words : {"Kim please", "Jo", "Al", "123"})
        EXPECT_EQ(runTask(search.matchRecord(shape, QString::fromLatin1(words))), std::nullopt) << words;

    // A second app keeps the restaurant's rows apart from the clinic's. Here even the exact label
    // "Window" gives no match, because the booked resource has seats.
    AppData bistro = dataOf(kRestaurant, 2);
    store(QStringLiteral("dining_tables"), {{"name", "Window"}, {"seats", 2}}, 2);
    RecordSearch tables(bistro);
    EXPECT_EQ(runTask(tables.matchRecord(shapeOf(bistro, "bookings"), QStringLiteral("Window"))),
              std::nullopt);
}

// Orders with a phone number, a booking table without one, and tables with too few telling fields.
const char* const kShop = R"({"name": "Shop", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "lines", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "note", "label": "Note", "type": "longtext", "required": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cancelled"], "manager_only": true}]},
  {"id": "visits", "title": "Visits", "fields": [{"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "date", "label": "Date", "type": "date"}, {"id": "party", "label": "Party", "type": "number"}]},
  {"id": "callbacks", "title": "Callbacks", "fields": [{"id": "phone", "label": "Phone", "type": "phone"},
     {"id": "topic", "label": "Topic", "type": "text"}]},
  {"id": "notes", "title": "Notes", "fields": [{"id": "name", "label": "Name", "type": "text", "required": true},
     {"id": "dish", "label": "Dish", "type": "link", "link": "dishes", "required": true},
     {"id": "text", "label": "Text", "type": "longtext", "required": true},
     {"id": "code", "label": "Code", "type": "number", "manager_only": true}]}
]})";

// Builds a new value on each call, so a case can alter its order without touching those of the
// others.
Json order() {
    return {{"name", "Ann"},
            {"phone", "07700 900123"},
            {"date", "2026-12-01"},
            {"lines", Json::array({{{"id", 1}, {"qty", 2}}})},
            {"note", "Ring twice"}};
}

// Lays parts over a copy of data. A null takes the key out instead of storing a null, so {"date",
// nullptr} gives an order that has no date.
Json with(Json data, const Json& parts) {
    for (const auto& [key, value] : parts.items()) {
        if (value.is_null())
            data.erase(key);
        else
            data[key] = value;
    }
    return data;
}

using RecordSearchDuplicates = AppDataTest;

TEST_F(RecordSearchDuplicates, AnOpenLikeOrderOfTheLastHalfHourIsTheRepeat) {
    // Read once, as the clock stands still through the loop: an age of 29 minutes stays inside the
    // half hour and 31 falls outside.
    const qint64 now = clock.nowMs();
    struct Case {
        const char* name;
        Json stored;
        qint64 age;
        Json values;
        bool repeat;
    };
    // Name, phone, date and lines must agree, with letter case ignored in the name, while the long
    // note and the manager-only status may differ. Customer and sender count too, even where one
    // side lacks them: a stored "_customer" of 4 against none is no repeat. Orders that are
    // cancelled, paid, accepted or deleted are passed over, but one whose payment is awaited, or
    // expired without an accept state, can still be the repeat.
    const Case cases[] = {
        {"same order ten minutes ago", order(), 10 * minuteMs, order(), true},
        {"twenty-nine minutes ago", order(), 29 * minuteMs, order(), true},
        {"thirty-one minutes ago", order(), 31 * minuteMs, order(), false},
        {"letter case does not count", with(order(), {{"name", "ANN"}}), minuteMs, order(), true},
        {"another phone", with(order(), {{"phone", "07700 900999"}}), minuteMs, order(), false},
        {"other lines", with(order(), {{"lines", Json::array({{{"id", 1}, {"qty", 3}}})}}), minuteMs, order(),
         false},
        {"stored without the date", with(order(), {{"date", nullptr}}), minuteMs, order(), false},
        {"the long text is not compared", with(order(), {{"note", "Leave at door"}}), minuteMs, order(),
         true},
        {"manager-only status is not compared", with(order(), {{"status", "New"}}), minuteMs,
         with(order(), {{"status", "Later"}}), true},
        {"cancelled", with(order(), {{"status", "Cancelled"}}), minuteMs, order(), false},
        {"paid", with(order(), {{"_pay", {{"state", "paid"}}}}), minuteMs, order(), false},
        {"still awaiting payment", with(order(), {{"_pay", {{"state", "awaiting"}}}}), minuteMs, order(),
         true},
        {"accepted by the kitchen", with(order(), {{"_accept", {{"state", "accepted"}}}}), minuteMs, order(),
         false},
        {"payment expired after acceptance asked",
         with(order(), {{"_pay", {{"state", "expired"}}}, {"_accept", {{"state", "pending"}}}}), minuteMs,
         order(), false},
        {"payment expired alone", with(order(), {{"_pay", {{"state", "expired"}}}}), minuteMs, order(), true},
        {"another customer's", with(order(), {{"_customer", 4}}), minuteMs, order(), false},
        {"the same customer's", with(order(), {{"_customer", 4}}), minuteMs,
         with(order(), {{"_customer", 4}}), true},
        {"another sender's", with(order(), {{"_sender", "wa:447700|Ann"}}), minuteMs, order(), false},
        {"soft-deleted", with(order(), {{"_deleted", {{"by", "Sam"}}}}), minuteMs, order(), false},
    };
    for (const Case& c : cases) {
        // Empties the table first, so the row of this case is the one record that can be found and
        // an earlier case cannot answer for it.
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        AppData data = dataOf(kShop);
        const qint64 id = store(QStringLiteral("orders"), c.stored, 1, now - c.age);
        RecordSearch search(data);
        const std::optional<qint64> found = runTask(search.findDuplicate(QStringLiteral("orders"), c.values));
        EXPECT_EQ(found, c.repeat ? std::optional<qint64>(id) : std::nullopt) << c.name;
    }
}

TEST_F(RecordSearchDuplicates, TheComparedFieldsDecideWhetherATableHasRepeatsAtAll) {
    struct Case {
        const char* name;
        const char* table;
        Json values;
        bool repeat;
    };
    // A repeat needs at least two compared fields with values. Visits get there with name and
    // date, or name and party; callbacks have the phone alone, as the optional topic does not
    // count. Orders have a phone field, so the values must fill it: name and date are not enough
    // there, though they are for visits.
    const Case cases[] = {
        {"no phone field: name and date suffice", "visits", {{"name", "Ann"}, {"date", "2026-12-01"}}, true},
        {"a number counts", "visits", {{"name", "Ann"}, {"party", 4}}, true},
        {"one compared field", "visits", {{"name", "Ann"}}, false},
        {"a phone alone is one field", "callbacks", {{"phone", "07700 900123"}, {"topic", "Cake"}}, false},
        {"a phone field the values leave empty",
         "orders",
         {{"name", "Ann"}, {"date", "2026-12-01"}, {"note", "Ring"}},
         false},
        {"links, long texts and manager-only fields are not compared",
         "notes",
         {{"name", "Ann"}, {"dish", 1}, {"text", "Hot"}, {"code", 7}},
         false},
    };
    for (const Case& c : cases) {
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        AppData data = dataOf(kShop);
        // The stored row holds exactly the values looked up, so where no repeat is found the
        // reason lies in the fields and not in a difference.
        const qint64 id = store(QString::fromLatin1(c.table), c.values, 1, clock.nowMs() - minuteMs);
        RecordSearch search(data);
        const std::optional<qint64> found =
            runTask(search.findDuplicate(QString::fromLatin1(c.table), c.values));
        EXPECT_EQ(found, c.repeat ? std::optional<qint64>(id) : std::nullopt) << c.name;
    }
}

TEST_F(RecordSearchDuplicates, TheNewestRecordIsFoundBehindManyOlderOnes) {
    AppData data = dataOf(kShop);
    const QString orders = QStringLiteral("orders");
    // More older records than any list read holds, written in one go.
    const QString old = platform::toQString(with(order(), {{"name", "Old"}}).dump());
    // Two hours old and under another name, these rows cannot be the repeat themselves; they just
    // lie before the two real orders.
    const qint64 then = clock.nowMs() - 120 * minuteMs;
    db->transaction([&] {
        for (int i = 0; i < 520; ++i)
            db->execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                                       "VALUES (1, 'orders', ?, ?, ?)"),
                        {old, then, then});
    });
    const qint64 first = store(orders, order(), 1, clock.nowMs() - 5 * minuteMs);
    store(orders, order(), 1, clock.nowMs() - 2 * minuteMs);
    RecordSearch search(data);
    // Both orders are inside the half hour, 5 and 2 minutes old, and the earlier of the two is the
    // answer.
    EXPECT_EQ(runTask(search.findDuplicate(orders, order())), first);

    // Time moves on: past the half hour the same order is new again.
    clock.advance(std::chrono::minutes(26));
    // After 26 minutes the first order is 31 minutes old and drops out, while the second, at 28,
    // still counts. Its id is first + 1 because it was stored directly after the first.
    EXPECT_EQ(runTask(search.findDuplicate(orders, order())), first + 1);
    clock.advance(std::chrono::minutes(3));
    // Three more minutes bring the second order to 31 as well, so nothing is left to repeat.
    EXPECT_EQ(runTask(search.findDuplicate(orders, order())), std::nullopt);
}

TEST_F(RecordSearchDuplicates, AnUnknownTableIsRefused) {
    AppData data = dataOf(kShop);
    RecordSearch search(data);
    // The shop's layout has no such table, and the call throws instead of answering that there is
    // no repeat.
    EXPECT_THROW(runTask(search.findDuplicate(QStringLiteral("_customers"), order())), AppDataError);
}

TEST(RecordSearchOpen, ClosedRecordsNoLongerCount) {
    const TableSpec orders =
        *TableSpec::fromJson(Json::parse(R"({"id": "orders", "title": "Orders", "fields": [
        {"id": "name", "label": "Name", "type": "text"},
        {"id": "state", "label": "State", "type": "choice", "options": ["New"], "manager_only": true}]})"));
    // Here state is a plain text and not a choice, so the table has no status field and a
    // "Cancelled" in it closes nothing.
    const TableSpec plain =
        *TableSpec::fromJson(Json::parse(R"({"id": "orders", "title": "Orders", "fields": [
        {"id": "state", "label": "State", "type": "text"}]})"));
    struct Case {
        const char* name;
        const TableSpec& table;
        Json data;
        bool open;
    };
    // The status is judged by its words, in any letter case: "Cancelled by phone" and "Refund due"
    // close a record though the field's options name just "New". A pending "_accept" leaves it
    // open and a declined one closes it. In "_pay", "later" stays open, and "expired" closes only
    // together with an accept state, even a pending one. A "_pay" or "_accept" that is not an
    // object is ignored, so the bare text "paid" leaves the record open.
    const Case cases[] = {
        {"new", orders, {{"state", "New"}}, true},
        {"cancelled", orders, {{"state", "Cancelled by phone"}}, false},
        {"declined", orders, {{"state", "DECLINED"}}, false},
        {"rejected", orders, {{"state", "Rejected"}}, false},
        {"refunded", orders, {{"state", "Refund due"}}, false},
        {"no show", orders, {{"state", "No show"}}, false},
        {"no-show", orders, {{"state", "no-show"}}, false},
        {"noshow", orders, {{"state", "noshow"}}, false},
        {"no status field", plain, {{"state", "Cancelled"}}, true},
        {"accept declined", orders, {{"_accept", {{"state", "declined"}}}}, false},
        {"accept pending", orders, {{"_accept", {{"state", "pending"}}}}, true},
        {"accept not a map", orders, {{"_accept", "accepted"}}, true},
        {"paid", orders, {{"_pay", {{"state", "paid"}}}}, false},
        {"authorized", orders, {{"_pay", {{"state", "authorized"}}}}, false},
        {"released", orders, {{"_pay", {{"state", "released"}}}}, false},
        {"refunded", orders, {{"_pay", {{"state", "refunded"}}}}, false},
        {"part refunded", orders, {{"_pay", {{"state", "part_refunded"}}}}, false},
        {"disputed", orders, {{"_pay", {{"state", "disputed"}}}}, false},
        {"pay later", orders, {{"_pay", {{"state", "later"}}}}, true},
        {"pay not a map", orders, {{"_pay", "paid"}}, true},
        {"expired with an accept state",
         orders,
         {{"_pay", {{"state", "expired"}}}, {"_accept", {{"state", "pending"}}}},
         false},
        {"expired with an accept map but no state",
         orders,
         {{"_pay", {{"state", "expired"}}}, {"_accept", Json::object()}},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordSearch::stillOpen(c.table, c.data), c.open) << c.name;
}

using RecordSearchBookings = AppDataTest;

TEST_F(RecordSearchBookings, CurrentBookingsLieAheadAndHoldTheirResource) {
    AppData data = dataOf(kClinic);
    const std::optional<BookingShape> shape = shapeOf(data, "appointments");
    const QString today = QStringLiteral("2026-12-01");
    struct Case {
        const char* name;
        Json record;
        bool current;
    };
    // Today still counts as ahead. The January case would fail if just month and day were
    // compared, 01-05 against 12-01. A record without a day is not current, and a cancelled one no
    // longer holds its doctor, even for tomorrow.
    const Case cases[] = {
        {"today", {{"date", "2026-12-01"}}, true},
        {"tomorrow", {{"date", "2026-12-02"}}, true},
        {"next year", {{"date", "2027-01-05"}}, true},
        {"yesterday", {{"date", "2026-11-30"}}, false},
        {"no day", {{"name", "Ann"}}, false},
        {"cancelled tomorrow", {{"date", "2026-12-02"}, {"status", "Cancelled"}}, false},
        {"booked tomorrow", {{"date", "2026-12-02"}, {"status", "Booked"}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordSearch::currentBooking(shape, today, c.record), c.current) << c.name;
    // Without a booking shape there is no day to judge by, so even a record dated 2020 counts as
    // current.
    EXPECT_TRUE(RecordSearch::currentBooking(std::nullopt, today, {{"date", "2020-01-01"}}));
}

TEST_F(RecordSearchBookings, ChangesSinceComeNewestFirstWithTheirTimes) {
    AppData data = dataOf(kClinic);
    const QString appointments = QStringLiteral("appointments");
    const qint64 now = clock.nowMs();
    store(appointments, {{"name", "Old"}, {"status", "Booked"}}, 1, now - 5000);
    // Changed exactly at the moment asked about. The lower bound is exclusive, so this row stays
    // out of the list below.
    store(appointments, {{"name", "AtSince"}, {"status", "Booked"}}, 1, now - 3000);
    store(appointments, {{"name", "Middle"}, {"status", "Booked"}}, 1, now - 2000);
    // Lies within the time asked about but is deleted, so it is not reported; the cancelled row
    // after it is.
    store(appointments, {{"name", "Gone"}, {"status", "Booked"}, {"_deleted", {{"by", "Sam"}}}}, 1,
          now - 1500);
    store(appointments, {{"name", "Called off"}, {"status", "Cancelled"}}, 1, now - 1200);
    store(appointments, {{"name", "Latest"}, {"status", "Booked"}}, 1, now - 1000);
    // Newer than the other rows but stored for app 2, so it would head the list if the lookup did
    // not keep to its own app.
    store(appointments, {{"name", "Other app"}, {"status", "Booked"}}, 2, now - 500);
    RecordSearch search(data);

    const std::vector<RecordSearch::Change> all = runTask(search.changedSince(appointments, {}, now - 3000));
    EXPECT_EQ(namesOf(all), (QStringList{"Latest", "Called off", "Middle"}));
    // Has to be an ASSERT: the check before it does not stop the test on failure, and front() on
    // an empty vector is undefined.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().updatedAt, QDateTime::fromMSecsSinceEpoch(now - 1000));
    // QDateTime compares moments whatever their zone, so the check above would pass for a UTC time
    // too; this one makes sure that the time is given as local.
    EXPECT_EQ(all.front().updatedAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(all.front().record["status"], "Booked");

    const RowFilter booked = RowMatch{.value = RowValue{.key = QStringLiteral("status")},
                                      .comparison = RowComparison::equal,
                                      .operand = QStringLiteral("Booked")};
    // Called off changed after the given time too, but its status is "Cancelled", so the filter
    // takes it out.
    EXPECT_EQ(namesOf(runTask(search.changedSince(appointments, booked, now - 3000))),
              (QStringList{"Latest", "Middle"}));
    // No row changed after now, which gives an empty list and not an error. A table that the
    // layout lacks does throw, as the next check shows.
    EXPECT_TRUE(runTask(search.changedSince(appointments, {}, now)).empty());
    EXPECT_THROW(runTask(search.changedSince(QStringLiteral("rooms"), {}, 0)), AppDataError);
}

} // namespace
} // namespace harlune::testing::record_search_test
