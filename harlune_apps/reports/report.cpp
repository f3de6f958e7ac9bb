/*
 * Turns a report definition from JSON into a Report and back, and writes the prompt text that
 * teaches a language model the format. fromJson passes each key through a small helper that trims,
 * limits or defaults its value, so the Report it returns holds a range, measure, grouping and
 * chart from the lists kept here and a top within bounds. Only topOf refuses its input, by
 * throwing. toJson writes the same keys that fromJson reads, and ReportTally::result builds its
 * answer on top of that object.
 */
#include "harlune_apps/reports/report.h"

#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>

namespace harlune {

namespace {

constexpr int defaultTop = 10;
constexpr int maxTop = 50;
// Text limits count UTF-16 code units, here and in maxFilterValue.
constexpr std::size_t maxTitle = 80;
constexpr std::size_t maxFilterKeys = 4;
constexpr std::size_t maxFilterValues = 6;
constexpr std::size_t maxFilterValue = 60;

bool isOneOf(const std::string& text, const std::vector<std::string>& known) {
    return std::find(known.begin(), known.end(), text) != known.end();
}

// The text when it is one of the known values, else the default.
std::string knownOr(const Json& object, const char* key, const std::vector<std::string>& known,
                    const char* fallback) {
    // The match is exact and case-sensitive, so "7D" is unknown and gives the fallback.
    const std::string text = renderedText(at(object, key));
    return isOneOf(text, known) ? text : std::string(fallback);
}

// The first `units` UTF-16 code units, never half a surrogate pair.
std::string firstUnits(const std::string& text, std::size_t units) {
    return platform::ecma::leftUnits(QString::fromStdString(text), qsizetype(units)).toStdString();
}

std::string titleOf(const Json& value) {
    // Trimmed before the empty check, so a title of blanks also becomes "Report".
    const std::string title = trimText(renderedText(value));
    return title.empty() ? std::string("Report") : firstUnits(title, maxTitle);
}

int topOf(const Json& value) {
    if (value.is_null())
        return defaultTop;
    if (!value.is_number())
        throw ReportError(QStringLiteral("The report's \"top\" must be a number."));
    // Clamped while still a double, because converting a huge value to int first would be
    // undefined. 12.9 gives 12, 0 gives 1 and 1e12 gives 50.
    const double whole = std::trunc(value.get<double>());
    return int(std::clamp(whole, 1.0, double(maxTop)));
}

bool isFilterKey(const std::string& key) {
    // The \z matches only at the very end, where $ would also accept a key followed by a line
    // break.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_]{1,40}\\z"));
    return pattern.match(QString::fromStdString(key)).hasMatch();
}

std::vector<std::string> filterValues(const Json& value) {
    // A single value such as "Done" is read as a list of one.
    const Json items = value.is_array() ? value : Json::array({value});
    std::vector<std::string> kept;
    for (const Json& item : items) {
        std::string text = trimText(renderedText(item));
        // An overlong value is dropped rather than cut: ReportTally compares whole values, so a
        // cut one would no longer match the text it came from.
        if (text.empty() || utf16Length(text) > maxFilterValue)
            continue;
        kept.push_back(std::move(text));
        // The limit counts kept values, so dropped ones do not use up a place.
        if (kept.size() == maxFilterValues)
            break;
    }
    return kept;
}

Report::Filter filterOf(const Json& value) {
    Report::Filter filter;
    if (!value.is_object())
        return filter;
    // Counts the entries looked at, whether or not they are kept, which bounds the work on a large
    // object.
    std::size_t read = 0;
    for (auto it = value.begin(); it != value.end() && read < maxFilterKeys; ++it, ++read) {
        std::vector<std::string> values = filterValues(it.value());
        // A key left without values must not enter the filter: ReportTally::passes would find no
        // accepted value for it and refuse every record.
        if (isFilterKey(it.key()) && !values.empty())
            filter.emplace_back(it.key(), std::move(values));
    }
    return filter;
}

// "status (New / Ready / Done)" for each choice field of the table.
std::string choiceFields(const TableSpec& table) {
    std::vector<std::string> parts;
    for (const FieldSpec& field : table.fields)
        if (field.type == "choice")
            parts.push_back(field.id + " (" + joinTexts(field.options, " / ") + ")");
    return joinTexts(parts, ", ");
}

} // namespace

const std::vector<std::string>& Report::ranges() {
    static const std::vector<std::string> values = {"today", "yesterday", "7d", "30d", "90d", "month", "all"};
    return values;
}

// A measure added here also needs a branch in ReportTally::amountOf, which counts 1 per record for
// a name it does not know, and a mention in prompt.
const std::vector<std::string>& Report::measures() {
    static const std::vector<std::string> values = {"count", "revenue", "quantity", "guests"};
    return values;
}

// "item" and "category" are split by line in ReportTally::addLines. The others need a branch in
// ReportTally::groupOf, which puts a record under "All" when it knows no better.
const std::vector<std::string>& Report::groupings() {
    static const std::vector<std::string> values = {"none", "item",    "category", "day",
                                                    "hour", "weekday", "type",     "status",
                                                    "via",  "source",  "table",    "person"};
    return values;
}

const std::vector<std::string>& Report::charts() {
    static const std::vector<std::string> values = {"bar", "number", "table"};
    return values;
}

std::optional<Report> Report::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    Report report;
    // Anything but exactly "bookings" means orders.
    report.list = renderedText(at(value, "list")) == "bookings" ? "bookings" : "orders";
    report.title = titleOf(at(value, "title"));
    report.filter = filterOf(at(value, "filter"));
    report.range = knownOr(value, "range", ranges(), "7d");
    report.measure = knownOr(value, "measure", measures(), "count");
    report.by = knownOr(value, "by", groupings(), "none");
    report.chart = knownOr(value, "chart", charts(), "bar");
    report.top = topOf(at(value, "top"));
    return report;
}

Json Report::toJson() const {
    Json json = Json::object();
    json["title"] = title;
    json["list"] = list;
    json["range"] = range;
    json["measure"] = measure;
    json["by"] = by;
    // Left out when empty, which filterOf reads back as an empty filter.
    if (!filter.empty()) {
        Json entries = Json::object();
        for (const auto& [key, values] : filter)
            entries[key] = values;
        json["filter"] = std::move(entries);
    }
    json["top"] = top;
    json["chart"] = chart;
    return json;
}

// Bookings and guests are offered only when the app has a bookings table, since a run over a list
// without a table returns an error object. The ranges come from ranges(), but measures, groupings
// and charts are written out with their meanings and must be kept in step with their lists by
// hand.
std::string Report::prompt(const AppSpec& spec) {
    const StaffAccess access(spec);
    const TableSpec* orders = access.ordersTable();
    const TableSpec* bookings = access.bookingsTable();
    std::string text = "A report is JSON: {\"title\": short title, \"list\": \"orders\"";
    if (bookings)
        text += " or \"bookings\"";
    text += ", \"range\": one of " + joinTexts(ranges(), " / ");
    text += ", \"measure\": one of count (how many), revenue (money taken), quantity (how many items/dishes)";
    if (bookings)
        text += ", guests (for bookings)";
    text +=
        ", \"by\": one of none (one total), item (each dish/product), category (menu section), day, hour, "
        "weekday, type, status, via (website / table / phone / counter), source (where it came from: "
        "website, Brenvik app, phone, by hand, Deliveroo, Just Eat, Uber Eats, paper receipt), table, "
        "person (staff who moved it on), \"filter\": optional {field: [values]} using these fields: ";
    if (orders)
        text += choiceFields(*orders);
    if (bookings)
        text += "; bookings: " + choiceFields(*bookings);
    text += ", \"top\": how many rows at most, \"chart\": bar / number / table}.";
    return text;
}

} // namespace harlune
