// "business.today": today's figures of the hosted engine, read from its own tables: the calls, the rows of
// the apps' ordering and booking tables (those an app's "order:" and "book:" skills name) and the callers'
// new messages.

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <optional>
#include <utility>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace today_rows {

using harlune::ui::DataApi;

// A whole number from a number or a numeric text; none otherwise.
std::optional<qint64> wholeOf(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    // A float counts only when it has no fraction: 4.0 gives 4, while 4.5 and non-finite values
    // give none.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::floor(number))
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    // Text is trimmed and must then be a whole number from end to end: " 4 " gives 4, while "4.5",
    // "four" and empty text give none.
    if (value.is_string()) {
        bool ok = false;
        const qint64 number = platform::toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// A missing key and a null both give empty text, so callers need no check of their own. A string
// comes back without quotes, and another kind of value as its JSON text, so the number 5 reads as
// "5".
QString textOf(const Json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end() || found->is_null())
        return {};
    if (found->is_string())
        return platform::toQString(found->get<std::string>());
    return platform::dumpJsonQ(*found);
}

// A row's "data" column decoded; an empty object when it is not a JSON object.
Json recordOf(const Json& row) {
    // Text that does not parse, or that parses to a list or a bare value, ends as an empty object,
    // so callers can look up keys without checking the row first.
    const QString text = textOf(row, "data");
    std::optional<Json> parsed = platform::parseJson(text.toUtf8());
    return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

// The tables an app's skills of that kind prefix name, as (app id, table) pairs in skill order.
QCoro::Task<QList<std::pair<qint64, QString>>> tablesOf(DataApi& db, QString prefix) {
    auto task = db.all(QStringLiteral("skills"), QStringLiteral("enabled = 1 AND app_id IS NOT NULL"),
                       std::nullopt, QStringLiteral("id ASC"));
    const QList<Json> skills = co_await std::move(task);
    QList<std::pair<qint64, QString>> tables;
    for (const Json& skill : skills) {
        const QString kind = textOf(skill, "app_kind");
        const std::optional<qint64> app = wholeOf(skill.value("app_id", Json()));
        // The kind must be longer than the prefix: "order:web_orders" gives the table
        // "web_orders", while "all" and a bare "order:" name no table and are passed over.
        if (!app || !kind.startsWith(prefix) || kind.size() == prefix.size())
            continue;
        std::pair<qint64, QString> table{*app, kind.mid(prefix.size())};
        // Two skills may name the same table of one app. It is kept once, or its rows would be
        // counted twice.
        if (!tables.contains(table))
            tables.append(std::move(table));
    }
    co_return tables;
}

// The values fill the placeholders in order, the app first. The id order matters to bookingsToday,
// where the first of two bookings at the same time wins.
QCoro::Task<QList<Json>> rowsOf(DataApi& db, qint64 app, QString table) {
    auto task = db.all(QStringLiteral("app_rows"), QStringLiteral("app_id = ? AND tbl = ?"),
                       QList<Json>{Json(app), Json(platform::toStdString(table))}, QStringLiteral("id ASC"));
    co_return co_await std::move(task);
}

// The values double as indexes into the five counters of ordersToday, so a new stage needs a
// larger array there, and a key in the answer if it is to be shown.
enum class Stage { none, waiting, kitchen, ready, out };

// Works on the trimmed, lower-cased status, so "Ready" and "ready" are one stage. The empty
// alternative in the first pattern makes an order without a status a waiting one. A word on no
// list, such as "done", gives none.
Stage stageOf(const QString& status) {
    static const QRegularExpression waiting(QStringLiteral("^(|new|pending|waiting|placed)\\z"));
    static const QRegularExpression kitchen(
        QStringLiteral("^(accepted|confirmed|preparing|cooking|making|baking|in the (kitchen|oven))\\z"));
    static const QRegularExpression out(QStringLiteral("^(out|out for delivery|on the way)\\z"));
    const QString word = status.trimmed().toLower();
    if (waiting.match(word).hasMatch())
        return Stage::waiting;
    if (kitchen.match(word).hasMatch())
        return Stage::kitchen;
    if (word == u"ready")
        return Stage::ready;
    if (out.match(word).hasMatch())
        return Stage::out;
    return Stage::none;
}

// Matches the whole status after the same trimming and lower-casing as stageOf, so a longer text
// that merely contains one of these words does not count as cancelled.
bool cancelled(const QString& status) {
    static const QRegularExpression word(
        QStringLiteral("^(cancelled|canceled|declined|rejected|refunded)\\z"));
    return word.match(status.trimmed().toLower()).hasMatch();
}

QCoro::Task<Json> ordersToday(DataApi& db, qint64 since) {
    auto tablesTask = tablesOf(db, QStringLiteral("order:"));
    const QList<std::pair<qint64, QString>> tables = co_await std::move(tablesTask);
    qint64 count = 0;
    qint64 stages[5] = {0, 0, 0, 0, 0};
    for (const auto& [app, table] : tables) {
        auto rowsTask = rowsOf(db, app, table);
        const QList<Json> rows = co_await std::move(rowsTask);
        for (const Json& row : rows) {
            // A row whose creation time is missing or unreadable is taken as time 0 and so falls
            // before today.
            if (wholeOf(row.value("created_at", Json())).value_or(0) < since)
                continue;
            const QString status = textOf(recordOf(row), "status");
            if (cancelled(status))
                continue;
            // An order of stage none raises the count but no figure in the answer, so the count
            // can be larger than the four stages together.
            ++count;
            ++stages[static_cast<int>(stageOf(status))];
        }
    }
    co_return Json{{"count", count},
                   {"waiting", stages[static_cast<int>(Stage::waiting)]},
                   {"kitchen", stages[static_cast<int>(Stage::kitchen)]},
                   {"ready", stages[static_cast<int>(Stage::ready)]},
                   {"out", stages[static_cast<int>(Stage::out)]}};
}

// The first key that holds a whole number wins, and a 0 counts as found. With "guests" as "two"
// and "people" as "4" the result is 4.
qint64 guestsOf(const Json& record) {
    for (const char* key : {"guests", "people", "party_size", "covers"}) {
        if (const std::optional<qint64> number = wholeOf(record.value(key, Json())))
            return *number;
    }
    return 0;
}

// Today's bookings; "next" is the earliest one from now on, left out when there is none.
QCoro::Task<Json> bookingsToday(DataApi& db, QDateTime now) {
    auto tablesTask = tablesOf(db, QStringLiteral("book:"));
    const QList<std::pair<qint64, QString>> tables = co_await std::move(tablesTask);
    const QString today = now.date().toString(Qt::ISODate);
    qint64 count = 0;
    qint64 guests = 0;
    std::optional<std::pair<QTime, Json>> next;
    for (const auto& [app, table] : tables) {
        auto rowsTask = rowsOf(db, app, table);
        const QList<Json> rows = co_await std::move(rowsTask);
        for (const Json& row : rows) {
            const Json record = recordOf(row);
            // A booking belongs to the day it is for, not the day its row was created. The first
            // ten characters are the date part of an ISO date, so a time after it does no harm.
            if (textOf(record, "date").left(10) != today || cancelled(textOf(record, "status")))
                continue;
            // Counted before the time is looked at: a booking that is already past, or has no
            // readable time, still adds to both totals and only cannot become "next".
            ++count;
            guests += guestsOf(record);
            const QString timeText = textOf(record, "time").trimmed();
            const QTime at = QTime::fromString(timeText.left(5), QStringLiteral("HH:mm"));
            // Booking times have no seconds, so the minute of grace keeps the current one in: at
            // 19:30:40 the limit is 19:29:40, and a 19:30 booking is still next.
            if (!at.isValid() || at < now.time().addSecs(-60))
                continue;
            // The strict comparison keeps the booking found first when two share a time.
            if (!next || at < next->first)
                next =
                    std::pair{at, Json{{"time", platform::toStdString(at.toString(QStringLiteral("HH:mm")))},
                                       {"name", platform::toStdString(textOf(record, "name"))},
                                       {"guests", guestsOf(record)}}};
        }
    }
    Json bookings{{"count", count}, {"guests", guests}};
    if (next)
        bookings["next"] = std::move(next->second);
    co_return bookings;
}

QCoro::Task<Json> callsToday(DataApi& db, qint64 since) {
    auto task = db.all(QStringLiteral("calls"),
                       QStringLiteral("started_at >= ? AND deleted_at IS NULL AND direction = 'incoming'"),
                       QList<Json>{Json(since)}, std::nullopt);
    const QList<Json> calls = co_await std::move(task);
    qint64 missed = 0;
    qint64 seconds = 0;
    for (const Json& call : calls) {
        if (textOf(call, "outcome") == u"missed")
            ++missed;
        // Seconds are summed over the calls and rounded once at the end, to the nearest minute: 90
        // seconds give (90 + 30) / 60 = 2, and 29 give 0.
        seconds += wholeOf(call.value("duration_s", Json())).value_or(0);
    }
    co_return Json{
        {"count", static_cast<qint64>(calls.size())}, {"missed", missed}, {"minutes", (seconds + 30) / 60}};
}

QCoro::Task<Json> today(RpcCall& call) {
    harlune::ui::AppModel& model = call.model;
    DataApi& db = model.db();
    // The clock is read once, so the start of day used for orders and calls and the date used for
    // bookings come from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 since = now.date().startOfDay().toMSecsSinceEpoch();
    auto appsTask = db.all(QStringLiteral("apps"), std::nullopt, std::nullopt, QStringLiteral("id ASC"));
    const QList<Json> apps = co_await std::move(appsTask);
    auto ordersTask = ordersToday(db, since);
    Json orders = co_await std::move(ordersTask);
    auto bookingsTask = bookingsToday(db, now);
    Json bookings = co_await std::move(bookingsTask);
    auto callsTask = callsToday(db, since);
    Json calls = co_await std::move(callsTask);
    // No time limit here: a message counts for as long as its status is "new", whichever day it
    // came in.
    auto messagesTask = db.count(QStringLiteral("requests"), QStringLiteral("status = 'new'"));
    const qint64 messages = co_await std::move(messagesTask);
    co_return Json{
        {"name", apps.isEmpty() ? std::string() : platform::toStdString(textOf(apps.front(), "name"))},
        {"currency", "£"},
        {"status", model.answering() ? "answering" : "paused"},
        {"ai_answering", model.answering()},
        {"orders", std::move(orders)},
        {"bookings", std::move(bookings)},
        {"calls", std::move(calls)},
        {"messages", messages}};
}

} // namespace today_rows

void addTodayMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.today")] = today_rows::today;
}

} // namespace cloud_standin
