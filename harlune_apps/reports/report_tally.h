#pragma once

#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/report_numbers.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace harlune {

// What a report run reads besides its records: the roles of the list table's fields, found once, and the
// linked records its groupings name, by id.
struct ReportSources {
    std::optional<std::string> dateField;   // bookings: the record's day
    std::optional<std::string> lineField;   // "links" with quantities, to the menu
    std::optional<std::string> tableField;  // a link naming a table
    std::optional<std::string> guestsField; // a number of guests, people or party
    std::optional<std::string> totalField;  // the order's total money

    std::optional<std::string> menuTable;
    std::unordered_map<qint64, Json> menu;
    std::string menuLabel;
    std::optional<std::string> menuCategory;
    std::optional<std::string> menuPrice;

    std::optional<std::string> tablesTable;
    std::unordered_map<qint64, Json> tables;
    std::string tableLabel = "number";

    // The field roles of a list's table (no records read). The date field is a bookings list's only.
    static ReportSources fieldsOf(const TableSpec& table, const std::string& list);
};

// Adds up one report's records into labelled groups and a total. Records come as manager views with
// their local time; the caller has already kept only those of the report's days.
class ReportTally {
public:
    ReportTally(Report report, ReportSources sources);

    void add(const Json& record, const QDateTime& time);
    // The report's JSON followed by "rows", "total" and "records".
    Json result() const;

private:
    bool passes(const Json& record) const;
    std::string groupOf(const Json& record, const QDateTime& time) const;
    std::string tableLabelOf(const Json& record) const;
    double amountOf(const Json& record);
    void addLines(const Json& record);
    void addTo(const std::string& label, double amount);
    std::vector<Json> linesOf(const Json& record) const;

    Report _report;
    ReportSources _sources;
    NumberReader _numbers;
    std::vector<std::pair<std::string, double>> _groups;
    std::unordered_map<std::string, std::size_t> _index;
    double _total = 0;
    qint64 _records = 0;
};

} // namespace harlune
