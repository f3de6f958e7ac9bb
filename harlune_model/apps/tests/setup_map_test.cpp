/*
 * Checks how setup answers become a flat JSON map, and how questions are labelled, answered in
 * words, grouped and hidden; a last test sorts business descriptions into kinds. questions() gives
 * the shared list, and restaurant() fills an input with its default answers and switches, which
 * the golden cases change before setupMap runs. The question texts are the keys of both the
 * answers and the map, so the same constants serve as input and as expected output.
 */
#include "harlune_model/apps/setup_map.h"

#include "harlune_model/apps/business_kind.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune {
namespace {

const std::string tables = "How many tables do you have?";
const std::string seats = "How many seats does a table usually have?";
const std::string hours = "When are you open?";
const std::string fee = "Delivery fee (leave empty if you don\u2019t deliver, or delivery is free)";
const std::string ready = "How long until a collection order is ready?";
const std::string qr =
    "Guests order from their table by scanning a QR code on it (you print the codes from the manager page)";
const std::string staff = "Who works with you? Their names, one a line";

// A restaurant's questions in the shapes the templates use.
std::vector<SetupQuestion> questions() {
    // The order matters twice: the map lists its answers in this order, and the tests below pick
    // questions by position, such as list[3] for the delivery fee and list[5] for the staff names.
    // The seats question belongs to the table count, and both name "dining_tables".
    return {
        {.question = tables,
         .kind = "count",
         .table = "dining_tables",
         .field = "number",
         .prefix = "Table",
         .answer = "10"},
        {.question = seats, .kind = "value", .table = "dining_tables", .field = "seats", .answer = "4"},
        {.question = hours,
         .kind = "hours",
         .hint = "e.g. 12:00-22:00",
         .field = "",
         .answer = "12:00-22:00"},
        {.question = fee, .kind = "site", .hint = "e.g. 2.50", .field = "delivery_fee"},
        {.question = ready, .kind = "site", .field = "collection_time"},
        {.question = staff, .kind = "names"},
        {.question = qr, .kind = "yesno", .field = "table_qr", .answer = "yes"},
    };
}

SetupInput restaurant() {
    SetupInput input{.questions = questions()};
    // Questions without a default get an empty answer here, so the map of an unchanged input still
    // has their keys, with "" as the value.
    for (const SetupQuestion& q : input.questions)
        input.answers[q.question] = q.answer;
    // The cases switch features by position, on[0] for collection and on[1] for delivery; an entry
    // put before these would make them change the wrong one.
    input.on = {{"collection", true}, {"delivery", true}, {"drivers_take", false}, {"duz", true}};
    return input;
}

TEST(SetupMap, GoldenMaps) {
    struct Case {
        const char* name;
        std::function<void(SetupInput&)> change;
        std::string json;
    };
    // The braces are left out so that cases with untouched answers can append their extra keys.
    const std::string base = "\"" + tables + "\":\"10\",\"" + seats + "\":\"4\",\"" + hours +
                             "\":\"12:00-22:00\",\"" + fee + "\":\"\",\"" + ready + "\":\"\",\"" + staff +
                             "\":\"\",\"" + qr + "\":\"yes\"";
    const std::string features = "\"__features__\":\"collection=1,delivery=1,drivers_take=0,duz=1\"";
    const std::vector<Case> cases = {
        {"defaults", [](SetupInput&) {}, "{" + base + "," + features + "}"},
        {"answers trimmed, multi-line names kept",
         [](SetupInput& in) {
             in.answers[fee] = "  2.50 ";
             // The outer spaces and the last line break go, but the break between the two names
             // stays and shows as an escape in the dumped JSON.
             in.answers[staff] = " Sam\nAra \n";
             in.answers[seats] = "4,4,2,6";
             in.answers[tables] = "4";
         },
         "{\"" + tables + "\":\"4\",\"" + seats + "\":\"4,4,2,6\",\"" + hours + "\":\"12:00-22:00\",\"" +
             fee + "\":\"2.50\",\"" + ready + "\":\"\",\"" + staff + "\":\"Sam\\nAra\",\"" + qr +
             "\":\"yes\"," + features + "}"},
        {"later empties its answers and lists them in the order set",
         [](SetupInput& in) {
             // The hours come first in "__later__" because they come first here, while the answers
             // themselves keep the order of the questions. Defaults are emptied too: the table
             // count goes from "10" to "".
             in.later = {hours, tables, seats};
         },
         "{\"" + tables + "\":\"\",\"" + seats + "\":\"\",\"" + hours + "\":\"\",\"" + fee + "\":\"\",\"" +
             ready + "\":\"\",\"" + staff + "\":\"\",\"" + qr + "\":\"yes\",\"__later__\":\"" + hours +
             "\\n" + tables + "\\n" + seats + "\"," + features + "}"},
        {"social links trimmed, blank ones left out, networks' order",
         [](SetupInput& in) {
             in.social = {{"instagram", " @bella "}, {"facebook", "  "}, {"tiktok", "@b"}};
         },
         "{" + base + ",\"__social__instagram\":\"@bella\",\"__social__tiktok\":\"@b\"," + features + "}"},
        {"delivery off hides its answers and the radius",
         [](SetupInput& in) {
             in.answers[fee] = "2.50";
             in.answers[ready] = "20 minutes";
             in.radius = "5";
             // With delivery off, the fee "2.50" becomes "" but keeps its key, and the radius gets
             // no key at all. Collection is still on, so "20 minutes" remains.
             in.on[1].second = false;
         },
         "{\"" + tables + "\":\"10\",\"" + seats + "\":\"4\",\"" + hours + "\":\"12:00-22:00\",\"" + fee +
             "\":\"\",\"" + ready + "\":\"20 minutes\",\"" + staff + "\":\"\",\"" + qr +
             "\":\"yes\",\"__features__\":\"collection=1,delivery=0,drivers_take=0,duz=1\"}"},
        {"collection off hides only the collection time",
         [](SetupInput& in) {
             in.answers[fee] = "2.50";
             in.answers[ready] = "20 minutes";
             in.radius = " 5 ";
             // Delivery is still on, so the fee and the radius stay; the radius " 5 " is trimmed
             // to "5" and follows the features key.
             in.on[0].second = false;
         },
         "{\"" + tables + "\":\"10\",\"" + seats + "\":\"4\",\"" + hours + "\":\"12:00-22:00\",\"" + fee +
             "\":\"2.50\",\"" + ready + "\":\"\",\"" + staff + "\":\"\",\"" + qr +
             "\":\"yes\",\"__features__\":\"collection=0,delivery=1,drivers_take=0,duz=1\","
             "\"__delivery_radius_km__\":\"5\"}"},
        {"no feature offered: no features key, delivery answers stay",
         [](SetupInput& in) {
             // An empty list means that no feature was offered, which is not the same as switched
             // off: the fee "3" and the radius "4" are both kept.
             in.on.clear();
             in.answers[fee] = "3";
             in.radius = "4";
         },
         "{\"" + tables + "\":\"10\",\"" + seats + "\":\"4\",\"" + hours + "\":\"12:00-22:00\",\"" + fee +
             "\":\"3\",\"" + ready + "\":\"\",\"" + staff + "\":\"\",\"" + qr +
             "\":\"yes\",\"__delivery_radius_km__\":\"4\"}"},
    };
    for (const Case& c : cases) {
        SetupInput input = restaurant();
        c.change(input);
        // Comparing the dumped text rather than parsed JSON also checks the order of the keys and
        // the escaping.
        EXPECT_EQ(setupMap(input).dump(), c.json) << c.name;
    }
}

TEST(SetupMap, TheTemplatesReaderTakesTheSwitchesBack) {
    SetupInput input = restaurant();
    input.on = {{"collection", true}, {"delivery", false}, {"pay_online", true}};
    const auto switches = featureSwitches(setupMap(input));
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_TRUE(switches.at("collection"));
    EXPECT_FALSE(switches.at("delivery"));
    EXPECT_TRUE(switches.at("pay_online"));
    // Written by older steps as words: still read as on.
    EXPECT_TRUE(featureSwitches(Json{{"__features__", "delivery=true,duz=false"}}).at("delivery"));
    EXPECT_FALSE(featureSwitches(Json{{"__features__", "delivery=true,duz=false"}}).at("duz"));
}

// A leading "How many" leaves just the counted word with a capital, a bracket ends the label
// before it, and a closing "?" goes. A text that is still too long is cut to 27 units plus the
// ellipsis, 28 in all: "Guests order from their tab" is 27 units long.
TEST(SetupMap, ShortLabels) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {tables, "Tables"},
        {"how many chairs?", "Chairs"},
        {fee, "Delivery fee"},
        {ready, "How long until a collection\u2026"},
        {qr, "Guests order from their tab\u2026"},
        {"When are you open?", "When are you open"},
        // Exactly 28 code units stays whole.
        {"abcdefghijklmnopqrstuvwxyzab", "abcdefghijklmnopqrstuvwxyzab"},
        // Persian counts by UTF-16 units, never cut inside a letter's bytes.
        {"\u0686\u0646\u062f \u0645\u06cc\u0632 \u062f\u0627\u0631\u06cc\u062f\u061f", "\u0686\u0646\u062f "
                                                                                       "\u0645\u06cc\u0632 "
                                                                                       "\u062f\u0627\u0631"
                                                                                       "\u06cc\u062f\u061f"},
    };
    for (const auto& [question, label] : cases)
        EXPECT_EQ(shortQuestionLabel(question), label) << question;
}

TEST(SetupMap, SaidAnswers) {
    const auto list = questions();
    QuestionAnswers answers{{tables, "10"}, {seats, "4,4,6"}, {staff, " Sam\nAra\nJo "}, {hours, ""}};
    // The answer to the count question takes in the seats answer for the same table, with a space
    // after each comma. Once the seats are blank, the bracket goes as well.
    EXPECT_EQ(said(list, list[0], answers), "10 (seats: 4, 4, 6)");
    EXPECT_EQ(said(list, list[5], answers), "Sam, Ara, Jo");
    answers[seats] = "  ";
    EXPECT_EQ(said(list, list[0], answers), "10");
    EXPECT_EQ(said(list, list[2], answers), "");
}

TEST(SetupMap, WhereEachQuestionIsAsked) {
    const auto list = questions();
    // A false value still means that delivery is offered, so the fee and the collection time leave
    // the work questions even while it is off. With just "duz" offered they are asked there. The
    // yes/no question appears in none of these lists.
    const OfferedFeatures withDelivery{{"collection", true}, {"delivery", false}};
    const OfferedFeatures none{{"duz", true}};
    auto texts = [](const std::vector<const SetupQuestion*>& qs) {
        std::vector<std::string> out;
        for (const SetupQuestion* q : qs)
            out.push_back(q->question);
        return out;
    };
    EXPECT_EQ(texts(workQuestions(list, withDelivery)),
              (std::vector<std::string>{tables, seats, hours, staff}));
    EXPECT_EQ(texts(workQuestions(list, none)),
              (std::vector<std::string>{tables, seats, hours, fee, ready, staff}));
    EXPECT_EQ(texts(deliveryQuestions(list)), (std::vector<std::string>{fee, ready}));
    // Addresses are compared here: the result points into the list that was passed in, so that
    // list has to outlive it.
    EXPECT_EQ(valueQuestionFor(list, list[0]), &list[1]);
    EXPECT_EQ(valueQuestionFor(list, list[1]), nullptr);
    EXPECT_TRUE(belongsToCount(list, list[1]));
    EXPECT_FALSE(belongsToCount(list, list[0]));
    EXPECT_TRUE(isHidden(withDelivery, list[3]));
    EXPECT_FALSE(isHidden(withDelivery, list[4]));
    // Not offered at all is not switched off.
    EXPECT_FALSE(isHidden(OfferedFeatures{{"collection", true}}, list[3]));
    EXPECT_FALSE(isHidden(none, list[3]));
    EXPECT_EQ(fieldWords(SetupQuestion{.field = "delivery_fee"}), "delivery fee");
}

// Order decides when a text fits more than one kind: "The Barber Shop" is a barber, not a shop.
// Letter case is ignored, and "spa" has to stand as a word: "SPA retreat" is a salon, while
// "spacious offices" falls to "generic", as does an empty text.
TEST(BusinessKind, OrderedPatterns) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Luigi's Pizzeria", "restaurant"},
        {"Hair by Ana", "salon"},
        {"Coffee and food all day", "cafe"},
        {"Smith & Sons Accountants", "generic"},
        {"", "generic"},
        {"The Barber Shop", "barber"},
        {"Corner Shop", "shop"},
        {"SPA retreat", "salon"},
        {"spacious offices", "generic"},
        {"Harbour Hotel", "travel"},
        {"City Gym", "fitness"},
        {"Dental clinic", "health"},
        {"\u06a9\u0627\u0641\u0647 \u0646\u0627\u0631\u0646\u062c", "cafe"},
        {"\u0631\u0633\u062a\u0648\u0631\u0627\u0646 \u0634\u0627\u0644\u06cc\u0632\u0627\u0631",
         "restaurant"},
        {"restaurant Restaurant", "restaurant"},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(businessKindOf(text), kind) << text;
}

} // namespace
} // namespace harlune
