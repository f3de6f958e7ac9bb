// The deletion of old orders, bookings and call records, the dining-room screen's address and code, and the
// assistant's calls about orders, over the hosted engine's own tables. A deletion is previewed with the same
// filter it is sent with, and happens only while the count the person saw still matches.

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>

#include <optional>
#include <utility>

namespace cloud_standin {

namespace today_rows {
std::optional<qint64> wholeOf(const Json& value);
QString textOf(const Json& record, const char* key);
Json recordOf(const Json& row);
QCoro::Task<QList<std::pair<qint64, QString>>> tablesOf(harlune::ui::DataApi& db, QString prefix);
QCoro::Task<QList<Json>> rowsOf(harlune::ui::DataApi& db, qint64 app, QString table);
bool cancelled(const QString& status);
} // namespace today_rows

// Named rather than anonymous: the method-row files share unity batches.
namespace records_rows {

using harlune::ui::DataApi;
using today_rows::recordOf;
using today_rows::textOf;
using today_rows::wholeOf;

// The names under which the two settings are stored. Changing the first would orphan the saved
// code, and the next call to screen() would make a new one.
const QString kScreenCodeKey = QStringLiteral("standin.screen.code");
const QString kOrderCallbacksKey = QStringLiteral("standin.calls.orderCallbacks");

// The filter as sent, checked: a known list, whole ids, and days the engine can read.
struct Filter {
    // One of "orders", "bookings" or "calls" once readFilter() has returned.
    QString list;
    // Empty means that rows are not limited by id, not that none match.
    QList<qint64> ids;
    std::optional<QDate> from;       // first day, inclusive
    std::optional<QDate> to;         // last day, inclusive
    QHash<QString, QString> matches; // "payment", "fulfilment", "source": the record's key of that name
    bool cancelledOnly = false;
};

// A missing key and a null both mean "not given". An empty string does count as given, so an empty
// "from" goes on to dayOf() and is refused there as no day.
std::optional<QString> filterText(const Json& filter, const char* key) {
    const auto found = filter.find(key);
    if (found == filter.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw platform::UserError(QStringLiteral("\"%1\" must be text.").arg(QLatin1String(key)));
    return platform::toQString(found->get<std::string>());
}

QDate dayOf(const QString& text, const char* key) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid())
        throw platform::UserError(
            QStringLiteral("\"%1\" must be a day (YYYY-MM-DD).").arg(QLatin1String(key)));
    return day;
}

// Shared by the preview and the deletion, so the same request selects by the same rules in both.
// It throws before any row is read.
Filter readFilter(const RpcCall& call) {
    const Json& json = namedObject(call, "filter");
    Filter filter;
    // A missing list becomes an empty string, which the next test refuses, so there is no default
    // list to delete from.
    filter.list = filterText(json, "list").value_or(QString());
    if (filter.list != u"orders" && filter.list != u"bookings" && filter.list != u"calls")
        throw platform::UserError(QStringLiteral("\"list\" must be orders, bookings or calls."));
    if (const auto ids = json.find("ids"); ids != json.end() && !ids->is_null()) {
        if (!ids->is_array())
            throw platform::UserError(QStringLiteral("\"ids\" must be a list of whole numbers."));
        for (const Json& id : *ids) {
            // The type is tested first, so an id sent as text, such as "5", is refused rather than
            // converted.
            const std::optional<qint64> whole = id.is_number() ? wholeOf(id) : std::nullopt;
            if (!whole)
                throw platform::UserError(QStringLiteral("\"ids\" must be a list of whole numbers."));
            filter.ids.append(*whole);
        }
    }
    if (const std::optional<QString> day = filterText(json, "day")) {
        const QDate today = QDate::currentDate();
        const std::optional<QDate> named = *day == u"today"       ? std::optional(today)
                                           : *day == u"yesterday" ? std::optional(today.addDays(-1))
                                           : *day == u"tomorrow"  ? std::optional(today.addDays(1))
                                                                  : std::nullopt;
        if (!named)
            throw platform::UserError(QStringLiteral("\"day\" must be today, yesterday or tomorrow."));
        // A named day is a range of one day. An explicit "from" or "to" is read afterwards and
        // replaces its own end: "today" with an earlier "from" covers that day up to today.
        filter.from = filter.to = named;
    }
    if (const std::optional<QString> from = filterText(json, "from"))
        filter.from = dayOf(*from, "from");
    if (const std::optional<QString> to = filterText(json, "to"))
        filter.to = dayOf(*to, "to");
    if (filter.list == u"orders") {
        for (const char* key : {"payment", "fulfilment", "source"}) {
            // Lower case here because the record's text is put in lower case before it is
            // compared. A payment or fulfilment word that is not known is kept, and then matches
            // no order.
            if (const std::optional<QString> value = filterText(json, key))
                filter.matches.insert(QString::fromLatin1(key), value->toLower());
        }
    }
    if (filter.list != u"calls")
        filter.cancelledOnly = filterText(json, "status").has_value();
    return filter;
}

bool onDays(const Filter& filter, const QDate& day) {
    // A row without a readable day matches only when no day limit is set, so a deletion by date
    // leaves it alone.
    if (!day.isValid())
        return !filter.from && !filter.to;
    return (!filter.from || day >= *filter.from) && (!filter.to || day <= *filter.to);
}

QDate dayOfMs(const Json& row, const char* key) {
    const std::optional<qint64> ms = wholeOf(row.value(key, Json()));
    // The date in local time, which agrees with QDate::currentDate() in readFilter(). A missing or
    // unreadable time gives an invalid date, which onDays() handles.
    return ms ? QDateTime::fromMSecsSinceEpoch(*ms).date() : QDate();
}

// A matching row: where it lives, and whether it must stay (a customer is still waiting on it, or its card
// payment is still going through).
struct Match {
    // The row's id in "calls" or in "app_rows", depending on the list; deleteRecords() passes it
    // on as it is.
    qint64 id = 0;
    bool waiting = false;
    // The length of a call; stays 0 for orders and bookings.
    qint64 seconds = 0;
    bool cardPending = false;
    // The order's total; stays 0 for calls and bookings.
    qint64 pence = 0;
};

qint64 recordPence(const Json& record) {
    const Json total = record.value("total", Json());
    const double pounds = total.is_number() ? total.get<double>()
                          : total.is_string()
                              ? platform::toQString(total.get<std::string>()).remove(u'£').toDouble()
                              : 0.0;
    // Rounded because pounds in a double are seldom exact: 19.99 * 100 comes out just under 1999,
    // and cutting it off would lose a penny. Text can parse as infinity or not-a-number, for which
    // llround() has no defined result, so such totals count as 0, as do negative ones.
    return std::isfinite(pounds) && pounds > 0 ? std::llround(pounds * 100) : 0;
}

// The card payment's state as the order keeps it ({"pay": {"status"}}), empty when paid otherwise.
QString cardState(const Json& record) {
    const Json pay = record.value("pay", Json());
    return pay.is_object() ? textOf(pay, "status").toLower() : QString();
}

bool cardStillGoing(const Json& record) {
    // An order without a "pay" object gives an empty state and so is not held back.
    const QString state = cardState(record);
    return state == u"pending" || state == u"processing" || state == u"requires_action";
}

// How the order was paid, as the filter names it: "cash", "card" or "unpaid".
bool paidAs(const Json& record, const QString& wanted) {
    const QString payment = textOf(record, "payment").toLower();
    const QString state = cardState(record);
    // Any card state makes it a card order, whatever the payment text says. Cash is tested second,
    // so a text naming both counts as card.
    const bool card = !state.isEmpty() || payment.contains(u"card");
    const bool cash = !card && payment.contains(u"cash");
    // startsWith() and not contains(), because "unpaid" contains "paid". The answers can overlap:
    // "Card on collection" with no card state is both card and unpaid.
    const bool paid = payment.startsWith(u"paid") || state == u"succeeded" || state == u"paid";
    if (wanted == u"card")
        return card;
    if (wanted == u"cash")
        return cash;
    return wanted == u"unpaid" && !paid;
}

// How the order is handed over, from its order type: "collection", "delivery" or "table".
bool handedOverAs(const Json& record, const QString& wanted) {
    const QString type = textOf(record, "type").toLower();
    if (wanted == u"delivery")
        return type.startsWith(u"deliver");
    if (wanted == u"table")
        return type.contains(u"table") || type.contains(u"dine") || type.contains(u"eat in");
    // An order without a type counts as a collection. A wanted word other than the three matches
    // nothing.
    return wanted == u"collection" && (type.isEmpty() || type.contains(u"collect") ||
                                       type.contains(u"takeaway") || type.contains(u"pick"));
}

bool filterMatches(const Filter& filter, const Json& record) {
    for (auto key = filter.matches.cbegin(); key != filter.matches.cend(); ++key) {
        // "source" is compared with the record's "from", which has nothing to do with the filter's
        // own "from", a day. Every entry has to match, and a filter with no entries matches each
        // record.
        const bool matched = key.key() == u"payment"      ? paidAs(record, key.value())
                             : key.key() == u"fulfilment" ? handedOverAs(record, key.value())
                                                          : textOf(record, "from").toLower() == key.value();
        if (!matched)
            return false;
    }
    return true;
}

bool stillWaiting(const QString& status) {
    const QString word = status.trimmed().toLower();
    // An empty status counts as waiting, so a row whose state is unknown is kept rather than
    // deleted.
    return word.isEmpty() || word == u"new" || word == u"pending" || word == u"waiting" || word == u"placed";
}

// The filter is taken by value so that the coroutine's frame owns it across each suspension; the
// database is a reference and has to outlive the task. Calls that deleteRecords() has already
// hidden carry a deleted_at and are left out, so they are not counted twice.
QCoro::Task<QList<Match>> callMatches(DataApi& db, Filter filter) {
    auto task = db.all(QStringLiteral("calls"), QStringLiteral("deleted_at IS NULL"), std::nullopt,
                       QStringLiteral("id ASC"));
    const QList<Json> calls = co_await std::move(task);
    QList<Match> matches;
    for (const Json& row : calls) {
        const qint64 id = wholeOf(row.value("id", Json())).value_or(0);
        if ((!filter.ids.isEmpty() && !filter.ids.contains(id)) ||
            !onDays(filter, dayOfMs(row, "started_at")))
            continue;
        matches.append({id, false, wholeOf(row.value("duration_s", Json())).value_or(0)});
    }
    co_return matches;
}

QCoro::Task<QList<Match>> rowMatches(DataApi& db, Filter filter) {
    const bool orders = filter.list == u"orders";
    auto tablesTask = today_rows::tablesOf(db, orders ? QStringLiteral("order:") : QStringLiteral("book:"));
    const QList<std::pair<qint64, QString>> tables = co_await std::move(tablesTask);
    QList<Match> matches;
    for (const auto& [app, table] : tables) {
        auto rowsTask = today_rows::rowsOf(db, app, table);
        const QList<Json> rows = co_await std::move(rowsTask);
        for (const Json& row : rows) {
            const qint64 id = wholeOf(row.value("id", Json())).value_or(0);
            const Json record = recordOf(row);
            const QString status = textOf(record, "status");
            // Orders go by when they were placed, bookings by the day they are for. Only the first
            // ten characters are read, so "2024-06-01T19:30" gives 1 June 2024.
            const QDate day = orders ? dayOfMs(row, "created_at")
                                     : QDate::fromString(textOf(record, "date").left(10), Qt::ISODate);
            if ((!filter.ids.isEmpty() && !filter.ids.contains(id)) || !onDays(filter, day) ||
                (filter.cancelledOnly && !today_rows::cancelled(status)))
                continue;
            if (filterMatches(filter, record))
                matches.append({id, !today_rows::cancelled(status) && stillWaiting(status), 0,
                                cardStillGoing(record), orders ? recordPence(record) : 0});
        }
    }
    co_return matches;
}

// The preview and the deletion both come through here, so they cannot differ in how they choose
// rows.
QCoro::Task<QList<Match>> matchesOf(DataApi& db, Filter filter) {
    if (filter.list == u"calls") {
        auto calls = callMatches(db, std::move(filter));
        co_return co_await std::move(calls);
    }
    auto rows = rowMatches(db, std::move(filter));
    co_return co_await std::move(rows);
}

// Say five orders match, one waiting and one with its card payment pending, and the other three
// total 1805 pence. Then count is 3, kept is 2, waiting is 1, and the summary reads "3 orders ·
// £18.05", followed by one note for each kept order.
Json planOf(const Filter& filter, const QList<Match>& matches) {
    qint64 waiting = 0;
    qint64 kept = 0;
    qint64 seconds = 0;
    qint64 pence = 0;
    for (const Match& match : matches) {
        waiting += match.waiting ? 1 : 0;
        // A row that is both waiting and pending counts once in kept and is reported as waiting,
        // since the card note shows kept minus waiting.
        const bool stays = match.waiting || match.cardPending;
        kept += stays ? 1 : 0;
        seconds += match.seconds;
        pence += stays ? 0 : match.pence;
    }
    const qint64 count = matches.size() - kept;
    const QString noun =
        filter.list == u"calls"    ? (count == 1 ? QStringLiteral("call") : QStringLiteral("calls"))
        : filter.list == u"orders" ? (count == 1 ? QStringLiteral("order") : QStringLiteral("orders"))
                                   : (count == 1 ? QStringLiteral("booking") : QStringLiteral("bookings"));
    QString summary = QString::number(count) + u' ' + noun;
    // The pence are padded to two digits, or 1805 would read as £18.5.
    if (pence > 0)
        summary += QStringLiteral(" · £%1.%2").arg(pence / 100).arg(pence % 100, 2, 10, QLatin1Char('0'));
    if (kept > waiting)
        summary +=
            QStringLiteral(" · %1 kept: their card payment is still going through").arg(kept - waiting);
    if (waiting > 0)
        summary += QStringLiteral(" · %1 kept: a Brenvik customer is still waiting").arg(waiting);
    Json plan{{"count", count}, {"kept", kept},      {"waiting", waiting},
              {"deleted", 0},   {"currency", "GBP"}, {"summary", platform::toStdString(summary)}};
    if (filter.list == u"orders")
        plan["total"] = double(pence) / 100.0;
    if (filter.list == u"calls")
        plan["minutes"] = (seconds + 30) / 60;
    return plan;
}

QCoro::Task<Json> deletePreview(RpcCall& call) {
    const Filter filter = readFilter(call);
    auto task = matchesOf(call.model.db(), filter);
    const QList<Match> matches = co_await std::move(task);
    co_return planOf(filter, matches);
}

QCoro::Task<Json> deleteRecords(RpcCall& call) {
    const Filter filter = readFilter(call);
    const qint64 expected = namedInt(call, "expected");
    DataApi& db = call.model.db();
    auto task = matchesOf(db, filter);
    const QList<Match> matches = co_await std::move(task);
    Json plan = planOf(filter, matches);
    // The rows changed since the preview: the new count, and nothing deleted.
    if (plan["count"].get<qint64>() != expected)
        co_return plan;
    // Read once, so all calls hidden by one request share the same deleted_at, and the batch name
    // carries that time too.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 deleted = 0;
    for (const Match& match : matches) {
        // Has to stay the same test as in planOf(); otherwise the number deleted would differ from
        // the count the person agreed to.
        if (match.waiting || match.cardPending)
            continue;
        if (filter.list == u"calls") {
            // Calls are marked and stay in their table, while orders and bookings are removed from
            // app_rows.
            auto hiding = db.update(QStringLiteral("calls"), match.id, Json{{"deleted_at", now}});
            co_await std::move(hiding);
        } else {
            auto removing = db.delete_(QStringLiteral("app_rows"), match.id);
            co_await std::move(removing);
        }
        ++deleted;
    }
    // Once, after the loop, so listeners are told when the rows are gone and not once for each
    // row.
    call.model.notifyListeners();
    plan["deleted"] = deleted;
    plan["batch"] = platform::toStdString(
        QStringLiteral("del-%1-%2").arg(now).arg(QRandomGenerator::global()->generate()));
    co_return plan;
}

QString newScreenCode() {
    // Leaves out I, L, O, 0 and 1, which are easily confused when read off a screen. The 31
    // characters left give 31^6, about 887 million, codes.
    static const QString letters = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < 6; ++i)
        code += letters.at(QRandomGenerator::system()->bounded(letters.size()));
    return code;
}

QCoro::Task<Json> screen(RpcCall& call) {
    DataApi& db = call.model.db();
    const bool reset = optNamedBool(call, "reset").value_or(false);
    auto reading = db.setting(kScreenCodeKey);
    std::optional<QString> code = co_await std::move(reading);
    // The code is made on first use and then stays the same until a reset. It is saved before it
    // is returned, so a failed save does not hand out a code that was not kept.
    if (reset || !code || code->isEmpty()) {
        code = newScreenCode();
        auto saving = db.setSetting(kScreenCodeKey, *code);
        co_await std::move(saving);
    }
    auto appsTask = db.all(QStringLiteral("apps"), std::nullopt, std::nullopt, QStringLiteral("id ASC"));
    const QList<Json> apps = co_await std::move(appsTask);
    // The app with the lowest id is used; with no apps the address ends in 0.
    const qint64 app = apps.isEmpty() ? 0 : wholeOf(apps.front().value("id", Json())).value_or(0);
    co_return Json{{"code", platform::toStdString(*code)},
                   {"url", platform::toStdString(QStringLiteral("https://screen.standin.test/%1").arg(app))}};
}

QCoro::Task<Json> orderCallbacks(RpcCall& call) {
    auto reading = call.model.db().setting(kOrderCallbacksKey);
    const std::optional<QString> value = co_await std::move(reading);
    // A setting that was never saved reads as off. The comparison is with the exact "1" that
    // setOrderCallbacks() writes, so the two have to change together.
    co_return Json{{"on", value.value_or(QString()) == u"1"}};
}

QCoro::Task<Json> setOrderCallbacks(RpcCall& call) {
    const bool on = namedBool(call, "on");
    auto saving =
        call.model.db().setSetting(kOrderCallbacksKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    co_await std::move(saving);
    co_return Json{{"on", on}};
}

// The call itself is the engine's; the stand-in checks that the order exists in one of the app's order
// tables and that there is a problem to explain.
QCoro::Task<Json> callCustomer(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    const qint64 order = namedInt(call, "id");
    const QString problem = namedString(call, "problem").trimmed();
    // Measured after trimming, so spaces alone do not pass as a problem; 3 to 600 characters are
    // taken.
    if (problem.size() < 3)
        throw platform::UserError(QStringLiteral("Say what the problem is first."));
    if (problem.size() > 600)
        throw platform::UserError(QStringLiteral("\"problem\" must be at most 600 characters."));
    DataApi& db = call.model.db();
    auto tablesTask = today_rows::tablesOf(db, QStringLiteral("order:"));
    const QList<std::pair<qint64, QString>> tables = co_await std::move(tablesTask);
    // One app can have several order tables, so the search goes on until one of them holds the id.
    for (const auto& [tableApp, table] : tables) {
        if (tableApp != app)
            continue;
        // Bound to the app and the table as well as the id, so the id of a booking or of another
        // app's order is not taken for this one.
        auto rowsTask =
            db.all(QStringLiteral("app_rows"), QStringLiteral("id = ? AND app_id = ? AND tbl = ?"),
                   QList<Json>{Json(order), Json(app), Json(platform::toStdString(table))});
        const QList<Json> found = co_await std::move(rowsTask);
        if (!found.isEmpty())
            co_return Json{{"ok", true}};
    }
    // Reached both when the app has no order table and when none of its tables has the row.
    throw platform::UserError(QStringLiteral("That order isn’t there any more."));
}

} // namespace records_rows

// Assigning by name means that a method registered earlier under the same name is replaced.
void addRecordsMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.deletePreview")] = records_rows::deletePreview;
    methods[QStringLiteral("business.delete")] = records_rows::deleteRecords;
    methods[QStringLiteral("business.screen")] = records_rows::screen;
    methods[QStringLiteral("calls.orderCallbacks")] = records_rows::orderCallbacks;
    methods[QStringLiteral("calls.setOrderCallbacks")] = records_rows::setOrderCallbacks;
    methods[QStringLiteral("orders.callCustomer")] = records_rows::callCustomer;
}

} // namespace cloud_standin
