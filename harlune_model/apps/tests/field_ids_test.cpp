/*
 * Checks how an edited table keeps the ids of fields that were replaced by similar ones. Labels
 * and ids are first reduced to plain words, then keepFieldIds pairs new fields with old fields
 * whose ids have gone, by equal names or by shared words between compatible types. A table of
 * before and after lists covers the matching rules, and the last test checks that show conditions
 * are moved to the kept ids.
 */
#include "harlune_model/apps/core/field_ids.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace field_ids_test {

FieldSpec field(std::string id, std::string label, std::string type = "text") {
    FieldSpec made;
    made.id = std::move(id);
    made.label = std::move(label);
    made.type = std::move(type);
    return made;
}

std::vector<std::string> idsOf(const std::vector<FieldSpec>& fields) {
    std::vector<std::string> ids;
    for (const FieldSpec& one : fields)
        ids.push_back(one.id);
    return ids;
}

TEST(FieldIds, PlainWordsAndFieldWords) {
    // Only ASCII letters and digits survive, lowercased, and anything else becomes a single
    // separator that is trimmed at the ends. "Über Café" therefore gives "ber caf", and a label in
    // Arabic script gives an empty string.
    const std::vector<std::pair<std::string, std::string>> plain{{"  Guest-Name!! ", "guest name"},
                                                                 {"Post_code 2", "post code 2"},
                                                                 {"\u00dcber Caf\u00e9", "ber caf"},
                                                                 {"\u0646\u0627\u0645", ""},
                                                                 {"", ""},
                                                                 {"A--B", "a b"}};
    for (const auto& [text, expected] : plain)
        EXPECT_EQ(plainWords(text), expected) << text;
    // Filler words are dropped, including customer, guest and number. The apostrophe splits
    // "customer's", which leaves the lone "s" in the set.
    EXPECT_EQ(fieldWords("Your customer's phone number"), (std::set<std::string>{"s", "phone"}));
    EXPECT_EQ(fieldWords("guest_name Guest name"), std::set<std::string>{"name"});
    EXPECT_EQ(fieldWords("The client of an A no"), std::set<std::string>{});
}

struct Case {
    std::string name;
    std::vector<FieldSpec> before;
    std::vector<FieldSpec> after;
    std::vector<std::string> ids;
};

TEST(FieldIds, NewFieldsTakeTheIdsOfTheFieldsTheyReplace) {
    // An id still in use is never handed over, and an old id is taken once. In the shared-words
    // case, "Event start date day" shares event, start and date with event_start_date but two
    // words with start_date, so it takes the former. "Date" then ties between start_date and
    // end_date, and the earlier one wins. Party skips party_size because longtext does not go with
    // number.
    const std::vector<Case> cases{
        {"shared word, fillers left out",
         {field("guest_name", "Guest name"), field("date", "Date", "date")},
         {field("name", "Name"), field("date", "Date", "date")},
         {"guest_name", "date"}},
        {"phone and number share no type and no word",
         {field("phone", "Phone", "phone")},
         {field("number", "Number", "number")},
         {"number"}},
        {"a plain label equal to an old id matches whatever the type",
         {field("postcode", "Area", "text")},
         {field("zip", "Postcode", "number")},
         {"postcode"}},
        {"an old plain label equal to the new id",
         {field("f1", "Table size")},
         {field("table_size", "Seats", "number")},
         {"f1"}},
        {"an id an old field still has never changes",
         {field("name", "Name"), field("full_name", "Full name")},
         {field("name", "Full name")},
         {"name"}},
        {"two new fields cannot take one old id",
         {field("guest_name", "Guest name")},
         {field("name", "Name"), field("first_name", "First name")},
         {"guest_name", "first_name"}},
        {"most shared words win, then the earlier lost field",
         {field("start_date", "Start date", "date"), field("end_date", "End date", "date"),
          field("event_start_date", "Event start date", "datetime")},
         {field("starts", "Event start date day", "date"), field("ends", "Date", "date")},
         {"event_start_date", "start_date"}},
        {"words shared across incompatible types do not count",
         {field("party_size", "Party size", "number"), field("party_name", "Party name")},
         {field("party", "Party", "longtext")},
         {"party_name"}},
        {"no lost field",
         {field("name", "Name")},
         {field("name", "Name"), field("note", "Note")},
         {"name", "note"}},
        {"labels in another script have no plain form to match by",
         {field("f1", "\u0646\u0627\u0645")},
         {field("f2", "\u062a\u0644\u0641\u0646", "number")},
         {"f2"}},
    };
    for (const Case& c : cases) {
        TableSpec before;
        before.id = "t";
        before.fields = c.before;
        EXPECT_EQ(idsOf(keepFieldIds(before, c.after)), c.ids) << c.name;
    }
}

TEST(FieldIds, ConditionsFollowTheirFieldAndTheRestComesFromTheNewField) {
    TableSpec before;
    before.fields = {field("order_type", "Order type", "choice"), field("home_address", "Home address")};
    FieldSpec kind = field("type", "Order type", "choice");
    kind.options = {"Collection", "Delivery"};
    kind.required = true;
    FieldSpec address = field("address", "Address", "longtext");
    // The condition names the id that the new field list uses, "type", which is about to be
    // replaced.
    address.when = ShowWhen{"type", {"Delivery"}};
    FieldSpec other = field("notes", "Notes");
    other.when = ShowWhen{"elsewhere", {"x"}};
    const std::vector<FieldSpec> kept = keepFieldIds(before, {kind, address, other});
    // The exact id list is asserted first because the checks below index into kept.
    ASSERT_EQ(idsOf(kept), (std::vector<std::string>{"order_type", "home_address", "notes"}));
    // Comparing whole fields shows that options, required and the rest come from the new field,
    // and that the id alone is carried over.
    FieldSpec expectedKind = kind;
    expectedKind.id = "order_type";
    EXPECT_EQ(kept[0], expectedKind);
    // The condition now points at order_type. Left on "type", it would name a field that no longer
    // exists.
    EXPECT_EQ(kept[1].when, (ShowWhen{"order_type", {"Delivery"}}));
    EXPECT_EQ(kept[1].type, "longtext");
    // No field was renamed from "elsewhere", so that condition is left as it was.
    EXPECT_EQ(kept[2].when, (ShowWhen{"elsewhere", {"x"}}));
}

} // namespace field_ids_test
