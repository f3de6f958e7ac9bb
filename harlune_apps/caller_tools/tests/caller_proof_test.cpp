/*
 * Pins down how a phone caller is matched to a stored record. Four separate proofs (phone number,
 * name, postcode and order number) are read from what was said and from the record, and their
 * combination decides whether the caller is reachable or verified. The tests take the postcode
 * comparison, the wording and the levels on their own first, then run CallerProof::of over a whole
 * record. The last ones cover overlong words, tables lacking the needed fields, and words that
 * only stand in for a name.
 */
#include "harlune_apps/caller_tools/caller_proof.h"

#include "harlune_model/apps/app_spec.h"

#include <gtest/gtest.h>

namespace harlune::testing::caller_proof_test {
namespace {

// The orders fields are shaped for the tests: "guardian" is a second name field known by its label
// "Parent", and "Post_Code" has capitals to show that ids are lowered on reading. The notes table
// has neither a phone nor a postcode field.
const char* const kShop = R"json({"name": "Shop", "tables": [
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "guardian", "label": "Parent", "type": "text"},
     {"id": "mobile", "label": "Mobile", "type": "phone"},
     {"id": "Post_Code", "label": "Postcode", "type": "text"}]},
  {"id": "notes", "title": "Notes", "fields": [{"id": "text", "label": "Text", "type": "text"}]}]})json";

TableSpec ordersOf() {
    // The parsed spec is a temporary that ends with this statement, so the table is returned as a
    // copy and not as the pointer that table() gives.
    return *AppSpec::fromJson(Json::parse(kShop)).table("orders");
}

// Blanks, punctuation and case are dropped before comparing, and the length is counted afterwards:
// "AB 1 2" leaves four characters and fails although both sides agree, while "AB123" with five
// passes. The minimum also keeps two empty postcodes from matching each other.
TEST(CallerProofTest, PostcodesMatchOnLettersAndDigitsOfAtLeastFive) {
    struct Case {
        const char* stored;
        const char* said;
        bool matches;
    };
    for (const Case& c : std::vector<Case>{{"TR12AB", "tr1 2ab", true},
                                           {"TR1 2AB", "TR1-2AB.", true},
                                           {"TR1 2AB", "TR1 2AC", false},
                                           {"AB1", "AB1", false},
                                           {"AB 1 2", "ab12", false},
                                           {"AB123", "ab123", true},
                                           {"", "", false},
                                           {"TR1 2AB", "", false}})
        EXPECT_EQ(CallerProof::postcodeMatches(QString::fromUtf8(c.stored), QString::fromUtf8(c.said)),
                  c.matches)
            << c.stored << " / " << c.said;
}

// The words come in a fixed order: phone number, name, postcode, order number. Designated
// initialisers have to follow the order in which the members are declared, so moving a member of
// CallerProof can stop these cases from compiling.
TEST(CallerProofTest, MatchedByListsTheProofsInOrder) {
    struct Case {
        CallerProof proof;
        const char* words;
    };
    for (const Case& c : std::vector<Case>{
             {{}, ""},
             {{.samePhone = true}, "phone number"},
             {{.postcode = true}, "postcode"},
             {{.samePhone = true, .orderNumber = true}, "phone number and order number"},
             {{.samePhone = true, .name = true, .postcode = true}, "phone number, name and postcode"},
             {{true, true, true, true}, "phone number, name, postcode and order number"}})
        EXPECT_EQ(c.proof.matchedBy(), QString::fromUtf8(c.words));
}

// Reachable takes the phone number alone, or the order number together with a name or postcode.
// Verified takes the phone number plus a name or order number; without the phone number no case
// here gets that far, so name and order number together are reachable but not verified.
TEST(CallerProofTest, LevelsFollowFromTheFourProofs) {
    struct Case {
        CallerProof proof;
        bool reachable;
        bool verified;
    };
    for (const Case& c : std::vector<Case>{{{}, false, false},
                                           {{.samePhone = true}, true, false},
                                           {{.samePhone = true, .name = true}, true, true},
                                           {{.samePhone = true, .orderNumber = true}, true, true},
                                           {{.name = true}, false, false},
                                           {{.orderNumber = true}, false, false},
                                           {{.name = true, .orderNumber = true}, true, false},
                                           {{.postcode = true, .orderNumber = true}, true, false},
                                           {{.name = true, .postcode = true}, false, false}}) {
        // The list of proofs is printed on failure because the cases have no names of their own.
        EXPECT_EQ(c.proof.reachable(), c.reachable) << c.proof.matchedBy().toStdString();
        EXPECT_EQ(c.proof.verified(), c.verified) << c.proof.matchedBy().toStdString();
    }
}

TEST(CallerProofTest, EachProofReadsItsOwnFieldOfTheRecord) {
    const TableSpec orders = ordersOf();
    // "order_no" is not a field of the table, yet it is what the order number is compared with.
    // The postcode key is in lower case to agree with the id as the spec holds it.
    const Json record = {{"name", "Ann Baker"},
                         {"guardian", "Mark Tully"},
                         {"mobile", "+44 7700 900123"},
                         {"post_code", "TR1 2AB"},
                         {"order_no", 12}};
    struct Case {
        const char* what;
        const char* name;
        const char* number;
        const char* phone;
        const char* postcode;
        CallerProof expected;
    };
    // Each case says one thing only, so a proof that reads the wrong field shows up as an extra
    // match. "00900123" is the true ending of the stored number and still proves nothing. "mark"
    // is found in the guardian field, and "Anne Bakker" passes with one added letter in each word.
    // "# 1 2" and "012" both come down to 12.
    for (const Case& c : std::vector<Case>{
             {"nothing said, withheld", "", "", "", "", {}},
             {"the number alone", "", "", "07700900123", "", {.samePhone = true}},
             {"eight digits are no number", "", "", "00900123", "", {}},
             {"another number", "", "", "07700900999", "", {}},
             {"a second name field", "mark", "", "", "", {.name = true}},
             {"a misheard name", "Anne Bakker", "", "", "", {.name = true}},
             {"another name", "Zoe Quill", "", "", "", {}},
             {"postcode in lower case", "", "", "", "tr12ab", {.postcode = true}},
             {"order number with a hash and blanks", "", "# 1 2", "", "", {.orderNumber = true}},
             {"order number with leading zeros", "", "012", "", "", {.orderNumber = true}},
             {"order number in words", "", "twelve", "", "", {}},
             {"another order number", "", "13", "", "", {}},
         }) {
        const CallerProof proof =
            CallerProof::of(orders, record, QString::fromUtf8(c.name), QString::fromUtf8(c.number),
                            QString::fromUtf8(c.phone), QString::fromUtf8(c.postcode));
        // Each proof adds its own words to the text, so comparing the texts compares all four at
        // once, including those that should be absent.
        EXPECT_EQ(proof.matchedBy(), c.expected.matchedBy()) << c.what;
    }
}

TEST(CallerProofTest, AWordOfMoreThanSixtyFourLettersProvesNoName) {
    const TableSpec orders = ordersOf();
    // 65 is the first length over the limit. The stored word has one letter more, a difference
    // that a shorter name would be forgiven.
    const QString longWord(65, u'a');
    const Json record = {{"name", platform::toStdString(longWord + QStringLiteral("b"))}};
    // One letter apart, but too long to be a name: nothing is compared letter by letter.
    EXPECT_FALSE(CallerProof::of(orders, record, longWord, {}, {}, {}).name);
    // A real name beside a long run still counts.
    const Json ann = {{"name", "Ann Baker"}};
    // The long word is passed over by itself; "Baker" is still compared and matches the record.
    EXPECT_TRUE(CallerProof::of(orders, ann, longWord + QStringLiteral(" Baker"), {}, {}, {}).name);
}

TEST(CallerProofTest, ATableWithoutPostcodeOrPhoneFieldProvesNeither) {
    const TableSpec notes = *AppSpec::fromJson(Json::parse(kShop)).table("notes");
    EXPECT_EQ(CallerProof::field(notes), nullptr);
    // Ids are read in lower case; the pattern ignores case anyway.
    EXPECT_EQ(CallerProof::field(ordersOf())->id, "post_code");
    const Json record = {{"text", "TR12AB"}};
    // The record's text equals the postcode said, but the field to compare is chosen from the
    // table's spec and not by its content, so nothing is proved.
    const CallerProof proof =
        CallerProof::of(notes, record, {}, {}, QStringLiteral("07700900123"), QStringLiteral("TR12AB"));
    EXPECT_FALSE(proof.samePhone);
    EXPECT_FALSE(proof.postcode);
}

TEST(CallerProofTest, PlaceholdersAreNoNames) {
    for (const char* name : {"guest", "Guest 2", "the customer", "me", "caller 2", "???", "--",
                             "regular customer", "walk-in", "N/A", "Mum", "valued client", "TBC"})
        EXPECT_TRUE(isPlaceholderName(QString::fromUtf8(name))) << name;
    // Near misses that must stay usable as names: "Mehdi" and "me2u" merely begin with "me", and
    // "Dad Smith" has a surname after the placeholder word.
    for (const char* name :
         {"Ann", "Guest House", "Mehdi", "the customers", "Dad Smith", "me2u", "the regular guest"})
        EXPECT_FALSE(isPlaceholderName(QString::fromUtf8(name))) << name;
}

} // namespace
} // namespace harlune::testing::caller_proof_test
