#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_view.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_data/tests/london_time.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace harlune::testing::record_reader_test {
namespace {

using platform::testing::runTask;

const char* const kLayout = R"({"name": "Quay Pizza", "tables": [
  {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]}
]})";

qint64 utcMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

using RecordReaderTest = AppDataTest;

// A list is read with one look at the zone for each stretch between two clock changes: records on both
// sides of a change, read in either order, must each get their own wall-clock minute.
TEST_F(RecordReaderTest, ListsWriteEachRecordsLocalMinuteAcrossTheClockChanges) {
    // Stored out of time order, so the reader's stretch moves back and forth within one list.
    const std::vector<std::pair<const char*, qint64>> made = {
        {"summer", utcMs(2026, 7, 1, 12, 0)},
        {"London spring, after", utcMs(2026, 3, 29, 1, 0)},
        {"London autumn, before", utcMs(2026, 10, 25, 0, 59)},
        {"New York spring, before", utcMs(2026, 3, 8, 6, 59)},
        {"London spring, before", utcMs(2026, 3, 29, 0, 59)},
        {"New York autumn, after", utcMs(2026, 11, 1, 6, 0)},
        {"London autumn, after", utcMs(2026, 10, 25, 1, 0)},
        {"New York spring, after", utcMs(2026, 3, 8, 7, 0)},
        {"New York autumn, before", utcMs(2026, 11, 1, 5, 59)},
    };
    for (const auto& [name, at] : made)
        store(QStringLiteral("orders"), {{"name", name}}, 1, at);

    const struct {
        const char* zone;
        std::map<std::string, std::string> minutes;
    } zones[] = {
        {"Europe/London",
         {{"summer", "2026-07-01 13:00"},
          {"London spring, before", "2026-03-29 00:59"},
          {"London spring, after", "2026-03-29 02:00"},
          {"London autumn, before", "2026-10-25 01:59"},
          {"London autumn, after", "2026-10-25 01:00"},
          {"New York spring, before", "2026-03-08 06:59"},
          {"New York spring, after", "2026-03-08 07:00"},
          {"New York autumn, before", "2026-11-01 05:59"},
          {"New York autumn, after", "2026-11-01 06:00"}}},
        {"America/New_York",
         {{"summer", "2026-07-01 08:00"},
          {"London spring, before", "2026-03-28 20:59"},
          {"London spring, after", "2026-03-28 21:00"},
          {"London autumn, before", "2026-10-24 20:59"},
          {"London autumn, after", "2026-10-24 21:00"},
          {"New York spring, before", "2026-03-08 01:59"},
          {"New York spring, after", "2026-03-08 03:00"},
          {"New York autumn, before", "2026-11-01 01:59"},
          {"New York autumn, after", "2026-11-01 01:00"}}},
    };
    for (const auto& z : zones) {
        const ProcessZone zone(z.zone);
        AppData data = dataOf(kLayout);
        for (const bool newestFirst : {false, true}) {
            const AppData::WhereOptions order{.newestFirst = newestFirst};
            const std::vector<Json> views = runTask(data.where(QStringLiteral("orders"), {}, order));
            ASSERT_EQ(views.size(), made.size()) << z.zone;
            for (const Json& view : views) {
                const std::string name = view["name"].get<std::string>();
                EXPECT_EQ(view["created_at"], z.minutes.at(name))
                    << z.zone << ", " << name << ", newest first " << newestFirst;
            }
        }
    }
}

FieldSpec field(std::string id, std::string type, bool qty = false) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.label = spec.id;
    spec.qty = qty;
    return spec;
}

// A reader of many records moves their values into the views and looks for each key where the record
// before held it. Its views must be those a record read alone gives, whatever order the keys come in.
TEST(RecordReader, ViewsOfAListAreThoseOfEachRecordReadAlone) {
    TableSpec dishes;
    dishes.id = "dishes";
    // "spicy" comes before the spice level that falls back on it; "log" shares the name of a system key;
    // "size" stands twice.
    dishes.fields = {field("name", "text"),    field("spicy", "yesno"),    field("spice_level", "spice"),
                     field("price", "money"),  field("in_stock", "yesno"), field("parts", "links", true),
                     field("log", "text"),     field("size", "text"),      field("size", "number"),
                     field("picture", "image")};
    const std::vector<Json> records = {
        {{"name", "Soup"},
         {"spicy", true},
         {"price", "4.50"},
         {"in_stock", "yes"},
         {"parts", {3, {{"id", 4}, {"qty", 2}}}},
         {"log", "kept"},
         {"_log", {{{"status", "New"}}}},
         {"size", "12"},
         {"_no", 7},
         {"_day", "2026-12-01"}},
        // The same keys in another order, with system parts of every kind.
        {{"_geo", {{"lat", 51.5}, {"lng", -0.12}}},
         {"_day", "2026-12-01"},
         {"price", 5},
         {"name", "Stew"},
         {"_driver", {{"user", "site-1"}}},
         {"spice_level", "2"},
         {"spicy", false},
         {"_pay", {{"state", "paid"}}},
         {"_market", {{"ref", "M-1"}, {"user", "u-9"}}},
         {"in_stock", false},
         {"_hold", {{"kind", "off"}}},
         {"picture", "/files/abc.jpg"}},
        {{"name", "Bread"}, {"_stop", 3}, {"_via", "phone"}, {"_customer", 42}, {"parts", Json::array()}},
        Json::object(),
        {{"spicy", "yes"}, {"log", {1, 2}}, {"_log", "not a list"}, {"_no", "7"}},
    };
    const QDateTime now(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc());
    for (const bool manager : {true, false}) {
        RecordView::Reader reader(dishes, manager, now);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const qint64 id = qint64(i) + 1;
            const qint64 createdAt = utcMs(2026, 11, 30, 18, int(i));
            Json given = records[i];
            const Json view = reader.view(id, std::move(given), createdAt);
            EXPECT_EQ(view, RecordView::of(dishes, id, records[i], createdAt, manager, now))
                << "record " << i << (manager ? ", manager" : ", customer");
            // A field sharing a system key's view name holds one key: the system value, where the field
            // stands.
            const auto& keys = view.get_ref<const Json::object_t&>();
            EXPECT_EQ(
                std::count_if(keys.begin(), keys.end(), [](const auto& key) { return key.first == "log"; }),
                1)
                << "record " << i;
            if (manager && i == 0) {
                EXPECT_EQ(view["log"], records[0]["_log"]);
            }
        }
    }
}

// The value given up is moved where it already reads in its type; everywhere the answer is the one of the
// value kept.
TEST(RecordReader, AValueGivenUpReadsAsTheValueKept) {
    const std::vector<FieldSpec> fields = {
        field("a", "text"),        field("a", "longtext"), field("a", "choice"), field("a", "number"),
        field("a", "money"),       field("a", "yesno"),    field("a", "link"),   field("a", "links"),
        field("a", "links", true), field("a", "spice"),    field("a", "image"),  field("a", "date"),
        field("a", "unknown kind")};
    const std::vector<Json> values = {nullptr,
                                      "text",
                                      " 7 ",
                                      7,
                                      7.5,
                                      true,
                                      Json::array(),
                                      Json::array({1, 2}),
                                      Json::array({{{"id", 1}, {"qty", 2}}}),
                                      Json::array({1, {{"id", 2}}}),
                                      {{"id", 3}},
                                      "/files/abc.jpg"};
    for (const FieldSpec& f : fields)
        for (const Json& value : values) {
            Json given = value;
            EXPECT_EQ(typedValue(f, std::move(given)), typedValue(f, value)) << f.type << " " << value.dump();
        }
}

} // namespace
} // namespace harlune::testing::record_reader_test
