/*
 * Decides whether an order can be taken by turning the site's own opening and closure rows into
 * plain JSON and comparing them with one moment on the UK wall clock. closedFor reads the rows and
 * picks the moment, closures tidies the closure rows into dated periods, and judge compares, using
 * nothing but its arguments. Closures are tested before opening hours, so a closed day wins over a
 * row that says open. Days are compared as ISO text, which sorts in date order, and times as
 * minutes after midnight.
 */
#include "harlune_apps/order_apps/ordering_hours.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/uk_time.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"
#include "platform/text/iso_day.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace harlune {

namespace {

constexpr qint64 kHoursRowsRead = 500;
constexpr qsizetype kMostClosures = 60;
constexpr int kLongestClosureReason = 200;

QString closureOrHoursText(const Json& object, const char* key) {
    return platform::fields::trimmed(platform::fields::textForm(platform::fields::member(object, key)));
}

// The day a closures value begins with ("2026-12-24T00:00" is 2026-12-24); none when it begins with none.
std::optional<QString> closureDay(const Json& value) {
    // Anchored at the start only, so a time may follow the day.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    const QString text = platform::fields::trimmed(platform::fields::textForm(value));
    if (!day.match(text).hasMatch())
        return std::nullopt;
    return text.left(10);
}

// The reason a closure gives: the same field the booking checks name a closed day by.
const FieldSpec* closureReasonField(const TableSpec& table) {
    // Takes the first text field in table order that is not for managers only, because the reason
    // ends up in the refusal a customer reads.
    for (const FieldSpec& field : table.fields)
        if ((field.type == "text" || field.type == "longtext") && !field.managerOnly)
            return &field;
    return nullptr;
}

// Null when there is no field or no usable text; judge then says "closed today" without brackets.
Json closureReason(const FieldSpec* field, const Json& row) {
    if (!field)
        return nullptr;
    const std::optional<QString> reason =
        MarketCatalog::cleanText(platform::fields::member(row, field->id.c_str()), kLongestClosureReason);
    return reason ? Json(platform::toStdString(*reason)) : Json();
}

// Minutes after midnight of an opening row's "HH:MM"; none when it does not read.
std::optional<int> hoursMinute(const Json& row, const char* key) {
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})\\z"));
    const QRegularExpressionMatch m = clock.match(closureOrHoursText(row, key));
    if (!m.hasMatch())
        return std::nullopt;
    // "17:30" gives 17 * 60 + 30 = 1050. The hour is not capped at 23, so "24:00" gives 1440 and,
    // as a closing time, lasts to the end of the day.
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

// Days are numbered as QDate::dayOfWeek does, 1 for Monday to 7 for Sunday. A row without an array
// of days opens on none.
bool opensOnDay(const Json& row, int weekday) {
    const Json& days = platform::fields::member(row, "days");
    return days.is_array() && std::find(days.begin(), days.end(), Json(weekday)) != days.end();
}

int ukMinuteOf(const QDateTime& ukTime) {
    return ukTime.time().hour() * 60 + ukTime.time().minute();
}

} // namespace

// Both arguments are taken by value, so the coroutine still owns them after it has waited for the
// rows.
QCoro::Task<std::optional<QString>> OrderingHours::closedFor(TableSpec orders, Json order) {
    const AppSpec& spec = _data.spec();
    const TableSpec* closuresTable = SpecQueries::closuresTable(spec);
    Json rowsByTable = Json::object();
    for (const TableSpec& table : spec.tables) {
        if (!MarketCatalog::isHours(table) && !(closuresTable && table.id == closuresTable->id))
            continue;
        const AppData::RowsOptions managerRows{.limit = kHoursRowsRead, .manager = true};
        QString id = platform::toQString(table.id);
        std::vector<Json> rows = co_await _data.rows(std::move(id), managerRows);
        Json list = Json::array();
        for (Json& row : rows)
            list.push_back(std::move(row));
        rowsByTable[table.id] = std::move(list);
    }

    // The clock is read once, after the rows have arrived, so "today" for the closures and the
    // moment judged come from the same instant.
    const QDateTime now = _data.now();
    const QDateTime ukNow = UkTime::toUkTime(now);
    const Json hours = MarketCatalog::openingHours(spec, rowsByTable);
    const Json periods = closures(spec, rowsByTable, platform::isoDay(ukNow.date()));

    QDateTime moment = now;
    const auto wanted = std::find_if(orders.fields.begin(), orders.fields.end(), [](const FieldSpec& field) {
        return field.type == "time" && !field.managerOnly;
    });
    if (wanted != orders.fields.end()) {
        const std::optional<QString> time =
            clockTime(platform::fields::textForm(platform::fields::member(order, wanted->id.c_str())));
        if (time) {
            // Relies on clockTime giving two digits, a separator and two digits: "18:05" becomes
            // 1085. At 12:00 (720) the moment then moves on by 365 minutes. A wanted time at or
            // before the present minute leaves the moment at now.
            const int minute = time->left(2).toInt() * 60 + time->mid(3, 2).toInt();
            const int nowMinute = ukMinuteOf(ukNow);
            if (minute > nowMinute)
                moment = now.addSecs(qint64(minute - nowMinute) * 60);
        }
    }
    co_return judge(hours, periods, moment);
}

Json OrderingHours::closures(const AppSpec& spec, const Json& rowsByTable, const QString& todayKey) {
    Json periods = Json::array();
    const TableSpec* table = SpecQueries::closuresTable(spec);
    if (!table)
        return periods;
    // The order of the date fields gives them their meaning: the first starts the closure and the
    // second, if there is one, ends it.
    std::vector<const FieldSpec*> dates;
    for (const FieldSpec& field : table->fields)
        if (field.type == "date")
            dates.push_back(&field);
    const Json& rows = platform::fields::member(rowsByTable, table->id.c_str());
    if (dates.empty() || !rows.is_array())
        return periods;
    const FieldSpec* reasonField = closureReasonField(*table);

    struct Period {
        QString from;
        QString until;
        Json reason;
    };
    std::vector<Period> found;
    for (const Json& row : rows) {
        if (!row.is_object())
            continue;
        const std::optional<QString> from = closureDay(platform::fields::member(row, dates[0]->id.c_str()));
        if (!from)
            continue;
        QString until =
            dates.size() > 1
                ? closureDay(platform::fields::member(row, dates[1]->id.c_str())).value_or(QString())
                : QString();
        // A missing end, or one before the start, makes a closure of a single day.
        if (until.isEmpty() || until < *from)
            until = *from;
        // A closure ending today is kept, as its last day still counts.
        if (until < todayKey)
            continue;
        found.push_back(Period{.from = *from, .until = until, .reason = closureReason(reasonField, row)});
    }
    std::stable_sort(found.begin(), found.end(), [](const Period& a, const Period& b) {
        return a.from != b.from ? a.from < b.from : a.until < b.until;
    });
    // Cut only after sorting, so the periods dropped are those that start last.
    if (qsizetype(found.size()) > kMostClosures)
        found.resize(kMostClosures);
    for (Period& period : found)
        periods.push_back(Json{{"from", platform::toStdString(period.from)},
                               {"until", platform::toStdString(period.until)},
                               {"reason", std::move(period.reason)}});
    return periods;
}

std::optional<QString> OrderingHours::judge(const Json& hours, const Json& closures,
                                            const QDateTime& moment) {
    const QDateTime uk = UkTime::toUkTime(moment);
    const QString day = platform::isoDay(uk.date());
    const int minute = ukMinuteOf(uk);
    const int weekday = uk.date().dayOfWeek();

    if (closures.is_array())
        for (const Json& closure : closures) {
            if (!closure.is_object())
                continue;
            // Both ends are included: 24 to 26 December closes all three days.
            if (closureOrHoursText(closure, "from") > day || closureOrHoursText(closure, "until") < day)
                continue;
            const Json& reason = platform::fields::member(closure, "reason");
            if (reason.is_null())
                return QStringLiteral("closed today");
            return QStringLiteral("closed today (") + platform::fields::textForm(reason) + u')';
        }

    // Only a list without any row object means open at any time. Rows whose times do not read
    // still count as hours, so if no other row is open the answer is "closed now".
    if (!hours.is_array() ||
        std::none_of(hours.begin(), hours.end(), [](const Json& row) { return row.is_object(); }))
        return std::nullopt;
    const int dayBefore = weekday == 1 ? 7 : weekday - 1;
    for (const Json& row : hours) {
        if (!row.is_object())
            continue;
        const std::optional<int> opens = hoursMinute(row, "opens");
        const std::optional<int> closes = hoursMinute(row, "closes");
        if (!opens || !closes)
            continue;
        // Closing at or before opening runs past midnight. For 18:00 to 02:00 (1080 and 120),
        // 00:30 on Wednesday is minute 30, below 120, so it is open if the row lists Tuesday.
        // Equal times give 24 hours from the opening.
        const bool open = *opens < *closes ? opensOnDay(row, weekday) && *opens <= minute && minute < *closes
                                           : (opensOnDay(row, weekday) && minute >= *opens) ||
                                                 (opensOnDay(row, dayBefore) && minute < *closes);
        if (open)
            return std::nullopt;
    }
    return QStringLiteral("closed now");
}

// The reason follows " is ", so it must read on from there, as judge's texts do.
QString OrderingHours::refusal(const QString& siteName, const QString& reason) {
    return siteName + QStringLiteral(" is ") + reason +
           QStringLiteral(", so it isn’t taking orders for then. Please try again when it’s open.");
}

} // namespace harlune
