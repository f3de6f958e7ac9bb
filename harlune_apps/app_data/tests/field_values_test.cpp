/*
 * Puts input through FieldValues against data built from a JSON layout. One set of tests cleans
 * single values, a kind at a time; the other checks whole records, where keys are matched to
 * fields, values cleaned, and conditions, required fields and links judged. Two helpers run the
 * tasks and turn a refusal into a JSON text, so results and refusals are compared in the same way.
 * The order of steps inside a test matters: storing a row gives links something to find and can
 * make a required link demanded from then on.
 */
#include "harlune_apps/app_data/field_values.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using platform::testing::runTask;

namespace harlune::testing::field_values_test {
namespace {

// One field of every kind in "kinds"; a takeaway's orders with a condition, a manager-only status and
// dish lines; dining tables hidden from visitors (no table they add to links to them) and an empty table
// of rooms.
const char* const kLayout = R"({"name": "Mario's", "tables": [
  {"id": "dishes", "title": "Dishes", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "type": "text"}, {"id": "price", "label": "Price", "type": "money"},
     {"id": "spicy", "label": "Spicy", "type": "yesno"},
     {"id": "spice_level", "label": "Spice level", "type": "spice"}]},
  {"id": "dining_tables", "title": "Tables", "access": [], "fields": [
     {"id": "name", "label": "Name", "type": "text"}]},
  {"id": "rooms", "title": "Rooms", "access": [], "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "address", "label": "Address", "type": "text", "required": true,
      "when": {"order_type": ["Delivery"]}},
     {"id": "name", "label": "Your name", "type": "text", "required": true},
     {"id": "order_type", "label": "Order type", "type": "choice", "options": ["Delivery", "Collection"],
      "required": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true},
     {"id": "note", "label": "Note", "type": "text", "manager_only": true},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms", "required": true}]},
  {"id": "baskets", "title": "Baskets", "access": "add", "fields": [
     {"id": "lines", "label": "Items", "type": "links", "link": "dishes", "qty": true, "required": true}]},
  {"id": "bookings", "title": "Bookings", "access": [], "fields": [
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables", "required": true}]},
  {"id": "kinds", "title": "Kinds", "fields": [
     {"id": "n", "label": "Count", "type": "number"}, {"id": "m", "label": "Money", "type": "money"},
     {"id": "y", "label": "Paid", "type": "yesno"}, {"id": "s", "label": "Heat", "type": "spice"},
     {"id": "c", "label": "Colour", "type": "choice", "options": ["Red", "Green"]},
     {"id": "t", "label": "Time", "type": "time"}, {"id": "d", "label": "Day", "type": "date"},
     {"id": "dt", "label": "Starts", "type": "datetime"}, {"id": "e", "label": "Email", "type": "email"},
     {"id": "p", "label": "Phone", "type": "phone"}, {"id": "i", "label": "Photo", "type": "image"},
     {"id": "x", "label": "Words", "type": "text"}, {"id": "lt", "label": "Story", "type": "longtext"},
     {"id": "ls", "label": "Dishes", "type": "links", "link": "dishes"},
     {"id": "lq", "label": "Items", "type": "links", "link": "dishes", "qty": true}]}
]})";

// Delivery stays among the field's options while the site takes Collection alone, so a refused
// delivery comes from the site's setting and not from the list of options.
const char* const kCollectionOnly = R"({"name": "Mario's", "site": {"order_types": "Collection"}, "tables": [
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "order_type", "label": "Order type", "type": "choice", "options": ["Delivery", "Collection"]}]}
]})";

// Both groups of tests below are aliases of this fixture, which lets them share the helpers and
// still show up under names of their own.
class FieldValuesTest : public AppDataTest {
protected:
    // The cleaned value of a field of "kinds", or the refusal's sentence as a JSON text "refused: ...".
    Json clean(AppData& data, const char* field, Json value, bool manager = false, bool ids = false) {
        // The name must be a field of "kinds", since the result of the lookup is dereferenced
        // straight away.
        const FieldSpec spec = *data.tableOf(QStringLiteral("kinds")).fieldNamed(field);
        FieldValues values(data);
        try {
            // cleanValues takes ids before manager, the other way round from this helper. Both are
            // bools, so a swap would compile and quietly test the wrong caller.
            return runTask(values.cleanValues(spec, std::move(value), ids, manager));
        } catch (const AppDataError& error) {
            return "refused: " + error.message().toStdString();
        }
    }
    // Gives the cleaned record or the refusal as a text. By default it acts as a visitor adding a
    // whole record; partial stands for a change, where fields may be left out.
    Json check(AppData& data, const char* table, Json input, bool manager = false, bool partial = false,
               FieldValues::CheckOptions options = {}) {
        FieldValues values(data);
        try {
            return runTask(values.checkRequired(QString::fromLatin1(table), std::move(input), manager,
                                                partial, std::move(options)));
        } catch (const AppDataError& error) {
            return "refused: " + error.message().toStdString();
        }
    }
    // Must build the same prefix as the two helpers above, or no refusal would compare equal.
    static Json refused(const char* sentence) { return std::string("refused: ") + sentence; }

    // The expected value is either the cleaned value or a text made by refused(); a null means the
    // value was dropped without a refusal.
    struct Case {
        const char* field;
        Json value;
        bool manager;
        Json expected;
    };
    // Runs with ids off. The failing case is named by its field, value and caller, as the cases
    // have no names.
    void expectCases(AppData& data, const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(clean(data, c.field, c.value, c.manager), c.expected)
                << c.field << " " << c.value.dump() << (c.manager ? " (manager)" : "");
    }
};

using FieldKinds = FieldValuesTest;
using FieldChecks = FieldValuesTest;

// Visitors are held to 0 to 100000 for money and 0 to 10000000 for numbers, both ends included;
// the manager may go beyond and below zero. Money is rounded to cents, halves away from zero:
// -2.345 gives -2.35. A plain number has no cents step, so the manager's 1e308 passes as a count
// but not as money. Text around a number is ignored: " 7 people" gives 7.
TEST_F(FieldKinds, NumbersAndMoneyAreReadRangedAndRounded) {
    AppData data = dataOf(kLayout);
    const std::vector<Case> cases = {
        {"m", "£1,234.50", false, 1234.5},
        {"m", "12.499", false, 12.5},
        {"m", -2.345, true, -2.35},
        {"m", 100000, false, 100000},
        {"m", 100000.01, false, refused("Money: that number isn’t possible here.")},
        {"m", 250000, true, 250000},
        {"m", -5, true, -5},
        {"m", "-0.01", false, refused("Money: that number isn’t possible here.")},
        {"m", 1e308, false, refused("Money: that number isn’t possible here.")},
        // Cents of 1e308 overflow: no infinity is stored, even for the manager.
        {"m", 1e308, true, refused("Money must be a number.")},
        {"n", "abc", false, refused("Count must be a number.")},
        {"n", "NaN", false, refused("Count must be a number.")},
        {"n", std::numeric_limits<double>::quiet_NaN(), true, refused("Count must be a number.")},
        {"n", true, false, refused("Count must be a number.")},
        {"n", -5, false, refused("Count: that number isn’t possible here.")},
        {"n", 10000000, false, 10000000},
        {"n", 10000001, false, refused("Count: that number isn’t possible here.")},
        {"n", "2.5", false, 2.5},
        {"n", " 7 people", false, 7},
        {"n", 1e308, true, 1e308},
    };
    expectCases(data, cases);
}

// Input is read differently from stored values. The number 2 is no yes here, though typedValue
// reads a stored 2 as true, and "hot" is refused where typedValue gives null. A choice is matched
// without regard to case and comes out in the spelling of its option, so "red" is stored as "Red".
TEST_F(FieldKinds, YesNoSpiceAndChoiceTakeTheirOwnForms) {
    AppData data = dataOf(kLayout);
    const std::vector<Case> cases = {
        {"y", "Yes", false, true},
        {"y", "ON", false, true},
        {"y", " y ", false, true},
        {"y", 1, false, true},
        {"y", true, false, true},
        {"y", "no", false, false},
        {"y", "maybe", false, false},
        {"y", 0, false, false},
        {"y", 2, false, false},
        {"s", "2.6", false, 3},
        {"s", "7", false, 3},
        {"s", -1, false, 0},
        {"s", true, false, 1},
        {"s", 1.5, false, 2},
        {"s", "hot", false, refused("Heat: 0 (not spicy) to 3 (hot).")},
        {"c", "red", false, "Red"},
        {"c", " GREEN\u200F", false, "Green"},
        {"c", "blue", false, refused("Colour must be one of: Red, Green.")},
        {"c", std::string(301, 'r'), false, refused("Colour: that’s too long.")},
    };
    expectCases(data, cases);
    // With its marks the text has 403 characters, without them 3. Counted too early, it would be
    // refused like the 301 letters above.
    std::string marked;
    for (int i = 0; i < 400; ++i)
        marked += "\u202E";
    // Invisible marks go before the length is judged.
    EXPECT_EQ(clean(data, "c", marked + "red"), "Red");
}

// Days are read day first: 10/05/24 is 10 May, and 31/04/2024 is refused because April has 30
// days. A bare 7 or 1930 is not guessed to be a time. A date-time needs both a day and a time,
// with a weekday, "at", "@" or a comma allowed around them. Refusals quote short input, but the
// 61-character one is left out of its sentence.
TEST_F(FieldKinds, DaysTimesAndDateTimesAreWrittenOneWay) {
    AppData data = dataOf(kLayout);
    // Taken from the data's own clock, the one the word "tomorrow" has to agree with, and not from
    // the system's.
    const std::string tomorrow = data.now().date().addDays(1).toString(Qt::ISODate).toStdString();
    const std::vector<Case> cases = {
        {"t", "7.30 p.m.", false, "19:30"},
        {"t", "12\u200B:30", false, "12:30"},
        {"t", "noon", false, "12:00"},
        {"t", "7", false, refused("Time: give the time as HH:MM (e.g. 19:30), not \"7\".")},
        {"t", 1930, false, refused("Time: give the time as HH:MM (e.g. 19:30), not \"1930\".")},
        {"d", "10/05/24", false, "2024-05-10"},
        {"d", "tomorrow", false, tomorrow},
        {"d", "31/04/2024", false, refused("Day: give the date as YYYY-MM-DD, not \"31/04/2024\".")},
        {"dt", "2024-05-10T19:30", false, "2024-05-10 19:30"},
        {"dt", "Friday 2024-05-10 at 7.30pm", false, "2024-05-10 19:30"},
        {"dt", "tomorrow at 7pm", false, tomorrow + " 19:00"},
        {"dt", "Tomorrow @ 7 PM", false, tomorrow + " 19:00"},
        {"dt", "10/05/2024, 19:30", false, "2024-05-10 19:30"},
        {"dt", "2024-05-10", false, refused("Starts: give it as YYYY-MM-DD HH:MM, not \"2024-05-10\".")},
        {"dt", "soon at 7pm", false, refused("Starts: give it as YYYY-MM-DD HH:MM, not \"soon at 7pm\".")},
        {"dt", "2024-05-10 " + std::string(50, '1'), false, refused("Starts: give it as YYYY-MM-DD HH:MM.")},
        {"dt", std::string(301, '1'), false, refused("Starts: that’s too long.")},
    };
    expectCases(data, cases);
}

// The kinds differ in how they turn input down. A bad email is refused, a bad image becomes null,
// and a long text is cut to 5000 characters. Visitors may give only /files/ images here, the
// manager also https and unsplash forms. Phones with 5 or 16 digits are refused to visitors, while
// the manager may write words, cut at 40 characters. A true becomes the text "true", not the "Yes"
// that typedValue gives.
TEST_F(FieldKinds, EmailsPhonesImagesAndTexts) {
    AppData data = dataOf(kLayout);
    const std::vector<Case> cases = {
        {"e", " ann@example.co.uk ", false, "ann@example.co.uk"},
        {"e", "ann@example", false, refused("Email must be an email address.")},
        {"e", "<ann@example.com>", false, refused("Email must be an email address.")},
        {"e", "ann smith@example.com", false, refused("Email must be an email address.")},
        {"e", std::string(65, 'a') + "@example.com", false, refused("Email must be an email address.")},
        {"p", "+44 (0)20 7946 0958", false, "+44 (0)20 7946 0958"},
        {"p", "12345", false, refused("Phone: that phone number doesn’t look right.")},
        {"p", "1234567890123456", false, refused("Phone: that phone number doesn’t look right.")},
        {"p", "call 07946 095800", false, refused("Phone: that phone number doesn’t look right.")},
        {"p", "ask at the door", true, "ask at the door"},
        {"p", std::string(50, '7'), true, std::string(40, '7')},
        {"i", "/files/abc123.JPG", false, "/files/abc123.JPG"},
        {"i", "/files/../secret.png", false, nullptr},
        {"i", "https://example.com/a.png", false, nullptr},
        {"i", "https://example.com/a.png", true, "https://example.com/a.png"},
        {"i", "unsplash:a-B_9", true, "unsplash:a-B_9"},
        {"i", "javascript:alert(1)", true, nullptr},
        {"x", "\u202EAnn\u200F ", false, "Ann"},
        {"x", true, false, "true"},
        // SQLite's JSON functions end a text at a NUL, so lookups would stop there: it goes.
        {"x", std::string("a\0b", 3), false, "ab"},
        {"x", std::string(6000, 'w'), false, std::string(5000, 'w')},
        {"x", std::string(100000, 'w'), false, std::string(5000, 'w')},
        {"lt", std::string(100000, 'w'), false, std::string(5000, 'w')},
    };
    expectCases(data, cases);
    // A cut never leaves half a character behind.
    const QString emoji = QString(4999, u'w') + QString::fromUtf8("\xF0\x9F\x98\x80");
    // QString counts UTF-16 units and the emoji takes two, 5001 in all. A plain cut at 5000 would
    // keep the first half of the pair, so the result stops at 4999.
    EXPECT_EQ(clean(data, "x", emoji.toStdString()), std::string(4999, 'w'));
}

TEST_F(FieldKinds, LinesOfDishesCarryQuantitiesOptionsAndNotes) {
    AppData data = dataOf(kLayout);
    // The ids are taken from store, so the expected lists hold whatever numbers the rows get.
    const qint64 tikka = store(QStringLiteral("dishes"), {{"name", "Chicken Tikka"}});
    const qint64 korma = store(QStringLiteral("dishes"), {{"name", "Lamb Korma"}});
    const std::string both = std::to_string(tikka) + ", " + std::to_string(korma);

    // A text of ids parted by commas is accepted as input, while typedValue gives null for such a
    // text in a stored value.
    EXPECT_EQ(clean(data, "ls", both), Json::array({tikka, korma}));
    // Part of a name is enough to find a dish, and the result follows the order of the input, not
    // of the table.
    EXPECT_EQ(clean(data, "ls", Json::array({{{"name", "korma"}}, {{"id", tikka}}})),
              Json::array({korma, tikka}));
    // One unknown name refuses the whole list, even though "korma" was found.
    EXPECT_EQ(clean(data, "ls", Json::array({"korma", "soup"})),
              refused("Dishes: \"soup\" was not found in dishes. Choose one of: Chicken Tikka, Lamb Korma."));
    // The limit counts entries, not different dishes: the same id 101 times is still too many.
    EXPECT_EQ(clean(data, "ls", Json(std::vector<Json>(101, tikka))),
              refused("Dishes: at most 100 items at once."));

    // Five lines go in and three come out. A missing or unreadable quantity counts as 1, 2.5 is
    // rounded to 3, and lines with 0 or -3 are dropped. The dish may stand under "name", "item",
    // "dishes" or "id". The second note starts with a NUL, so its length of 12 bytes is given;
    // without it the string would end before its first letter.
    const Json lines = Json::array({
        tikka,
        {{"name", "korma"}, {"qty", "2.5"}, {"options", {"large", "extra-hot"}}, {"note", "<b>Hi</b>"}},
        {{"item", "tikka"}, {"qty", 0}},
        {{"dishes", "korma"}, {"quantity", "lots"}, {"note", std::string("\0No\u202E nuts\n", 12)}},
        {{"id", korma}, {"qty", -3}},
    });
    // In the notes angle brackets turn into spaces and runs of spaces shrink to one, which makes
    // "b Hi /b" out of the tagged text.
    EXPECT_EQ(
        clean(data, "lq", lines),
        Json::array({{{"id", tikka}, {"qty", 1}},
                     {{"id", korma}, {"qty", 3}, {"options", {"large", "extra-hot"}}, {"note", "b Hi /b"}},
                     {{"id", korma}, {"qty", 1}, {"note", "No nuts"}}}));
    // A note is cut at 120 characters, not refused.
    EXPECT_EQ(clean(data, "lq", Json::array({{{"id", tikka}, {"note", std::string(200, 'n')}}}))[0]["note"],
              std::string(120, 'n'));

    // Unlike a quantity of 0, one above 99 is not dropped or lowered: the visitor gets a refusal
    // that names the limit.
    const Json hundred = Json::array({{{"id", tikka}, {"qty", 100}}});
    EXPECT_EQ(clean(data, "lq", hundred),
              refused("Items: at most 99 of one thing (call us for a bigger order)."));
    // The limit of 99 does not hold for the manager.
    EXPECT_EQ(clean(data, "lq", Json::array({{{"id", tikka}, {"qty", 150}}}), true),
              Json::array({{{"id", tikka}, {"qty", 150}}}));
    // Options must be a list of distinct, well-formed text ids. The four bad forms are a bare
    // text, an id with a space and "!", a repeated id and a number. Round brackets keep "large" a
    // text, where braces would make it a list.
    for (const Json& options : {Json("large"), Json{"ok", "bad id!"}, Json{"x", "x"}, Json{1}})
        EXPECT_EQ(clean(data, "lq", Json::array({{{"id", tikka}, {"options", options}}})),
                  refused("Items: choose valid dish options."))
            << options.dump();
}

TEST_F(FieldChecks, KeysAreReadLooselyAndOnlyTheTablesFieldsComeOut) {
    AppData data = dataOf(kLayout);
    // The first row of the table gets id 1, which is the room expected below for "blue".
    store(QStringLiteral("rooms"), {{"name", "Blue"}});
    const Json input = {{"Your Name", "Ann"}, {"ORDER TYPE", "collection"}, {"_customer", 5}, {"id", 9},
                        {"room", "blue"},     {"status", "Done"},           {"Note", "vip"}};
    // "Your Name" is found by the field's label. The visitor's "Done" is replaced by "New", the
    // first option of the status, and the manager-only note is left out, as are "_customer" and
    // "id".
    const Json out = check(data, "orders", input);
    EXPECT_EQ(out, (Json{{"name", "Ann"}, {"order_type", "Collection"}, {"room", 1}, {"status", "New"}}));
    // The manager's own status and note are kept.
    const Json managed = check(data, "orders", input, true);
    EXPECT_EQ(managed["status"], "Done");
    EXPECT_EQ(managed["note"], "vip");
    // The later of two keys that read alike wins.
    EXPECT_EQ(check(data, "orders", {{"name", "Ann"}, {"NAME", "Bo"}}, true, true), (Json{{"name", "Bo"}}));
}

// Address stands before the order type in the layout, yet its condition is judged on the cleaned
// type: "DELIVERY" has to become "Delivery" first to match. When the condition is not met, an
// address that was given is left out of the result.
TEST_F(FieldChecks, ConditionalFieldsFollowTheCleanedValuesTheyHangOn) {
    AppData data = dataOf(kLayout);
    store(QStringLiteral("rooms"), {{"name", "Blue"}});
    // Holds what the orders table requires apart from the order type and the address, so these two
    // alone decide each case.
    const Json base = {{"name", "Ann"}, {"room", "Blue"}};
    struct {
        const char* type;
        Json address;
        Json expected;
    } cases[] = {
        {"delivery", nullptr, refused("Address is required for Delivery.")},
        {"DELIVERY", " ", refused("Address is required for Delivery.")},
        {"Delivery", "1 High St", "1 High St"},
        {"Collection", "1 High St", nullptr},
        {"collection", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Copied for each case so that an address from one case cannot reach the next. A null
        // address means the key is not given at all.
        Json input = base;
        input["order_type"] = c.type;
        if (!c.address.is_null())
            input["address"] = c.address;
        // A case that expects a refusal compares the whole result; the others look at the address
        // alone, with null standing for a key that is absent.
        const Json out = check(data, "orders", input);
        if (c.expected.is_string() && c.expected.get<std::string>().starts_with("refused"))
            EXPECT_EQ(out, c.expected) << c.type;
        else
            EXPECT_EQ(out.value("address", Json()), c.expected) << c.type;
    }
    // A change does not judge the condition: the value is taken as given.
    EXPECT_EQ(check(data, "orders", {{"address", "2 Low Rd"}}, false, true), (Json{{"address", "2 Low Rd"}}));
}

// Address comes even earlier in the layout than the name, but without an order type its condition
// is not met, so the first refusal is about the name.
TEST_F(FieldChecks, RequiredOptionalAndPartial) {
    AppData data = dataOf(kLayout);
    // The rooms table is empty, so its link is not demanded; the first missing field in order is.
    EXPECT_EQ(check(data, "orders", Json::object()), refused("Your name is required."));
    // A name made of invisible marks and a space is empty once cleaned and counts as not given.
    EXPECT_EQ(check(data, "orders", {{"name", "\u200B\u202E "}, {"order_type", "Collection"}}),
              refused("Your name is required."));
    EXPECT_EQ(check(data, "orders", {{"name", "Ann"}}), refused("Order type is required."));
    EXPECT_EQ(check(data, "orders", {{"name", "Ann"}, {"order_type", "Collection"}}),
              (Json{{"name", "Ann"}, {"order_type", "Collection"}, {"status", "New"}}));
    // Fields named here lose their required mark for this one check; the layout itself is
    // unchanged.
    const FieldValues::CheckOptions optional{.optional = {QStringLiteral("name")}};
    EXPECT_EQ(check(data, "orders", {{"order_type", "Collection"}}, false, false, optional),
              (Json{{"order_type", "Collection"}, {"status", "New"}}));

    // Has to come after the checks above: with one room stored, the same input that passed before
    // is refused for its missing room.
    store(QStringLiteral("rooms"), {{"name", "Blue"}});
    EXPECT_EQ(check(data, "orders", {{"name", "Ann"}, {"order_type", "Collection"}}),
              refused("Room is required."));

    // A change clears what it gives empty, leaves out what it does not give, and adds no status.
    EXPECT_EQ(
        check(data, "orders", {{"name", ""}, {"room", nullptr}, {"order_type", Json::array()}}, false, true),
        (Json{{"name", nullptr}, {"order_type", nullptr}, {"room", nullptr}}));
    EXPECT_EQ(check(data, "orders", Json::object(), false, true), Json::object());
    // Input that is not a map is treated like an empty one, not refused.
    EXPECT_EQ(check(data, "orders", "not a map", false, true), Json::object());

    // Lines that all drop out leave a required list empty.
    const qint64 soup = store(QStringLiteral("dishes"), {{"name", "Soup"}});
    EXPECT_EQ(check(data, "baskets", {{"lines", Json::array({{{"id", soup}, {"qty", 0}}})}}),
              refused("Items is required."));
    // A change keeps the emptied list as an empty list, while an emptied text, choice or link is
    // written as null.
    EXPECT_EQ(check(data, "baskets", {{"lines", Json::array({{{"id", soup}, {"qty", 0}}})}}, false, true),
              (Json{{"lines", Json::array()}}));
}

// A change may normally clear a required field by giving it empty. With keepRequired that is
// refused, but a required field that is not given is still not asked for. The cases run as the
// manager, so the guard holds for the manager too.
TEST_F(FieldChecks, AChangeThatStoresWhatItClearsKeepsTheRequiredFields) {
    AppData data = dataOf(kLayout);
    const FieldValues::CheckOptions keep{.keepRequired = true};
    // The optional list goes before the guard, so the name may be cleared even though keepRequired
    // is set.
    const FieldValues::CheckOptions keepButName{.optional = {QStringLiteral("name")}, .keepRequired = true};
    const struct {
        const char* name;
        Json input;
        FieldValues::CheckOptions options;
        Json expected;
    } cases[] = {
        {"emptied", {{"name", ""}}, keep, refused("Your name is required.")},
        {"blank by its label", {{"Your name", " \u200B"}}, keep, refused("Your name is required.")},
        {"null", {{"order_type", nullptr}}, keep, refused("Order type is required.")},
        {"not given", {{"order_type", "collection"}}, keep, Json{{"order_type", "Collection"}}},
        {"named optional", {{"name", ""}}, keepButName, Json{{"name", nullptr}}},
        // Whether it applies depends on the stored order, which the change does not see.
        {"conditional", {{"address", ""}}, keep, Json{{"address", nullptr}}},
        // Nothing can be linked while the rooms table is empty.
        {"link to an empty table", {{"room", ""}}, keep, Json{{"room", nullptr}}},
        {"without the guard", {{"name", ""}}, {}, Json{{"name", nullptr}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(data, "orders", c.input, true, true, c.options), c.expected) << c.name;
    // The null room that passed above is refused now, because there is a room to link to.
    store(QStringLiteral("rooms"), {{"name", "Blue"}});
    EXPECT_EQ(check(data, "orders", {{"room", nullptr}}, true, true, keep), refused("Room is required."));
}

// The new record shows the level setting spicy, from the text "3" cleaned to 3; the change shows
// the other direction, where a "no" brings the level down to 0.
TEST_F(FieldChecks, SpiceAndSpicyStayInStep) {
    AppData data = dataOf(kLayout);
    EXPECT_EQ(check(data, "dishes", {{"name", "Vindaloo"}, {"spice_level", "3"}}, true),
              (Json{{"name", "Vindaloo"}, {"spice_level", 3}, {"spicy", true}}));
    EXPECT_EQ(check(data, "dishes", {{"spicy", "no"}}, true, true),
              (Json{{"spicy", false}, {"spice_level", 0}}));
}

// The dining tables give visitors no access. With ids allowed, a visitor's id for such a row is
// refused like a choice that does not exist, and the sentence names no row, unlike the refusal for
// an unknown dish, which lists the dishes.
TEST_F(FieldChecks, AVisitorCannotLinkAHiddenRecordById) {
    AppData data = dataOf(kLayout);
    const qint64 table = store(QStringLiteral("dining_tables"), {{"name", "Window"}});
    const FieldValues::CheckOptions ids{.ids = true};
    EXPECT_EQ(check(data, "bookings", {{"table", table}}, false, false, ids),
              refused("Table: that choice wasn’t found. Please choose again."));
    // The same id passes for the manager, so it is the caller and not the id that decides.
    EXPECT_EQ(check(data, "bookings", {{"table", table}}, true, false, ids), (Json{{"table", table}}));
    // Naming the record still works for the visitor.
    EXPECT_EQ(check(data, "bookings", {{"table", "window"}}, false, false, ids), (Json{{"table", table}}));
}

// The typed "delivery" is a valid option, so the refusal comes from the site's order types. Its
// sentence takes the name from the layout and offers the type that is left.
TEST_F(FieldChecks, OrderTypesTheSiteIsNotTakingAreRefusedToVisitors) {
    AppData data = dataOf(kCollectionOnly);
    EXPECT_EQ(check(data, "orders", {{"order_type", "delivery"}}),
              refused("Mario's isn’t taking delivery orders right now: choose Collection."));
    // The manager is not bound by the site's setting and gets the option in its own spelling.
    EXPECT_EQ(check(data, "orders", {{"order_type", "delivery"}}, true), (Json{{"order_type", "Delivery"}}));
    EXPECT_EQ(check(data, "orders", {{"order_type", "Collection"}}), (Json{{"order_type", "Collection"}}));
}

} // namespace
} // namespace harlune::testing::field_values_test
