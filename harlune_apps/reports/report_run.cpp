#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/reports/report_tally.h"
#include "harlune_apps/reports/report_window.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

namespace {

using platform::toQString;
namespace fields = platform::fields;

constexpr qint64 reportMenuRecords = 10000;
constexpr qint64 reportTableRecords = 4000;

RowFilter createdIn(const ReportWindow& window) {
    const RowMatch from{.value = RowValue{.column = RowColumn::createdAt},
                        .comparison = RowComparison::atLeast,
                        .operand = QVariant(window.startMs())};
    const RowMatch before{.value = RowValue{.column = RowColumn::createdAt},
                          .comparison = RowComparison::less,
                          .operand = QVariant(window.endMs())};
    return RowAnd{{from, before}};
}

// "YYYY-MM-DD" texts sort as the days they name, so a day field's window is a text range.
RowFilter datedIn(const std::string& dateField, const ReportWindow& window) {
    const QString key = toQString(dateField);
    const RowMatch from{.value = RowValue{.key = key},
                        .comparison = RowComparison::atLeast,
                        .operand = QVariant(window.start.date().toString(Qt::ISODate))};
    const RowMatch before{.value = RowValue{.key = key},
                          .comparison = RowComparison::less,
                          .operand = QVariant(window.end.date().toString(Qt::ISODate))};
    return RowAnd{{from, before}};
}

// Records without a day count by when they were made.
RowFilter undatedIn(const std::string& dateField, const ReportWindow& window) {
    const RowMatch undated{.value = RowValue{.key = toQString(dateField), .orEmpty = true},
                           .comparison = RowComparison::equal,
                           .operand = QVariant(QString())};
    return RowAnd{{undated, createdIn(window)}};
}

std::optional<QDateTime> localTimeOf(const QString& value) {
    QString text = value;
    if (const qsizetype blank = text.indexOf(u' '); blank >= 0)
        text[blank] = u'T';
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (text.isEmpty() || !time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}

// A booking's day, or when the record was made for one without a day.
std::optional<QDateTime> recordTime(const Json& record, const std::optional<std::string>& dateField) {
    if (dateField) {
        const QString day = fields::textForm(fields::member(record, dateField->c_str()));
        if (!day.isEmpty())
            return localTimeOf(day);
    }
    return localTimeOf(fields::textForm(fields::member(record, "created_at")));
}

std::unordered_map<qint64, Json> indexById(std::vector<Json> records) {
    std::unordered_map<qint64, Json> indexed;
    for (Json& record : records) {
        const Json& id = fields::member(record, "id");
        if (id.is_number_integer())
            indexed.emplace(id.get<qint64>(), std::move(record));
    }
    return indexed;
}

// A table the layout does not describe is read as stored (each with its "id"), lowest ids first.
QCoro::Task<std::vector<Json>> storedRows(AppData& data, QString table, qint64 limit) {
    LiveRows live = data.liveRows();
    RowQuery query{.table = table, .order = RowOrder::id, .limit = limit};
    const QList<DbRow> found = co_await live.query(data.appId(), std::move(query));
    std::vector<Json> rows;
    for (const DbRow& row : found) {
        std::optional<Json> stored = platform::parseJson(row.text(QStringLiteral("data")));
        if (!stored || !stored->is_object())
            continue;
        (*stored)["id"] = row.integer(QStringLiteral("id"));
        rows.push_back(std::move(*stored));
    }
    co_return rows;
}

QCoro::Task<void> loadLinked(AppData& data, ReportSources& sources) {
    const AppSpec& spec = data.spec();
    if (sources.menuTable) {
        if (const TableSpec* menu = spec.table(*sources.menuTable)) {
            const AppData::RowsOptions options{.limit = reportMenuRecords, .manager = true};
            const QString id = toQString(menu->id);
            std::vector<Json> rows = co_await data.rows(id, options);
            sources.menu = indexById(std::move(rows));
            if (!menu->fields.empty())
                sources.menuLabel = menu->fields.front().id;
            if (menu->fieldNamed("category"))
                sources.menuCategory = "category";
            if (const FieldSpec* price = OrderRoles::priceField(*menu))
                sources.menuPrice = price->id;
        }
    }
    if (sources.tablesTable) {
        const TableSpec* tables = spec.table(*sources.tablesTable);
        const QString id = toQString(*sources.tablesTable);
        std::vector<Json> rows;
        if (tables) {
            const AppData::RowsOptions options{.limit = reportTableRecords, .manager = true};
            rows = co_await data.rows(id, options);
            if (!tables->fields.empty())
                sources.tableLabel = tables->fields.front().id;
        } else {
            rows = co_await storedRows(data, id, reportTableRecords);
        }
        sources.tables = indexById(std::move(rows));
    }
}

// A bookings list's records of the window, read in the database: by their day, and those without a day
// by when they were made. Every record of the window is read, however many older ones there are.
QCoro::Task<std::vector<Json>> bookingRecords(AppData& data, QString table, std::string range,
                                              std::string dateField, ReportWindow window,
                                              std::vector<std::string> fields) {
    const AppData::WhereOptions all{.fields = std::move(fields)};
    if (range == "all") {
        RowFilter everything{};
        co_return co_await data.where(table, std::move(everything), all);
    }
    RowFilter dated = datedIn(dateField, window);
    std::vector<Json> records = co_await data.where(table, std::move(dated), all);
    RowFilter undated = undatedIn(dateField, window);
    std::vector<Json> more = co_await data.where(table, std::move(undated), all);
    records.insert(records.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    std::sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
        return fields::member(a, "id").get<qint64>() < fields::member(b, "id").get<qint64>();
    });
    co_return records;
}

Json missingList(const Report& report) {
    Json result = Json::object();
    result["title"] = report.title;
    result["rows"] = Json::array();
    result["total"] = 0;
    result["error"] = "This app has no " + report.list + ".";
    return result;
}

// The fields a run reads of each record; the views carry no others, as a report may read many thousands.
std::vector<std::string> fieldsRead(const Report& report, const ReportSources& sources) {
    std::vector<std::string> fields = {"status", "type", "platform"};
    for (const std::optional<std::string>& role :
         {sources.dateField, sources.lineField, sources.tableField, sources.guestsField, sources.totalField})
        if (role)
            fields.push_back(*role);
    for (const auto& [key, values] : report.filter)
        fields.push_back(key);
    return fields;
}

// Takes the report by value: the caller's object may be a temporary gone before the first read ends.
QCoro::Task<Json> runReport(Report report, AppData& data) {
    const StaffAccess access(data.spec());
    const TableSpec* table = report.list == "bookings" ? access.bookingsTable() : access.ordersTable();
    if (!table)
        co_return missingList(report);
    const ReportWindow window = ReportWindow::of(report.range, data.now().toLocalTime());
    ReportSources sources = ReportSources::fieldsOf(*table, report.list);
    co_await loadLinked(data, sources);

    const QString id = toQString(table->id);
    std::optional<std::string> dateField = sources.dateField;
    std::vector<std::string> fields = fieldsRead(report, sources);
    const std::string range = report.range;
    ReportTally tally(std::move(report), std::move(sources));
    auto count = [&](const std::vector<Json>& records) {
        for (const Json& record : records) {
            // The database chose by the stored times; the views' own times decide, as they are what is shown.
            const std::optional<QDateTime> time = recordTime(record, dateField);
            if (time && window.contains(*time))
                tally.add(record, *time);
        }
    };
    if (dateField) {
        const std::vector<Json> records =
            co_await bookingRecords(data, id, range, *dateField, window, std::move(fields));
        count(records);
        co_return tally.result();
    }
    // Orders a week at a time, in the order they were made: a long window never holds all its records at
    // once.
    const AppData::WhereOptions only{.fields = std::move(fields)};
    for (QDate day = window.start.date(); day < window.end.date(); day = day.addDays(7)) {
        const ReportWindow week{.start = day.startOfDay(),
                                .end = std::min(day.addDays(7).startOfDay(), window.end)};
        RowFilter created = createdIn(week);
        const std::vector<Json> records = co_await data.where(id, std::move(created), only);
        count(records);
    }
    co_return tally.result();
}

} // namespace

QCoro::Task<Json> Report::run(AppData& data) const {
    return runReport(*this, data);
}

} // namespace harlune
