/*
 * Checks the built-in test businesses against a JSON fixture, then checks the shipped case files
 * against those businesses. The last test reads the case files from the application's resources
 * and sends their seeds, web entries and calls through the check helpers, which look up tables,
 * fields and records in an app built from the real template. Built apps are kept in a map that the
 * helpers share, so each is built once per test. The helpers get a `where` text with the file name
 * and case id, so a failure names the case that caused it.
 */
#include "harlune_apps/scenarios/test_businesses.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QSet>

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace harlune {
namespace {

// A missing file and invalid JSON both give a null Json. The caller's is_array check turns that
// into one clear failure.
Json businessesFixture() {
    QFile file(platform::testing::sourcePath(QStringLiteral(SCENARIO_FIXTURES "/test_businesses.json")));
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return platform::parseJson(file.readAll()).value_or(Json());
}

// Starts from an explicit array, so an empty list becomes [] and not null, which would not compare
// equal to the fixture.
Json fixtureTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

// The business in the fixture's shape, keys in the same order.
Json businessAsFixture(const TestBusiness& business) {
    // Set to an array up front for the same reason: a business without roles has to give [].
    Json roles = Json::array();
    for (const TestRole& role : business.roles)
        roles.push_back(Json{{"name", platform::toStdString(role.name)},
                             {"role", platform::toStdString(role.role)},
                             {"when", platform::toStdString(role.when)},
                             {"instructions", platform::toStdString(role.instructions)},
                             {"abilities", fixtureTextList(role.abilities)},
                             {"person", role.person},
                             {"voice", role.voice ? Json(platform::toStdString(*role.voice)) : Json()}});
    // Each skill is a pair of name and text, written out as an object with those two keys.
    Json skills = Json::array();
    for (const auto& [name, text] : business.skills)
        skills.push_back(Json{{"name", platform::toStdString(name)}, {"text", platform::toStdString(text)}});
    return Json{{"voice", platform::toStdString(business.voice)},
                {"app", platform::toStdString(business.app)},
                {"name", platform::toStdString(business.name)},
                {"greeting", platform::toStdString(business.greeting)},
                {"description", platform::toStdString(business.description)},
                {"abilities", fixtureTextList(business.abilities)},
                {"roles", roles},
                {"skills", skills}};
}

// Businesses are compared by position, so their order in the list is part of what is pinned. The
// size checks are fatal because the loop indexes the fixture with the positions of the list.
TEST(TestBusinesses, MatchTheFixtureWordForWord) {
    const Json fixture = businessesFixture();
    ASSERT_TRUE(fixture.is_array()) << "fixture missing or not JSON";
    ASSERT_EQ(fixture.size(), 11u);
    const QList<TestBusiness>& businesses = testBusinesses();
    ASSERT_EQ(businesses.size(), 11);
    for (int i = 0; i < businesses.size(); ++i) {
        const Json want = fixture[static_cast<size_t>(i)];
        const Json got = businessAsFixture(businesses[i]);
        // Adds the app's id to each failure inside this pass of the loop, since the messages below
        // name just the key or the role.
        SCOPED_TRACE(want.value("app", std::string("?")));
        // Goes through the fixture's keys and reads the same key from a const object, so a key
        // added to the fixture has to be written by businessAsFixture too.
        for (const auto& [key, value] : want.items()) {
            if (key == "roles" || key == "skills")
                continue;
            EXPECT_EQ(got[key], value) << key;
        }
        // Role by role and skill by skill, so a difference names the entry that holds it.
        ASSERT_EQ(got["roles"].size(), want["roles"].size());
        for (size_t r = 0; r < want["roles"].size(); ++r)
            for (const auto& [key, value] : want["roles"][r].items())
                EXPECT_EQ(got["roles"][r][key], value) << "role " << r << " " << key;
        // Compared as whole lists, so a missing, extra or reordered skill fails here.
        EXPECT_EQ(got["skills"], want["skills"]);
    }
}

// Later checks build an app from the template behind a business and dereference the pointer that
// templateById returns, so each business needs an id that is really there.
TEST(TestBusinesses, BelongToRealTemplates) {
    for (const TestBusiness& business : testBusinesses())
        EXPECT_NE(templateById(platform::toStdString(business.app)), nullptr) << business.app.toStdString();
}

// The lookup is exact: "Restaurant" with a capital and "restaurant " with a trailing space find
// nothing, and neither does the empty id.
TEST(TestBusinesses, FoundByTheirTemplateOnly) {
    struct Case {
        const char* app;
        const char* receptionist; // nullptr: no test business
    };
    const Case cases[] = {
        {"restaurant", "Giulia"},
        {"barber", "Danny"},
        {"salon", "Amber"},
        {"clinic", "Grace"},
        {"hotel", "Isla"},
        {"garage", "Rob"},
        {"gym", "Jess"},
        {"shop", "Tom"},
        {"tutoring", "Ruth"},
        {"events", "Finn"},
        {"realestate", "Clara"},
        // Templates without one, and near misses of the ids.
        {"pizza", nullptr},
        {"cafe", nullptr},
        {"trades", nullptr},
        {"cardealer", nullptr},
        {"", nullptr},
        {"Restaurant", nullptr},
        {"restaurant ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        const TestBusiness* business = testBusinessFor(QString::fromUtf8(c.app));
        if (!c.receptionist) {
            EXPECT_EQ(business, nullptr);
            continue;
        }
        // Fatal, because the next lines read through the pointer.
        ASSERT_NE(business, nullptr);
        EXPECT_EQ(business->name, QString::fromUtf8(c.receptionist));
        EXPECT_EQ(business->app, QString::fromUtf8(c.app));
    }
}

// The case files the application ships: every case runs against a test business, over the tables and
// fields its template really has, so a case never fails for a reason the assistant cannot help.
class ShippedCases : public ::testing::Test {
protected:
    // What the helpers need from a built app: its tables and fields, and the records it starts
    // with, held under the table ids.
    struct Business {
        AppSpec spec;
        Json rows;
    };

    static Json readCases(const char* file) {
        // The leading colon makes this a Qt resource path, so the test reads the files built into
        // the binary and not those in the checkout.
        QFile asset(QStringLiteral(":/assets/scenarios/") + QLatin1String(file));
        // Null stands for a missing file and for broken JSON alike; the test asserts that it got a
        // list before using it.
        if (!asset.open(QIODevice::ReadOnly))
            return Json();
        return platform::parseJson(asset.readAll()).value_or(Json());
    }

    // Builds the app on first use and returns the stored one afterwards. The references stay valid
    // while other apps are added, because std::map does not move its elements. The id must belong
    // to a template, as the result of templateById is dereferenced; the test checks the app with
    // testBusinessFor before it gets here.
    const Business& business(const std::string& app) {
        auto found = businesses.find(app);
        if (found == businesses.end()) {
            const TemplateApp made =
                appFromTemplate(*templateById(app), true, SetupAnswers{.features = {{"duz", false}}},
                                [](std::string_view, bool) { return std::nullopt; });
            found = businesses.emplace(app, Business{made.spec, made.rows}).first;
        }
        return found->second;
    }

    // The pointer refers into the table's own list, so the table has to outlive it. Null means
    // there is no such field.
    static const FieldSpec* fieldOf(const TableSpec& table, const std::string& id) {
        for (const FieldSpec& field : table.fields)
            if (field.id == id)
                return &field;
        return nullptr;
    }

    // Goes through QString so that letters outside ASCII are lowered too, which a byte-by-byte
    // conversion of UTF-8 would not do.
    static std::string lower(const std::string& text) {
        return platform::toStdString(platform::toQString(text).toLower());
    }

    // A linked value must name one of the records the template starts with.
    void checkLabel(const std::string& app, const FieldSpec& field, const Json& value,
                    const std::string& where) {
        // A linked value is either the plain name or an object that carries it under "item".
        const std::string label =
            value.is_object() ? value.value("item", std::string()) : value.get<std::string>();
        const Business& shop = business(app);
        // The link holds the id of the table it points to. It is dereferenced without a test, so a
        // field passed in here must have one.
        const TableSpec* target = shop.spec.table(*field.link);
        ASSERT_NE(target, nullptr) << where;
        // Which field names a record depends on the target table, so it is asked for and not
        // assumed to be "name".
        const std::string labelId = SpecQueries::labelField(*target);
        bool named = false;
        const Json rows = shop.rows.value(target->id, Json::array());
        // A part of the name is enough and case is ignored: the label "cut" would match a record
        // called "Haircut".
        for (const Json& row : rows)
            named = named || lower(row.value(labelId, std::string())).find(lower(label)) != std::string::npos;
        EXPECT_TRUE(named) << where << ": no " << target->id << " record named " << label;
    }

    // Checks one set of values from a seed, a web entry or an expectation. An ASSERT leaves just
    // this function, so after an unknown field the remaining values are skipped while the test
    // goes on with the next check.
    void checkValues(const std::string& app, const std::string& tableId, const Json& values,
                     const std::string& where) {
        const TableSpec* table = business(app).spec.table(tableId);
        ASSERT_NE(table, nullptr) << where << ": " << app << " has no table " << tableId;
        ASSERT_TRUE(values.is_object()) << where;
        for (const auto& [key, value] : values.items()) {
            std::string id = key;
            // A key may end in "!", which is not part of the field id: "date!" is checked as the
            // field "date".
            if (!id.empty() && id.back() == '!')
                id.pop_back();
            const FieldSpec* field = fieldOf(*table, id);
            ASSERT_NE(field, nullptr) << where << ": " << tableId << " has no field " << id;
            // An option has to match as a whole, apart from case. A value that is not a string is
            // not compared with the options.
            if (field->type == "choice" && value.is_string()) {
                bool known = false;
                for (const std::string& option : field->options)
                    known = known || lower(option) == lower(value.get<std::string>());
                EXPECT_TRUE(known) << where << ": " << id << " has no option " << value.get<std::string>();
            }
            if (field->type == "link" && value.is_string())
                checkLabel(app, *field, value, where + " " + id);
            // A "links" field takes a list even for a single record, and each entry is checked
            // like a single link.
            if (field->type == "links") {
                ASSERT_TRUE(value.is_array()) << where << " " << id;
                for (const Json& item : value)
                    checkLabel(app, *field, item, where + " " + id);
            }
            // A date given as an object is relative and must say how, by "weekday" or by "offset".
            // A date in another form is not checked here.
            if (field->type == "date" && value.is_object()) {
                EXPECT_TRUE(value.contains("weekday") || value.contains("offset")) << where << " " << id;
            }
        }
    }

    void checkAddable(const std::string& app, const std::string& tableId, const std::string& where) {
        const TableSpec* table = business(app).spec.table(tableId);
        ASSERT_NE(table, nullptr) << where << ": " << app << " has no table " << tableId;
        // Two conditions: the table's access lets callers add, and it is not a `single` table.
        EXPECT_TRUE(table->access.add && !table->single) << where << ": callers cannot add to " << tableId;
    }

    // Who a call may be passed to: the business's own team and the case's agents.
    static bool knownAgent(const std::string& app, const Json& scenario, const std::string& name) {
        // Returns false without a test business, so the caller's EXPECT reports it. The function
        // returns bool, which rules out ASSERT here.
        const TestBusiness* team = testBusinessFor(platform::toQString(app));
        if (!team)
            return false;
        QStringList names{team->name};
        for (const TestRole& role : team->roles)
            names.append(role.name);
        const Json agents = scenario.value("agents", Json::array());
        for (const Json& agent : agents)
            names.append(platform::toQString(agent.value("name", std::string())));
        // Whole names are compared without regard to case, so "giulia" finds Giulia but "Giu" does
        // not.
        return names.contains(platform::toQString(name), Qt::CaseInsensitive);
    }

    // Takes the case and the call separately because they differ in a journey: the call is then
    // one step, while the agents are still read from the whole case. For a case with a single call
    // the same object is passed twice. `seeds` is the number of records the case plants before it
    // starts.
    void checkCall(const std::string& app, const Json& scenario, const Json& call, int seeds,
                   const std::string& where) {
        // A script supplies the caller's lines by itself; without one, the line has to be made
        // from the facts, so they must be a list.
        const bool scripted = call.contains("script") && call["script"].is_array();
        EXPECT_TRUE(scripted || (call.contains("facts") && call["facts"].is_array()))
            << where << ": no facts";
        // A missing "expect" becomes an empty object and is then reported as a call that expects
        // nothing.
        const Json expect = call.value("expect", Json::object());
        ASSERT_TRUE(expect.is_object()) << where;
        EXPECT_FALSE(expect.empty()) << where << ": a call that expects nothing";
        if (expect.contains("table")) {
            // A record expected from a call can come about only if callers may add to that table,
            // so this is checked before the fields are.
            checkAddable(app, expect["table"], where);
            if (expect.contains("fields"))
                checkValues(app, expect["table"], expect["fields"], where + " fields");
        } else {
            EXPECT_FALSE(expect.contains("fields")) << where << ": fields without a table";
        }
        // Both parts have the same shape, a table with optional fields, and follow the same rules
        // as the main expectation.
        for (const char* key : {"active", "also"}) {
            if (!expect.contains(key))
                continue;
            const Json& part = expect[key];
            ASSERT_TRUE(part.is_object() && part.contains("table")) << where << " " << key;
            checkAddable(app, part["table"], where + " " + key);
            if (part.contains("fields"))
                checkValues(app, part["table"], part["fields"], where + " " + key);
        }
        // The keys of these objects are positions in the seed list, written as text and counted
        // from 0. With two seeds "0" and "1" are fine and "2" fails. std::stoi throws on a key
        // that does not start with a number.
        for (const char* key : {"seed_status", "seed_same", "seed_not_status"}) {
            const Json bySeed = expect.value(key, Json::object());
            for (const auto& [index, value] : bySeed.items()) {
                (void)value;
                EXPECT_LT(std::stoi(index), seeds) << where << " " << key;
            }
        }
        for (const char* key : {"reply_mentions", "not_mention"}) {
            const Json texts = expect.value(key, Json::array());
            for (const Json& text : texts) {
                // An empty text is contained in any reply, so as an expectation it would say
                // nothing.
                EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << where << " " << key;
            }
        }
        if (expect.contains("passed_to")) {
            EXPECT_TRUE(knownAgent(app, scenario, expect["passed_to"]))
                << where << ": nobody called " << expect["passed_to"];
        }
    }

    // Belongs to the fixture object, which Google Test makes anew for each test, so built apps are
    // not carried from one test to another.
    std::map<std::string, Business> businesses;
};

// Goes over all cases of all files in one test, because ids and numbers must be unique across the
// files and the coverage check at the end needs the whole set.
TEST_F(ShippedCases, RunOnTestBusinessesOverRealTablesAndFields) {
    struct File {
        const char* name;
        const char* prefix; // every case's id starts so; nullptr: none may start with a pick prefix
        bool steps;         // every case is a journey
    };
    const File files[] = {{"scenarios.json", nullptr, false},
                          {"journeys.json", nullptr, true},
                          {"challenges.json", "challenge-", false},
                          {"security.json", "security-", false}};
    // These three sets live outside the file loop, so a repeat in a different file is found as
    // well.
    std::set<std::string> ids;
    std::set<qint64> numbers;
    QSet<QString> covered;
    int total = 0;
    for (const File& file : files) {
        const Json cases = readCases(file.name);
        ASSERT_TRUE(cases.is_array()) << file.name << " is missing or not a JSON list";
        EXPECT_FALSE(cases.empty()) << file.name;
        for (const Json& scenario : cases) {
            // Fatal, because the value() calls below throw on something that is not an object.
            ASSERT_TRUE(scenario.is_object()) << file.name;
            const std::string id = scenario.value("id", std::string());
            const std::string where = std::string(file.name) + " " + id;
            ASSERT_FALSE(id.empty()) << where;
            EXPECT_TRUE(ids.insert(id).second) << where << ": id used twice";
            ASSERT_TRUE(scenario.contains("n") && scenario["n"].is_number_integer()) << where;
            // insert returns false in its second part when the number is already there, so one
            // call both records it and finds the repeat.
            EXPECT_TRUE(numbers.insert(scenario["n"].get<qint64>()).second) << where << ": n used twice";
            EXPECT_TRUE(scenario.contains("intent") && scenario["intent"].is_string()) << where;
            if (file.prefix) {
                // rfind with position 0 looks at the start alone, so this is a test for the prefix
                // and does not match it further inside the id.
                EXPECT_EQ(id.rfind(file.prefix, 0), 0u) << where;
            } else {
                EXPECT_NE(id.rfind("challenge-", 0), 0u) << where;
                EXPECT_NE(id.rfind("security-", 0), 0u) << where;
            }
            // Both directions count: a journey needs steps, and a case in the other files must not
            // have them.
            EXPECT_EQ(scenario.contains("steps"), file.steps) << where;

            // A copy and not a reference, since a journey may move on to another app. From here it
            // means the app that takes the calls.
            std::string app = scenario.value("app", std::string());
            ASSERT_NE(testBusinessFor(platform::toQString(app)), nullptr) << where << ": no test business";
            covered.insert(platform::toQString(app));
            const Json seeds = scenario.value("seed", Json::array());
            // Seeds are checked before the steps, so they are held against the app the case starts
            // with, even if a later step switches.
            for (const Json& seed : seeds)
                checkValues(app, seed.value("table", std::string()), seed.value("values", Json()),
                            where + " seed");
            ++total;

            if (!scenario.contains("steps")) {
                // A case without steps is itself the call, so it is passed in both places.
                checkCall(app, scenario, scenario, static_cast<int>(seeds.size()), where);
                continue;
            }
            ASSERT_TRUE(scenario["steps"].is_array() && !scenario["steps"].empty()) << where;
            int index = 0;
            for (const Json& step : scenario["steps"]) {
                // The number is raised before it is printed, so steps are counted from 1 in the
                // messages.
                const std::string at = where + " step " + std::to_string(++index);
                // A step without "do" is a call, and the last branch takes any other kind as a
                // call too.
                const std::string kind = step.value("do", std::string("call"));
                if (kind == "switch_app" || kind == "pause_app" || kind == "stop_app") {
                    const std::string other = step.value("app", std::string());
                    ASSERT_NE(testBusinessFor(platform::toQString(other)), nullptr) << at;
                    covered.insert(platform::toQString(other));
                    // Pausing or stopping names an app but leaves the current one in place. After
                    // a switch from "restaurant" to "hotel", the following steps are checked
                    // against the hotel's tables.
                    if (kind == "switch_app")
                        app = other;
                } else if (kind == "web") {
                    // A web entry adds a record without a call, so it has a table and values to
                    // check but no facts or expectations.
                    checkAddable(app, step.value("table", std::string()), at);
                    checkValues(app, step.value("table", std::string()), step.value("values", Json()), at);
                } else {
                    checkCall(app, scenario, step, static_cast<int>(seeds.size()), at);
                }
            }
        }
    }
    // There are eleven test businesses, and the next check wants each of them to appear in some
    // case, as its app or in a step that names it.
    EXPECT_GE(total, 11);
    for (const TestBusiness& each : testBusinesses())
        EXPECT_TRUE(covered.contains(each.app)) << "no case for " << each.app.toStdString();
}

} // namespace
} // namespace harlune
