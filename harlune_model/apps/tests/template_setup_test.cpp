/*
 * Checks how the answers an owner types during setup become table rows, site settings and feature
 * switches. Answers are a map keyed by the full text of each question, with "__later__" and
 * "__features__" as extra keys beside them. countRows, nameRows and hoursRow are tested alone
 * first; setupRows then combines their results with the template's samples, while applySiteAnswers
 * changes a site map in place. The last test feeds very long and malformed text through all of
 * these paths.
 */
#include "harlune_model/apps/templates/template_setup.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// Makes the rows of dining_tables; seatValues, on the same table, only fills a field in the rows
// made here.
const SetupQuestion tableCount{.question = "How many tables do you have?",
                               .kind = "count",
                               .table = "dining_tables",
                               .field = "number",
                               .prefix = "Table",
                               .answer = "10"};
const SetupQuestion seatValues{.question = "How many seats?",
                               .kind = "value",
                               .table = "dining_tables",
                               .field = "seats",
                               .answer = "4"};
// field is left at its default, so the names land in "name".
const SetupQuestion staffNames{.question = "Who works with you?", .kind = "names", .table = "staff"};
// Names no table: the row from an hours question goes to opening_hours.
const SetupQuestion openHours{.question = "When are you open?", .kind = "hours", .answer = "12:00-22:00"};
const SetupQuestion deliveryFee{.question = "Delivery fee", .kind = "site", .field = "delivery_fee"};
const SetupQuestion tableQr{
    .question = "Table QR codes?", .kind = "yesno", .field = "table_qr", .answer = "yes"};

// Builds a new template on each call. No question covers reviews, so its sample shows what happens
// to a table the answers do not touch.
AppTemplate setupTemplate() {
    return AppTemplate{.id = "t",
                       .setup = {tableCount, seatValues, staffNames, openHours, deliveryFee, tableQr},
                       .example = Json::parse(R"({"dining_tables":[{"number":"A"}],"staff":[{"name":"Sam"}],
                           "opening_hours":[{"opens":"10:00","closes":"20:00","days":"Tue"}],
                           "reviews":[{"name":"Jo","quote":"Nice"}]})")};
}

// Values are dumped, so the text "1" reads "\"1\"" while the number 4 reads "4", and a missing
// field reads "-". This lets the tests tell text from numbers.
std::vector<std::string> columnOf(const Json& rows, const std::string& field) {
    std::vector<std::string> values;
    for (const Json& row : rows)
        values.push_back(row.contains(field) ? row[field].dump() : "-");
    return values;
}

} // namespace

TEST(TemplateSetup, CountAnswers) {
    struct Case {
        std::string answer;
        int rows;
    };
    // The first number counts wherever it stands in the answer, and the result stops at 200 rows.
    // "1,000" is read as one thousand and so gives 200, not 1. Number words and digits outside
    // ASCII give no rows, and a million nines reach the limit without overflowing.
    for (const Case& c : {Case{"12 tables", 12}, Case{"We have 12 tables", 12}, Case{"500", 200},
                          Case{"1,000", 200}, Case{"twelve", 0}, Case{"", 0}, Case{"0", 0},
                          Case{"\u0661\u0662", 0}, Case{std::string(1 << 20, '9'), 200}})
        EXPECT_EQ(countRows(tableCount, c.answer).size(), std::size_t(c.rows)) << c.answer.substr(0, 20);

    // The numbers are stored as text. The question has a prefix, yet rows filled through "number"
    // stay plain; the prefix shows below, where the field is "name".
    EXPECT_EQ(columnOf(countRows(tableCount, "3"), "number"),
              (std::vector<std::string>{"\"1\"", "\"2\"", "\"3\""}));
    const SetupQuestion rooms{.question = "Rooms?", .kind = "count", .table = "rooms", .prefix = "Room"};
    EXPECT_EQ(columnOf(countRows(rooms, "2"), "name"),
              (std::vector<std::string>{"\"Room 1\"", "\"Room 2\""}));
    const SetupQuestion plain{.question = "Desks?", .kind = "count", .table = "desks"};
    EXPECT_EQ(columnOf(countRows(plain, "2"), "name"), (std::vector<std::string>{"\"1\"", "\"2\""}));
}

TEST(TemplateSetup, ValueAnswersFillCountedRows) {
    struct Case {
        std::string answer;
        std::vector<std::string> seats;
    };
    // Commas, semicolons and new lines separate values, one for each row in turn. A single value
    // fills all rows, while a list that is too short leaves the remaining ones without the field.
    // A piece that is no number still uses up its row: after "2.5" and "abc", the 3 lands in the
    // third. "1.2.3" is not taken as a number at all.
    for (const Case& c : {Case{"4, 6; 8", {"4", "6", "8", "-", "-"}}, Case{"4", {"4", "4", "4", "4", "4"}},
                          Case{"2.5\nabc\n 3 seats", {"2.5", "-", "3", "-", "-"}},
                          Case{"1.2.3", {"-", "-", "-", "-", "-"}}, Case{"", {"-", "-", "-", "-", "-"}},
                          Case{"99999999999999999999", {"1e+20", "1e+20", "1e+20", "1e+20", "1e+20"}}}) {
        const Json answers{{tableCount.question, "5"}, {seatValues.question, c.answer}};
        EXPECT_EQ(columnOf(setupRows(setupTemplate(), answers, true)["dining_tables"], "seats"), c.seats)
            << c.answer;
    }
    // Without counted rows the value has nothing to fill: the samples stay as they were.
    const Json rows =
        setupRows(setupTemplate(), Json{{tableCount.question, "none"}, {seatValues.question, "4"}}, true);
    // "none" holds no digit, so no row was counted and the samples were not replaced.
    EXPECT_EQ(rows["dining_tables"], Json::parse(R"([{"number":"A"}])"));
}

TEST(TemplateSetup, NameAnswers) {
    // Names are trimmed, empty pieces are skipped and the second Ann is dropped, while the order
    // of first mention stays.
    EXPECT_EQ(columnOf(nameRows(staffNames, " Ann\n\nBob, Ann;;\r\nCy \n"), "name"),
              (std::vector<std::string>{"\"Ann\"", "\"Bob\"", "\"Cy\""}));
    EXPECT_TRUE(nameRows(staffNames, " ,;\n ").empty());
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "Name " + std::to_string(i) + "\n";
    const Json rows = nameRows(staffNames, many);
    // Of the 150 names the first 100 are kept, so the last row is "Name 99".
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[99]["name"], "Name 99");
    EXPECT_EQ(nameRows(staffNames, "\u0633\u0627\u0631\u0627")[0]["name"], "\u0633\u0627\u0631\u0627");
}

TEST(TemplateSetup, HoursAnswers) {
    struct Case {
        std::string answer;
        std::string opens, closes; // empty: no row
    };
    // A bare closing hour that is not after the opening moves to the afternoon if that puts it
    // later: 9 to 5 closes at 17:00 and 10 - 2 at 14:00. For 22-5 the afternoon would still be too
    // early, so 05:00 stays. "1730" is split into hours and minutes, and the hyphen in "Mon-Fri"
    // is not taken for the range. Times with am or pm, a capital "TO" and digits outside ASCII
    // give no row.
    for (const Case& c : {Case{"9.30 to 5", "09:30", "17:00"}, Case{"8-18", "08:00", "18:00"},
                          Case{"12:00-22:00", "12:00", "22:00"}, Case{"9\u20135", "09:00", "17:00"},
                          Case{"Mon-Fri 9 to 17:30", "09:00", "17:30"}, Case{"10 - 2", "10:00", "14:00"},
                          Case{"11:30-12", "11:30", "12:00"}, Case{"22-5", "22:00", "05:00"},
                          Case{"9:00 to 12:30", "09:00", "12:30"}, Case{"7am\u00a0- 3pm", "", ""},
                          Case{"1730-2300", "17:30", "23:00"}, Case{"open late", "", ""},
                          Case{"9 TO 5", "", ""}, Case{"\u0669-\u0665", "", ""}, Case{"", "", ""}}) {
        const std::optional<Json> row = hoursRow(c.answer);
        // An empty opens marks a case that must give no row, so there is nothing further to
        // compare.
        if (c.opens.empty()) {
            EXPECT_FALSE(row) << c.answer;
            continue;
        }
        ASSERT_TRUE(row) << c.answer;
        // Days named in the answer are not kept: "Mon-Fri 9 to 17:30" also gives "Every day".
        EXPECT_EQ(*row, (Json{{"opens", c.opens}, {"closes", c.closes}, {"days", "Every day"}})) << c.answer;
    }
}

TEST(TemplateSetup, AnswersReplaceSamplesAndLaterOnesWithdrawThem) {
    const Json answers{{tableCount.question, "2"},
                       {seatValues.question, "4,6"},
                       {staffNames.question, "Ann\nBob"},
                       {openHours.question, "9.30 to 5"}};
    const Json rows = setupRows(setupTemplate(), answers, true);
    // The sample table "A" is gone: counted rows take the place of the samples and are not added
    // to them.
    EXPECT_EQ(rows["dining_tables"], Json::parse(R"([{"number":"1","seats":4},{"number":"2","seats":6}])"));
    EXPECT_EQ(rows["staff"], Json::parse(R"([{"name":"Ann"},{"name":"Bob"}])"));
    EXPECT_EQ(rows["opening_hours"][0]["closes"], "17:00");
    EXPECT_EQ(rows["reviews"], setupTemplate().example["reviews"]);

    // No samples: only what the answers make.
    const Json bare = setupRows(setupTemplate(), Json{{staffNames.question, "Ann"}}, false);
    // An absent question does not fall back to its default here: tableCount offers "10", yet there
    // is no dining_tables key, not even an empty array.
    EXPECT_EQ(bare, Json::parse(R"({"staff":[{"name":"Ann"}]})"));

    // Put off for later: neither the samples nor the typed answer reach the new app.
    Json later = answers;
    // Holds the full question texts, one a line; Windows line ends and blank lines do no harm.
    later["__later__"] = staffNames.question + "\r\n" + openHours.question + "\n\n";
    const Json withdrawn = setupRows(setupTemplate(), later, true);
    // The key itself is missing, although samples were asked for and names were typed.
    EXPECT_FALSE(withdrawn.contains("staff"));
    EXPECT_FALSE(withdrawn.contains("opening_hours"));
    EXPECT_EQ(withdrawn["dining_tables"].size(), 2u);
    // The template's own samples are untouched.
    EXPECT_EQ(setupTemplate().example["staff"], Json::parse(R"([{"name":"Sam"}])"));
}

TEST(TemplateSetup, SiteAndYesNoAnswers) {
    struct Case {
        Json answers;
        Json site;
    };
    const Json start = Json::parse(R"({"delivery_fee":"2.50","style":"modern"})");
    // Without any answers the sample fee is removed, while the yes/no question falls back to its
    // default "yes". A typed fee is trimmed, an empty one removes the key, and "no" leaves
    // table_qr out instead of writing "no". A Json true counts as yes. Putting the fee off for
    // later drops both the typed 3 and the sample 2.50.
    for (const Case& c : {
             Case{Json::object(), Json::parse(R"({"style":"modern","table_qr":"yes"})")},
             Case{Json{{deliveryFee.question, " 3 "}, {tableQr.question, "no"}},
                  Json::parse(R"({"delivery_fee":"3","style":"modern"})")},
             Case{Json{{deliveryFee.question, ""}, {tableQr.question, "YEAH"}},
                  Json::parse(R"({"style":"modern","table_qr":"yes"})")},
             Case{Json{{tableQr.question, true}}, Json::parse(R"({"style":"modern","table_qr":"yes"})")},
             Case{Json{{deliveryFee.question, "3"}, {"__later__", deliveryFee.question}},
                  Json::parse(R"({"style":"modern","table_qr":"yes"})")},
         }) {
        // A new copy for each case, because applySiteAnswers writes into the map it is given.
        Json site = start;
        applySiteAnswers(site, setupTemplate().setup, c.answers);
        EXPECT_EQ(site, c.site) << c.answers.dump();
    }
    for (const char* word : {"y", "Yes", "yeah", "ON", "true", "1", " yes "})
        EXPECT_TRUE(yesAnswer(word)) << word;
    // The whole answer has to be a known word, so "yess" and "yes please" are not yes.
    for (const char* word : {"no", "", "yess", "0", "ja", "yes please"})
        EXPECT_FALSE(yesAnswer(word)) << word;
}

TEST(TemplateSetup, FeatureSwitches) {
    const auto switches = featureSwitches(
        Json{{"__features__",
              "collection=1,delivery=0,reviews=true,gallery=TRUE,market=yes,=1,bad,a=b=c, booking = 1,"
              "duz=1,duz=0"}});
    // Only "1" and "true", in upper or lower case, switch a feature on; "yes" counts as off.
    // Entries without a name, without an equals sign or with two of them are skipped, spaces are
    // trimmed, and the last entry for a name wins.
    const std::map<std::string, bool, std::less<>> expected{
        {"collection", true}, {"delivery", false}, {"reviews", true}, {"gallery", true},
        {"market", false},    {"booking", true},   {"duz", false}};
    EXPECT_EQ(switches, expected);
    EXPECT_TRUE(featureSwitches(Json::object()).empty());
    // Answers that are not a map give no switches rather than an exception.
    EXPECT_TRUE(featureSwitches(Json::array()).empty());
}

TEST(TemplateSetup, HostileAnswersNeverThrowOrHang) {
    const std::string big(1 << 20, '9');
    std::string spaced;
    for (int i = 0; i < (1 << 18); ++i)
        spaced += "9 \u00a0";
    // The explicit length of 6 keeps the bytes after the zero, where a plain literal would end.
    // That entry and the last one are not valid UTF-8.
    const std::vector<std::string> answers{big,
                                           spaced,
                                           std::string(1 << 20, ','),
                                           std::string(1 << 20, '\n'),
                                           std::string(1 << 20, '.'),
                                           "9" + std::string(1 << 20, ' ') + "x",
                                           std::string("\x01\x02\0\x7f\xff\xfe", 6),
                                           "\u202e\u0645\u0646 \u0669 \u0625\u0644\u0649 \u0665",
                                           "\xe2\x80"};
    // Each text answers all questions at once and also stands in the two special keys. No time is
    // measured, so a parse that grows too fast with length shows only as a test that does not
    // finish.
    for (const std::string& answer : answers) {
        Json all{{"__later__", answer}, {"__features__", answer}};
        for (const SetupQuestion& question : setupTemplate().setup)
            all[question.question] = answer;
        EXPECT_NO_THROW({
            const Json rows = setupRows(setupTemplate(), all, true);
            Json site = Json::object();
            applySiteAnswers(site, setupTemplate().setup, all);
            featureSwitches(all);
            hoursRow(answer);
            valuePieces(answer);
        });
    }
    EXPECT_EQ(hoursRow(big + " to " + big)->at("opens"), "99:99");
    // A million leading spaces do not keep the hours from being found.
    EXPECT_EQ(hoursRow(std::string(1 << 20, ' ') + "8-18")->at("closes"), "18:00");
}
