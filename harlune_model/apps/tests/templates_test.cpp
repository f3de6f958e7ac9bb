/*
 * Runs one set of checks for each template id that appTemplates() lists, plus a single test of
 * that list itself. The test parameter is the id, and made() turns it back into the template,
 * whose plan, setup questions and example rows the tests then read. The plan is looked at both as
 * raw JSON and as the AppSpec read from it, so that a value lost or altered in reading shows up as
 * a difference. ASSERT mostly guards what later lines index or dereference, while EXPECT lets a
 * run go on and report further mismatches.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/templates/app_template.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

using namespace harlune;

// What every built-in template must be: exactly what was written by hand for it, a plan that reads as an
// app without any repair, names that exist, sample rows that fit and stock photos for pictures.

// Helpers are members of the fixture so that no name collides with other tests built in the same unit.
class BuiltInTemplate : public ::testing::TestWithParam<std::string> {
protected:
    // section(0, -2) drops the file name from this source's path, so "pizza" is read from
    // fixtures/templates/pizza.json beside the tests. A file that can't be opened gives a null
    // Json instead of an error, so the caller has to check for an object before comparing.
    static Json fixture(const std::string& id) {
        QFile file(platform::testing::sourcePath(QStringLiteral(__FILE__)).section(QLatin1Char('/'), 0, -2) +
                   QStringLiteral("/fixtures/templates/") + QString::fromStdString(id) +
                   QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return Json::parse(file.readAll().toStdString());
    }

    // Where two values first part ("plan.tables[2].fields[3].label: ..."), or "" when they are equal to the
    // letter, key order and number kinds included.
    static std::string firstDifference(const Json& actual, const Json& expected, const std::string& path) {
        // Descends only while type and size agree. Otherwise it falls through to the dump
        // comparison below, which reports both whole values: an object with three keys against one
        // with four is shown in full at its own path, not key by key.
        if (actual.type() == expected.type() && actual.is_object() && actual.size() == expected.size()) {
            // Both objects are walked in step, so keys are compared by position: a, b against b, a
            // stops at "key a where b is expected". The equal sizes checked above keep the second
            // iterator from running past its end.
            auto a = actual.begin();
            for (auto e = expected.begin(); e != expected.end(); ++a, ++e) {
                if (a.key() != e.key())
                    return path + ": key " + a.key() + " where " + e.key() + " is expected";
                if (std::string d = firstDifference(*a, *e, path + "." + e.key()); !d.empty())
                    return d;
            }
            return {};
        }
        if (actual.type() == expected.type() && actual.is_array() && actual.size() == expected.size()) {
            for (std::size_t i = 0; i < actual.size(); ++i)
                if (std::string d =
                        firstDifference(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
                    !d.empty())
                    return d;
            return {};
        }
        // Comparing the text keeps 1 and 1.0 apart, which == on the values would treat as equal,
        // yet lets a signed 1 match an unsigned 1.
        if (actual.dump() == expected.dump())
            return {};
        return path + ": " + actual.dump() + " where " + expected.dump() + " is expected";
    }

    // Every key of `expected` holds the same value in `actual`, and `actual` has no other key.
    static void expectSameMap(const Json& actual, const Json& expected, const std::string& where) {
        // A key that is missing from actual reads as null here, so it fails against any expected
        // value that isn't null.
        for (const auto& [key, value] : expected.items())
            EXPECT_EQ(actual.value(key, Json()), value) << where << " key " << key;
        // Once every expected key has matched, equal sizes rule out extras: expected id and label
        // against actual id, label and required passes the loop but fails here with 3 against 2.
        EXPECT_EQ(actual.size(), expected.size()) << where << ": " << actual.dump();
    }

    // The two words are exclusive: "see" does not grant adding, and "add" does not grant seeing.
    // Any other word gives a default Access.
    static Access accessOf(const std::string& word) {
        if (word == "see")
            return {.see = true, .add = false};
        if (word == "add")
            return {.see = false, .add = true};
        return {};
    }

    static bool contains(const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    }

    // A link value names a sample row of the linked table.
    bool namesASampleRow(const std::string& table, const Json& value) const {
        // Rows are matched by the value under "name". A table without sample rows gives an empty
        // array, so a link into it never counts as valid.
        const Json rows = made().example.value(table, Json::array());
        return std::any_of(rows.begin(), rows.end(),
                           [&](const Json& row) { return row.value("name", Json()) == value; });
    }

    // The type is tested first because get<std::string>() throws on other kinds. rfind with
    // position 0 is a starts-with test, and the whole string must pass isImageRef as well.
    static bool isStockPhoto(const Json& value) {
        return value.is_string() && value.get<std::string>().rfind("unsplash:", 0) == 0 &&
               isImageRef(value.get<std::string>());
    }

    // Throws because ASSERT macros can't be used in a function that returns a value; GoogleTest
    // reports the exception as a failure of the running test.
    const AppTemplate& made() const {
        const AppTemplate* found = templateById(GetParam());
        if (found == nullptr)
            throw std::runtime_error("no template " + GetParam());
        return *found;
    }
};

TEST_P(BuiltInTemplate, WritesExactlyItsHandWrittenFixture) {
    const Json expected = fixture(GetParam());
    ASSERT_TRUE(expected.is_object());
    // The id is the root of the path, so a failure reads like "pizza.plan.tables[2].title: ...".
    EXPECT_EQ(firstDifference(made().toJson(), expected, GetParam()), "");
}

TEST_P(BuiltInTemplate, PlanReadsAsAnAppWithoutCorrection) {
    const Json& plan = made().plan;
    const AppSpec spec = AppSpec::fromJson(plan);
    // This alone shows only that cleaning changes nothing further. Something dropped while reading
    // would be absent on both sides, which is why the rest of the test compares the spec with the
    // raw plan.
    EXPECT_EQ(spec.cleaned(), spec);
    EXPECT_EQ(spec.name, plan["name"]);
    EXPECT_EQ(spec.summary, plan["summary"]);

    for (const auto& [key, value] : plan["site"].items()) {
        const std::string* kept = spec.siteValue(key);
        ASSERT_NE(kept, nullptr) << "site setting " << key << " refused";
        EXPECT_EQ(*kept, value) << key;
    }
    // Every planned key was found above, so equal sizes mean that reading added no setting of its
    // own.
    EXPECT_EQ(spec.site.size(), plan["site"].size());

    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(spec.tables.size(), plan["tables"].size());
    for (std::size_t i = 0; i < spec.tables.size(); ++i) {
        const TableSpec& table = spec.tables[i];
        const Json& planned = plan["tables"][i];
        EXPECT_EQ(table.id, planned["id"]);
        EXPECT_EQ(table.title, planned["title"]);
        EXPECT_EQ(table.purpose, planned["purpose"]);
        EXPECT_EQ(table.single, planned["kind"] == "single") << table.id;
        EXPECT_EQ(table.access, accessOf(planned["access"])) << table.id;
        for (const Json& field : planned["fields"]) {
            // Fields are looked up by id, so their order is not compared here, unlike tables,
            // pages and blocks, which are matched by position.
            const FieldSpec* read = table.fieldNamed(field["id"].get<std::string>());
            ASSERT_NE(read, nullptr) << table.id << "." << field["id"];
            expectSameMap(read->toJson(), field, table.id + "." + read->id);
        }
        // Cleaning may only add the spice level that a "spicy" yes/no field brings.
        for (const FieldSpec& field : table.fields)
            EXPECT_TRUE(field.id == "spice_level" ||
                        std::any_of(planned["fields"].begin(), planned["fields"].end(),
                                    [&](const Json& f) { return f["id"] == field.id; }))
                << table.id << "." << field.id;
    }

    ASSERT_EQ(spec.pages.size(), plan["pages"].size());
    for (std::size_t i = 0; i < spec.pages.size(); ++i) {
        const PageSpec& page = spec.pages[i];
        const Json& planned = plan["pages"][i];
        EXPECT_EQ(page.id, planned["id"]);
        EXPECT_EQ(page.title, planned["title"]);
        EXPECT_FALSE(page.manager);
        ASSERT_EQ(page.blocks.size(), planned["blocks"].size()) << page.id;
        for (std::size_t b = 0; b < page.blocks.size(); ++b)
            expectSameMap(page.blocks[b].map, planned["blocks"][b], page.id + " block " + std::to_string(b));
    }
    EXPECT_EQ(spec.pages.front().id, "home");
    EXPECT_EQ(spec.pages.back().id, "contact");
}

TEST_P(BuiltInTemplate, EveryNameItUsesExists) {
    const AppSpec spec = AppSpec::fromJson(made().plan);
    for (const TableSpec& table : spec.tables)
        for (const FieldSpec& field : table.fields) {
            if (field.link) {
                EXPECT_NE(spec.table(*field.link), nullptr) << table.id << "." << field.id;
            }
            if (!field.when)
                continue;
            // The condition's field is searched in the same table, must be a choice, and must
            // offer each value the condition lists.
            const FieldSpec* choice = table.fieldNamed(field.when->field);
            ASSERT_NE(choice, nullptr) << table.id << "." << field.id;
            EXPECT_EQ(choice->type, "choice");
            for (const std::string& option : field.when->values)
                EXPECT_TRUE(contains(choice->options, option))
                    << table.id << "." << field.id << ": " << option;
        }
    for (const PageSpec& page : spec.pages)
        for (const Block& block : page.blocks) {
            // Blocks that name no table are skipped.
            if (const std::optional<std::string> table = block.table()) {
                EXPECT_NE(spec.table(*table), nullptr) << page.id << ": " << *table;
            }
            if (block.map.contains("link")) {
                EXPECT_NE(spec.page(block.map["link"].get<std::string>()), nullptr) << page.id;
            }
        }

    // Both lists grow as the questions are walked in order, so the checks below see only the
    // questions that came earlier.
    std::vector<std::string> counted;
    std::vector<std::string> asked;
    for (const SetupQuestion& question : made().setup) {
        // The answer comes back keyed by the question, so no two may share it.
        EXPECT_FALSE(contains(asked, question.question)) << question.question;
        asked.push_back(question.question);
        if (question.kind == "site" || question.kind == "yesno") {
            EXPECT_TRUE(contains(AppSpec::siteKeys(), question.field)) << question.question;
            EXPECT_FALSE(question.table) << question.question;
        } else if (question.kind == "hours") {
            // This kind is tied to one fixed table and three of its fields; the question's own
            // table and field are not looked at.
            const TableSpec* hours = spec.table("opening_hours");
            ASSERT_NE(hours, nullptr);
            for (const char* field : {"opens", "closes", "days"})
                EXPECT_NE(hours->fieldNamed(field), nullptr);
        } else {
            // Every remaining kind lands here, an unknown one included, and must name a table and
            // a field in it.
            ASSERT_TRUE(question.table) << question.question;
            const TableSpec* table = spec.table(*question.table);
            ASSERT_NE(table, nullptr) << question.question;
            EXPECT_NE(table->fieldNamed(question.field), nullptr) << question.question;
            // A value question fills rows that a count question before it made.
            if (question.kind == "value") {
                EXPECT_TRUE(contains(counted, *question.table)) << question.question;
            }
            // Recorded after the check above, so order counts: a count question for a table
            // followed by a value question for it passes, the reverse fails.
            if (question.kind == "count")
                counted.push_back(*question.table);
        }
    }
}

TEST_P(BuiltInTemplate, SampleRowsFitTheirTables) {
    const AppSpec spec = AppSpec::fromJson(made().plan);
    // regex_match needs the whole string to fit, so "09:30" passes as a time while "9:30" and
    // "09:30:00" fail.
    static const std::regex date(R"(\d{4}-\d{2}-\d{2})");
    static const std::regex time(R"(\d{2}:\d{2})");
    ASSERT_TRUE(made().example.contains("reviews"));
    for (const auto& [id, rows] : made().example.items()) {
        const TableSpec* table = spec.table(id);
        ASSERT_NE(table, nullptr) << id;
        // A table with no samples has to be left out of the example altogether, not listed with an
        // empty array.
        ASSERT_FALSE(rows.empty()) << id;
        if (table->single) {
            EXPECT_EQ(rows.size(), 1U) << id;
        }
        for (const Json& row : rows)
            for (const auto& [key, value] : row.items()) {
                const FieldSpec* field = table->fieldNamed(key);
                ASSERT_NE(field, nullptr) << id << "." << key;
                const std::string where = id + "." + key + " = " + value.dump();
                // The chain ends in a catch-all: a type not named in it must hold a non-empty
                // string. Branches that read a string test is_string() first, so a wrong kind
                // fails the expectation instead of throwing.
                const std::string& type = field->type;
                if (type == "choice")
                    EXPECT_TRUE(value.is_string() && contains(field->options, value.get<std::string>()))
                        << where;
                else if (type == "yesno")
                    EXPECT_TRUE(value.is_boolean()) << where;
                else if (type == "number" || type == "money")
                    EXPECT_TRUE(value.is_number()) << where;
                else if (type == "link")
                    EXPECT_TRUE(namesASampleRow(field->link.value_or(""), value)) << where;
                else if (type == "image")
                    EXPECT_TRUE(isStockPhoto(value)) << where;
                else if (type == "date")
                    EXPECT_TRUE(value.is_string() && std::regex_match(value.get<std::string>(), date))
                        << where;
                else if (type == "time")
                    EXPECT_TRUE(value.is_string() && std::regex_match(value.get<std::string>(), time))
                        << where;
                else
                    EXPECT_TRUE(value.is_string() && !value.get<std::string>().empty()) << where;
            }
        // A row must not lack what the public form would require of it.
        for (const Json& row : rows)
            for (const FieldSpec& field : table->fields)
                if (field.required) {
                    // Presence is enough, because the loop above has already checked each value
                    // that is there against its field's type.
                    EXPECT_TRUE(row.contains(field.id))
                        << id << " row " << row.dump() << " lacks " << field.id;
                }
    }
}

TEST_P(BuiltInTemplate, EveryPictureIsAStockPhotoReference) {
    const Json& plan = made().plan;
    EXPECT_TRUE(isStockPhoto(plan["site"]["hero"]));
    for (const Json& page : plan["pages"])
        for (const Json& block : page["blocks"]) {
            if (block.contains("image")) {
                EXPECT_TRUE(isStockPhoto(block["image"])) << block.dump();
            }
            // A block without "images" yields an empty array and adds no checks.
            for (const Json& image : block.value("images", Json::array()))
                EXPECT_TRUE(isStockPhoto(image)) << block.dump();
        }
    // Finds pictures by key name, whatever type the table gives the field, whereas
    // SampleRowsFitTheirTables goes by the field type.
    for (const auto& [id, rows] : made().example.items())
        for (const Json& row : rows)
            for (const char* key : {"photo", "image"})
                if (row.contains(key)) {
                    EXPECT_TRUE(isStockPhoto(row[key])) << id << ": " << row.dump();
                }
}

// A mistyped style would quietly read as the default look, a retired one is never offered.
TEST_P(BuiltInTemplate, WearsAnOfferedStylePreset) {
    const std::string style = made().plan["site"]["style"];
    const std::vector<const SiteStyle*>& offered = sitePresets();
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const SiteStyle* preset) {
        return preset->id == style;
    })) << style;
}

// The lambda is called on the spot to build the id list, so a template added to appTemplates()
// gets every test above without an edit here. The last argument makes the id part of the test
// name, and GoogleTest requires such names to be unique, non-empty and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Templates, BuiltInTemplate, ::testing::ValuesIn([] {
                             std::vector<std::string> ids;
                             for (const AppTemplate& each : appTemplates())
                                 ids.push_back(each.id);
                             return ids;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(BuiltInTemplates, OfferedOnceEachInOrder) {
    std::vector<std::string> ids;
    for (const AppTemplate& each : appTemplates())
        ids.push_back(each.id);
    // Vectors compare element by element, so adding, removing, repeating or moving a template
    // fails until this list matches.
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "restaurant", "pizza",  "salon",    "barber", "gym",        "shop",      "clinic",
                       "hotel",      "garage", "tutoring", "events", "realestate", "cardealer", "cafe",
                       "coffee",     "bakery", "dessert",  "juice",  "takeaway",   "foodtruck", "trades"}));
}
