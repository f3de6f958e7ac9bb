/*
 * Checks how loosely written JSON, such as a model's answer, is turned into typed specs, tables,
 * fields, access rights and core data. The readers accept other key names, plain text in place of
 * objects, and values of the wrong type; what they can't use falls back to a default or is
 * dropped, and surplus entries are cut at fixed limits. What is read and written out must read
 * back as an equal value, so saving a spec never changes it further. The last test feeds the
 * readers very deep nesting.
 */
#include "harlune_model/apps/app_spec.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// Empty when the reader refuses the field, so tests that dereference the result rely on the field
// being accepted.
std::optional<FieldSpec> field(const char* json) {
    return FieldSpec::fromJson(Json::parse(json));
}

// Finds the fixtures folder beside this source file by cutting the last part off its path.
// Trimming lets the files end in a newline without upsetting the exact comparison. A file that
// can't be opened gives an empty text, which is not JSON.
std::string fixture(const char* name) {
    QFile file(platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
               QStringLiteral("/fixtures/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed().toStdString();
}

} // namespace

TEST(SpecJson, ModelLikeAnswerWritesExactly) {
    const Json input = Json::parse(fixture("model_spec.json"));
    const AppSpec spec = AppSpec::fromJson(input);
    // Compared as text, so key order and number format count, not just the values.
    EXPECT_EQ(platform::dumpJson(spec.toJson()), fixture("model_spec.expected.json"));
    EXPECT_EQ(AppSpec::fromJson(spec.toJson()), spec);
}

TEST(SpecJson, TopLevelParts) {
    const AppSpec empty =
        AppSpec::fromJson(Json::parse(R"({"name":"  ","tables":"orders","look":{"font":"Serif"}})"));
    // A blank name, tables that are no list and an unknown font each fall back on their own; one
    // bad part doesn't spoil the rest.
    EXPECT_EQ(empty.name, "My app");
    EXPECT_TRUE(empty.tables.empty());
    EXPECT_EQ(empty.font, "sans");
    EXPECT_EQ(AppSpec::fromJson(Json::array()).name, "My app");

    struct Theme {
        const char* theme;
        const char* kept;
    };
    // #1f6feb is well formed, yet it is not kept, just like the word "red". The other two colours
    // keep their letter case and lose surrounding spaces.
    for (const Theme& t :
         {Theme{"#1f6feb", ""}, Theme{"red", ""}, Theme{"#ABCDEF", "#ABCDEF"}, Theme{" #abcdef ", "#abcdef"}})
        EXPECT_EQ(AppSpec::fromJson(Json{{"theme", t.theme}}).theme, t.kept) << t.theme;

    const AppSpec spec = AppSpec::fromJson(Json::parse(
        R"({"description":"Pizza place","features":{"duz":"no","website":false},"look":{"dark":"true","font":"rounded"},
            "tagline":"Best in town","site":{"about":"Hi","bogus":"x","language":"EN"}})"));
    EXPECT_EQ(spec.summary, "Pizza place");
    // Features and dark heed real booleans here: the text "no" leaves duz on and the text "true"
    // leaves dark off, while a plain false turns website off.
    EXPECT_TRUE(spec.features.duz);
    EXPECT_FALSE(spec.features.website);
    EXPECT_FALSE(spec.dark);
    EXPECT_EQ(spec.font, "rounded");
    // A tagline at the top level is moved into the site settings. The unknown key and the language
    // "EN" are dropped.
    EXPECT_EQ(spec.site, (SiteSettings{{"tagline", "Best in town"}, {"about", "Hi"}}));
}

TEST(SpecJson, DuplicateAndSurplusTablesAndPages) {
    // The first table with an id wins and the repeat is ignored.
    Json tables = Json::array(
        {Json{{"id", "orders"}, {"title", "First"}}, Json{{"id", "orders"}, {"title", "Second"}}});
    Json pages = Json::array();
    for (int i = 0; i < 13; ++i)
        tables.push_back("table " + std::to_string(100 + i));
    for (int i = 0; i < 11; ++i)
        pages.push_back(Json{{"id", "p" + std::to_string(i)}, {"blocks", Json::array()}});
    Json blocks = Json::array();
    for (int i = 0; i < 13; ++i)
        blocks.push_back("text " + std::to_string(i));
    pages[0]["blocks"] = blocks;
    const AppSpec spec = AppSpec::fromJson(Json{{"tables", tables}, {"pages", pages}});
    ASSERT_EQ(spec.tables.size(), 12u);
    EXPECT_EQ(spec.tables[0].title, "First");
    // The repeat takes no place under the limit of 12: orders is followed by table_100 to
    // table_110. Had it counted, the list would hold one table fewer.
    EXPECT_EQ(spec.tables[11].id, "table_110");
    EXPECT_EQ(spec.pages.size(), 10u);
    // Thirteen blocks given as bare strings are all readable, so the cut to 12 comes from the
    // limit.
    EXPECT_EQ(spec.pages[0].blocks.size(), 12u);
}

TEST(SpecJson, TableFromText) {
    const std::optional<TableSpec> table = TableSpec::fromJson("Menu items");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->id, "menu_items");
    EXPECT_EQ(table->title, "Menu items");
    EXPECT_FALSE(table->single);
    EXPECT_EQ(table->access, Access{});
    EXPECT_TRUE(table->fields.empty());
    // An id needs something usable once punctuation is removed; "!!" leaves nothing, so the table
    // is refused.
    EXPECT_FALSE(TableSpec::fromJson(Json::parse(R"({"id":"!!"})")));
}

TEST(SpecJson, TableKinds) {
    struct Case {
        Json kind;
        bool single;
    };
    // "none" and "Settings" also mean a single record. A null kind means a list.
    for (const Case& c : {Case{"single", true}, Case{"none", true}, Case{"Settings", true},
                          Case{"list", false}, Case{"many", false}, Case{nullptr, false}})
        EXPECT_EQ(TableSpec::fromJson(Json{{"id", "t"}, {"kind", c.kind}})->single, c.single)
            << c.kind.dump();
}

TEST(SpecJson, AccessWords) {
    struct Case {
        Json value;
        bool see;
        bool add;
    };
    // Rights come from words found in the text. A refusal such as "can't", with either apostrophe,
    // outweighs the "see" or "add" after it, whereas "private" doesn't cancel an "add" beside it.
    // "public" grants seeing and "order" grants adding.
    const Case cases[] = {
        {"see+add", true, true},
        {Json::array({"see"}), true, false},
        {"none", false, false},
        {"manager only", false, false},
        {"customers can\u2019t see", false, false},
        {"customers can't add", false, false},
        {"private, add", false, true},
        {"public", true, false},
        {"order", false, true},
        {nullptr, false, false},
        {Json::parse(R"({"see":true})"), true, false}, // a map's keys and values count as words
    };
    for (const Case& c : cases) {
        const Access access = Access::fromJson(c.value);
        EXPECT_EQ(access.see, c.see) << c.value.dump();
        EXPECT_EQ(access.add, c.add) << c.value.dump();
    }
}

TEST(SpecJson, FieldTypes) {
    struct Case {
        const char* type;
        const char* read;
    };
    // Case, spaces and punctuation don't matter, and near names map to known types. An unknown
    // type such as "colour" becomes text, so the field is kept.
    const Case cases[] = {{"Long text", "longtext"}, {"Yes/No", "yesno"},   {"date-time", "datetime"},
                          {"Image URL", "image"},    {"chillies", "spice"}, {"colour", "text"},
                          {"spice level", "spice"},  {"PRICE", "money"},    {"", "text"}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldSpec::fromJson(Json{{"id", "f"}, {"type", c.type}})->type, c.read) << c.type;
    EXPECT_EQ(field(R"({"id":"f"})")->type, "text");
}

TEST(SpecJson, FieldIdsOptionsAndFlags) {
    // The id "id" is reserved for the record's own, and a blank label leaves nothing to build an
    // id from; both fields are refused.
    EXPECT_FALSE(field(R"({"id":"id"})"));
    EXPECT_FALSE(field(R"({"label":"  "})"));
    EXPECT_EQ(field(R"({"type":"choice","options":"Small, Medium | Large/ XL","id":"size"})")->options,
              (std::vector<std::string>{"Small", "Medium", "Large", "XL"}));
    // Five entries give two options: an object offers its label or its value, and the blank, the
    // repeated Red and the null are skipped.
    const std::optional<FieldSpec> colours =
        field(R"({"id":"c","type":"choice","options":[{"label":"Red"},{"value":"Blue"}," ","Red",null]})");
    EXPECT_EQ(colours->options, (std::vector<std::string>{"Red", "Blue"}));
    // A choice with nothing to choose from becomes a text field.
    EXPECT_EQ(field(R"({"id":"c","type":"choice","options":[]})")->type, "text");
    EXPECT_EQ(field(R"({"id":"c","link":"Menu Items!"})")->link, "menu_items");
    EXPECT_FALSE(field(R"({"id":"c","link":"  "})")->link);
    EXPECT_TRUE(field(R"({"id":"c","admin_only":"yes","quantity":1})")->managerOnly);
    EXPECT_TRUE(field(R"({"id":"c","admin_only":"yes","quantity":1})")->qty);
    EXPECT_EQ(field(R"({"id":"opening_hours"})")->label, "Opening hours");
    Json many = Json::array();
    // The remainder makes the last five repeat o0 to o4, so 35 distinct options are left and the
    // limit cuts them to 30.
    for (int i = 0; i < 40; ++i)
        many.push_back("o" + std::to_string(i % 35));
    EXPECT_EQ(FieldSpec::fromJson(Json{{"id", "c"}, {"type", "choice"}, {"options", many}})->options.size(),
              30u);
}

TEST(SpecJson, ShowWhen) {
    // A single value is wrapped into a list of one.
    EXPECT_EQ(field(R"({"id":"a","when":{"type":"Delivery"}})")->when, (ShowWhen{"type", {"Delivery"}}));
    EXPECT_FALSE(field(R"({"id":"a","when":{"type":[]}})")->when);
    EXPECT_FALSE(field(R"({"id":"a","when":{}})")->when);
    // One condition is supported, so the first key is used and "b" is ignored.
    EXPECT_EQ(field(R"({"id":"a","show_if":{"a":["x"],"b":["y"]}})")->when, (ShowWhen{"a", {"x"}}));
    const std::optional<FieldSpec> address = field(R"({"id":"address","when":{"type":["Delivery"]}})");
    EXPECT_EQ(address->toJson().dump(),
              R"({"id":"address","label":"Address","type":"text","when":{"type":["Delivery"]}})");
}

TEST(SpecJson, SpiceFieldAddedOnceAndOutsideTheCap) {
    Json fields = Json::array();
    for (int i = 0; i < 24; ++i)
        fields.push_back("f" + std::to_string(i));
    fields.push_back(Json{{"id", "spicy"}, {"type", "yesno"}});
    fields.push_back("one_too_many");
    const std::optional<TableSpec> table = TableSpec::fromJson(Json{{"id", "menu"}, {"fields", fields}});
    // The limit is 25 fields: f0 to f23 and spicy fill it, and one_too_many is dropped. The yes/no
    // field spicy then brings in a spice_level field beyond the limit, which makes 26.
    ASSERT_EQ(table->fields.size(), 26u);
    EXPECT_EQ(table->fields[24].id, "spicy");
    EXPECT_EQ(table->fields[25].toJson().dump(),
              R"({"id":"spice_level","label":"How spicy","type":"spice"})");
    // Reading the 26 fields back must neither cut the added one nor add another.
    const std::optional<TableSpec> again = TableSpec::fromJson(table->toJson());
    EXPECT_EQ(again, table);
    EXPECT_FALSE(TableSpec::fromJson(Json::parse(R"({"id":"t","fields":["created_at","updated_at","name"]})"))
                     ->fieldNamed("created_at"));
}

TEST(SpecJson, CoreReadAndWritten) {
    EXPECT_FALSE(CoreSpec::fromJson(Json::parse(R"({"template":" "})")));
    // Numbers in the lists become text, a table value that is no list becomes an empty one, and a
    // block that is no object is dropped.
    const std::optional<CoreSpec> core = CoreSpec::fromJson(Json::parse(
        R"({"template":"cafe","pages":["home",3],"tables":{"menu":["name",1],"x":"bad"},"blocks":{"home":[{"type":"list"},"no"]}})"));
    ASSERT_TRUE(core);
    EXPECT_EQ(
        core->toJson().dump(),
        R"({"template":"cafe","pages":["home","3"],"tables":{"menu":["name","1"],"x":[]},"blocks":{"home":[{"type":"list"}]}})");
}

// Values nested four times deeper than the parser lets through, where a reader renders or copies them:
// read without exhausting the stack, also under the sanitizers' larger frames; text of that depth is
// refused by the parser before any reader sees it, so deeper values never reach a reader.
TEST(SpecJson, DeeplyNestedValues) {
    const std::string deep = std::string(1024, '[') + std::string(1024, ']');
    const std::string text = R"({"name":)" + deep + R"(,"tables":[{"id":"t","access":)" + deep +
                             R"(,"fields":[{"id":"f","options":)" + deep +
                             R"(}]}],"pages":[{"id":"p","blocks":[{"type":"list","table":"t","fields":)" +
                             deep + R"(}]}],"core":{"template":"x","blocks":{"p":[{"a":)" + deep + "}]}}}";
    // Json::parse is used because platform::parseJson would refuse this text, as the last line
    // shows, and the readers would never be reached.
    const AppSpec spec = AppSpec::fromJson(Json::parse(text));
    EXPECT_EQ(spec.tables.size(), 1u);
    EXPECT_FALSE(platform::parseJson(QByteArray::fromStdString(text)));
}
