/*
 * Checks the questions asked of a spec once it has been read: which field is the status, label,
 * postcode or day, which table lists closures, which order types are offered, what kind of site it
 * is, and how records and blocks are shown. The helpers pass JSON through the readers first, so
 * the queries meet ids and options in tidied form; a few tests fill the structures by hand to set
 * a value directly. Field and table queries return pointers into the spec or table, which must
 * outlive them.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/block.h"
#include "harlune_model/apps/site_kind.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/tests/utc_ms.h"
#include "harlune_model/apps/uk_time.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace harlune;
using harlune::testing::utc;

namespace {

AppSpec specOf(const char* json) {
    return AppSpec::fromJson(Json::parse(json));
}

// One table read from its JSON, with its fields as written.
TableSpec tableOf(const char* json) {
    const std::optional<TableSpec> table = TableSpec::fromJson(Json::parse(json));
    // A refused table is reported with its JSON, and the test goes on with an empty one instead of
    // reading a missing value.
    EXPECT_TRUE(table) << json;
    return table.value_or(TableSpec{});
}

// A table with these fields, as JSON.
TableSpec withFields(const char* fields) {
    // The joined string is temporary but lives until tableOf has returned, and the table comes
    // back by value.
    return tableOf(("{\"id\":\"things\",\"fields\":" + std::string(fields) + "}").c_str());
}

// Turns "no field" into a word, so that the case tables can expect it like an id.
std::string idOf(const FieldSpec* field) {
    return field ? field->id : "none";
}

} // namespace

TEST(SpecQueries, StatusField) {
    struct Case {
        const char* fields;
        const char* status;
    };
    // A status field has to be a choice. In the second case "status" is text, so the manager-only
    // choice "stage" serves instead. In the third, "size" is a public choice under another name
    // and is not taken.
    const Case cases[] = {
        // A public "status" choice wins over a manager-only choice before it.
        {R"([{"id":"stage","type":"choice","options":["A"],"manager_only":true},
             {"id":"status","type":"choice","options":["New"]}])",
         "status"},
        {R"([{"id":"status","type":"text"},{"id":"stage","type":"choice","options":["A"],"manager_only":true}])",
         "stage"},
        {R"([{"id":"size","type":"choice","options":["S"]},{"id":"status","type":"text"}])", "none"},
        {"[]", "none"},
    };
    // The pointer leads into a temporary table that lasts until the end of this statement; idOf
    // copies the id before then.
    for (const Case& c : cases)
        EXPECT_EQ(idOf(SpecQueries::statusField(withFields(c.fields))), c.status) << c.fields;
}

TEST(SpecQueries, LabelField) {
    struct Case {
        const char* fields;
        const char* label;
    };
    // The first public field of a short type wins, and money and links count as short, so price
    // comes before name. Long text is passed over for a later name. With no fields at all the
    // record's id is the label.
    const Case cases[] = {
        {R"([{"id":"secret","type":"text","manager_only":true},{"id":"title","type":"text"}])", "title"},
        {R"([{"id":"dish","type":"link","link":"menu"}])", "dish"},
        {"[]", "id"},
        {R"([{"id":"price","type":"money"},{"id":"name","type":"text"}])", "price"},
        {R"([{"id":"notes","type":"longtext"},{"id":"name","type":"text"}])", "name"},
        // No public text field: the first field, whatever it is.
        {R"([{"id":"paid","type":"yesno"},{"id":"who","type":"text","manager_only":true}])", "paid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpecQueries::labelField(withFields(c.fields)), c.label) << c.fields;
}

TEST(SpecQueries, PostcodeField) {
    TableSpec table;
    // The ids alone decide, in any letter case and with the word inside a longer id. Removing the
    // middle field leaves "zip" as the match, and removing that leaves just "name", which gives
    // null.
    for (const char* id : {"name", "delivery_POSTCODE", "zip"}) {
        FieldSpec field;
        field.id = id;
        table.fields.push_back(field);
    }
    ASSERT_NE(SpecQueries::postcodeField(table), nullptr);
    EXPECT_EQ(SpecQueries::postcodeField(table)->id, "delivery_POSTCODE");
    table.fields.erase(table.fields.begin() + 1);
    EXPECT_EQ(SpecQueries::postcodeField(table)->id, "zip");
    table.fields.pop_back();
    EXPECT_EQ(SpecQueries::postcodeField(table), nullptr);
}

TEST(SpecQueries, DayField) {
    struct Case {
        const char* fields;
        const char* day;
    };
    // At least five options must start with a day name, short or full, in any case. Four weekdays
    // fail. "SAT", "sun", "Mon am", "tue" and "Wed" make five, and "Holiday" beside them does no
    // harm. The field must also be a choice: the same options on a text field don't count.
    const Case cases[] = {
        {R"([{"id":"day","type":"choice","options":["Monday","Tuesday","Wednesday","Thursday"]}])", "none"},
        {R"([{"id":"day","type":"choice","options":["Monday","Tuesday","Wednesday","Thursday","Friday"]}])",
         "day"},
        {R"([{"id":"level","type":"choice","options":["Easy"]},
             {"id":"when","type":"choice","options":["SAT","sun","Mon am","tue","Wed","Holiday"]}])",
         "when"},
        // The same day five times still counts: options are counted, not days.
        {R"([{"id":"day","type":"choice","options":["Mon","Mon 2","Mon 3","Mon 4","Mon 5"]}])", "day"},
        {R"([{"id":"day","type":"text","options":["Mon","Tue","Wed","Thu","Fri"]}])", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idOf(SpecQueries::dayField(withFields(c.fields))), c.day) << c.fields;
}

TEST(SpecQueries, ClosuresTable) {
    struct Case {
        const char* tables;
        const char* closures;
    };
    // A closures table must be a list, have a date field and speak of closing or holidays in its
    // id or purpose. The menu has a date but no such word, so it is skipped, and of the two tables
    // that fit after it the first is taken.
    const Case cases[] = {
        {R"([{"id":"holidays","kind":"single","fields":[{"id":"day","type":"date"}]}])", "none"},
        {R"([{"id":"holidays","fields":[{"id":"note","type":"text"}]}])", "none"},
        {R"([{"id":"days_off","purpose":"When we are CLOSED","fields":[{"id":"day","type":"date"}]}])",
         "days_off"},
        {R"([{"id":"menu","fields":[{"id":"day","type":"date"}]},
             {"id":"closures","fields":[{"id":"from","type":"date"}]},
             {"id":"holiday_dates","fields":[{"id":"day","type":"date"}]}])",
         "closures"},
    };
    for (const Case& c : cases) {
        const AppSpec spec = specOf(("{\"tables\":" + std::string(c.tables) + "}").c_str());
        const TableSpec* found = SpecQueries::closuresTable(spec);
        EXPECT_EQ(found ? found->id : "none", c.closures) << c.tables;
    }
}

TEST(SpecQueries, LinkFieldsToItemsWithPlaces) {
    // Two of the seven signup fields pass. Their tables state a number of places, in max_people
    // and hall_capacity. The tables table counts seats, which doesn't qualify, and the workshops'
    // spots field is text. The second link to events, the manager-only link and the plain number
    // are left out too.
    const AppSpec spec = specOf(R"({"tables":[
        {"id":"classes","fields":["name",{"id":"max_people","type":"number"}]},
        {"id":"events","fields":["name",{"id":"hall_capacity","type":"number"}]},
        {"id":"tables","fields":["name",{"id":"seats","type":"number"}]},
        {"id":"workshops","fields":["name",{"id":"spots","type":"text"}]},
        {"id":"signups","access":"add","fields":[
            {"id":"class","type":"link","link":"classes"},
            {"id":"table","type":"link","link":"tables"},
            {"id":"event","type":"link","link":"events"},
            {"id":"event_staff","type":"link","link":"events"},
            {"id":"hidden","type":"link","link":"classes","manager_only":true},
            {"id":"workshop","type":"link","link":"workshops"},
            {"id":"guests","type":"number"}]}]})");
    std::vector<std::string> ids;
    for (const FieldSpec* field : SpecQueries::linkFields(spec, *spec.table("signups")))
        ids.push_back(field->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"class", "event"}));
}

TEST(SpecQueries, OrderTypesOffered) {
    const AppSpec both = specOf(R"({"site":{"order_types":"collection, delivery"},"tables":[{"id":"orders",
        "fields":[{"id":"how","type":"choice","options":["Delivery","Pick up","Eat in","At the table","Gift wrap"]},
                  {"id":"seat","type":"choice","options":["Dine in","Table 4"]}]}]})");
    // Reading the setting tidies its case, order and spacing. The checks below rely on dine-in
    // being absent from it, so the test stops here if that fails.
    ASSERT_EQ(*both.siteValue("order_types"), "Collection,Delivery");
    const TableSpec& orders = *both.table("orders");
    const FieldSpec& how = *orders.fieldNamed("how");
    const FieldSpec& seat = *orders.fieldNamed("seat");
    EXPECT_TRUE(SpecQueries::isOrderTypeField(how));
    EXPECT_FALSE(SpecQueries::isOrderTypeField(seat)); // dine-in alone is no order type field
    // "Eat in" and "At the table" both mean dine-in, which isn't offered, so they go. "Gift wrap"
    // is no order type and stays.
    EXPECT_EQ(SpecQueries::choicesOf(both, how),
              (std::vector<std::string>{"Delivery", "Pick up", "Gift wrap"}));
    // Since seat is no order type field, its options are left alone, even "Dine in".
    EXPECT_EQ(SpecQueries::choicesOf(both, seat), seat.options);
    // Without an order_types setting nothing is filtered.
    const AppSpec open = specOf(R"({"tables":[{"id":"orders","fields":[
        {"id":"how","type":"choice","options":["Delivery","Eat in"]}]}]})");
    EXPECT_EQ(SpecQueries::choicesOf(open, *open.table("orders")->fieldNamed("how")),
              (std::vector<std::string>{"Delivery", "Eat in"}));
    const AppSpec dineIn = specOf(R"({"site":{"order_types":"dine in"}})");
    struct Case {
        const char* option;
        bool offered;
    };
    // Spaces and hyphens don't hide an order type: " collection " is refused and "eat-in" is
    // accepted. An empty option names no type, so it passes.
    for (const Case& c : {Case{"Delivery", false}, Case{" collection ", false}, Case{"eat-in", true},
                          Case{"Gift wrap", true}, Case{"", true}})
        EXPECT_EQ(SpecQueries::offersOrderType(dineIn, c.option), c.offered) << c.option;
}

TEST(SpecQueries, PayOnline) {
    struct Case {
        const char* setting;
        const char* answer;
        const char* cardOnly;
    };
    // Just "yes" and "only" switch online payment on, in exactly this spelling; "Yes" counts as
    // off. Passing true turns "yes" into "only" but never switches on a payment that is off.
    const Case cases[] = {
        {"yes", "yes", "only"}, {"only", "only", "only"}, {"Yes", "", ""}, {"no", "", ""}, {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        AppSpec spec;
        // Set directly, so that no reader can tidy the value first. A null case leaves the setting
        // out altogether.
        if (c.setting)
            spec.site = {{"pay_online", c.setting}};
        EXPECT_EQ(spec.payOnline(), c.answer) << (c.setting ? c.setting : "(none)");
        EXPECT_EQ(spec.payOnline(true), c.cardOnly) << (c.setting ? c.setting : "(none)");
    }
}

TEST(SpecQueries, SiteKindOfWords) {
    struct Case {
        const char* text;
        const char* kind;
    };
    // Kinds are tried in a fixed order, so "barber shop" is a barber and "coffee shop" a cafe,
    // though both contain "shop". Short words must stand alone: "spa" is not found in "Spanish",
    // nor "hair" in "Chairs". Accented capitals and names in Arabic script are matched too, and a
    // text without any known word is generic.
    const Case cases[] = {
        {"Top Cuts barber shop", "barber"}, // an earlier kind wins wherever its word stands
        {"Bean There coffee shop", "cafe"}, //
        {"Cafe menu", "cafe"},              //
        {"Day SPA and massage", "salon"},   //
        {"Spanish tapas", "generic"},       // "spa" only as a word
        {"Chairs and tables", "generic"},   // "hair" only as a word
        {"Hair by Jo", "salon"},            //
        {"Hairdressers", "salon"},          //
        {"CAFÉ Luna", "cafe"},              //
        {"\u06a9\u0627\u0641\u0647 \u0646\u0627\u062f\u0631\u06cc", "cafe"},
        {"\u0631\u0633\u062a\u0648\u0631\u0627\u0646 \u0634\u0628", "restaurant"},
        {"Golden Dragon takeaway", "restaurant"},
        {"Seaside B&B", "travel"},          //
        {"Tourist information", "generic"}, // "tour" only as a word
        {"City tours", "travel"},           //
        {"Guest house", "travel"},          //
        {"Iron gym", "fitness"},            //
        {"Weekly class timetable", "fitness"},
        {"Maths tutor", "health"},           //
        {"Smile dental", "health"},          //
        {"Petals florist", "shop"},          //
        {"Boilers and plumbing", "generic"}, //
        {"", "generic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(siteKindOf(c.text), c.kind) << c.text;
}

TEST(SpecQueries, SiteKindOfSpec) {
    struct Case {
        const char* spec;
        const char* kind;
    };
    // The name is not the sole source: table ids, the cuisine setting and the summary count as
    // well. Not every word in a summary is enough, though: "Nails" makes a salon, while "Classes
    // and personal training" stays generic.
    const Case cases[] = {
        {R"({"name":"Northside","tables":[{"id":"treatments"},{"id":"rooms"}]})", "travel"},
        {R"({"name":"Golden Dragon","site":{"cuisine":"Cantonese food"}})", "restaurant"},
        {R"({"name":"Iron Works","summary":"Classes and personal training"})", "generic"},
        {R"({"name":"Bella","summary":"Nails"})", "salon"},
        {R"({"name":"My app"})", "generic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(specOf(c.spec).siteKind(), c.kind) << c.spec;
    AppSpec templated = specOf(R"({"name":"Sharp","tables":[{"id":"menu"}]})");
    // The core's template id is taken as the answer, ahead of the name and the menu table.
    templated.core = CoreSpec{};
    templated.core->templateId = "barber";
    EXPECT_EQ(templated.siteKind(), "barber");
}

TEST(SpecQueries, UkTimeAtBothChanges) {
    struct Case {
        std::int64_t at;
        std::int64_t wallClock;
    };
    // In spring the wall clock jumps from 00:59 to 02:00. In autumn it falls from 01:59 back to
    // 01:00, so 00:00 UTC and 01:00 UTC on that day both give 01:00, and a UK time can't always be
    // turned back into one moment.
    const Case cases[] = {
        {utc(2026, 3, 29, 0, 30), utc(2026, 3, 29, 0, 30)},   // winter time still
        {utc(2026, 3, 29, 1, 0), utc(2026, 3, 29, 2, 0)},     // summer time from 01:00 UTC
        {utc(2026, 10, 25, 0, 59), utc(2026, 10, 25, 1, 59)}, //
        {utc(2026, 10, 25, 1, 0), utc(2026, 10, 25, 1, 0)},   // winter time again
        {utc(2031, 3, 30, 0, 59), utc(2031, 3, 30, 0, 59)},   //
        {utc(2031, 3, 30, 1, 0), utc(2031, 3, 30, 2, 0)},     //
        {utc(2038, 10, 31, 0, 59), utc(2038, 10, 31, 1, 59)}, // a month that ends on its last Sunday
        {utc(2038, 10, 31, 1, 0), utc(2038, 10, 31, 1, 0)},   //
        {utc(2026, 1, 1, 0, 0), utc(2026, 1, 1, 0, 0)},       //
        {utc(2026, 12, 31, 23, 59), utc(2026, 12, 31, 23, 59)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UkTime::toUkTime(c.at), c.wallClock)
            << QDateTime::fromMSecsSinceEpoch(c.at, Qt::UTC).toString(Qt::ISODate).toStdString();
    // As a date-time: marked UTC, its fields read as the UK wall clock, even across midnight.
    const QDateTime late = UkTime::toUkTime(QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC));
    EXPECT_EQ(late.timeSpec(), Qt::UTC);
    EXPECT_EQ(late.date(), QDate(2026, 7, 1));
    EXPECT_EQ(late.time(), QTime(0, 30));
    EXPECT_EQ(late.date().dayOfWeek(), Qt::Wednesday);
    // The value must be converted to UTC before the hour is added. Using its own clock reading of
    // 03:00 would give 04:00.
    const QDateTime fromLocal =
        UkTime::toUkTime(QDateTime(QDate(2026, 3, 29), QTime(3, 0), Qt::OffsetFromUTC, 2 * 3600));
    EXPECT_EQ(fromLocal.time(), QTime(2, 0)); // 01:00 UTC given in another zone is still the change
}

TEST(SpecQueries, OrderViewForCustomers) {
    // Manager-only fields are hidden from the customer apart from the status, the payment, the
    // totals and the delivery fee. The subtotal and the delivery note check that a similar name
    // isn't enough to get through.
    const TableSpec orders = tableOf(R"({"id":"orders","fields":[
        {"id":"name","type":"text"},
        {"id":"secret","type":"text","manager_only":true},
        {"id":"status","type":"choice","options":["New"],"manager_only":true},
        {"id":"payment","type":"text","manager_only":true},
        {"id":"total","type":"money","manager_only":true},
        {"id":"order_total","type":"money","manager_only":true},
        {"id":"delivery_fee","type":"money","manager_only":true},
        {"id":"subtotal","type":"money","manager_only":true},
        {"id":"delivery_note","type":"text","manager_only":true},
        {"id":"notes","type":"longtext"}]})");
    const Json record = Json::parse(R"({"secret":"x","created_at":1700,"name":"Ann","status":"New",
        "payment":"card","total":1250,"order_total":1250,"delivery_fee":200,"subtotal":1050,
        "delivery_note":"back door","id":7,"extra":"not a field"})");
    // The id and created_at come first, then the fields in the table's order, whatever order the
    // record has. The field missing from the record is written as null, and "extra", which is no
    // field of the table, is left out.
    EXPECT_EQ(SpecQueries::orderView(orders, record).dump(),
              R"({"id":7,"created_at":1700,"name":"Ann","status":"New","payment":"card","total":1250,)"
              R"("order_total":1250,"delivery_fee":200,"notes":null})");
    // An empty record still gives each key, so the shape of the answer doesn't depend on the data.
    EXPECT_EQ(SpecQueries::orderView(orders, Json::object()).dump(),
              R"({"id":null,"created_at":null,"name":null,"status":null,"payment":null,"total":null,)"
              R"("order_total":null,"delivery_fee":null,"notes":null})");
}

TEST(SpecQueries, NameOfItem) {
    struct Case {
        const char* item;
        const char* name;
    };
    // The name is used unless it is missing or null, then the id, and with neither the result is
    // null. A value that is no object is its own name, and numbers stay numbers.
    const Case cases[] = {
        {R"({"id":"t1","name":"Tea"})", R"("Tea")"},
        {R"({"id":"t1"})", R"("t1")"},
        {R"({"name":null,"id":3})", "3"},
        {R"({})", "null"},
        {R"("plain")", R"("plain")"},
        {"5", "5"},
        {R"([1,2])", "[1,2]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpecQueries::nameOfItem(Json::parse(c.item)).dump(), c.name) << c.item;
}

TEST(SpecQueries, BlockDescribedWithTableTitles) {
    const AppSpec spec = specOf(R"({"tables":[{"id":"dishes","title":"Our Dishes"},
        {"id":"classes","title":"Yoga Classes"},{"id":"reviews","title":"Guest Reviews"}]})");
    struct Case {
        Json block;
        const char* words;
    };
    // Table titles are put in lower case to fit the sentence, but the id of an unknown table is
    // shown as written, hence "Rooms". A missing table reads as "?". In the braces, a list of
    // pairs that each start with a string becomes a JSON object.
    const Case cases[] = {
        {{{"type", "contact"}}, "contact details and map link"},
        {{{"type", "text"}, {"text", "Hi"}}, "text"},
        {{{"type", "testimonials"}, {"table", "reviews"}}, "reviews from guest reviews"},
        {{{"type", "testimonials"}}, "reviews from ?"},
        {{{"type", "gallery"}, {"table", "dishes"}}, "photo gallery of our dishes"},
        {{{"type", "list"}, {"table", "classes"}, {"layout", "timetable"}},
         "weekly timetable of yoga classes"},
        {{{"type", "list"}, {"table", "gone"}}, "list of gone"},
        {{{"type", "availability"}, {"table", "classes"}}, "free times of yoga classes"},
        {{{"type", "stay"}, {"table", "Rooms"}}, "free rooms for chosen dates, for Rooms"},
    };
    // Built straight from its map, so a block that Block::fromJson might refuse can still be
    // described.
    for (const Case& c : cases)
        EXPECT_EQ(Block{c.block}.describe(spec), c.words) << c.block.dump();
}

TEST(SpecQueries, BlockLimitsAndKeys) {
    struct Case {
        Json input;
        std::string block;
    };
    // Both texts exceed their limits, so the cases expect cuts: the body from 2100 to 2000
    // characters and the title from 700 to 600.
    const std::string longText(2100, 'w');
    const std::string longTitle(700, 't');
    // Other names for types and keys are mapped to the standard ones: "cards" becomes a list,
    // "find_us" a contact block, "heading" a title. Table, link and field names are tidied into
    // ids, and the number 7 becomes "t_7". Blank values and the unusable image are dropped, and a
    // null "source" gives way to "data". A list gets search even when it doesn't ask. Highlights
    // made of blank lines, an info block without a table and an input that is no object give no
    // block.
    const Case cases[] = {
        {{{"type", "text"}, {"body", longText}},
         R"({"type":"text","text":")" + std::string(2000, 'w') + "\"}"},
        {{{"type", "find_us"}, {"title", longTitle}},
         R"({"type":"contact","title":")" + std::string(600, 't') + "\"}"},
        {Json::parse(R"({"type":"cards","data":"Menu Items","only":"  ","fields":[{"id":"Dish Name"},7]})"),
         R"({"type":"list","table":"menu_items","fields":["dish_name","t_7"],"search":true})"},
        {{{"type", "order"}, {"table", "orders"}, {"submit", " "}, {"message", "Thanks"}},
         R"({"type":"form","table":"orders","thanks":"Thanks"})"},
        {Json::parse(R"({"type":"carousel","source":"Photos","images":["https://a.example/x.png","nope"]})"),
         R"({"type":"gallery","table":"photos","images":["https://a.example/x.png"]})"},
        {{{"type", "reviews"}, {"source", nullptr}, {"data", "quotes"}},
         R"({"type":"testimonials","table":"quotes"})"},
        {{{"type", "hero"}, {"heading", "Welcome"}, {"subtitle", " Fresh daily "}, {"link", "Our Menu!"}},
         R"({"type":"hero","title":"Welcome","text":"Fresh daily","link":"our_menu"})"},
        {{{"type", "list"}, {"table", "menu"}, {"layout", "Menu"}, {"search", "YES"}},
         R"({"type":"list","table":"menu","search":true,"layout":"menu"})"},
        {{{"type", "highlights"}, {"text", " \n \n"}}, "none"},
        {{{"type", "info"}}, "none"},
        {Json::array({"text"}), "none"},
    };
    for (const Case& c : cases) {
        // No spec is passed in, so this step can't tell whether the table exists; that is settled
        // when the whole spec is read.
        const std::optional<Block> block = Block::fromJson(c.input);
        EXPECT_EQ(block ? block->map.dump() : "none", c.block) << c.input.dump();
    }
}
