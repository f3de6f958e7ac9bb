/*
 * Pins the steps that turn a model's loose answer into a normalised receipt. Tables of cases cover
 * the small readers for prices, quantities, phones, postcodes and times, then normaliseReceipt,
 * which yields one object with a list of problems for the user, and finally parseReceiptAnswer,
 * which finds the JSON object in free text and normalises it. Most normalisation tests start from
 * one clean receipt and change a few fields, so any problem reported comes from the change.
 */
#include "brenvik_app/src/local_ai/receipt_parse.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

// at() throws when the key is absent, so a result without a problems list fails instead of passing
// as null.
Json problemsOf(const Json& normalised) {
    return normalised.at("problems");
}

// A priced, addressed receipt that raises no problem; cases change one field.
Json cleanAnswer() {
    // The single £3.00 line equals the £3.00 total and there are no fees, so the total check stays
    // quiet. A case that changes the items or a price has to change the total as well or expect a
    // problem.
    return Json::parse(R"({
        "platform": "Just Eat", "ref": "A12", "name": "Sam", "phone": "07700 900123", "type": "Delivery",
        "address": "10 High Street, Leeds", "postcode": "LS1 4AP", "notes": null, "due": "7pm",
        "items": [{"name": "Chips", "qty": 1, "price": "£3.00"}],
        "delivery_fee": null, "service_fee": null, "discount": null, "total": "£3.00"})");
}

} // namespace

TEST(ParsePence, PricesAsPrinted) {
    // An empty pence means the price couldn't be read, which is not the same as 0: "Free" and
    // "N/A" are real prices of nothing.
    struct Case {
        Json value;
        std::optional<qint64> pence;
    };
    // A comma before three digits groups thousands, so "1,250" is 125000 pence; before one or two
    // digits it is the decimal mark, so "12,5" is 1250. Bare numbers are pounds, so 12 gives 1200.
    // Brackets, a hyphen or the Unicode minus sign make the price negative. The text "1e308" loses
    // its letter and reads as 1308 pounds, or 130800 pence, while the number 1e308 is out of range
    // and gives nothing.
    const std::vector<Case> cases = {
        {"£1,234.56", 123456},
        {"1.234,56", 123456},
        {"12,5", 1250},
        {"1,250", 125000},
        {"50p", 50},
        {"(£2.00)", -200},
        {"-£2.00", -200},
        {"\u2212£2.00", -200},
        {"Free", 0},
        {"N/A", 0},
        {"1.2.3", std::nullopt},
        {12, 1200},
        {12.5, 1250},
        {nullptr, std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
        {"£", std::nullopt},
        // Values no receipt prints: nothing, never an overflowed number.
        {1e308, std::nullopt},
        {"1e308", 130800},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {Json::parse("9223372036854775807"), std::nullopt},
        {std::string(400, '9'), std::nullopt},
        {std::string(30, '9') + "p", std::nullopt},
        {Json::parse(R"({"amount": 12.5})"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePence(c.value), c.pence) << c.value.dump();
}

TEST(ParseQty, AlwaysAtLeastOne) {
    // Fractions round first and are then raised to the minimum: 2.6 gives 3, while 0.4 rounds to 0
    // and becomes 1. Unreadable and out-of-range quantities give 1 too, so a line price can still
    // be divided by the result.
    const std::vector<std::pair<Json, qint64>> cases = {
        {3, 3},
        {0, 1},
        {-2, 1},
        {2.6, 3},
        {0.4, 1},
        {"x3", 3},
        {"0", 1},
        {"none", 1},
        {nullptr, 1},
        {1e308, 1},
        {std::string(40, '9'), 1},
    };
    for (const auto& [value, qty] : cases)
        EXPECT_EQ(parseQty(value), qty) << value.dump();
}

TEST(FormatPounds, SignPoundsAndTwoDigits) {
    EXPECT_EQ(formatPounds(1250), "£12.50");
    // The sign goes before the pound sign, and the pence are padded to two digits.
    EXPECT_EQ(formatPounds(-5), "-£0.05");
    EXPECT_EQ(formatPounds(0), "£0.00");
    // The smallest qint64 has no positive counterpart, so a formatter that simply negated the
    // amount would overflow here.
    EXPECT_EQ(formatPounds(std::numeric_limits<qint64>::min()), "-£92233720368547758.08");
}

TEST(ParsePhone, UkNumbersAndAccessCodes) {
    struct Case {
        std::optional<QString> text;
        std::optional<QString> code;
        std::optional<QString> phone;
    };
    // The UK prefixes +44, 0044 and a bare 44 all become a leading 0, while a foreign number keeps
    // its plus and loses only its spaces. Digits after "code" or "Ext:" are split off as the
    // access code so that they don't lengthen the phone number. A label without digits, such as
    // "PIN", yields neither.
    const std::vector<Case> cases = {
        {"+44 7700 900123", {}, "07700900123"},
        {"0044 7700 900123", {}, "07700900123"},
        {"447700900123", {}, "07700900123"},
        {"+33 1 23 45 67 89", {}, "+33123456789"},
        {"07700 900123 code 1234", "1234", "07700900123"},
        {"0800 123 4567 Ext: 12", "12", "08001234567"},
        {"PIN", {}, {}},
        {"   ", {}, {}},
        {std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        const ParsedPhone parsed = parsePhone(c.text);
        EXPECT_EQ(parsed.code, c.code) << c.text.value_or("null");
        EXPECT_EQ(parsed.phone, c.phone) << c.text.value_or("null");
    }
}

TEST(NormalisePostcode, MisreadCharactersAreMended) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"sw1a1aa", "SW1A 1AA"}, {"5W1A 1AA", "SW1A 1AA"},   {"EC1A 1BB", "EC1A 1BB"},
        {"LS1 O5B", "LS1 0SB"},  {"M1 1AE", "M1 1AE"},       {"SWIA 1AA", std::nullopt},
        {"A1 1A", std::nullopt}, {"ABCDEFGH", std::nullopt},
    };
    for (const auto& [text, postcode] : cases)
        EXPECT_EQ(normalisePostcode(text), postcode) << text;
    EXPECT_EQ(normalisePostcode(std::nullopt), std::nullopt);
}

TEST(ParseDueTime, ClockTimesInAnyForm) {
    // Twelve is the special hour: "12:15 am" is 00:15 and "12pm" stays 12:00. An hour out of range
    // gives nothing. "ASAP" and "tomorrow" look the same here, but normaliseReceipt reports a
    // problem only for the second.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"7pm", "19:00"},        {"12:15 am", "00:15"},  {"1930", "19:30"},
        {"19.05", "19:05"},      {"12pm", "12:00"},      {"8h30", "08:30"},
        {"25:00", std::nullopt}, {"ASAP", std::nullopt}, {"tomorrow", std::nullopt},
    };
    for (const auto& [text, time] : cases)
        EXPECT_EQ(parseDueTime(text), time) << text;
}

TEST(ObjectEnd, BracesInsideStringsDoNotCount) {
    const QString text = R"(x {"a": "} \" }", "b": {"c": 1}} y)";
    // Index 2 is the opening brace after "x ". The string value holds two closing braces and an
    // escaped quote, so the scan has to follow quotes and backslashes as well as depth. The result
    // is the index of the matching brace itself, not the one after it.
    EXPECT_EQ(objectEnd(text, 2), text.lastIndexOf('}'));
    // Two braces open and none closes, so there is no end to report.
    EXPECT_EQ(objectEnd(QStringLiteral("{\"open\": {"), 0), -1);
}

TEST(NormaliseReceipt, CleanReceiptHasNoProblems) {
    const Json result = normaliseReceipt(cleanAnswer());
    // Parsing and dumping the expected text strips its line breaks, so both sides are compact.
    // With a null discount the result has no discount_pence key, while an absent fee keeps its key
    // with null.
    EXPECT_EQ(result.dump(),
              Json::parse(R"({"platform":"Just Eat","ref":"A12","name":"Sam","phone":"07700900123",
        "type":"Delivery","address":"10 High Street, Leeds","postcode":"LS1 4AP","notes":null,"due":"19:00",
        "items":[{"name":"Chips","qty":1,"price_pence":300,"menu_id":null}],"delivery_fee_pence":null,
        "service_fee_pence":null,"total_pence":300,"problems":[]})")
                  .dump());
}

TEST(NormaliseReceipt, ItemCountsAndUnevenSplits) {
    struct Case {
        const char* name;
        Json item;
        Json expected;
        Json problems;
    };
    // The printed price is for the whole line and is divided by the quantity: £5.00 over 2 gives
    // 250 each. £5.01 over 2 is 250.5, which rounds to 251, and as 2 times 251 is not 501 the line
    // is reported. A count in the name replaces a qty of 1 or a missing one, but a printed 3 wins
    // over it; the name loses its "2 x" either way. With the huge quantity, £3.00 splits to 0
    // pence each.
    const std::vector<Case> cases = {
        {"count in the name",
         {{"name", "2 x Chips"}, {"qty", 1}, {"price", "£5.00"}},
         {{"name", "Chips"}, {"qty", 2}, {"price_pence", 250}, {"menu_id", nullptr}},
         Json::array()},
        {"uneven split rounds halves away from zero",
         {{"name", "2 x Chips"}, {"price", "£5.01"}},
         {{"name", "Chips"}, {"qty", 2}, {"price_pence", 251}, {"menu_id", nullptr}},
         {"\"Chips\": £5.01 doesn't split evenly over 2; check the price."}},
        {"printed qty wins over the name",
         {{"name", "2 X Chips"}, {"qty", 3}, {"price", "£6"}},
         {{"name", "Chips"}, {"qty", 3}, {"price_pence", 200}, {"menu_id", nullptr}},
         Json::array()},
        {"quantity and line_price keys",
         {{"name", "Tea"}, {"quantity", "2"}, {"line_price", "£3"}},
         {{"name", "Tea"}, {"qty", 2}, {"price_pence", 150}, {"menu_id", nullptr}},
         Json::array()},
        {"unreadable price",
         {{"name", "Tea"}, {"price", "??"}},
         {{"name", "Tea"}, {"qty", 1}, {"price_pence", nullptr}, {"menu_id", nullptr}},
         {"Couldn't read the price of \"Tea\"."}},
        {"huge quantity never wraps",
         {{"name", "Tea"}, {"qty", Json::parse("9223372036854775807")}, {"price", 3}},
         {{"name", "Tea"},
          {"qty", Json::parse("9223372036854775807")},
          {"price_pence", 0},
          {"menu_id", nullptr}},
         {"\"Tea\": £3.00 doesn't split evenly over 9223372036854775807; check the price."}},
    };
    for (const Case& c : cases) {
        Json answer = cleanAnswer();
        answer["items"] = Json::array({c.item});
        answer["total"] = nullptr; // keeps the total check out of these cases
        const Json result = normaliseReceipt(answer);
        EXPECT_EQ(result["items"], Json::array({c.expected})) << c.name;
        Json expectedProblems = c.problems;
        // The null total raises a problem of its own, after those of the items, so the cases don't
        // list it.
        expectedProblems.push_back("The total couldn't be read.");
        EXPECT_EQ(problemsOf(result), expectedProblems) << c.name;
    }
}

TEST(NormaliseReceipt, TotalCheckAllowsOnePenny) {
    Json answer = cleanAnswer();
    answer["items"] = Json::parse(R"([{"name": "A", "price": "£12.00"}, {"name": "B", "price": "£8.00"}])");
    // 1200 + 800 + 250 - 100 = 2150 pence. A total of 2151 is one penny off and accepted; 2152 is
    // two off and reported. The discount lowers the sum although it is printed with a minus.
    answer["delivery_fee"] = "£2.50";
    answer["discount"] = "-£1.00";
    answer["total"] = "£21.51";
    EXPECT_EQ(problemsOf(normaliseReceipt(answer)), Json::array());
    answer["total"] = "£21.52";
    EXPECT_EQ(problemsOf(normaliseReceipt(answer)),
              Json::array(
                  {"The lines add up to £20.00 (delivery £2.50, discount -£1.00: £21.50) but the total says "
                   "£21.52."}));
    // With no fee and a zero discount the message drops its bracket and gives only the sum of the
    // lines.
    answer["delivery_fee"] = nullptr;
    answer["discount"] = "0";
    EXPECT_EQ(problemsOf(normaliseReceipt(answer)),
              Json::array({"The lines add up to £20.00 but the total says £21.52."}));
    // An unpriced line leaves the sum unknown: no total check.
    answer["items"].push_back({{"name", "C"}});
    EXPECT_EQ(problemsOf(normaliseReceipt(answer)), Json::array({"Couldn't read the price of \"C\"."}));
}

TEST(NormaliseReceipt, PhoneAddressTypeNotesAndDue) {
    struct Case {
        const char* name;
        Json changes;
        Json expected; // fields of the result to compare
        Json problems;
    };
    // An unreadable printed postcode is replaced by one found in the address, which then stays
    // whole; the address is cut only when no postcode was printed. A missing type follows the
    // place: Delivery when there is an address, Collection when there is neither address nor
    // postcode. Only a stated delivery without a place is a problem.
    const std::vector<Case> cases = {
        {"short phone",
         {{"phone", "0770 090"}},
         {{"phone", "0770090"}},
         {"The phone number 0770090 doesn't look complete."}},
        {"phone code goes to the notes",
         {{"phone", "07700 900123 code 4321"}, {"notes", "Ring twice"}},
         {{"phone", "07700900123"}, {"notes", "Ring twice\nPhone code: 4321"}},
         Json::array()},
        {"postcode cut from the address",
         {{"address", "10 High Street, Leeds, LS1 4AP"}, {"postcode", nullptr}},
         {{"address", "10 High Street, Leeds"}, {"postcode", "LS1 4AP"}},
         Json::array()},
        {"misread printed postcode, address holds one",
         {{"address", "1 Road, SW1A 1AA"}, {"postcode", "SWIA 1AA"}},
         {{"address", "1 Road, SW1A 1AA"}, {"postcode", "SW1A 1AA"}},
         Json::array()},
        {"printed postcode that is not one",
         {{"address", "1 Road"}, {"postcode", "SWIA 1AA"}},
         {{"postcode", nullptr}},
         {"\"SWIA 1AA\" doesn't look like a UK postcode."}},
        {"takeaway with an address", {{"type", "Takeaway"}}, {{"type", "Collection"}}, Json::array()},
        {"no type with an address", {{"type", nullptr}}, {{"type", "Delivery"}}, Json::array()},
        {"delivery without a place",
         {{"address", nullptr}, {"postcode", nullptr}},
         {{"type", "Delivery"}},
         {"It's a delivery but no address was found."}},
        {"no type and no place",
         {{"type", ""}, {"address", nullptr}, {"postcode", nullptr}},
         {{"type", "Collection"}},
         Json::array()},
        {"asap", {{"due", "ASAP"}}, {{"due", nullptr}}, Json::array()},
        {"unreadable due",
         {{"due", "tomorrow"}},
         {{"due", nullptr}},
         {"The due time \"tomorrow\" couldn't be read."}},
        {"order_number when ref is null",
         {{"ref", nullptr}, {"order_number", 778}},
         {{"ref", "778"}},
         Json::array()},
        {"list joined, null text",
         {{"name", {"Sam", "Lee"}}, {"platform", "NULL"}},
         {{"name", "Sam, Lee"}, {"platform", nullptr}},
         Json::array()},
    };
    for (const Case& c : cases) {
        Json answer = cleanAnswer();
        // Replaces keys of the clean answer or adds new ones such as order_number. A null change
        // leaves the key in place with a null value.
        for (const auto& [key, value] : c.changes.items())
            answer[key] = value;
        const Json result = normaliseReceipt(answer);
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(result[key], value) << c.name << ": " << key;
        // The list is compared whole, though only some fields are, so a side effect on another
        // check fails the case.
        EXPECT_EQ(problemsOf(result), c.problems) << c.name;
    }
}

TEST(NormaliseReceipt, HostileValuesBecomeNullsAndProblems) {
    // Each value is valid JSON of the wrong kind or size, so the parser accepts it and
    // normaliseReceipt has to cope without throwing.
    Json answer = Json::parse(R"({
        "platform": {"name": "x"}, "ref": [], "name": {"first": "Sam"}, "phone": {"n": 1},
        "type": {"t": "delivery"}, "address": {"a": 1}, "postcode": 12345, "notes": {},
        "due": {"at": "7pm"},
        "items": [{"name": "Tea", "price": 1e308}, {"name": {"x": 1}, "price": 1}, "junk", 5,
                  {"name": "Cake", "qty": 1e308, "price": "NaN"}],
        "delivery_fee": 1e308, "service_fee": {"a": 1}, "discount": [1], "total": -1e308})");
    const Json result = normaliseReceipt(answer);
    for (const char* key : {"platform", "name", "phone", "address", "notes", "due", "delivery_fee_pence",
                            "service_fee_pence", "total_pence", "postcode"})
        EXPECT_TRUE(result[key].is_null()) << key;
    // "junk", 5 and the item whose name is an object are dropped, unlike in
    // ReceiptDraft::fromJson, which keeps a non-object as a default item. Cake's quantity of 1e308
    // falls back to 1.
    EXPECT_EQ(result["items"], Json::parse(R"([{"name":"Tea","qty":1,"price_pence":null,"menu_id":null},
        {"name":"Cake","qty":1,"price_pence":null,"menu_id":null}])"));
    // Item problems come first, then the total, then the postcode. The unreadable fees turn to
    // null without a message.
    EXPECT_EQ(problemsOf(result), Json::parse(R"(["Couldn't read the price of \"Tea\".",
        "Couldn't read the price of \"Cake\".", "The total couldn't be read.",
        "\"12345\" doesn't look like a UK postcode."])"));
    // A type that isn't text counts as missing, and with no usable address or postcode that means
    // Collection.
    EXPECT_EQ(result["type"], "Collection");
    // An answer that isn't an object is treated as an empty one.
    EXPECT_EQ(normaliseReceipt(Json::array()), normaliseReceipt(Json::object()));
}

TEST(ParseReceiptAnswer, LooseAnswersAreReadOnTheFirstTry) {
    // In turn: a fenced block after chatter, curly quotes in place of straight ones, and trailing
    // commas. None of them is strict JSON as it stands.
    const std::vector<QString> answers = {
        "Sure!\n```json\n{\"items\": [{\"name\": \"Chips\", \"price\": \"£3.00\"}], \"total\": "
        "\"£3.00\"}\n```",
        QString::fromUtf8(
            "{\u201citems\u201d: [{\u201cname\u201d: \u201cChips\u201d, \u201cprice\u201d: 3}], "
            "\u201ctotal\u201d: 3}"),
        "{\"items\": [{\"name\": \"Chips\", \"price\": 3,},], \"total\": 3,}",
    };
    for (const QString& answer : answers) {
        const Json result = parseReceiptAnswer(answer);
        EXPECT_EQ(result["items"][0]["price_pence"], 300) << answer;
        EXPECT_EQ(result["total_pence"], 300) << answer;
    }
}

TEST(ParseReceiptAnswer, NoObjectRaises) {
    // The array is valid JSON but holds no object, and the last text neither closes its brace nor
    // has a legal value.
    for (const QString answer : {"I can't read this receipt.", "[1, 2]", "{\"total\": NaN"}) {
        EXPECT_THROW(parseReceiptAnswer(answer), ReceiptParseException) << answer;
    }
    // A bare NaN spoils the outer object; the first inner object that decodes is read instead.
    const Json result =
        parseReceiptAnswer("{\"total\": NaN, \"items\": [{\"name\": \"Tea\", \"price\": 2}]}");
    // The inner object is taken for the whole receipt, so "Tea" lands in the receipt's own name
    // and there are no items.
    EXPECT_EQ(result["items"], Json::array());
    EXPECT_EQ(result["name"], "Tea");
}
