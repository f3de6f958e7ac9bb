/*
 * Tests the way from loosely typed receipt JSON to a tidy order draft. Small readers each turn one
 * value into clean text, a quantity, a time, a postcode, a phone or pence;
 * ReceiptDraft::fromJson() applies such cleaning to a whole map and leaves the draft with its list
 * of problems. check() and matchMenu() change a draft in place, so the tests fill its fields
 * first, call one of them and then read the fields back. Most tests are tables in which an empty
 * optional means "not read", which is kept apart from zero.
 */
#include "harlune_apps/deliveries/receipt_draft.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::receipt_draft_test {
namespace {

// The expected texts hold characters such as the pound sign and curly quotes, which take several
// bytes in UTF-8 and must be decoded as such to compare equal.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

std::optional<QString> none() {
    return std::nullopt;
}

// A price of nullopt means it couldn't be read, which is not the same as a free item at 0; without
// a menuId the line isn't linked to a dish.
ReceiptLine line(const char* name, int qty, std::optional<qint64> price, std::optional<qint64> menuId = {}) {
    return ReceiptLine{.name = q(name), .qty = qty, .pricePence = price, .menuId = menuId};
}

TEST(ReceiptValues, TextIsCleanedAndEmptyOrNullIsNone) {
    struct Case {
        Json value;
        std::optional<QString> text;
    };
    // The word "null" counts as no text in any case and with spaces around it. A tab becomes a
    // space and a control character vanishes, but a line break is kept because notes may need it.
    // Arrays are joined with commas, while an object gives nothing.
    const std::vector<Case> cases = {
        {Json(), none()},
        {Json::object({{"a", 1}}), none()},
        {Json("  null "), none()},
        {Json("NULL"), none()},
        {Json(" \t "), none()},
        {Json("  Ann\tLee\x01 "), q("Ann Lee")},
        {Json("Leave at door\nRing twice"), q("Leave at door\nRing twice")},
        {Json(12.5), q("12.5")},
        {Json(889), q("889")},
        {Json::array({"12 High St", "Flat 2", 3}), q("12 High St, Flat 2, 3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptText(c.value), c.text) << c.value.dump();
}

TEST(ReceiptValues, QuantitiesAreWholeNumbersFromOneTo99) {
    struct Case {
        Json value;
        int qty;
    };
    // Text gives its first run of digits, so "qty 12 of 14" is 12. Numbers are rounded with halves
    // going up, then held between 1 and 99; anything unreadable counts as 1. The 400 nines and
    // 1e308 fit no integer type, so the limit has to apply before any conversion could overflow.
    const std::vector<Case> cases = {
        {Json("x3"), 3},
        {Json(3.6), 4},
        {Json(0), 1},
        {Json(-2), 1},
        {Json(250), 99},
        {Json(), 1},
        {Json("2"), 2},
        {Json(true), 1},
        {Json("none"), 1},
        {Json(2.5), 3},
        {Json(1e308), 99},
        {Json(std::string(400, '9')), 99},
        {Json("qty 12 of 14"), 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptQty(c.value), c.qty) << c.value.dump();
}

TEST(ReceiptValues, TimesReadAsTheyArePrinted) {
    struct Case {
        Json value;
        std::optional<QString> time;
    };
    // With am or pm the hour 12 is special: "12am" is 00:00 while "12:15 PM" stays 12:15. Four
    // digits without a separator are split in the middle, as text or as a number. Impossible times
    // such as 25:00 and 18:75 are refused rather than wrapped round.
    const std::vector<Case> cases = {
        {Json("6.30pm"), q("18:30")},   {Json("7pm"), q("19:00")},     {Json("12am"), q("00:00")},
        {Json("1830"), q("18:30")},     {Json("25:00"), none()},       {Json(1830), q("18:30")},
        {Json("12:15 PM"), q("12:15")}, {Json("12:05am"), q("00:05")}, {Json("Due 18h45"), q("18:45")},
        {Json("teatime"), none()},      {Json("ASAP"), none()},        {Json(), none()},
        {Json("18:75"), none()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptTime(c.value), c.time) << c.value.dump();
}

TEST(ReceiptValues, PostcodesAreFixedByPosition) {
    struct Case {
        const char* text;
        std::optional<QString> postcode;
    };
    // Look-alike characters are swapped according to what their place calls for: the 5 that starts
    // "5W1A 1AA" must be a letter and becomes S, while the O in "EC1A OBB" stands where a digit
    // belongs and becomes 0. Text that is too short, too long or all digits gives none instead of
    // a forced guess.
    const std::vector<Case> cases = {
        {"sw1a1aa", q("SW1A 1AA")},
        {"5W1A 1AA", q("SW1A 1AA")},
        {"EC1A OBB", q("EC1A 0BB")},
        {"W1A 1A5", q("W1A 1AS")},
        {"m1 1ae", q("M1 1AE")},
        {"B33 8TH", q("B33 8TH")},
        {"ABC", none()},
        {"12345", none()},
        {"SW1A 1AAXX", none()},
        {"", none()},
        {"1W1 1AA", q("IW1 1AA")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptPostcode(q(c.text)), c.postcode) << c.text;
}

TEST(ReceiptValues, PhonesSplitIntoAccessCodeAndNumber) {
    struct Case {
        std::optional<QString> text;
        std::optional<QString> code;
        std::optional<QString> number;
    };
    // British numbers end up in national form: +44, 0044 or a bare 44 becomes a leading 0, and a
    // bracketed (0) is dropped. The bare 44 is replaced only when the length fits, so the 12
    // digits of 447700900123 change and the 11 of 44770090012 stay. Other countries keep their
    // plus. Digits after a word such as code, ext or pin go to the access code and never into the
    // number.
    const std::vector<Case> cases = {
        {q("+44 (0)7700 900123"), none(), q("07700900123")},
        {q("0044 7700 900123"), none(), q("07700900123")},
        {q("+33 1 23 45 67 89"), none(), q("+33123456789")},
        {q("447700900123"), none(), q("07700900123")},
        {q("44770090012"), none(), q("44770090012")},
        {q("07700 900123 code: 4821"), q("4821"), q("07700900123")},
        {q("07700 900123 Ext. 12"), q("12"), q("07700900123")},
        {q("020 7946 0000 extension 7"), q("7"), q("02079460000")},
        {q("pin 4821"), q("4821"), none()},
        {q("   "), none(), none()},
        {none(), none(), none()},
        {q("call the shop"), none(), none()},
    };
    for (const Case& c : cases) {
        const ReceiptPhone read = receiptPhone(c.text);
        EXPECT_EQ(read.code, c.code) << c.text.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(read.number, c.number) << c.text.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(ReceiptValues, PoundsAreWrittenWithTwoDecimals) {
    EXPECT_EQ(poundsText(1250), q("£12.50"));
    EXPECT_EQ(poundsText(5), q("£0.05"));
    EXPECT_EQ(poundsText(-200), q("-£2.00"));
    EXPECT_EQ(poundsText(0), q("£0.00"));
    EXPECT_EQ(poundsText(123456789012), q("£1234567890.12"));
    // The lowest qint64 has no positive counterpart, so simply negating it to print the digits
    // would overflow.
    EXPECT_EQ(poundsText(std::numeric_limits<qint64>::min()), q("-£92233720368547758.08"));
}

TEST(ReceiptValues, SumsHoldAtTheEndsOfTheRangeAndDivisionRoundsHalvesAway) {
    // Results stop at the ends of the range instead of wrapping. The lower end is min() + 1, not
    // min(), so a result can always be negated without overflow.
    EXPECT_EQ(receiptSum(std::numeric_limits<qint64>::max(), 1), std::numeric_limits<qint64>::max());
    EXPECT_EQ(receiptSum(std::numeric_limits<qint64>::min() + 1, -5), std::numeric_limits<qint64>::min() + 1);
    EXPECT_EQ(receiptProduct(kReceiptMaxPence, 1'000'000), std::numeric_limits<qint64>::max());
    EXPECT_EQ(receiptProduct(-kReceiptMaxPence, 1'000'000), std::numeric_limits<qint64>::min() + 1);
    EXPECT_EQ(receiptDivide(501, 2), 251);
    // Halves move away from zero on both sides: 250.5 becomes 251 and -250.5 becomes -251.
    EXPECT_EQ(receiptDivide(-501, 2), -251);
    EXPECT_EQ(receiptDivide(500, 3), 167);
    EXPECT_EQ(receiptDivide(499, 2), 250);
}

TEST(ReceiptDraftJson, AnEmptyMapGivesTheDefaultsAndFourProblemsInOrder) {
    // No type was given, so the draft counts as a delivery, and that is why the missing address is
    // among the problems. The list comparison checks their order as well.
    const ReceiptDraft draft = ReceiptDraft::fromJson(Json::object());
    EXPECT_EQ(draft.platform, q("Other"));
    EXPECT_EQ(draft.type, q("Delivery"));
    EXPECT_TRUE(draft.items.empty());
    EXPECT_EQ(draft.problems, QStringList({q("No items were found on the receipt."),
                                           q("The total couldn’t be read."), q("No customer name was found."),
                                           q("It’s a delivery but no address was found.")}));
}

TEST(ReceiptDraftJson, WritesEveryKeyInOrderWithNullsForWhatIsAbsent) {
    ReceiptDraft draft;
    draft.platform = q("Just Eat");
    draft.ref = q("AB1");
    draft.items = {line("Chips", 2, 250, 8), line("Dip", 1, std::nullopt)};
    draft.totalPence = 500;
    draft.problems = {q("One.")};
    // The whole text is compared, so the order of the keys matters too. Absent texts are written
    // as "" but absent amounts, times and menu ids as null, and no key is left out.
    EXPECT_EQ(
        draft.toJson().dump(),
        R"({"platform":"Just Eat","ref":"AB1","name":"","phone":"","type":"Delivery","address":"",)"
        R"("postcode":"","notes":"","due":null,"items":[{"name":"Chips","qty":2,"price_pence":250,"menu_id":8},)"
        R"({"name":"Dip","qty":1,"price_pence":null,"menu_id":null}],"delivery_fee_pence":null,)"
        R"("service_fee_pence":null,"discount_pence":null,"total_pence":500,"problems":["One."]})");
}

TEST(ReceiptDraftJson, ReadsBackWhatItWrites) {
    // The amounts agree, since 2 × 250 + 250 + 50 - 100 is 700, so no problem is due. The "stale"
    // one sent along must disappear: problems are worked out afresh and not taken from the input.
    const Json sent =
        Json::parse(R"({"platform":"just eat","ref":"AB1","name":"Sam Lee","phone":"07700 900123",
        "type":"Delivery","address":"1 High St","postcode":"sw1a1aa","notes":"Ring twice","due":"6.30pm",
        "items":[{"name":"Chips","qty":2,"price_pence":250,"menu_id":8}],"delivery_fee_pence":250,
        "service_fee_pence":50,"discount_pence":100,"total_pence":700,"problems":["stale"]})");
    const ReceiptDraft draft = ReceiptDraft::fromJson(sent);
    EXPECT_EQ(draft.platform, q("Just Eat"));
    EXPECT_EQ(draft.phone, q("07700900123"));
    EXPECT_EQ(draft.postcode, q("SW1A 1AA"));
    EXPECT_EQ(draft.due, q("18:30"));
    EXPECT_EQ(draft.items, std::vector<ReceiptLine>({line("Chips", 2, 250, 8)}));
    EXPECT_EQ(draft.discountPence, 100);
    EXPECT_TRUE(draft.problems.isEmpty()) << draft.problems.join(u'|').toStdString();
    // This holds only if cleaning an already clean value leaves it alone; a reader that changed
    // its own output would break it.
    EXPECT_EQ(ReceiptDraft::fromJson(draft.toJson()), draft);
}

TEST(ReceiptDraftJson, TheTypeIsCollectionOnlyForCollectionWords) {
    // Case and spaces don't matter, and whatever isn't a collection word falls back to Delivery,
    // even "Eat in".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Pick up", "Collection"},       {"TAKE AWAY", "Collection"}, {"collected", "Collection"},
        {"Deliver to door", "Delivery"}, {"Eat in", "Delivery"},      {"pickup", "Collection"},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(ReceiptDraft::fromJson({{"type", type}}).type, q(expected)) << type;
}

TEST(ReceiptDraftJson, TextsAreHeldToTheirLimits) {
    // Each text is longer than its limit, so the size left shows where it was cut. The postcode
    // and the phone are nonsense but are kept at their cut length, not emptied.
    const Json sent = {{"ref", std::string(50, 'r')},      {"name", std::string(90, 'n')},
                       {"phone", std::string(45, '1')},    {"address", std::string(310, 'a')},
                       {"postcode", std::string(20, 'p')}, {"notes", std::string(1200, 'x')}};
    const ReceiptDraft draft = ReceiptDraft::fromJson(sent);
    EXPECT_EQ(draft.ref.size(), 40);
    EXPECT_EQ(draft.name.size(), 80);
    EXPECT_EQ(draft.address.size(), 300);
    EXPECT_EQ(draft.postcode.size(), 12);
    EXPECT_EQ(draft.notes.size(), 1000);
    EXPECT_EQ(draft.phone, QString(40, u'1'));
}

TEST(ReceiptDraftJson, LinesAreCleanedAndTheFirst100Kept) {
    Json items = Json::array();
    // The first four elements give no line: two have no usable name, one has an object as its name
    // and one is a bare string. They still use up places among the 100.
    items.push_back({{"name", "null"}});
    items.push_back({{"name", "   "}});
    items.push_back({{"name", {{"en", "Chips"}}}});
    items.push_back("Chips");
    items.push_back(
        {{"name", std::string(130, 'c')}, {"qty", "x3"}, {"price_pence", "250"}, {"menu_id", 7.9}});
    items.push_back({{"name", "Cola"}, {"price_pence", 149.5}, {"menu_id", "7"}});
    items.push_back({{"name", "Huge"}, {"price_pence", 1e308}});
    for (int i = 0; i < 150; ++i)
        items.push_back({{"name", "Dish " + std::to_string(i)}, {"price_pence", 100}});
    const ReceiptDraft draft = ReceiptDraft::fromJson({{"items", items}});

    // Of the first 100 elements four are skipped.
    ASSERT_EQ(draft.items.size(), 96u);
    // A price or a menu id sent as text is not read, while a quantity sent as text is. Fractions
    // differ as well: a price of 149.5 is rounded to 150, but a menu id of 7.9 is cut to 7.
    EXPECT_EQ(draft.items[0], line(std::string(120, 'c').c_str(), 3, std::nullopt, 7));
    EXPECT_EQ(draft.items[1], line("Cola", 1, 150, std::nullopt));
    EXPECT_EQ(draft.items[2], line("Huge", 1, std::nullopt));
    EXPECT_EQ(draft.items.back().name, q("Dish 92"));
}

TEST(ReceiptDraftJson, FeesAreWholePenceAndTheDiscountNeverNegative) {
    // A discount may arrive with either sign and is stored as the positive amount to take off.
    // Fees sent as text and amounts beyond the range become absent, not zero.
    const ReceiptDraft draft = ReceiptDraft::fromJson({{"delivery_fee_pence", 249.5},
                                                       {"service_fee_pence", "50"},
                                                       {"discount_pence", -300},
                                                       {"total_pence", 1e300}});
    EXPECT_EQ(draft.deliveryFeePence, 250);
    EXPECT_EQ(draft.serviceFeePence, std::nullopt);
    EXPECT_EQ(draft.discountPence, 300);
    EXPECT_EQ(draft.totalPence, std::nullopt);
}

// The message is the full text expected about the sum, or none when the total should be accepted.
struct SumCase {
    const char* name;
    std::vector<ReceiptLine> lines;
    std::optional<qint64> delivery, service, discount;
    qint64 total;
    std::optional<QString> message;
};

TEST(ReceiptDraftCheck, TheSumAllowsOnePennyPerLine) {
    // These two lines come to 3 × 333 + 1 = 1000 pence. The allowance counts lines and not items:
    // 1002 passes with two lines, and 1003 fails although four items were bought.
    const std::vector<ReceiptLine> thirds = {line("Tea", 3, 333), line("Mint", 1, 1)};
    const std::vector<SumCase> cases = {
        {"exact", thirds, {}, {}, {}, 1000, none()},
        {"two pennies off over two lines", thirds, {}, {}, {}, 1002, none()},
        {"three pennies off over two lines",
         thirds,
         {},
         {},
         {},
         1003,
         q("The lines add up to £10.00 but the total says £10.03.")},
        {"fees",
         {line("Pizza", 1, 2000)},
         250,
         50,
         {},
         2500,
         q("The lines add up to £20.00 (with delivery £2.50, service fee £0.50: £23.00) but the total says "
           "£25.00.")},
        {"discount only",
         {line("Pizza", 1, 2000)},
         0,
         {},
         300,
         2000,
         q("The lines add up to £20.00 (with discount -£3.00: £17.00) but the total says £20.00.")},
        {"zero fees leave no fee part",
         {line("Pizza", 2, 1000)},
         0,
         0,
         0,
         2100,
         q("The lines add up to £20.00 but the total says £21.00.")},
        {"fees that make it up", {line("Pizza", 1, 2000)}, 250, 50, 300, 2000, none()},
        {"a line without price skips the sum",
         {line("Pizza", 1, 2000), line("Dip", 1, {})},
         {},
         {},
         {},
         9999,
         none()},
    };
    // These drafts have other problems too, such as the missing customer name, so the one about
    // the sum is picked out by how it starts.
    const QString prefix = q("The lines add up");
    for (const SumCase& c : cases) {
        ReceiptDraft draft;
        draft.items = c.lines;
        draft.deliveryFeePence = c.delivery;
        draft.serviceFeePence = c.service;
        draft.discountPence = c.discount;
        draft.totalPence = c.total;
        draft.check();
        std::optional<QString> found;
        for (const QString& problem : draft.problems)
            if (problem.startsWith(prefix))
                found = problem;
        EXPECT_EQ(found, c.message) << c.name;
    }
}

TEST(ReceiptDraftCheck, HugeLinesNeitherWrapNorPassForTheTotal) {
    ReceiptDraft draft;
    // A hundred lines of 99 at the highest price must still be reported as far above the total of
    // one pound. A sum that wrapped could turn negative or land near the total and be accepted.
    for (int i = 0; i < 100; ++i)
        draft.items.push_back(line("Gold", 99, kReceiptMaxPence));
    draft.totalPence = 100;
    draft.check();
    ASSERT_FALSE(draft.problems.filter(q("The lines add up")).isEmpty());
    EXPECT_TRUE(draft.problems.filter(q("The lines add up to -")).isEmpty());
}

TEST(ReceiptDraftCheck, PostcodesAreNormalisedOrFoundInTheAddress) {
    struct Case {
        const char* postcode;
        const char* address;
        const char* postcodeAfter;
        const char* addressAfter;
        std::optional<QString> problem;
    };
    // A readable postcode is only reformatted. Otherwise the last one in the address is used, and
    // it is cut out of the address, with the commas and spaces left behind, only if the postcode
    // field was empty. An unreadable postcode with no replacement is kept and reported, whereas an
    // empty one causes no postcode problem.
    const std::vector<Case> cases = {
        {"sw1a1aa", "1 High St", "SW1A 1AA", "1 High St", none()},
        {"ABC", "1 High St, SW1A 1AA", "SW1A 1AA", "1 High St, SW1A 1AA", none()},
        {"", "1 High St, SW1A 1AA", "SW1A 1AA", "1 High St", none()},
        {"", "Flat 2, 1 High St, sw1a 1aa , ", "SW1A 1AA", "Flat 2, 1 High St", none()},
        {"", "M1 1AE then 1 High St, SW1A 1AA", "SW1A 1AA", "M1 1AE then 1 High St", none()},
        {"12345", "1 High St", "12345", "1 High St", q("“12345” doesn’t look like a UK postcode.")},
        {"", "1 High St", "", "1 High St", none()},
    };
    for (const Case& c : cases) {
        ReceiptDraft draft;
        draft.postcode = q(c.postcode);
        draft.address = q(c.address);
        draft.check();
        EXPECT_EQ(draft.postcode, q(c.postcodeAfter)) << c.postcode << " / " << c.address;
        EXPECT_EQ(draft.address, q(c.addressAfter)) << c.postcode << " / " << c.address;
        const QStringList postcodeProblems = draft.problems.filter(q("doesn’t look like a UK postcode"));
        EXPECT_EQ(postcodeProblems.isEmpty() ? none() : std::optional<QString>(postcodeProblems.first()),
                  c.problem)
            << c.postcode;
    }
}

TEST(ReceiptDraftCheck, OnlyADeliveryNeedsAnAddress) {
    // A new draft is a delivery by default, so the first case sets nothing. A postcode alone is
    // enough to count as an address.
    const QString missing = q("It’s a delivery but no address was found.");
    ReceiptDraft delivery;
    delivery.check();
    EXPECT_TRUE(delivery.problems.contains(missing));
    ReceiptDraft collection;
    collection.type = q("Collection");
    collection.check();
    EXPECT_FALSE(collection.problems.contains(missing));
    ReceiptDraft postcodeOnly;
    postcodeOnly.postcode = q("SW1A 1AA");
    postcodeOnly.check();
    EXPECT_FALSE(postcodeOnly.problems.contains(missing));
}

TEST(ReceiptDraftCheck, PhonesAreNormalisedAndIncompleteOnesSaidSo) {
    struct Case {
        const char* phone;
        const char* after;
        bool complete;
    };
    // The number is stored in its normalised form and the message quotes that form. If no number
    // can be read, as in "pin 4821", the text stays as it was and is reported. An empty phone is
    // not called incomplete.
    const std::vector<Case> cases = {
        {"07700 900123", "07700900123", true},
        {"0770090", "0770090", false},
        {"+1 202 555 0123", "+12025550123", true},
        {"pin 4821", "pin 4821", false},
        {"+44 7700 900123", "07700900123", true},
        {"+1234567", "+1234567", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        ReceiptDraft draft;
        draft.phone = q(c.phone);
        draft.check();
        EXPECT_EQ(draft.phone, q(c.after)) << c.phone;
        const QString message = q("The phone number ") + q(c.after) + q(" doesn’t look complete.");
        EXPECT_EQ(draft.problems.contains(message), !c.complete) << c.phone;
    }
}

TEST(ReceiptDraftCheck, TheProblemsGivenComeFirstAndEachTextOnce) {
    ReceiptDraft draft;
    draft.type = q("Collection");
    // The second text given is one that check() would add itself; it must keep its early place and
    // not appear again.
    draft.check({q("A line was odd."), q("No customer name was found.")});
    EXPECT_EQ(draft.problems,
              QStringList({q("A line was odd."), q("No customer name was found."),
                           q("No items were found on the receipt."), q("The total couldn’t be read.")}));
    // Checking again rebuilds the list instead of adding to it.
    draft.check();
    EXPECT_EQ(draft.problems.size(), 3);
}

TEST(ReceiptMenuMatch, LinesAreLinkedByFoldedNameThenByTheBestMatch) {
    // Names are compared after folding: a leading count such as "2 x" or "3×", bracketed remarks,
    // accents and case are ignored. "Chicken tikka masala with rice" equals no dish even then and
    // needs the looser match.
    const ReceiptMenu menu = {
        {7, q("Margherita")}, {8, q("Crème Brûlée")}, {9, q("Chicken Tikka Masala")}, {10, q("Cola")}};
    struct Case {
        ReceiptLine given;
        std::optional<qint64> menuId;
    };
    // An id that is on the menu is trusted over the name, so the cola with id 9 keeps it, while
    // the unknown id 99 is replaced by 7. "(large)" has nothing left after folding and must not
    // match just any dish.
    const std::vector<Case> cases = {
        {line("2 x Margherita (large)", 2, 900), 7},
        {line("creme brulee [no sugar]", 1, 500), 8},
        {line("3× cola", 3, 300), 10},
        {line("Chicken tikka masala with rice", 1, 1200), 9},
        {line("Margherita", 1, 900, 99), 7},
        {line("Cola", 1, 100, 9), 9},
        {line("Extra dip", 2, 50), std::nullopt},
        {line("(large)", 1, 50), std::nullopt},
    };
    ReceiptDraft draft;
    for (const Case& c : cases)
        draft.items.push_back(c.given);
    matchMenu(draft, menu);
    // The cases are looked up by position, which relies on matchMenu() keeping the number and
    // order of the lines.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(draft.items[i].menuId, cases[i].menuId) << cases[i].given.name.toStdString();
}

TEST(ReceiptMenuMatch, AnEmptyMenuChangesNothing) {
    ReceiptDraft draft;
    // Id 99 would be replaced if there were a menu to look in; with none it has to stay, so
    // linking without a loaded menu loses nothing.
    draft.items = {line("Margherita", 1, 900, 99), line("Chips", 1, 250)};
    const std::vector<ReceiptLine> before = draft.items;
    matchMenu(draft, {});
    EXPECT_EQ(draft.items, before);
}

} // namespace
} // namespace harlune::testing::receipt_draft_test
