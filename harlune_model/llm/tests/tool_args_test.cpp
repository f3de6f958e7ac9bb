/*
 * Checks how ToolArgs turns the arguments a language model wrote for a tool call into values that
 * suit the tool's schema, or into sentences telling the model what to correct. The first tests
 * take the building blocks singly: names read as words, types and enum values found in a schema,
 * relative dates. Then coerce is tried on single values and check on whole argument objects; both
 * return a value paired with an optional refusal. The current time is passed in, so results don't
 * depend on the day of the run. Refusals are compared word for word, so rewording one means
 * changing it here too.
 */
#include "harlune_model/llm/tool_args.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using harlune::ToolArgs;

namespace {

// Malformed JSON throws here, so a typing slip in a test's literal shows up as an exception
// instead of as a strange result.
Json parse(const char* text) {
    return Json::parse(text);
}

// The hour matters only where a test checks the time of day; midday keeps the other cases well
// away from midnight.
QDateTime utcAt(int y, int m, int d, int h = 12) {
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

// 14 March 2025 (a Friday), midday local time.
platform::ManualClock friday() {
    // The date is built without a zone and so means local time. Code that turns the milliseconds
    // back into local time gets 14 March on a machine in any zone, and "tomorrow" is then 15
    // March.
    return platform::ManualClock(QDateTime(QDate(2025, 3, 14), QTime(12, 0)).toMSecsSinceEpoch());
}

} // namespace

// Underscores and capitals both start a new word, and each capital counts, which is why "URLPath"
// falls apart into single letters. A closing "id" word is dropped, leaving nothing of "Id" and
// "_id", but a plain lower-case "id" stays and so does the plural "ids".
TEST(ToolArgsLabel, ReadsArgumentNamesAsWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"customer_id", "customer"},
        {"menuItemId", "menu item"},
        {"deliveryAddress", "delivery address"},
        {"order_item_id", "order item"},
        {"Id", ""},
        {"id", "id"},
        {"_id", ""},
        {"URLPath", "u r l path"},
        {"staffIds", "staff ids"},
    };
    for (const auto& [name, label] : cases)
        EXPECT_EQ(ToolArgs::label(QString::fromUtf8(name)), QString::fromUtf8(label)) << name;
}

// The result is a set with "null" taken out, so a nullable string looks the same as a plain one. A
// schema that can't be read gives an empty set, not an error.
TEST(ToolArgsSchema, TypesComeFromTypeAndAnyOfOrOneOfWithoutNull) {
    EXPECT_EQ(ToolArgs::typesOf(parse(R"({"type":"string"})")), QSet<QString>{"string"});
    EXPECT_EQ(ToolArgs::typesOf(parse(R"({"type":["string","null"]})")), QSet<QString>{"string"});
    // The stray text "x" among the alternatives is passed over; one bad entry doesn't spoil the
    // others.
    EXPECT_EQ(ToolArgs::typesOf(parse(R"({"anyOf":[{"type":"integer"},{"type":"null"},"x"]})")),
              QSet<QString>{"integer"});
    EXPECT_EQ(ToolArgs::typesOf(parse(R"({"oneOf":[{"type":"number"}]})")), QSet<QString>{"number"});
    // anyOf wins over oneOf when it is a list.
    EXPECT_EQ(ToolArgs::typesOf(parse(R"({"anyOf":[{"type":"boolean"}],"oneOf":[{"type":"number"}]})")),
              QSet<QString>{"boolean"});
    EXPECT_TRUE(ToolArgs::typesOf(parse(R"({"type":7})")).isEmpty());
    EXPECT_TRUE(ToolArgs::typesOf(parse(R"("not an object")")).isEmpty());
}

// The first anyOf alternative that has an enum supplies the values: {"type":"null"} is skipped,
// [1,2] is taken and [3] is never merged in. Unlike typesOf, oneOf is not searched, and an enum
// that is not a list counts as none.
TEST(ToolArgsSchema, EnumValuesFromEnumOrFirstAnyOfEnumButNotOneOf) {
    EXPECT_EQ(*ToolArgs::enumValues(parse(R"({"enum":["a","b"]})")), parse(R"(["a","b"])"));
    EXPECT_EQ(*ToolArgs::enumValues(parse(R"({"anyOf":[{"type":"null"},{"enum":[1,2]},{"enum":[3]}]})")),
              parse("[1,2]"));
    EXPECT_FALSE(ToolArgs::enumValues(parse(R"({"oneOf":[{"enum":["x"]}]})")));
    EXPECT_FALSE(ToolArgs::enumValues(parse(R"({"enum":"x"})")));
}

TEST(ToolArgsDates, RelativeWordsCountFromTodaysDate) {
    // Each row brings its own current time, so that it can sit right on the edge of a week, month
    // or year.
    struct Case {
        const char* text;
        QDateTime now;
        QDate expected;
    };
    // Weeks start on Monday. Month sums borrow from the year: 14 months before January 2025 is
    // November 2023. A full date ignores the current time, but its zone counts: 23:30 at -02:00 is
    // 01:30 UTC on the next day, hence the 21st.
    const Case cases[] = {
        {"today", utcAt(2025, 3, 14), QDate(2025, 3, 14)},
        {"  NOW ", utcAt(2025, 3, 14), QDate(2025, 3, 14)},
        {"yesterday", utcAt(2025, 3, 1), QDate(2025, 2, 28)},
        {"tomorrow", utcAt(2024, 12, 31), QDate(2025, 1, 1)},
        {"this week", utcAt(2025, 3, 16), QDate(2025, 3, 10)}, // Sunday -> Monday six days earlier
        {"this week", utcAt(2025, 3, 10), QDate(2025, 3, 10)}, // Monday -> itself
        {"last week", utcAt(2025, 3, 10), QDate(2025, 3, 3)},  // Monday -> seven days earlier
        {"last week", utcAt(2025, 3, 16), QDate(2025, 3, 3)},
        {"this month", utcAt(2025, 3, 14), QDate(2025, 3, 1)},
        {"last month", utcAt(2025, 1, 20), QDate(2024, 12, 1)},
        {"this year", utcAt(2025, 3, 14), QDate(2025, 1, 1)},
        {"last year", utcAt(2025, 3, 14), QDate(2024, 1, 1)},
        {"3 days ago", utcAt(2025, 3, 2), QDate(2025, 2, 27)},
        {"1day ago", utcAt(2025, 3, 2), QDate(2025, 3, 1)},
        {"2 weeks ago", utcAt(2025, 3, 14), QDate(2025, 2, 28)},
        {"1 month ago", utcAt(2025, 3, 31), QDate(2025, 3, 3)}, // 31 February carries into March
        {"2 months ago", utcAt(2025, 1, 15), QDate(2024, 11, 15)},
        {"14 months ago", utcAt(2025, 1, 15), QDate(2023, 11, 15)},
        {"0 days ago", utcAt(2025, 3, 14), QDate(2025, 3, 14)},
        {"2025-03-20", utcAt(2025, 3, 14), QDate(2025, 3, 20)},
        {"20250320", utcAt(2025, 3, 14), QDate(2025, 3, 20)},
        {"20250320T1030", utcAt(2025, 3, 14), QDate(2025, 3, 20)},
        {"2025-03-20 23:30:00-02:00", utcAt(2025, 3, 14), QDate(2025, 3, 21)}, // zone moves it to UTC
        {"2025-01-32", utcAt(2025, 3, 14), QDate(2025, 2, 1)},                 // overflow carries
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> day = ToolArgs::relativeDate(QString::fromUtf8(c.text), c.now);
        // Stops at the first text that gives no date, because the next check dereferences the
        // optional.
        ASSERT_TRUE(day) << c.text;
        EXPECT_EQ(day->date(), c.expected) << c.text;
    }
}

// The current time is 18:00, so a result that merely added a day and kept the hour would fail.
TEST(ToolArgsDates, WordsDateAtMidnight) {
    const std::optional<QDateTime> day = ToolArgs::relativeDate("tomorrow", utcAt(2025, 3, 14, 18));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->time(), QTime(0, 0));
}

// These give an empty optional, which lets the caller tell "not a date" from a real one. The shape
// is strict even though day overflow is not: "2025-3-4" lacks its leading zeros and is refused,
// while "2025-01-32" above is carried into February. The first huge count does not fit in 64 bits;
// the second does, but lies hundreds of millions of years back. The last text starts with a
// character outside ASCII where a digit is expected.
TEST(ToolArgsDates, UnreadableOrAbsurdTextGivesNone) {
    const char* texts[] = {"next friday",
                           "",
                           "soon",
                           "3 fortnights ago",
                           "-3 days ago",
                           "2025-3-4",
                           "99999999999999999999 days ago",
                           "9999999999 months ago",
                           "\xd9\xa3 days ago"};
    for (const char* text : texts)
        EXPECT_FALSE(ToolArgs::relativeDate(QString::fromUtf8(text), utcAt(2025, 3, 14))) << text;
}

TEST(ToolArgsDates, YesterdayAcrossTheClockChangeIsTheCalendarDayBefore) {
    const QTimeZone london("Europe/London");
    // Zone data comes from the system and may be absent; without it the dates below would prove
    // nothing.
    if (!london.isValid())
        GTEST_SKIP() << "no time zone data";
    // Clocks went forward on 30 March 2025: 24 hours before midnight of the 31st is the 29th, 23:00.
    const QDateTime now(QDate(2025, 3, 31), QTime(9, 0), london);
    EXPECT_EQ(ToolArgs::relativeDate("yesterday", now)->date(), QDate(2025, 3, 30));
    EXPECT_EQ(ToolArgs::relativeDate("1 day ago", now)->date(), QDate(2025, 3, 30));
    // The opposite change: clocks go back on 26 October 2025, so that day lasts 25 hours. Adding
    // 24 hours to its midnight gives 23:00 on the same day, and only a calendar step reaches the
    // 27th.
    const QDateTime autumn(QDate(2025, 10, 26), QTime(9, 0), london);
    EXPECT_EQ(ToolArgs::relativeDate("tomorrow", autumn)->date(), QDate(2025, 10, 27));
}

// A value that can be repaired is changed, and one that can't be read as a number or boolean is
// handed on as it was, without an error.
TEST(ToolArgsCoerce, RepairsValuesAgainstTheirSchema) {
    struct Case {
        const char* name;
        const char* value;
        const char* schema;
        const char* expected;
    };
    // Enum matches ignore case and take the schema's spelling. Text for an integer is cut towards
    // zero, so "-2.9" gives -2, but if number is also allowed the fraction stays. A number becomes
    // text only when text is the sole type. Dates are recognised by argument name or by format,
    // which is why "tomorrow" changes under "date" and not under "note"; a value already in ISO
    // form keeps its time.
    const Case cases[] = {
        {"status", R"("Pending")", R"({"enum":["pending","done"]})", R"("pending")"},
        {"status", R"("done")", R"({"enum":["pending","done"]})", R"("done")"},
        {"size", R"("LARGE")", R"({"anyOf":[{"enum":["small","large"]}]})", R"("large")"},
        {"count", R"(" 3 ")", R"({"type":"integer"})", "3"},
        {"count", R"("2.9")", R"({"type":"integer"})", "2"},
        {"count", R"("-2.9")", R"({"type":"integer"})", "-2"},
        {"amount", R"("2.9")", R"({"type":"number"})", "2.9"},
        {"amount", R"("2.9")", R"({"type":["integer","number"]})", "2.9"},
        {"amount", R"("1e3")", R"({"type":"number"})", "1000.0"},
        {"amount", R"("12")", R"({"type":"number"})", "12"},
        {"amount", R"("twelve")", R"({"type":"number"})", R"("twelve")"},
        {"amount", R"("NaN")", R"({"type":"number"})", R"("NaN")"},
        {"amount", R"("Infinity")", R"({"type":"integer"})", R"("Infinity")"},
        {"amount", R"("1e999")", R"({"type":"number"})", R"("1e999")"},
        {"paid", R"("Yes")", R"({"type":"boolean"})", "true"},
        {"paid", R"(" y ")", R"({"type":"boolean"})", "true"},
        {"paid", R"("0")", R"({"type":"boolean"})", "false"},
        {"paid", R"("NO")", R"({"type":"boolean"})", "false"},
        {"paid", R"("maybe")", R"({"type":"boolean"})", R"("maybe")"},
        {"phone", "7700900123", R"({"type":"string"})", R"("7700900123")"},
        {"phone", "12.5", R"({"type":"string"})", R"("12.5")"},
        {"phone", "true", R"({"type":"string"})", R"("true")"},
        {"phone", "7700900123", R"({"type":["string","integer"]})", "7700900123"},
        {"tags", R"(" a, b ,, c ")", R"({"type":"array"})", R"(["a","b","c"])"},
        {"tags", R"(" , ")", R"({"type":"array"})", "[]"},
        {"date", R"("tomorrow")", R"({"type":"string"})", R"("2025-03-15")"},
        {"from", R"("last month")", R"({"type":"string","format":"date-time"})", R"("2025-02-01")"},
        {"endDate", R"("2025-04-01T10:00")", R"({"type":"string"})", R"("2025-04-01T10:00")"},
        {"note", R"("tomorrow")", R"({"type":"string"})", R"("tomorrow")"},
        {"count", "3", R"({"type":"integer"})", "3"},
        {"anything", "null", R"({"type":"integer"})", "null"},
    };
    const QDateTime now(QDate(2025, 3, 14), QTime(12, 0));
    for (const Case& c : cases) {
        const auto [value, error] = ToolArgs::coerce(c.name, parse(c.value), parse(c.schema), now);
        EXPECT_FALSE(error) << c.name << " " << c.value << ": " << error.value_or("").toStdString();
        // Compares the written JSON, not the values, because the JSON library treats 1000 and
        // 1000.0 as equal and the difference between integer and fraction would go unnoticed.
        EXPECT_EQ(platform::dumpJson(value), c.expected) << c.name << " " << c.value;
    }
}

TEST(ToolArgsCoerce, RefusesWithSentencesForTheModel) {
    const QDateTime now(QDate(2025, 3, 14), QTime(12, 0));
    // Returns "(accepted)" when there is no error, so a refusal that fails to appear shows clearly
    // in the failure message.
    auto refusal = [&now](const char* name, const char* value, const char* schema) {
        return ToolArgs::coerce(name, parse(value), parse(schema), now).second.value_or("(accepted)");
    };
    EXPECT_EQ(refusal("status", R"("late")", R"({"enum":["pending","done"]})"),
              "`status` must be one of: pending, done (got \"late\").");
    // Allowed values that are not text are written as in JSON, in the schema's order, and the
    // value received is quoted after them.
    EXPECT_EQ(refusal("level", R"("x")", R"({"enum":[1,2.5,true,null]})"),
              "`level` must be one of: 1, 2.5, true, null (got \"x\").");
    EXPECT_EQ(refusal("date", R"("next friday")", R"({"type":"string"})"),
              "`date` must be a date like 2025-03-14 (got \"next friday\").");
    // Here only the format marks the value as a date; in the check before, the argument's name was
    // enough.
    EXPECT_EQ(refusal("when", R"("whenever")", R"({"type":"string","format":"date"})"),
              "`when` must be a date like 2025-03-14 (got \"whenever\").");
}

namespace {

// Stands in for the caller's function that names a tool for finding ids. The text in tool is only
// a switch: when it is empty there is no such tool, otherwise the name is made from the label, so
// "customer" gives "list_customers" whatever the text says.
struct Lookup {
    QString tool;
    std::optional<QString> operator()(const QString& label) const {
        if (tool.isEmpty())
            return std::nullopt;
        return QStringLiteral("list_") + label + u's';
    }
};

} // namespace

// The result follows the order of the arguments, not of the schema, where count comes first. On
// the way "tomorrow" becomes the day after the clock's date and "4" becomes a number. The null
// under free is dropped, while keep, which the schema doesn't mention, passes unchanged.
TEST(ToolArgsCheck, CleansArgumentsInTheModelsOrder) {
    const Json schema = parse(R"({"properties":{"count":{"type":"integer"},"note":{"type":"string"},
        "date":{"type":"string"},"extra":{"type":"string"}},"required":["count","note"]})");
    const auto clock = friday();
    const auto [cleaned, refusal] = ToolArgs::check(
        schema, parse(R"({"note":"  ","date":"tomorrow","count":"4","extra":"  ","free":null,"keep":1})"),
        nullptr, Lookup{}, "add_order", clock);
    EXPECT_FALSE(refusal) << refusal.value_or("").toStdString();
    // An optional blank is dropped; a required blank stays and gets no missing-input sentence.
    EXPECT_EQ(platform::dumpJson(cleaned), R"({"note":"  ","date":"2025-03-15","count":4,"keep":1})");
}

// A required key that is present with null counts as given: it is neither dropped nor reported.
// Only an absent key leads to the missing-input sentence.
TEST(ToolArgsCheck, RequiredNullStaysNull) {
    const auto clock = friday();
    const auto [cleaned, refusal] =
        ToolArgs::check(parse(R"({"required":["x"]})"), parse(R"({"x":null})"), nullptr, nullptr, "t", clock);
    EXPECT_FALSE(refusal);
    EXPECT_EQ(platform::dumpJson(cleaned), R"({"x":null})");
}

TEST(ToolArgsCheck, RefusesIdsThatCannotBeReal) {
    const Json schema = parse(R"({"properties":{"customer_id":{"type":"string"}}})");
    const auto clock = friday();
    // Keeps the schema and clock fixed, so that the calls below differ only in arguments, suspect
    // test and lookup tool.
    auto run = [&](const char* args, ToolArgs::SuspectId suspect, const QString& tool) {
        return ToolArgs::check(schema, parse(args), suspect, Lookup{tool}, "book_table", clock);
    };
    // A space: refused even without any lookup tool.
    auto [cleaned, refusal] = run(R"({"customer_id":"John Smith","party":2})", nullptr, "");
    EXPECT_EQ(refusal.value_or(""),
              "The tool was not called because of its inputs: `customer_id` must be a real "
              "customer id from a tool result (\"John Smith\" was not seen in any result).");
    // The refused id is taken out of the cleaned arguments while the others remain, so the result
    // must not be used for a call without looking at the refusal.
    EXPECT_EQ(platform::dumpJson(cleaned), R"({"party":2})");

    // With a lookup tool the model is told what to call first.
    refusal = run(R"({"customer_id":"John Smith"})", nullptr, "list").second;
    EXPECT_EQ(
        refusal.value_or(""),
        "The tool was not called because of its inputs: `customer_id` must be a real customer id from a tool "
        "result (\"John Smith\" was not seen in any result). Call list_customers first to find the id, then "
        "call book_table again with it.");

    // Too short, and not asked of the suspect test.
    bool asked = false;
    // Records that it was called and suspects nothing, which shows who made the decision.
    auto suspect = [&asked](const QString&, const QString&) {
        asked = true;
        return false;
    };
    // The suspect test would have let "12" through, so this refusal comes from the built-in rule,
    // which runs first.
    EXPECT_TRUE(run(R"({"customer_id":"12"})", suspect, "").second);
    EXPECT_FALSE(asked);

    // The caller's suspect test decides the rest.
    EXPECT_FALSE(run(R"({"customer_id":"c_123"})", suspect, "").second);
    EXPECT_TRUE(asked);
    // Returning true means the id is suspect, so this one rejects each id it is asked about.
    auto never = [](const QString&, const QString&) { return true; };
    EXPECT_TRUE(run(R"({"customer_id":"c_123"})", never, "").second);
    // A bare "id" and non-text ids are not id-checked.
    EXPECT_FALSE(run(R"({"id":"a b"})", never, "").second);
    EXPECT_FALSE(run(R"({"orderId":12})", never, "").second);
}

TEST(ToolArgsCheck, MissingRequiredInputsNameTheirLookup) {
    // The sentences follow the order of the required list. The description goes in brackets when
    // there is one, and the lookup advice appears only for order_id, since date and qty are not
    // ids.
    const Json schema = parse(R"({"properties":{"order_id":{"type":"string","description":"the order"},
        "date":{"type":"string","description":"YYYY-MM-DD"},"qty":{"type":"integer"}},
        "required":["order_id","date","qty"]})");
    const auto clock = friday();
    const auto [cleaned, refusal] =
        ToolArgs::check(schema, parse("{}"), nullptr, Lookup{"list"}, "refund", clock);
    EXPECT_EQ(
        refusal.value_or(""),
        "The tool was not called because of its inputs: Missing required input `order_id` (the order). Use "
        "list_orders to find it, then call refund again with it. Missing required input `date` (YYYY-MM-DD). "
        "Missing required input `qty`.");
    // Even with nothing to keep the result is an empty object, not null.
    EXPECT_TRUE(cleaned.is_object() && cleaned.empty());
}

// Refused values are removed from the result, yet status and when must not be reported again as
// missing although both are required. Only who, which was never given, gets that sentence.
TEST(ToolArgsCheck, AllProblemsReportedTogetherAndNamedOnce) {
    const Json schema = parse(R"({"properties":{"status":{"enum":["open","shut"]},"when":{"format":"date"}},
        "required":["status","when","who"]})");
    const auto clock = friday();
    const auto [cleaned, refusal] =
        ToolArgs::check(schema, parse(R"({"status":"ajar","when":"someday"})"), nullptr, nullptr, "t", clock);
    EXPECT_EQ(
        refusal.value_or(""),
        "The tool was not called because of its inputs: `status` must be one of: open, shut (got \"ajar\"). "
        "`when` must be a date like 2025-03-14 (got \"someday\"). Missing required input `who`.");
}

// Schemas and arguments come from outside, so each of the 16 pairings must give an object and no
// exception, whatever the shapes.
TEST(ToolArgsCheck, MalformedSchemasAndArgumentsNeverThrow) {
    const char* schemas[] = {"null", "[]", R"({"properties":[],"required":"x"})",
                             R"({"properties":{"a":"string"},"required":[1,null,"a"]})"};
    const char* arguments[] = {"null", "[1,2]", R"({"a":{"deep":[1]}})", R"("text")"};
    const auto clock = friday();
    for (const char* schema : schemas) {
        for (const char* args : arguments) {
            EXPECT_NO_THROW({
                const auto result = ToolArgs::check(parse(schema), parse(args), nullptr, nullptr, "t", clock);
                EXPECT_TRUE(result.first.is_object());
            }) << schema
               << " " << args;
        }
    }
    // Entries of required that are not text are skipped, leaving "a". Its property is a text
    // instead of an object, so there is no description to show, and null arguments are treated as
    // none given.
    const auto [cleaned, refusal] =
        ToolArgs::check(parse(R"({"properties":{"a":"string"},"required":[1,null,"a"]})"), parse("null"),
                        nullptr, nullptr, "t", clock);
    EXPECT_EQ(refusal.value_or(""),
              "The tool was not called because of its inputs: Missing required input `a`.");
}

TEST(ToolArgsCheck, HugeValuesPassThroughIntact) {
    const QString big(1'000'000, u'x');
    Json args = Json::object();
    args["note"] = platform::toStdString(big);
    const auto clock = friday();
    const auto [cleaned, refusal] = ToolArgs::check(parse(R"({"properties":{"note":{"type":"string"}}})"),
                                                    args, nullptr, nullptr, "t", clock);
    EXPECT_FALSE(refusal);
    // Reads the string by reference, so a million characters are not copied just to be counted.
    EXPECT_EQ(cleaned["note"].get_ref<const std::string&>().size(), 1'000'000u);
}
