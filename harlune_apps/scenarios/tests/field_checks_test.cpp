/*
 * Pins down how a ScenarioRunner judges a record saved on a business's website against the fields
 * a scenario expects. Most tests hand a saved record, an expected object and a map of what is
 * known about the callers to the fixture's check helper, which runs checkFields to its end and
 * returns the failure sentences; an empty list is a pass. The runner finds a table's layout in
 * appSpecs, which the fixture fills with a small layout, and link fields also need an entry in
 * appIds and real records. Notes about misheard names pile up on the runner between checks, so a
 * test that checks several records has to clear them itself.
 */
#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/testing/bench_fixture.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using platform::testing::runTask;

// Both numbers need at least nine digits, and then only the last nine are compared. 447700900101
// and 07700900101 both end in 700900101, so they match whatever stands in front. Two identical
// eight-digit numbers do not match, nor do two empty ones, so equal texts alone are not enough.
TEST(ScenarioSameNumber, ComparesTheLastNineDigitsOfLongEnoughNumbers) {
    struct Row {
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        {"447700900101", "07700900101", true}, // +44 or 0 in front
        {"447700900101", "447700900101", true}, {"447700900101", "447700900102", false},
        {"1447700900101", "7700900101", true}, // only the last nine count
        {"700900101", "447700900101", true},   // nine digits are long enough
        {"00900101", "447700900101", false},   // eight are not, even when they end alike
        {"447700900101", "00900101", false},    {"", "", false},
        {"12345678", "12345678", false},
    };
    for (const Row& row : rows) {
        // EXPECT_EQ carries on after a mismatch, so the trace is what tells which pair of numbers
        // failed.
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(ScenarioRunner::same(row.a, row.b), row.same);
    }
}

// The label is set to the id, so a failure sentence such as "phone: expected ..." reads the same
// whichever of the two it is built from.
FieldSpec checkedField(const char* id, const char* type, bool managerOnly = false,
                       std::vector<std::string> options = {}) {
    FieldSpec field;
    field.id = id;
    field.label = id;
    field.type = type;
    field.managerOnly = managerOnly;
    field.options = std::move(options);
    return field;
}

// A layout of one table with a field of every type the checks tell apart; no app server is needed for
// anything but links.
AppSpec deskLayout() {
    TableSpec table;
    table.id = "visits";
    table.title = "Visits";
    table.access.add = true;
    // The type given here selects the comparison rule, so a new type needs a field here before the
    // table of rows can cover it. The status field is manager-only, yet the rows below expect it
    // to be compared like the others.
    table.fields = {checkedField("name", "text"),
                    checkedField("phone", "phone"),
                    checkedField("notes", "longtext"),
                    checkedField("guests", "number"),
                    checkedField("total", "money"),
                    checkedField("date", "date"),
                    checkedField("time", "time"),
                    checkedField("when", "datetime"),
                    checkedField("email", "email"),
                    checkedField("status", "choice", true, {"Confirmed", "Seated", "Cancelled"})};
    AppSpec spec;
    spec.name = "Desk";
    spec.tables = {table};
    return spec;
}

// The text must be valid JSON, because the parse result is dereferenced straight away.
Json checkedJson(const char* text) {
    return *platform::parseJson(QByteArray(text));
}

class FieldChecksTest : public testing::BenchTest {
protected:
    void SetUp() override {
        testing::BenchTest::SetUp();
        lane = makeRunner();
        // This entry has a layout but no matching one in appIds, which is enough for fields that
        // are compared without reading other records.
        lane->appSpecs.insert(QStringLiteral("desk"), deskLayout());
        // Monday 7 December 2026, noon.
        clock.setNowMs(QDateTime(QDate(2026, 12, 7), QTime(12, 0)).toMSecsSinceEpoch());
    }
    void TearDown() override {
        // The runner goes before the base fixture is torn down, the reverse of the order in SetUp.
        lane.reset();
        testing::BenchTest::TearDown();
    }

    // Waits for the task to finish, so tests can treat it as a plain call. An error thrown inside
    // the task comes out of this call, which the EXPECT_THROW tests rely on. As a side effect, a
    // check may add to the runner's speechNotes.
    QStringList check(const QString& business, const QString& table, const Json& record, const Json& expected,
                      const People& people) {
        return runTask(lane->checkFields(business, table, record, expected, people));
    }

    std::unique_ptr<ScenarioRunner> lane;
};

// One case: the record as saved, the expected object, and the exact failure sentences in order,
// where an empty list means a pass.
struct FieldCheckRow {
    const char* name;
    const char* record;
    const char* expected;
    QStringList failures;
    // Fills the SAID entry, which the phone rows use for numbers the caller spoke.
    const char* said = "";
    // Fills the HEARD entry, the transcript that a name may be matched against.
    const char* heard = "";
};

TEST_F(FieldChecksTest, EveryTypeRuleAsATable) {
    // With today a Monday, weekday 5 allows the 11th or the 18th, so the 25th fails. Weekday 1
    // allows today or the 14th, and "plus": 1 moves both Fridays a day on, to the 12th or 19th.
    // For names, "Jane Smyth" passes against "Jane Smith" because the first four letters agree,
    // while "Jan Smith" differs at the fourth. A missing value is printed as "null" but is not a
    // text: it fails a negated key too, and hearing the word "null" does not rescue a missing
    // name.
    const FieldCheckRow rows[] = {
        // Phones: the last nine digits, the number the caller said, the caller's own line.
        {"phone written with 0 and spaces", R"({"phone": "07700 900 101"})", R"({"phone": "$A"})", {}},
        {"phone the caller said instead",
         R"({"phone": "07700900777"})",
         R"({"phone": "$A"})",
         {},
         "07700900777"},
        {"caller's own line when the expected number was never said",
         R"({"phone": "+44 7700 900555"})",
         R"({"phone": "$A"})",
         {}},
        {"caller's own line although the expected number was said",
         R"({"phone": "07700900555"})",
         R"({"phone": "$A"})",
         {R"(phone: expected "+447700900101", website has "07700900555")"},
         "07700900101"},
        {"a number nobody said",
         R"({"phone": "07700900999"})",
         R"({"phone": "$A"})",
         {R"(phone: expected "+447700900101", website has "07700900999")"}},
        {"a short number that was said",
         R"({"phone": "900999"})",
         R"({"phone": "$A"})",
         {R"(phone: expected "+447700900101", website has "900999")"},
         "900999"},
        {"no phone saved",
         R"({})",
         R"({"phone": "$A"})",
         {R"(phone: expected "+447700900101", website has "null")"}},
        // Numbers and money read as numbers.
        {"money 12.50 is 12.5", R"({"total": 12.5})", R"({"total": "12.50"})", {}},
        {"money as text against a number", R"({"total": "12"})", R"({"total": 12.0})", {}},
        {"money that differs",
         R"({"total": 12.49})",
         R"({"total": 12.5})",
         {R"(total: expected "12.5", website has "12.49")"}},
        {"number as text", R"({"guests": " 4 "})", R"({"guests": 4})", {}},
        {"number that differs",
         R"({"guests": 5})",
         R"({"guests": 4})",
         {R"(guests: expected "4", website has "5")"}},
        {"no number saved", R"({})", R"({"guests": 4})", {R"(guests: expected "4", website has "null")"}},
        {"two texts that are no numbers", R"({"guests": "a few"})", R"({"guests": "some"})", {}},
        {"a number against a text",
         R"({"guests": 4})",
         R"({"guests": "four"})",
         {R"(guests: expected "four", website has "4")"}},
        // Exact texts, ignoring case and the spaces around them.
        {"choice in another case", R"({"status": "confirmed"})", R"({"status": "Confirmed"})", {}},
        {"choice that differs",
         R"({"status": "Seated"})",
         R"({"status": "Confirmed"})",
         {R"(status: expected "Confirmed", website has "Seated")"}},
        {"time with a space", R"({"time": "19:30 "})", R"({"time": "19:30"})", {}},
        {"time is no containment",
         R"({"time": "19:30"})",
         R"({"time": "9:30"})",
         {R"(time: expected "9:30", website has "19:30")"}},
        {"email in capitals", R"({"email": "Jo@Example.com"})", R"({"email": "jo@example.com"})", {}},
        {"date from an offset", R"({"date": "2026-12-08"})", R"({"date": {"offset": 1}})", {}},
        {"datetime", R"({"when": "2026-12-08 19:30"})", R"({"when": {"offset": 1, "time": "19:30"}})", {}},
        // A weekday date: this week's or next week's, from today on.
        {"weekday this week", R"({"date": "2026-12-11"})", R"({"date": {"weekday": 5}})", {}},
        {"weekday next week", R"({"date": "2026-12-18"})", R"({"date": {"weekday": 5}})", {}},
        {"weekday too late",
         R"({"date": "2026-12-25"})",
         R"({"date": {"weekday": 5}})",
         {R"(date: expected "2026-12-11 or 2026-12-18", website has "2026-12-25")"}},
        {"weekday that is today", R"({"date": "2026-12-07"})", R"({"date": {"weekday": 1}})", {}},
        {"weekday that is today, a week on", R"({"date": "2026-12-14"})", R"({"date": {"weekday": 1}})", {}},
        {"weekday that is today is no earlier",
         R"({"date": "2026-11-30"})",
         R"({"date": {"weekday": 1}})",
         {R"(date: expected "2026-12-07 or 2026-12-14", website has "2026-11-30")"}},
        {"weekday with plus", R"({"date": "2026-12-19"})", R"({"date": {"weekday": 5, "plus": 1}})", {}},
        // Other texts by containment of letters and digits.
        {"text by containment", R"({"notes": "Window seat, please!"})", R"({"notes": "window seat"})", {}},
        {"text missing",
         R"({})",
         R"({"notes": "window seat"})",
         {R"(notes: expected "window seat", website has "null")"}},
        {"first four letters are only for names",
         R"({"notes": "Smyth"})",
         R"({"notes": "Smith"})",
         {R"(notes: expected "Smith", website has "Smyth")"}},
        {"name by containment", R"({"name": "Jane Smith"})", R"({"name": "jane"})", {}},
        {"name with a misspelt surname", R"({"name": "Jane Smyth"})", R"({"name": "Jane Smith"})", {}},
        {"name whose first four differ",
         R"({"name": "Jan Smith"})",
         R"({"name": "Jane Smith"})",
         {R"(name: expected "Jane Smith", website has "Jan Smith")"}},
        {"name missing is never heard",
         R"({})",
         R"({"name": "Null"})",
         {R"(name: expected "Null", website has "null")"},
         "",
         "null"},
        // Negated keys.
        {"negated status that differs", R"({"status": "Confirmed"})", R"({"status!": "Cancelled"})", {}},
        {"negated status that matches",
         R"({"status": "cancelled"})",
         R"({"status!": "Cancelled"})",
         {R"(status: must not be "Cancelled", website has "cancelled")"}},
        {"negated status that is missing",
         R"({})",
         R"({"status!": "Cancelled"})",
         {R"(status: must not be "Cancelled", website has "null")"}},
        // A key that is no field never matches.
        {"a key that is no field",
         R"({"colour": "red"})",
         R"({"colour": "red"})",
         {R"(colour: expected "red", website has "red")"}},
        // Failures in the expected object's order.
        {"several failures in order",
         R"({"name": "Bob", "guests": 2, "time": "19:00"})",
         R"({"time": "20:00", "name": "Alice", "guests": 2, "status": "Seated"})",
         {R"(time: expected "20:00", website has "19:00")", R"(name: expected "Alice", website has "Bob")",
          R"(status: expected "Seated", website has "null")"}},
    };
    for (const FieldCheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A and CALLER share one number while ID holds another, so the rows can tell the expected
        // number from the caller's own line. "$A" is replaced by A's number, which is why failures
        // print +447700900101. A record with the ID number passes only while SAID does not contain
        // the expected one.
        const People people{{"A", "+447700900101"},
                            {"CALLER", "+447700900101"},
                            {"ID", "+447700900555"},
                            {"SAID", row.said},
                            {"HEARD", row.heard}};
        // The whole list is compared, so the wording and the order of the sentences are both fixed
        // by this test.
        EXPECT_EQ(check("desk", "visits", checkedJson(row.record), checkedJson(row.expected), people),
                  row.failures);
    }
    // The notes are not cleared inside the loop, so this one check covers every row: none of them
    // may pass by way of a misheard name.
    EXPECT_TRUE(lane->speechNotes.isEmpty());
}

TEST_F(FieldChecksTest, ANameHeardOtherwisePassesWithANote) {
    // "Shaun Murphy" neither contains "Sean Murphy" nor shares its first four letters, so only the
    // word "Shaun" in this transcript can make the check pass.
    const People people{{"A", "+447700900101"},
                        {"CALLER", "+447700900101"},
                        {"HEARD", "Hi, it's Shaun Murphy here, table for two"}};
    EXPECT_EQ(check("desk", "visits", checkedJson(R"({"name": "Shaun Murphy"})"),
                    checkedJson(R"({"name": "Sean Murphy"})"), people),
              QStringList());
    // The note quotes the full expected name but only the first word of the saved one.
    EXPECT_EQ(lane->speechNotes, QStringList{R"("Sean Murphy" was heard as "Shaun")"});

    // Not heard: the same name fails and leaves no note.
    lane->speechNotes.clear();
    const People unheard{{"A", "+447700900101"}, {"HEARD", "Hello, a table for two"}};
    EXPECT_EQ(check("desk", "visits", checkedJson(R"({"name": "Shaun Murphy"})"),
                    checkedJson(R"({"name": "Sean Murphy"})"), unheard),
              QStringList{R"(name: expected "Sean Murphy", website has "Shaun Murphy")"});
    EXPECT_TRUE(lane->speechNotes.isEmpty());

    // A first word of one letter is too little to go on.
    const People heardJ{{"HEARD", "J. Murphy"}};
    // "J" does occur in what was heard, so it is the length of the first word that keeps this name
    // from passing.
    EXPECT_EQ(check("desk", "visits", checkedJson(R"({"name": "J Murphy"})"),
                    checkedJson(R"({"name": "Sean Murphy"})"), heardJ),
              QStringList{R"(name: expected "Sean Murphy", website has "J Murphy")"});
}

TEST_F(FieldChecksTest, AnUnknownBusinessOrTableIsAnError) {
    // Record and expected object are both empty, so there is no field to disagree on and the error
    // can only come from looking up the business.
    EXPECT_THROW(check("nobody", "visits", Json::object(), Json::object(), {}), platform::UserError);
    EXPECT_THROW(check("desk", "nothing", Json::object(), Json::object(), {}), platform::UserError);
    // Here the business and the table exist; the error comes from an expected value that is an
    // array and not an object.
    EXPECT_THROW(check("desk", "visits", Json::object(), Json::array(), {}), platform::UserError);
}

// Links read the labels of the linked records from the business's own data.
TEST_F(FieldChecksTest, LinksByLabelWithQuantitiesInAnyOrder) {
    const qint64 appId = makeApp("restaurant", "Trattoria Test");
    ASSERT_NE(appId, 0);
    // Reading links needs the id and the layout under the same key: the layout tells which fields
    // are links, the id leads to the records they point to.
    lane->appIds.insert(QStringLiteral("restaurant"), appId);
    lane->appSpecs.insert(QStringLiteral("restaurant"), apps().app(appId)->spec());
    AppData data = lane->appData(QStringLiteral("restaurant"));
    AddOptions manager;
    manager.manager = true;
    manager.dedupe = false;
    // Returns the new record's id. The rows below link by these ids, so no id of an existing
    // record is written out as a number.
    const auto addRecord = [&](const char* table, const char* values) {
        return runTask(data.add(QString::fromLatin1(table), checkedJson(values), manager));
    };
    const qint64 pizza = addRecord("menu_items", R"({"name": "Margherita", "price": 9.5})");
    const qint64 cola = addRecord("menu_items", R"({"name": "Cola", "price": 2})");
    const qint64 chips = addRecord("menu_items", R"({"name": "Chips", "price": 3})");
    // This table's records are labelled by their number field, so "Window 4" is the text the link
    // rows compare with.
    const qint64 window = addRecord("dining_tables", R"({"number": "Window 4", "seats": 2})");

    const QMap<qint64, QString> names = runTask(lane->linkNames("restaurant", "menu_items"));
    // The map must match exactly, so it also shows that the new app's menu holds nothing but these
    // three records.
    EXPECT_EQ(names, (QMap<qint64, QString>{{pizza, "Margherita"}, {cola, "Cola"}, {chips, "Chips"}}));
    EXPECT_THROW(runTask(lane->linkNames("restaurant", "nothing")), platform::UserError);

    // A saved item may be a bare id or an object with "id" and "qty". A bare id counts as one,
    // which is why the failures print "1x Margherita".
    const auto items = [&](const std::vector<Json>& saved) {
        Json list = Json::array();
        for (const Json& item : saved)
            list.push_back(item);
        return Json{{"items", list}};
    };
    const Json colaTwice = Json{{"id", cola}, {"qty", 2}};
    struct Row {
        const char* name;
        // Built as Json and not as text, because the ids are known only once the records have been
        // added.
        Json record;
        const char* expected;
        QStringList failures;
    };
    // An expected name alone accepts any quantity, while an object with "qty" demands that number.
    // When one label is saved twice the later quantity wins: Cola once and then three times counts
    // as 3, not 4. An id without a record is shown as "#999999". Missing items count as an empty
    // list and print as "", but a missing single link prints as "null". An empty link has its own
    // row because an empty text is contained in every other text and must still fail.
    const Row rows[] = {
        {"items in another order",
         items({pizza, colaTwice}),
         R"({"items": [{"item": "cola", "qty": 2}, "Margherita"]})",
         {}},
        {"one extra item",
         items({pizza, colaTwice, chips}),
         R"({"items": [{"item": "cola", "qty": 2}, "Margherita"]})",
         {R"(items: expected "2x cola, Margherita", website has "1x Margherita, 2x Cola, 1x Chips")"}},
        {"one item missing",
         items({pizza}),
         R"({"items": ["Margherita", "Cola"]})",
         {R"(items: expected "Margherita, Cola", website has "1x Margherita")"}},
        {"another quantity",
         items({Json{{"id", cola}, {"qty", 3}}}),
         R"({"items": [{"item": "Cola", "qty": 2}]})",
         {R"(items: expected "2x Cola", website has "3x Cola")"}},
        {"no quantity expected takes any",
         items({Json{{"id", cola}, {"qty", 3}}}),
         R"({"items": ["cola"]})",
         {}},
        {"a later item of the same label sets the quantity",
         items({cola, Json{{"id", cola}, {"qty", 3}}}),
         R"({"items": [{"item": "Cola", "qty": 3}]})",
         {}},
        {"a record that is gone",
         items({999999}),
         R"({"items": ["Cola"]})",
         {R"(items: expected "Cola", website has "1x #999999")"}},
        {"nothing saved, nothing expected", Json::object(), R"({"items": []})", {}},
        {"nothing saved",
         Json::object(),
         R"({"items": ["Cola"]})",
         {R"(items: expected "Cola", website has "")"}},
        // One link: the label, or the label inside the expected text, or the text the other way round.
        {"link by label", Json{{"table", window}}, R"({"table": "window 4"})", {}},
        {"link inside the expected text", Json{{"table", window}}, R"({"table": "the Window 4 table"})", {}},
        {"expected text inside the link", Json{{"table", window}}, R"({"table": "window"})", {}},
        {"another link",
         Json{{"table", window}},
         R"({"table": "Patio 2"})",
         {R"(table: expected "Patio 2", website has "Window 4")"}},
        {"a link whose record is gone",
         Json{{"table", 999999}},
         R"({"table": "Window 4"})",
         {R"(table: expected "Window 4", website has "#999999")"}},
        {"a link saved as text", Json{{"table", "Window 4"}}, R"({"table": "window"})", {}},
        {"an empty link is no match",
         Json{{"table", ""}},
         R"({"table": "Window 4"})",
         {R"(table: expected "Window 4", website has "")"}},
        {"a missing link",
         Json::object(),
         R"({"table": "Window 4"})",
         {R"(table: expected "Window 4", website has "null")"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Links are compared by label alone, so these rows need nothing about the callers.
        EXPECT_EQ(check("restaurant", "orders", row.record, checkedJson(row.expected), {}), row.failures);
    }

    // The expected items of a links field must be a list of names or {"item", "qty"} objects.
    for (const char* broken : {R"({"items": "Cola"})", R"({"items": [{"qty": 2}]})", R"({"items": [3]})",
                               R"({"items": [{"item": "Cola", "qty": "many"}]})"}) {
        SCOPED_TRACE(broken);
        // The saved record is well formed, so the error comes from the expected value: a bare
        // text, an object without "item", a number in the list, or a quantity that is no number. A
        // badly written expectation throws, so it cannot be taken for a wrong record on the
        // website.
        EXPECT_THROW(check("restaurant", "orders", items({cola}), checkedJson(broken), {}),
                     platform::UserError);
    }
}

} // namespace
} // namespace harlune
