/*
 * Adds up one report, record by record. ReportSources::fieldsOf first works out which fields of
 * the table hold the lines, table, guests, total and day; the run then fills in the linked menu
 * and table records before it constructs the tally. Each call to add filters a record, then adds
 * either one amount for the whole record or one per order line to a labelled group. result sorts,
 * limits and rounds a copy of those groups, so the running sums keep their full precision.
 */
#include "harlune_apps/reports/report_tally.h"

#include "harlune_apps/orders/order_source.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/day_words.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace harlune {

namespace {

// The first match in the table's field order wins. The pointer leads into the table's own fields,
// so idOf copies the id out for longer use.
const FieldSpec* firstField(const TableSpec& table, const auto& test) {
    const auto it = std::find_if(table.fields.begin(), table.fields.end(), test);
    return it == table.fields.end() ? nullptr : &*it;
}

std::optional<std::string> idOf(const FieldSpec* field) {
    return field ? std::optional<std::string>(field->id) : std::nullopt;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A value that names something: present, not null and not an empty text.
std::optional<std::string> labelText(const Json& value) {
    if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()))
        return std::nullopt;
    return renderedText(value);
}

// Unlike labelText, this keeps an empty text as a value; only a missing or null one gives nullopt.
std::optional<std::string> keyText(const Json& record, const std::string& key) {
    const Json& value = at(record, key.c_str());
    return value.is_null() ? std::nullopt : std::optional<std::string>(renderedText(value));
}

std::string viaLabel(const Json& record) {
    const Json& via = at(record, "via");
    // A record without "via" counts as made on the website, and so does one with a value not
    // listed below.
    const std::string text = via.is_null() ? std::string("website") : renderedText(via);
    if (text == "phone")
        return "Phone (AI)";
    if (text == "table")
        return "Table QR";
    if (text == "counter")
        return "Counter";
    if (text == "manager")
        return "Manager";
    return "Website";
}

std::string personLabel(const Json& record) {
    const Json& log = at(record, "log");
    if (!log.is_array() || log.empty())
        return "—";
    // The last log entry names whoever moved the record on most recently; without a log or a name
    // the label is a dash.
    return keyText(log.back(), "by").value_or("—");
}

bool equalsCaseless(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool isCancelled(const Json& record) {
    const std::string status = renderedText(at(record, "status"));
    // Statuses are the app's own wording, so a part of the word is enough: "Cancelled", "Canceled"
    // and "cancelled by guest" all match.
    return QString::fromStdString(status).contains(QStringLiteral("cancel"), Qt::CaseInsensitive);
}

// Day and hour labels sort as text, which is time order; weekdays from Monday; the rest by value.
bool isTimeGrouping(const std::string& by) {
    return by == "day" || by == "hour" || by == "weekday";
}

// Finds the day number behind a label by comparing it with the names groupOf writes, 1 for Monday
// to 7 for Sunday. Any other label ranks 8 and sorts last.
int weekdayRank(const std::string& label) {
    for (int day = 1; day <= 7; ++day)
        if (weekdayName(day).toStdString() == label)
            return day;
    return 8;
}

} // namespace

ReportSources ReportSources::fieldsOf(const TableSpec& table, const std::string& list) {
    // Matches "total" and "order_total" but not "subtotal" or "total_paid".
    static const QRegularExpression totalId(QStringLiteral("^(order_)?total\\z"));
    ReportSources sources;
    // Only bookings get a day field. Its presence also makes the run select records by that day
    // instead of by when they were made.
    if (list == "bookings")
        sources.dateField = idOf(firstField(table, [](const FieldSpec& f) { return f.type == "date"; }));
    // A links field counts as order lines only when it carries quantities.
    if (const FieldSpec* lines =
            firstField(table, [](const FieldSpec& f) { return f.type == "links" && f.qty; })) {
        sources.lineField = lines->id;
        sources.menuTable = lines->link;
    }
    if (const FieldSpec* link = firstField(table, [](const FieldSpec& f) {
            // Either the field's id or the linked table's name may say "table". The space between
            // them keeps a match from forming across the join.
            return f.type == "link" && contains(f.id + " " + f.link.value_or(""), "table");
        })) {
        sources.tableField = link->id;
        sources.tablesTable = link->link;
    }
    sources.guestsField = idOf(firstField(table, [](const FieldSpec& f) {
        return f.type == "number" &&
               (contains(f.id, "guest") || contains(f.id, "people") || contains(f.id, "party"));
    }));
    sources.totalField = idOf(firstField(table, [](const FieldSpec& f) {
        return f.type == "money" && totalId.match(QString::fromStdString(f.id)).hasMatch();
    }));
    return sources;
}

// The list name is read from the member because the parameter has already been moved from, so
// _report must be declared before _numbers.
ReportTally::ReportTally(Report report, ReportSources sources)
    : _report(std::move(report))
    , _sources(std::move(sources))
    , _numbers("Report over " + _report.list + ":") {}

void ReportTally::add(const Json& record, const QDateTime& time) {
    if (!passes(record))
        return;
    // Counts records that pass the filter, even one that has no usable lines and so adds to no
    // group.
    ++_records;
    if (_report.by == "item" || _report.by == "category") {
        addLines(record);
        return;
    }
    addTo(groupOf(record, time), amountOf(record));
}

// A record must match every filter key, with any one of that key's values, ignoring case.
// Cancelled records still count under "count", but are left out of revenue, quantity and guests
// unless the filter names a status. With the filter status = Cancelled, revenue therefore adds up
// the cancelled orders.
bool ReportTally::passes(const Json& record) const {
    bool namesStatus = false;
    for (const auto& [key, accepted] : _report.filter) {
        namesStatus = namesStatus || key == "status";
        const std::string value = renderedText(at(record, key.c_str()));
        if (std::none_of(accepted.begin(), accepted.end(),
                         [&](const std::string& one) { return equalsCaseless(value, one); }))
            return false;
    }
    return namesStatus || _report.measure == "count" || !isCancelled(record);
}

std::vector<Json> ReportTally::linesOf(const Json& record) const {
    std::vector<Json> lines;
    if (!_sources.lineField)
        return lines;
    const Json& value = at(record, _sources.lineField->c_str());
    if (!value.is_array())
        return lines;
    // Lines without a whole-number id are skipped, which lets addLines read the id without
    // checking it again.
    for (const Json& line : value)
        if (line.is_object() && at(line, "id").is_number_integer())
            lines.push_back(line);
    return lines;
}

// The amount for a whole record: its total, its guests, the sum of its line quantities, or 1 for a
// count. A missing total or guest number adds 0, while a line without a quantity counts as one, so
// lines of 2, none and 3 give 6.
double ReportTally::amountOf(const Json& record) {
    if (_report.measure == "revenue")
        return _sources.totalField ? _numbers.at(record, *_sources.totalField, record).value_or(0) : 0;
    if (_report.measure == "guests")
        return _sources.guestsField ? _numbers.at(record, *_sources.guestsField, record).value_or(0) : 0;
    if (_report.measure == "quantity") {
        double quantity = 0;
        for (const Json& line : linesOf(record))
            quantity += _numbers.at(line, "qty", record).value_or(1);
        return quantity;
    }
    return 1;
}

// Revenue here is quantity times the menu price, not the record's own total, so the sum can differ
// from the same report grouped another way. Two of a dish at 4.50 add 9.
void ReportTally::addLines(const Json& record) {
    for (const Json& line : linesOf(record)) {
        const qint64 id = line["id"].get<qint64>();
        const auto item = _sources.menu.find(id);
        const Json* menuRecord = item == _sources.menu.end() ? nullptr : &item->second;
        std::string label;
        if (_report.by == "item") {
            const std::optional<std::string> name =
                menuRecord ? labelText(at(*menuRecord, _sources.menuLabel.c_str())) : std::nullopt;
            // A line whose item is not among the menu records read still gets a row, named by its
            // id.
            label = name.value_or("Item " + std::to_string(id));
        } else {
            const std::optional<std::string> category =
                menuRecord && _sources.menuCategory
                    ? labelText(at(*menuRecord, _sources.menuCategory->c_str()))
                    : std::nullopt;
            label = category.value_or("Other");
        }
        // For count and guests each line adds 1, whatever its quantity.
        double amount = 1;
        if (_report.measure == "quantity" || _report.measure == "revenue")
            amount = _numbers.at(line, "qty", record).value_or(1);
        if (_report.measure == "revenue") {
            const std::optional<double> price =
                menuRecord && _sources.menuPrice ? _numbers.at(*menuRecord, *_sources.menuPrice, *menuRecord)
                                                 : std::nullopt;
            // Without a known price the line adds 0, but its row still appears.
            amount *= price.value_or(0);
        }
        addTo(label, amount);
    }
}

std::string ReportTally::tableLabelOf(const Json& record) const {
    if (!_sources.tableField)
        return "No table";
    const std::optional<std::string> own = labelText(at(record, _sources.tableField->c_str()));
    if (!own)
        return "No table";
    const Json& value = at(record, _sources.tableField->c_str());
    // A whole number may be the id of a linked table record, whose label is then shown. If none is
    // found, the stored value itself is used, so 7 reads "Table 7".
    if (value.is_number_integer()) {
        const auto linked = _sources.tables.find(value.get<qint64>());
        if (linked != _sources.tables.end())
            if (const auto name = labelText(at(linked->second, _sources.tableLabel.c_str())))
                return "Table " + *name;
    }
    return "Table " + *own;
}

// Labels for day, hour and weekday come from the time passed to add, so the caller decides the
// time zone. 19:45 falls under "19:00".
std::string ReportTally::groupOf(const Json& record, const QDateTime& time) const {
    const std::string& by = _report.by;
    if (by == "day")
        return time.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    if (by == "hour")
        return time.toString(QStringLiteral("HH")).toStdString() + ":00";
    if (by == "weekday")
        return weekdayName(time.date().dayOfWeek()).toStdString();
    if (by == "type" || by == "status")
        return keyText(record, by).value_or("—");
    if (by == "source")
        return std::string(OrderSource::of(record).label());
    if (by == "via")
        return viaLabel(record);
    if (by == "table")
        return tableLabelOf(record);
    if (by == "person")
        return personLabel(record);
    return "All";
}

void ReportTally::addTo(const std::string& label, double amount) {
    // _index holds each label's position in _groups, and the two grow together. A new label gets
    // the current size as its position, so the third one is stored at 2; groups must not be
    // reordered or removed while records are still being added.
    const auto [it, isNew] = _index.try_emplace(label, _groups.size());
    if (isNew)
        _groups.emplace_back(label, 0.0);
    _groups[it->second].second += amount;
    _total += amount;
}

Json ReportTally::result() const {
    std::vector<std::pair<std::string, double>> rows = _groups;
    const std::string& by = _report.by;
    // Weekday names would sort alphabetically as text, so they are ranked by day number.
    if (by == "weekday")
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return weekdayRank(a.first) < weekdayRank(b.first); });
    else if (isTimeGrouping(by))
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    else {
        // Equal values in label order, so the same records always give the same rows.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        // Only rows ordered by value are cut to the top; days, hours and weekdays are all kept.
        // The total still covers the groups cut off: with 12 items and a top of 10, ten rows are
        // listed but all 12 are in the total.
        if (rows.size() > std::size_t(_report.top))
            rows.resize(std::size_t(_report.top));
    }
    const bool money = _report.measure == "revenue";
    Json list = Json::array();
    // Rounding waits until here, so fractions of a penny do not build up over many records. The
    // total is rounded from its own sum and may differ by a penny from the rounded rows added
    // together.
    for (const auto& [label, value] : rows)
        list.push_back({{"label", label}, {"value", numberJson(money ? roundPence(value) : value)}});
    Json json = _report.toJson();
    json["rows"] = std::move(list);
    json["total"] = numberJson(money ? roundPence(_total) : _total);
    json["records"] = _records;
    if (_numbers.oddValues() > 0)
        qCWarning(lcReports) << "Report" << QString::fromStdString(_report.title) << "read"
                             << _numbers.oddValues() << "values that are not numbers as missing";
    return json;
}

} // namespace harlune
