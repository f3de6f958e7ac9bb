/*
 * Checks how JSON maps are read into offers, which sentence a refused map gets, and how an
 * accepted offer is worded for shoppers. Maps go through one helper with a fixed id and fixed
 * times, and outcomeOf folds both results, stored JSON text or refusal sentence, into one string,
 * so tables of cases can be compared by plain equality. Expected stored forms are written as
 * changes to one plain percent offer, so a change to the stored keys has to be made there and in
 * the full texts further down. The later tests cover pence formatting, labels and badges, the JSON
 * shown to customers, and the built-in templates.
 */
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/offers/offer.h"
#include "harlune_apps/offers/offer_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harlune::testing::offer_test {
namespace {

// The same number is written out in the expected stored texts below, so it has to be changed in
// all of them together.
constexpr qint64 kCreated = 1700000000000;
// Differs from kCreated so that a result built from the wrong one of the two times does not pass
// by accident.
constexpr qint64 kNow = 1800000000000;

// Callers evaluate this before outcomeOf is entered, so an error from malformed case text is not
// caught there and cannot pass as a refusal.
Json jsonOf(const char* text) {
    return Json::parse(text);
}

// A "created" key or an id in the map has no say here, since both come in as arguments. An
// OfferError passes straight through, so a test that calls this directly expects the map to be
// accepted.
Offer parsed(const Json& map) {
    return Offer::parse(map, kCreated, QStringLiteral("of1"), kNow);
}

// The stored text of the offer, or the sentence it was refused with.
QString outcomeOf(const Json& map) {
    // Stored text starts with a brace and the refusal sentences do not, so one string comparison
    // tells the two results apart.
    try {
        return platform::dumpJsonQ(parsed(map).toJson());
    } catch (const OfferError& refused) {
        // Only OfferError becomes text. Another kind of exception leaves the helper and fails the
        // test instead of being compared.
        return refused.message();
    }
}

// The stored form of {"kind": "percent", "value": 10}: every key in its place with its value after reading.
const char* const kPlainPercent =
    R"({"id":"of1","title":"","label":"10% off","kind":"percent","value":10,"on":"order","items":[],)"
    R"("categories":[],"min_spend_pence":0,"first_order":false,"lapsed_days":0,"channel":"both","types":[],)"
    R"("starts":null,"ends":null,"days":[],"from":null,"until":null,"max_uses":0,"per_customer":0,"code":"",)"
    R"("combine":false,"active":true,"created":1700000000000})";

// The plain offer's stored text with some keys changed in place.
QString storedWith(const char* changes) {
    // Assigning to a key that exists keeps its position, so the changes may name keys in a
    // different order: {"value": 13, "label": "13% off"} still gives label before value. A key
    // that the plain form lacks would be added at the end and show up as a mismatch.
    Json stored = jsonOf(kPlainPercent);
    // Kept in a named variable because items() only refers to the object, which has to live as
    // long as the loop.
    const Json changed = jsonOf(changes);
    // A value is replaced whole, not merged, so a changed list is written out in full in the case.
    for (const auto& [key, value] : changed.items())
        stored[key] = value;
    return platform::dumpJsonQ(stored);
}

// Compares the whole text, so the order of the keys is part of what is checked. The table tests
// below lean on this one, as their expected texts are derived from the same constant.
TEST(OfferParse, TheStoredFormHasItsKeysInOrder) {
    EXPECT_EQ(outcomeOf(jsonOf(R"({"kind": "percent", "value": 10})")), QString::fromUtf8(kPlainPercent));
}

// One map per row, each with the few keys that end up different from the plain 10 percent offer.
// Changes of "{}" mean that the input in question leaves no trace: it was ignored, or it read as
// the default.
TEST(OfferParse, AcceptedMapsReadAsTheirStoredForm) {
    struct Case {
        // Printed when the row fails, and the only place that tells which rule the row is about.
        const char* name;
        const char* map;
        const char* changes; // to the plain percent offer's stored form
    };
    // Some rows are less obvious than their names. A JSON number is rounded, so 12.5 gives 13,
    // while the text "12.5" is refused in the next test. Of the days [1, "2", 8, 3, 3, 7.0, 2.5,
    // 0, true, -1] only 1, 3 and 7 stay: a text or a boolean is not a day, but 7.0 is whole. The
    // types row keeps one entry because "Delivery" and "x" match no type and "table" stands
    // fourth, past the three that are looked at.
    const std::vector<Case> cases = {
        {"a number rounds halves away from zero", R"({"kind": "percent", "value": 12.5})",
         R"({"value": 13, "label": "13% off"})"},
        {"just under a half rounds down", R"({"kind": "percent", "value": 12.4999})",
         R"({"value": 12, "label": "12% off"})"},
        {"a text number is trimmed", R"({"kind": "percent", "value": "  7 "})",
         R"({"value": 7, "label": "7% off"})"},
        {"a text number may carry a plus", R"({"kind": "percent", "value": "+7"})",
         R"({"value": 7, "label": "7% off"})"},
        {"the kind is trimmed", R"({"kind": " percent ", "value": 10})", "{}"},
        {"empty and null numbers read as 0",
         R"({"kind": "percent", "value": 10, "min_spend_pence": "", "max_uses": null})", "{}"},
        {"an amount with the minimum spend it needs",
         R"({"kind": "amount", "value": 500, "min_spend_pence": 550})",
         R"({"kind": "amount", "value": 500, "min_spend_pence": 550, "label": "£5 off orders over £5.50"})"},
        {"an amount on items needs no minimum spend",
         R"({"kind": "amount", "value": 500, "on": "items", "items": ["d1"]})",
         R"({"kind": "amount", "value": 500, "on": "items", "items": ["d1"], "label": "£5 off selected dishes"})"},
        {"free delivery is always on the whole order and worth 0",
         R"({"kind": "free_delivery", "value": 50, "on": "items", "items": ["d1"]})",
         R"({"kind": "free_delivery", "value": 0, "label": "Free delivery"})"},
        {"free delivery for delivery among other types",
         R"({"kind": "free_delivery", "types": ["table", "delivery"]})",
         R"({"kind": "free_delivery", "value": 0, "types": ["table", "delivery"], "label": "Free delivery"})"},
        {"item lists are texts, trimmed, without empties",
         R"({"kind": "percent", "value": 10, "on": "items", "items": [12, " d2 ", "", null, "d3", 4.0],
             "categories": [" Mains "]})",
         R"({"on": "items", "items": ["12", "d2", "d3", "4"], "categories": ["Mains"],
             "label": "10% off selected dishes"})"},
        {"orders ignore the lists given",
         R"({"kind": "percent", "value": 10, "items": ["d1"], "categories": ["x"]})", "{}"},
        {"only the first three types are looked at",
         R"({"kind": "percent", "value": 10, "types": ["Delivery", "x", "delivery", "table"]})",
         R"({"types": ["delivery"]})"},
        {"days are whole numbers 1 to 7, sorted, once each",
         R"({"kind": "percent", "value": 10, "days": [1, "2", 8, 3, 3, 7.0, 2.5, 0, true, -1]})",
         R"({"days": [1, 3, 7]})"},
        {"days that are not a list are every day", R"({"kind": "percent", "value": 10, "days": "1,2"})",
         "{}"},
        {"times get a two-digit hour",
         R"({"kind": "percent", "value": 10, "from": "9:05", "until": "21:30"})",
         R"({"from": "09:05", "until": "21:30", "label": "10% off, 09:05–21:30"})"},
        {"an overnight window", R"({"kind": "percent", "value": 10, "from": "22:00", "until": "02:00"})",
         R"({"from": "22:00", "until": "02:00", "label": "10% off, 22:00–02:00"})"},
        {"one day", R"({"kind": "percent", "value": 10, "starts": "2024-03-01", "ends": "2024-03-01"})",
         R"({"starts": "2024-03-01", "ends": "2024-03-01"})"},
        {"a first-order offer is used once per customer",
         R"({"kind": "percent", "value": 10, "first_order": true, "per_customer": 5})",
         R"({"first_order": true, "per_customer": 1, "label": "10% off your first order"})"},
        {"first order given as text counts as false",
         R"({"kind": "percent", "value": 10, "first_order": "true", "per_customer": 5})",
         R"({"per_customer": 5})"},
        {"customers coming back", R"({"kind": "percent", "value": 15, "lapsed_days": 30})",
         R"({"value": 15, "lapsed_days": 30, "label": "15% off when you come back"})"},
        {"a code is put in upper case", R"({"kind": "percent", "value": 10, "code": " welcome10 "})",
         R"({"code": "WELCOME10"})"},
        {"a code with a dash", R"({"kind": "percent", "value": 10, "code": "SUMMER-24"})",
         R"({"code": "SUMMER-24"})"},
        {"the channel is exact", R"({"kind": "percent", "value": 10, "channel": "APP"})", "{}"},
        {"an app offer", R"({"kind": "percent", "value": 10, "channel": "app"})",
         R"({"channel": "app", "label": "10% off in the app"})"},
        {"switches: combine only when true, active unless false",
         R"({"kind": "percent", "value": 10, "combine": "yes", "active": "false"})", "{}"},
        {"switched off and combining",
         R"({"kind": "percent", "value": 10, "combine": true, "active": false})",
         R"({"combine": true, "active": false})"},
        {"a title loses line breaks and angle brackets",
         R"({"kind": "percent", "value": 10, "title": "  Big\n<deal>\t\t now "})",
         R"({"title": "Big deal now", "label": "Big deal now"})"},
        {"a number as a title", R"({"kind": "percent", "value": 10, "title": 12})",
         R"({"title": "12", "label": "12"})"},
        {"a list as a title is its JSON text", R"({"kind": "percent", "value": 10, "title": ["a", 1]})",
         R"({"title": "[\"a\",1]", "label": "[\"a\",1]"})"},
        {"limits at their highest",
         R"({"kind": "percent", "value": 100, "max_uses": 1000000, "per_customer": "1000",
             "min_spend_pence": 1000000, "lapsed_days": 365})",
         R"({"value": 100, "max_uses": 1000000, "per_customer": 1000, "min_spend_pence": 1000000,
             "lapsed_days": 365, "label": "100% off when you come back over £10000"})"},
    };
    // EXPECT lets the remaining rows run after a failure, so one changed rule shows its full
    // effect in a single run.
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf(jsonOf(c.map)), storedWith(c.changes)) << c.name;
}

// Each map is meant to break one rule, or to break the expected rule first, because only one
// sentence comes back. The order in which rules are checked has its own test below.
TEST(OfferParse, RefusedMapsGiveTheSentenceOfTheRuleTheyBreak) {
    struct Case {
        // Doubles as the failure message, so these rows need no separate name.
        const char* map;
        const char* sentence;
    };
    // Sentences shared by several rows are named once. They are compared to the letter, so
    // rewording one in the parser means changing it here and in the order test as well.
    const char* const kind = "Choose percent off, money off or free delivery.";
    const char* const percent = "Percent off: a whole number from 1 to 100.";
    const char* const pence = "Pence off: a whole number from 1 to 100000.";
    const char* const dates = "Give dates as YYYY-MM-DD.";
    const char* const times = "Give times as HH:MM, e.g. 16:00.";
    // Both ends of the length are in the sentence: "ab" is too short, while "ABCDEFGHIJKLMNOPQRS_"
    // has exactly 20 characters and is refused for its underscore, not for its length.
    const char* const code = "A code is 3 to 20 letters and numbers (and -), e.g. WELCOME10.";
    // Numbers are tried at the edges of their types: 18446744073709551615 does not fit a signed
    // 64-bit integer, and 1e300 fits no integer type. A value of 0.4 rounds to 0 and so falls
    // below 1. Digits from other scripts are refused in numbers, dates and codes, so a check that
    // takes any Unicode digit would break these rows. For an amount the least minimum spend is the
    // value plus 50 pence: 500 needs 550, and 500 itself is refused.
    const std::vector<Case> cases = {
        {"{}", kind},
        {"[]", kind},
        {R"({"kind": "Percent", "value": 10})", kind},
        {R"({"kind": ["percent"], "value": 10})", kind},
        {R"({"kind": "percent"})", percent},
        {R"({"kind": "percent", "value": "12.5"})", percent},
        {R"({"kind": "percent", "value": 0})", percent},
        {R"({"kind": "percent", "value": 101})", percent},
        {R"({"kind": "percent", "value": 0.4})", percent},
        {R"({"kind": "percent", "value": -0.5})", percent},
        {R"({"kind": "percent", "value": true})", percent},
        {R"({"kind": "percent", "value": [10]})", percent},
        {R"({"kind": "percent", "value": "1e1"})", percent},
        {R"({"kind": "percent", "value": "٥"})", percent},
        {R"({"kind": "percent", "value": "0x10"})", percent},
        {R"({"kind": "amount", "value": 100001, "min_spend_pence": 200000})", pence},
        {R"({"kind": "amount", "value": 1e300})", pence},
        {R"({"kind": "amount", "value": 18446744073709551615})", pence},
        {R"({"kind": "amount", "value": "99999999999999999999"})", pence},
        {R"({"kind": "amount", "value": -9223372036854775808})", pence},
        {R"({"kind": "percent", "value": 10, "on": "items"})", "Choose the dishes or categories it is for."},
        {R"({"kind": "percent", "value": 10, "on": "items", "items": "d1", "categories": [" ", null]})",
         "Choose the dishes or categories it is for."},
        {R"({"kind": "percent", "value": 10, "min_spend_pence": 1000001})",
         "Minimum spend: a whole number from 0 to 1000000."},
        {R"({"kind": "percent", "value": 10, "min_spend_pence": -1})",
         "Minimum spend: a whole number from 0 to 1000000."},
        {R"({"kind": "percent", "value": 10, "lapsed_days": 366})",
         "Days since the last order: a whole number from 0 to 365."},
        {R"({"kind": "percent", "value": 10, "first_order": true, "lapsed_days": 30})",
         "An offer is for first orders or for customers coming back, not both."},
        {R"({"kind": "free_delivery", "types": ["table"]})", "Free delivery is for delivery orders."},
        {R"({"kind": "percent", "value": 10, "starts": "2024-1-01"})", dates},
        {R"({"kind": "percent", "value": 10, "starts": "2024-02-30"})", dates},
        {R"({"kind": "percent", "value": 10, "ends": "01/02/2024"})", dates},
        {R"({"kind": "percent", "value": 10, "ends": "２０２４-01-01"})", dates},
        {R"({"kind": "percent", "value": 10, "starts": "2024-05-10", "ends": "2024-05-09"})",
         "The last day is before the first."},
        {R"({"kind": "percent", "value": 10, "from": "24:00", "until": "02:00"})", times},
        {R"({"kind": "percent", "value": 10, "from": "9:5", "until": "02:00"})", times},
        {R"({"kind": "percent", "value": 10, "from": "0930", "until": "02:00"})", times},
        {R"({"kind": "percent", "value": 10, "from": "10:00", "until": "12:60"})", times},
        {R"({"kind": "percent", "value": 10, "from": "10:00"})",
         "Give both times (from and until), or neither."},
        {R"({"kind": "percent", "value": 10, "until": "10:00"})",
         "Give both times (from and until), or neither."},
        {R"({"kind": "percent", "value": 10, "from": "9:00", "until": "09:00"})",
         "The times are the same: leave both empty for all day."},
        {R"({"kind": "percent", "value": 10, "code": "ab"})", code},
        {R"({"kind": "percent", "value": 10, "code": "-AB"})", code},
        {R"({"kind": "percent", "value": 10, "code": "WELCOME 10"})", code},
        {R"({"kind": "percent", "value": 10, "code": "КОД10"})", code},
        {R"({"kind": "percent", "value": 10, "code": "۱۲۳ABC"})", code},
        {R"({"kind": "percent", "value": 10, "code": "ABCDEFGHIJKLMNOPQRS_"})", code},
        {R"({"kind": "amount", "value": 500, "min_spend_pence": 500})",
         "Set a minimum spend of at least £5.50 for £5 off, so an order is never less than 50p."},
        {R"({"kind": "amount", "value": 1000})",
         "Set a minimum spend of at least £10.50 for £10 off, so an order is never less than 50p."},
        {R"({"kind": "percent", "value": 10, "max_uses": 1000001})",
         "Uses in all: a whole number from 0 to 1000000."},
        {R"({"kind": "percent", "value": 10, "per_customer": 1001})",
         "Uses per customer: a whole number from 0 to 1000."},
        {R"({"kind": "percent", "value": 10, "per_customer": "2.0"})",
         "Uses per customer: a whole number from 0 to 1000."},
    };
    // The sentences hold pound signs, so they are decoded as UTF-8 and not as Latin-1.
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf(jsonOf(c.map)), QString::fromUtf8(c.sentence)) << c.map;
}

// Fixes the order of the checks, which decides what an owner with several mistakes is told first.
TEST(OfferParse, RulesAreCheckedInTheirOrderAndTheFirstBrokenOneIsNamed) {
    // Starts with every rule broken; each step mends the rule just named and the next one speaks.
    Json map = jsonOf(R"({"kind": "money", "value": 0, "on": "items", "min_spend_pence": 1000001,
        "first_order": true, "lapsed_days": 400, "starts": "2024-13-01", "ends": "2024-05-01", "from": "25:00",
        "code": "x", "max_uses": -1, "per_customer": 1001, "title": "Late night"})");
    // The sentence is expected before the mend is applied, so each row pairs a complaint with its
    // own cure.
    struct Step {
        const char* sentence;
        const char* mend;
    };
    // Several mends open the way for the next complaint on purpose. A minimum spend of 100 is in
    // range, yet too low for a value of 500, so it is named again later, after the code. The start
    // 2024-05-10 is a real date, but falls after the end 2024-05-01. An until of 22:00 completes
    // the pair and then equals from. A rule added to the parser needs a row here at the place
    // where it is checked.
    const std::vector<Step> steps = {
        {"Choose percent off, money off or free delivery.", R"({"kind": "amount"})"},
        {"Pence off: a whole number from 1 to 100000.", R"({"value": 500})"},
        {"Choose the dishes or categories it is for.", R"({"on": "order"})"},
        {"Minimum spend: a whole number from 0 to 1000000.", R"({"min_spend_pence": 100})"},
        {"Days since the last order: a whole number from 0 to 365.", R"({"lapsed_days": 30})"},
        {"An offer is for first orders or for customers coming back, not both.", R"({"first_order": false})"},
        {"Give dates as YYYY-MM-DD.", R"({"starts": "2024-05-10"})"},
        {"The last day is before the first.", R"({"ends": "2024-05-31"})"},
        {"Give times as HH:MM, e.g. 16:00.", R"({"from": "22:00"})"},
        {"Give both times (from and until), or neither.", R"({"until": "22:00"})"},
        {"The times are the same: leave both empty for all day.", R"({"until": "02:00"})"},
        {"A code is 3 to 20 letters and numbers (and -), e.g. WELCOME10.", R"({"code": "late-night"})"},
        {"Set a minimum spend of at least £5.50 for £5 off, so an order is never less than 50p.",
         R"({"min_spend_pence": 550})"},
        {"Uses in all: a whole number from 0 to 1000000.", R"({"max_uses": 10})"},
        {"Uses per customer: a whole number from 0 to 1000.", R"({"per_customer": 2})"},
    };
    // The map carries over from step to step. The mend is applied even when the sentence was
    // wrong, so the steps after a failure still start from the state they expect.
    for (const Step& step : steps) {
        EXPECT_EQ(outcomeOf(map), QString::fromUtf8(step.sentence));
        // A named copy, since the loop below walks it by reference.
        const Json mend = jsonOf(step.mend);
        for (const auto& [key, value] : mend.items())
            map[key] = value;
    }
    // With the last mend in place nothing is left to refuse, which shows that the steps cover
    // every rule this map broke. The code comes out in upper case, and the label is the title, not
    // the wording.
    EXPECT_EQ(
        outcomeOf(map),
        QString::fromUtf8(
            R"({"id":"of1","title":"Late night","label":"Late night","kind":"amount","value":500,"on":"order",)"
            R"("items":[],"categories":[],"min_spend_pence":550,"first_order":false,"lapsed_days":30,)"
            R"("channel":"both","types":[],"starts":"2024-05-10","ends":"2024-05-31","days":[],)"
            R"("from":"22:00","until":"02:00","max_uses":10,"per_customer":2,"code":"LATE-NIGHT",)"
            R"("combine":false,"active":true,"created":1700000000000})"));
}

// JSON text has no way to write NaN or infinity, so the values are put into the parsed map
// directly, as code that builds a map could do.
TEST(OfferParse, NumbersBuiltInCodeThatJsonTextCannotHold) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Comparisons such as less than and greater than are false for NaN, so a range check made of
    // those two alone lets it through, and converting NaN or infinity to an integer is undefined
    // in C++. These values therefore have to be turned away before either step.
    for (const double bad : {nan, inf, -inf}) {
        // Built anew in each round, so a bad number from the round before cannot cause the
        // refusal.
        Json map = jsonOf(R"({"kind": "percent", "value": 10})");
        map["value"] = bad;
        EXPECT_EQ(outcomeOf(map), QStringLiteral("Percent off: a whole number from 1 to 100.")) << bad;
        // The value has to be good again first: it is checked before the minimum spend and would
        // otherwise be the one named.
        map["value"] = 10;
        map["min_spend_pence"] = bad;
        EXPECT_EQ(outcomeOf(map), QStringLiteral("Minimum spend: a whole number from 0 to 1000000.")) << bad;
        // Put back in range so that parsing gets past this field and the days can be looked at.
        map["min_spend_pence"] = 0;
        // A bad number in the days is dropped, not refused, unlike one in the two fields above.
        // Only the 2 remains.
        map["days"] = Json::array({bad, 2});
        EXPECT_EQ(parsed(map).days, std::vector<int>{2}) << bad;
    }
}

// Owners' lists have a limit, and entries past it are dropped silently: no refusal tells that the
// list was too long.
TEST(OfferParse, LongListsAreReadOnlyAsFarAsTheirLimit) {
    Json items = Json::array();
    // The entries are numbered so that the last one kept shows where reading stopped: the 200 kept
    // are d0 to d199.
    for (int i = 0; i < 10000; ++i)
        items.push_back("d" + std::to_string(i));
    Json map = jsonOf(R"({"kind": "percent", "value": 10, "on": "items"})");
    map["items"] = items;
    const Offer offer = parsed(map);
    // ASSERT, because back() on an empty list is not allowed.
    ASSERT_EQ(offer.items.size(), 200);
    EXPECT_EQ(offer.items.back(), QStringLiteral("d199"));

    // Entries past the 200th are never looked at, so a list whose first 200 are empty is for nothing.
    Json late = Json::array();
    // The first usable entry stands at index 200, one past the limit. A reader that skipped
    // empties before counting would keep it and accept the offer.
    for (int i = 0; i < 10000; ++i)
        late.push_back(i < 200 ? "" : "d");
    // Replaces the earlier list. The map has no categories yet, so nothing is left for the offer
    // to apply to.
    map["items"] = late;
    EXPECT_EQ(outcomeOf(map), QStringLiteral("Choose the dishes or categories it is for."));

    Json categories = Json::array();
    // 60 entries against a limit of 50, each of 100 equal letters. The letter moves on with the
    // index, so neighbours differ and entry 0 is all a.
    for (int i = 0; i < 60; ++i)
        categories.push_back(std::string(100, char('a' + i % 26)));
    // The items still hold the list whose first 200 entries are empty, so this also shows that
    // categories alone are enough for an offer on items.
    map["categories"] = categories;
    const Offer byCategory = parsed(map);
    ASSERT_EQ(byCategory.categories.size(), 50);
    EXPECT_EQ(byCategory.categories.first(), QString(80, u'a')); // each entry cut to 80
}

// Lengths are counted in UTF-16 units, as QString does, not in characters or bytes.
TEST(OfferParse, TextsAreCutToTheirLength) {
    Json map = jsonOf(R"({"kind": "percent", "value": 10})");
    // 100 letters against a limit of 80.
    map["title"] = std::string(100, 'x');
    EXPECT_EQ(parsed(map).title, QString(80, u'x'));
    // A character outside the basic plane is two units: the cut never keeps half of one.
    map["title"] = std::string(79, 'x') + "\xF0\x9F\x98\x80" + "yy";
    // 79 letters and the two units of the character make 81. A cut at 80 would fall between its
    // halves, so the whole character goes and 79 units remain, one fewer than the limit allows.
    EXPECT_EQ(parsed(map).title, QString(79, u'x'));
    // One letter fewer: 78 and 2 make exactly 80, so the character is kept and only the "yy" is
    // lost.
    map["title"] = std::string(78, 'x') + "\xF0\x9F\x98\x80" + "yy";
    EXPECT_EQ(parsed(map).title, QString(78, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80"));
    // Cut before the pattern: the first ten characters of a longer date are read.
    map["starts"] = "2024-05-01 and more";
    // The check for a real date sees only what the cut left, so text after the tenth character
    // does not lead to a refusal.
    EXPECT_EQ(parsed(map).starts, QStringLiteral("2024-05-01"));
}

// The map says 5, and neither result shows it: without a given time the offer takes the current
// one, and with one it takes that. An imported or edited map therefore cannot set its own creation
// time.
TEST(OfferParse, CreatedIsTheGivenTimeOrNow) {
    const Json map = jsonOf(R"({"kind": "percent", "value": 10, "created": 5})");
    EXPECT_EQ(Offer::parse(map, std::nullopt, QStringLiteral("of2"), kNow).created, kNow);
    EXPECT_EQ(Offer::parse(map, 42, QStringLiteral("of2"), kNow).created, 42);
    EXPECT_EQ(Offer::parse(map, 42, QStringLiteral("of2"), kNow).id, QStringLiteral("of2"));
}

// Stored offers are read back by the same parser, so it has to accept its own output, including
// the derived label, which the input never had.
TEST(OfferParse, TheStoredFormReadsBackToTheSameOffer) {
    // Many fields are set away from their defaults, with active false among them, so a key that is
    // written but not read, or the other way round, changes the second text.
    const Json map = jsonOf(R"({"kind": "percent", "value": 20, "on": "items", "items": ["d1"],
        "categories": ["Pizza"], "min_spend_pence": 1500, "channel": "website", "types": ["collection", "table"],
        "starts": "2024-01-01", "ends": "2024-12-31", "days": [5, 6], "from": "16:00", "until": "18:00",
        "max_uses": 100, "per_customer": 3, "code": "PIZZA20", "combine": true, "active": false})");
    // kCreated is passed for both readings, because the stored "created" is not read back from the
    // map.
    const Json stored = parsed(map).toJson();
    EXPECT_EQ(platform::dumpJsonQ(Offer::parse(stored, kCreated, QStringLiteral("of1"), kNow).toJson()),
              platform::dumpJsonQ(stored));
}

// Works in whole pence up to the limits of the 64-bit type, so a detour through double, which
// holds 53 bits exactly, would lose the last digits of the largest rows.
TEST(PenceText, PoundsWithoutDecimalsWhenWholeElseTwo) {
    struct Case {
        qint64 pence;
        const char* sign;
        const char* text;
    };
    // 1000 has no pence left over and gives £10, while 1050 gives £10.50; 5 is padded to £0.05. A
    // negative amount keeps its minus after the sign, as in £-10.50. The smallest qint64 has no
    // positive counterpart in the same type, so simply negating it before splitting off the pence
    // would overflow.
    const std::vector<Case> cases = {
        {1050, "£", "£10.50"},
        {1000, "£", "£10"},
        {5, "£", "£0.05"},
        {250, "£", "£2.50"},
        {2000, "£", "£20"},
        {0, "£", "£0"},
        {99, "€", "€0.99"},
        {-1050, "£", "£-10.50"},
        {25000000, "£", "£250000"},
        {std::numeric_limits<qint64>::max(), "", "92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), "", "-92233720368547758.08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(penceText(c.pence, QString::fromUtf8(c.sign)), QString::fromUtf8(c.text)) << c.pence;
    // Without a sign argument the text is in pounds.
    EXPECT_EQ(penceText(310), QStringLiteral("£3.10"));
}

// Two formatters write money, one from whole pence and one from pounds as a double. They have to
// agree, or the same sum could be shown in two ways.
TEST(PenceText, AgreesWithTheMoneyTextOfPounds) {
    // Every pence value from -300.00 to 300.00 is compared. ASSERT stops at the first difference,
    // where EXPECT could print tens of thousands of lines.
    for (qint64 pence = -30000; pence <= 30000; ++pence)
        ASSERT_EQ(penceText(pence, QStringLiteral("$")),
                  formatMoney(double(pence) / 100, QStringLiteral("$")))
            << pence;
}

// Reads the wording from parsed offers without a title, so the rules of the parser apply first:
// the free delivery rows give no value, for example.
TEST(OfferWording, DescribeSpeaksOfValueDishesAudienceSpendAndHours) {
    struct Case {
        const char* map;
        const char* wording;
    };
    // The parts come in a fixed order: value, dishes, audience, spend, hours. "Orders over" is
    // used when the value stands directly before the spend; after dishes, an audience or free
    // delivery it is just "over". Selected dishes and an audience are joined by a comma. The app
    // is named in "your first app order" but not beside "when you come back", and the days of the
    // week are not mentioned at all.
    const std::vector<Case> cases = {
        {R"({"kind": "amount", "value": 500, "min_spend_pence": 3000})", "£5 off orders over £30"},
        {R"({"kind": "free_delivery", "min_spend_pence": 2000})", "Free delivery over £20"},
        {R"({"kind": "percent", "value": 10, "first_order": true, "channel": "app"})",
         "10% off your first app order"},
        {R"({"kind": "percent", "value": 20, "days": [1, 2, 3, 4, 5], "from": "16:00", "until": "18:00"})",
         "20% off, 16:00–18:00"},
        {R"({"kind": "percent", "value": 15, "lapsed_days": 30})", "15% off when you come back"},
        {R"({"kind": "percent", "value": 10, "on": "items", "items": ["d1"], "first_order": true})",
         "10% off selected dishes, your first order"},
        {R"({"kind": "percent", "value": 10, "first_order": true, "channel": "website"})",
         "10% off your first online order"},
        {R"({"kind": "percent", "value": 10, "channel": "website"})", "10% off online"},
        {R"({"kind": "percent", "value": 10, "channel": "app", "lapsed_days": 10})",
         "10% off when you come back"},
        {R"({"kind": "percent", "value": 10, "min_spend_pence": 1550})", "10% off orders over £15.50"},
        {R"({"kind": "amount", "value": 250, "on": "items", "categories": ["Pizza"], "min_spend_pence": 1000})",
         "£2.50 off selected dishes over £10"},
        {R"({"kind": "percent", "value": 10, "first_order": true, "min_spend_pence": 2000})",
         "10% off your first order over £20"},
        {R"({"kind": "percent", "value": 15, "lapsed_days": 30, "min_spend_pence": 2500})",
         "15% off when you come back over £25"},
        {R"({"kind": "free_delivery", "channel": "app", "min_spend_pence": 1500, "from": "22:00", "until": "02:00"})",
         "Free delivery in the app over £15, 22:00–02:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(jsonOf(c.map)).describe(), QString::fromUtf8(c.wording)) << c.map;
}

// An owner's title replaces the wording entirely and is not combined with it.
TEST(OfferWording, TheLabelIsTheTitleOrTheWording) {
    EXPECT_EQ(parsed(jsonOf(R"({"kind": "percent", "value": 10, "title": "Tuesday treat"})")).label(),
              QStringLiteral("Tuesday treat"));
    // The title is trimmed before the choice is made, so one of spaces and a line break counts as
    // empty and does not give a blank label.
    EXPECT_EQ(parsed(jsonOf(R"({"kind": "percent", "value": 10, "title": " \n "})")).label(),
              QStringLiteral("10% off"));
}

// The currency sign is an argument of valueText and badge, while describe takes none and writes
// pounds.
TEST(OfferWording, ValueTextAndBadgeTakeTheSiteSignWhileTheWordingStaysInPounds) {
    struct Case {
        const char* map;
        const char* sign;
        const char* value;
        const char* badge;
    };
    // The badge is the value text, with " 1st order" added for first-order offers. Minimum spend
    // does not appear in either, as the 3000 pence in the last row shows.
    const std::vector<Case> cases = {
        {R"({"kind": "free_delivery", "first_order": true})", "£", "Free delivery",
         "Free delivery 1st order"},
        {R"({"kind": "percent", "value": 10})", "£", "10% off", "10% off"},
        {R"({"kind": "amount", "value": 250, "min_spend_pence": 300})", "€", "€2.50 off", "€2.50 off"},
        {R"({"kind": "amount", "value": 500, "min_spend_pence": 3000, "first_order": true})", "$", "$5 off",
         "$5 off 1st order"},
    };
    // Both texts come from the same parsed offer, so a difference between them can only come from
    // the badge's own addition.
    for (const Case& c : cases) {
        const Offer offer = parsed(jsonOf(c.map));
        EXPECT_EQ(offer.valueText(QString::fromUtf8(c.sign)), QString::fromUtf8(c.value)) << c.map;
        EXPECT_EQ(offer.badge(QString::fromUtf8(c.sign)), QString::fromUtf8(c.badge)) << c.map;
    }
    // No title is given, so the public title falls back to the wording, and it keeps its pound
    // sign even when the euro sign is passed in.
    const Offer euros = parsed(jsonOf(R"({"kind": "amount", "value": 500, "min_spend_pence": 3000})"));
    EXPECT_EQ(euros.describe(), QStringLiteral("£5 off orders over £30"));
    EXPECT_EQ(platform::stringOf(euros.publicJson(QStringLiteral("€"))["title"]),
              QStringLiteral("£5 off orders over £30"));
}

// Compares the whole public text, so a field that newly slips into it fails the test. Adding a key
// to publicJson is thus a deliberate step that has to be repeated here.
TEST(OfferPublic, CustomersSeeNoCodeLimitsItemsOrSwitches) {
    // Every field that must stay out is filled in, since an empty one could be left out for that
    // reason alone. The item and category lists are reduced to the single flag on_items.
    const Offer full = parsed(jsonOf(R"({"kind": "amount", "value": 300, "on": "items", "items": ["d1"],
        "categories": ["Pizza"], "min_spend_pence": 1200, "lapsed_days": 14, "channel": "app",
        "types": ["collection"], "starts": "2024-01-01", "ends": "2024-02-01", "days": [6, 7], "from": "12:00",
        "until": "14:00", "max_uses": 9, "per_customer": 2, "code": "SECRET", "combine": true, "active": false})"));
    EXPECT_EQ(platform::dumpJsonQ(full.publicJson(QStringLiteral("£"))),
              QString::fromUtf8(
                  R"({"id":"of1","title":"£3 off selected dishes, when you come back over £12, )"
                  R"(12:00–14:00","badge":"£3 off","kind":"amount","value":300,"min_spend_pence":1200,)"
                  R"("first_order":false,"lapsed_days":14,"channel":"app","types":["collection"],)"
                  R"("starts":"2024-01-01","ends":"2024-02-01","days":[6,7],"from":"12:00",)"
                  R"("until":"14:00","on_items":true})"));

    // The opposite case: fields that are not set are left out, not sent as null. No starts, days,
    // from, until or lapsed_days appear, yet a minimum spend of 0, first_order and an empty types
    // list do.
    const Offer plain =
        parsed(jsonOf(R"({"kind": "percent", "value": 10, "first_order": true, "title": "Hello",
        "ends": "2024-02-01"})"));
    EXPECT_EQ(
        platform::dumpJsonQ(plain.publicJson(QStringLiteral("£"))),
        QString::fromUtf8(R"({"id":"of1","title":"Hello","badge":"10% off 1st order","kind":"percent",)"
                          R"("value":10,"min_spend_pence":0,"first_order":true,"channel":"both","types":[],)"
                          R"("ends":"2024-02-01","on_items":false})"));
}

// Templates go through the same parser as an owner's input, so a rule made stricter there can
// break one of them, and this test tells which.
TEST(OfferTemplates, EveryTemplateReadsAsItStands) {
    const std::vector<OfferTemplate>& templates = offerTemplates();
    QStringList ids;
    for (const OfferTemplate& entry : templates)
        ids << entry.id;
    // The order matters as well as the ids, because the checks below pick templates by index.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("first_app"), QStringLiteral("free_delivery_20"),
                                QStringLiteral("five_off_30"), QStringLiteral("happy_hour"),
                                QStringLiteral("come_back")}));
    // Two calls give the same list, not two copies, so references into it stay good between calls.
    EXPECT_EQ(&templates, &offerTemplates());

    struct Expected {
        const char* name;
        const char* label;
        // Comes from two places: a first-order offer is set to 1 by the parser itself, while a
        // lapsed one is not, so the last template has to bring its own 1.
        qint64 perCustomer;
    };
    // The name and the label are separate texts. Where the label differs from the plain wording,
    // as in "4–6pm weekdays", it comes from a title in the template.
    const std::vector<Expected> expected = {
        {"10% off first app order", "10% off your first app order", 1},
        {"Free delivery over £20", "Free delivery over £20", 0},
        {"£5 off orders over £30", "£5 off orders over £30", 0},
        {"Happy hour", "Happy hour: 20% off, 4–6pm weekdays", 0},
        {"Come back: 15% off", "15% off: we’ve missed you", 1},
    };
    // Guards the loop, which uses one index for both lists.
    ASSERT_EQ(templates.size(), expected.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // A refused template throws here, so reaching the checks already shows that the parser
        // accepts it.
        const Offer offer = parsed(templates[i].offer);
        EXPECT_EQ(templates[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(offer.label(), QString::fromUtf8(expected[i].label)) << templates[i].id;
        EXPECT_EQ(offer.perCustomer, expected[i].perCustomer) << templates[i].id;
    }
    const Offer firstApp = parsed(templates[0].offer);
    EXPECT_TRUE(firstApp.firstOrder);
    EXPECT_EQ(firstApp.channel, QStringLiteral("app")); // never applies to a website order
    EXPECT_EQ(parsed(templates[1].offer).types, QStringList{QStringLiteral("delivery")});
    const Offer happyHour = parsed(templates[3].offer);
    // Days 1 to 5 are what the template's title calls weekdays. The title is fixed text, so it has
    // to be changed by hand together with these days and the two times below.
    EXPECT_EQ(happyHour.days, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(happyHour.from, QStringLiteral("16:00"));
    EXPECT_EQ(happyHour.until, QStringLiteral("18:00"));
    EXPECT_EQ(parsed(templates[4].offer).lapsedDays, 30);
}

} // namespace
} // namespace harlune::testing::offer_test
