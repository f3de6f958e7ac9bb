/*
 * Turns a request to delete orders, bookings or calls into a checked filter, then a plan of what
 * would go, then a soft deletion under one batch id. DeleteFilter::fromArgs reads the arguments;
 * RecordDeletion and CallDeletion each turn the filter into matching ids, a short sample, totals
 * and a sentence for the owner. Their confirm methods make the plan afresh, stop when the count is
 * zero or differs from the expected one, and otherwise mark the planned ids and write the activity
 * log. Orders and bookings go through AppData in coroutines, while calls are read and marked with
 * SQL on the Db.
 */
#include "harlune_apps/owner_tools/owner_deletions.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/orders/order_source.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/owner_tools/owner_tool_values.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace harlune {

namespace {

namespace fields = platform::fields;

// The length is passed along with the pointer, so the id need not end in a zero byte. The filter's
// source is compared with this same form.
QString deletionSourceId(const OrderSource& source) {
    return QString::fromLatin1(source.id().data(), qsizetype(source.id().size()));
}

// Built once, on the first call, and shared afterwards. It serves both as the list of allowed
// sources and as the wording of the error for an unknown one.
const QStringList& deletionSourceKeys() {
    static const QStringList keys = [] {
        QStringList all;
        for (const OrderSource& source : OrderSource::values())
            all << deletionSourceId(source);
        return all;
    }();
    return keys;
}

// The common form for comparing loosely typed values: text first, so that a number works too, then
// trimmed and lower-cased.
QString deletionLower(const Json& value) {
    return fields::trimmed(ownerText(value)).toLower();
}

// The first of the view's own key or its system key.
const Json& deletionPart(const Json& record, const char* view, const char* stored) {
    // Only null falls through to the system key; an empty object or empty text under the view's
    // key still wins.
    const Json& shown = fields::member(record, view);
    return shown.is_null() ? fields::member(record, stored) : shown;
}

// Sorts an order into one of the three words the payment filter accepts. The order of the tests
// decides: cash is looked for first, so an order with payment "Cash on delivery" and pay state
// "paid" is cash, and so is a cash order from a delivery platform.
QString deletionPaymentOf(const Json& order) {
    const QString payment = deletionLower(fields::member(order, "payment"));
    const Json& receipt = deletionPart(order, "receipt", "_receipt");
    const QString receiptPayment = deletionLower(fields::member(receipt, "payment"));
    const QString payState = deletionLower(fields::member(deletionPart(order, "pay", "_pay"), "state"));
    if (payment.contains(QLatin1String("cash")) || receiptPayment == QLatin1String("cash"))
        return QStringLiteral("cash");
    const OrderSource source = OrderSource::of(order);
    // These platforms' orders count as paid by card even when the order carries no payment details
    // of its own.
    const bool platformPaid =
        source == OrderSource::deliveroo || source == OrderSource::justEat || source == OrderSource::uberEats;
    if (payment.contains(QLatin1String("card")) || payState == QLatin1String("paid") ||
        payState == QLatin1String("part_refunded") || payState == QLatin1String("refunded") ||
        receiptPayment == QLatin1String("card") || platformPaid)
        return QStringLiteral("card");
    return QStringLiteral("unpaid");
}

// Matches parts of words, the first hit winning: "Delivery" gives delivery even with a table
// filled in, while "takeaway" gives collection only when the table is empty. An order that fits
// none has no value, so it never matches a fulfilment filter.
std::optional<QString> deletionFulfilmentOf(const Json& order) {
    const QString type = deletionLower(fields::member(order, "type"));
    if (type.contains(QLatin1String("deliver")))
        return QStringLiteral("delivery");
    if (type.contains(QLatin1String("dine")) || type.contains(QLatin1String("table")) ||
        !ownerText(fields::member(order, "table")).trimmed().isEmpty())
        return QStringLiteral("table");
    if (type.contains(QLatin1String("collect")) || type.contains(QLatin1String("pick")) ||
        type.contains(QLatin1String("take")))
        return QStringLiteral("collection");
    return std::nullopt;
}

// A record whose card payment is still open must stay, whatever the filter says; plan counts it as
// kept instead of adding its id.
bool keptForCardPayment(const Json& record) {
    const QString payState = deletionLower(fields::member(deletionPart(record, "pay", "_pay"), "state"));
    return awaitsPayment(record) || payState == QLatin1String("awaiting") ||
           payState == QLatin1String("authorized") || payState == QLatin1String("texted") ||
           payState == QLatin1String("disputed");
}

// Only records with a market object can be kept for this reason. Such a record is released once
// its status is one of the finished words; an empty or unknown status counts as still waiting.
bool keptForWaitingCustomer(const Json& record) {
    // Anchored at both ends, so the whole status has to be the word: "Cancelled" and "canceled"
    // both match, "not delivered" does not.
    static const QRegularExpression finished(
        QStringLiteral(
            "^(done|delivered|collected|completed?|cancell?ed|declined|refunded|rejected|expired)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!deletionPart(record, "market", "_market").is_object())
        return false;
    return !finished.match(fields::trimmed(ownerText(fields::member(record, "status")))).hasMatch();
}

// Cuts the day out of a date with a time: "2026-10-23 18:30" gives "2026-10-23". Text without a
// space comes back whole, and empty text stays empty.
QString deletionFirstWord(const QString& text) {
    const QString trimmed = fields::trimmed(text);
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

// The day in the machine's local time zone, taken from the app's clock, so "today" follows that
// clock.
QDate deletionToday(const AppData& data) {
    return data.now().toLocalTime().date();
}

QString deletionCount(qint64 count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

QString deletionItOrThem(qint64 count) {
    return count == 1 ? QStringLiteral("it") : QStringLiteral("them");
}

// "#<number of the day, else the id> · <label>", trimmed.
DeletionSample recordSample(const Json& record, qint64 id, const std::string& label) {
    // The number of the day is looked for under "_no", then "order_no"; the id stands in only when
    // neither holds a whole number.
    const Json* number = &fields::member(record, "_no");
    if (!number->is_number_integer())
        number = &fields::member(record, "order_no");
    const QString shown =
        number->is_number_integer() ? QString::number(number->get<qint64>()) : QString::number(id);
    const QString title = QLatin1Char('#') + shown + QStringLiteral(" · ") +
                          fields::trimmed(ownerText(fields::member(record, label.c_str())));
    return DeletionSample{id, fields::trimmed(title), fields::member(record, "created_at")};
}

// Falls back from the caller's name to the number and then to a fixed word, so the title is never
// empty.
DeletionSample callSample(const DbRow& row) {
    QString title = row.text(QStringLiteral("name")).trimmed();
    if (title.isEmpty())
        title = row.text(QStringLiteral("number")).trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Caller");
    return DeletionSample{row.integer(QStringLiteral("id")), title,
                          Json(row.integer(QStringLiteral("started_at")))};
}

} // namespace

// The argument is lower-cased before the lookup, so the allowed words have to be lower-case
// themselves. No value means the filter does not ask about this key; an unknown word is refused
// with the choices listed, rather than ignored, which would widen the deletion.
std::optional<QString> DeleteFilter::pick(const Json& args, const char* key, const QStringList& allowed) {
    const QString value = deletionLower(fields::member(args, key));
    if (value.isEmpty() || value == QLatin1String("any") || value == QLatin1String("all"))
        return std::nullopt;
    if (allowed.contains(value))
        return value;
    throw DeletionError(QString::fromUtf8(key) + QStringLiteral(" is one of ") +
                        allowed.join(QStringLiteral(", ")) + QStringLiteral("."));
}

std::optional<QString> DeleteFilter::date(const Json& args, const char* key) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString value = fields::trimmed(ownerText(fields::member(args, key)));
    if (value.isEmpty())
        return std::nullopt;
    // Both tests are needed: the shape insists on four, two and two digits, which the text
    // comparisons in matchesDay rely on, and the calendar check refuses days such as 2026-02-30.
    if (shape.match(value).hasMatch() && QDate::fromString(value, Qt::ISODate).isValid())
        return value;
    throw DeletionError(QString::fromUtf8(key) + QStringLiteral(" is a date like 2026-10-23."));
}

DeleteFilter DeleteFilter::fromArgs(const Json& args) {
    DeleteFilter filter;
    const Json& list = fields::member(args, "list");
    // Without a list the default, orders, stands.
    if (!list.is_null())
        filter.list = deletionLower(list);
    if (filter.list != QLatin1String("orders") && filter.list != QLatin1String("bookings") &&
        filter.list != QLatin1String("calls"))
        throw DeletionError(QStringLiteral("Orders, bookings or calls?"));
    if (const Json& ids = fields::member(args, "ids"); ids.is_array()) {
        for (const Json& item : ids) {
            if (const std::optional<qint64> id = ownerWholeNumber(item))
                filter.ids.push_back(*id);
        }
        // Repeats count towards the limit, because they are only dropped later, while planning.
        // Exactly 500 ids pass, 501 are refused.
        if (filter.ids.size() > maxIds)
            throw DeletionError(QStringLiteral("At most 500 by id at once."));
    }
    // The status is free text, as its values are not a fixed list here. It keeps the owner's
    // capitals for the summary; plan ignores case when comparing.
    const QString status = fields::trimmed(ownerText(fields::member(args, "status")));
    if (!status.isEmpty() && status.compare(QLatin1String("any"), Qt::CaseInsensitive) != 0)
        filter.status = status;
    filter.day =
        pick(args, "day", {QStringLiteral("today"), QStringLiteral("tomorrow"), QStringLiteral("yesterday")});
    filter.from = date(args, "from");
    filter.to = date(args, "to");
    filter.payment =
        pick(args, "payment", {QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("unpaid")});
    filter.fulfilment =
        pick(args, "fulfilment",
             {QStringLiteral("collection"), QStringLiteral("delivery"), QStringLiteral("table")});
    filter.source = pick(args, "source", deletionSourceKeys());
    // Only a JSON true counts; the text "true" or the number 1 leaves it off, so a sweep over
    // everything has to be asked for plainly.
    filter.everything = fields::member(args, "everything") == Json(true);
    // The call planner applies only ids and days, so these criteria are refused here; otherwise
    // they would be dropped silently and more calls would go than the owner meant.
    if (filter.list == QLatin1String("calls") &&
        (filter.payment || filter.fulfilment || filter.source || filter.status))
        throw DeletionError(QStringLiteral("Calls are deleted by id, or by a day or dates."));
    return filter;
}

// Neither the list nor everything counts as a criterion. Both planners refuse a filter that has no
// criteria unless everything is set.
bool DeleteFilter::hasCriteria() const {
    return !ids.empty() || day || from || to || payment || fulfilment || source || status;
}

QString DeleteFilter::describe() const {
    QStringList words;
    if (ids.size() == 1) {
        words << QStringLiteral("id ") + QString::number(ids.front());
    } else if (!ids.empty()) {
        QStringList first;
        // Names at most eight ids to keep the sentence short; with nine or more, an ellipsis
        // follows the eighth.
        for (std::size_t i = 0; i < ids.size() && i < 8; ++i)
            first << QString::number(ids[i]);
        words << QStringLiteral("ids ") + first.join(QStringLiteral(", ")) +
                     (ids.size() > 8 ? QStringLiteral("…") : QString());
    }
    if (payment)
        words << *payment;
    if (fulfilment)
        words << *fulfilment;
    if (source) {
        // The owner sees the source's label; the bare key is used only if no source has that id.
        const std::optional<OrderSource> named = OrderSource::byId(platform::toStdString(*source));
        words << (named ? QString::fromUtf8(named->label().data(), qsizetype(named->label().size()))
                        : *source);
    }
    if (status)
        words << QStringLiteral("status ") + *status;
    if (day)
        words << *day;
    // A range of one day reads "on 2026-10-23" instead of "from 2026-10-23 to 2026-10-23".
    if (from && to && *from == *to) {
        words << QStringLiteral("on ") + *from;
    } else if (from || to) {
        QString dates;
        if (from)
            dates = QStringLiteral("from ") + *from;
        if (from && to)
            dates += QLatin1Char(' ');
        if (to)
            dates += QStringLiteral("to ") + *to;
        words << dates;
    }
    // Said only when nothing narrows the deletion, since with criteria present everything has no
    // effect on what matches.
    if (everything && !hasCriteria())
        words << QStringLiteral("all of them");
    return words.join(QStringLiteral(", "));
}

// The day word and both ends of the range must all hold when set, and the ends are inclusive.
// Without any of them everything passes, even a thing with no date; with one of them, text that is
// not in the date shape never matches.
bool DeleteFilter::matchesDay(const QString& dayText, const QDate& today) const {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!day && !from && !to)
        return true;
    if (!shape.match(dayText).hasMatch())
        return false;
    if (day) {
        QDate wanted = today;
        if (*day == QLatin1String("tomorrow"))
            wanted = today.addDays(1);
        else if (*day == QLatin1String("yesterday"))
            wanted = today.addDays(-1);
        if (wanted.toString(Qt::ISODate) != dayText)
            return false;
    }
    // Comparing as text gives calendar order because both sides have fixed widths with the year
    // first: "2026-09-30" sorts before "2026-10-01".
    if (from && dayText < *from)
        return false;
    if (to && dayText > *to)
        return false;
    return true;
}

// Uses the same keys as fromArgs, so the object can be read back into an equal filter. Unset
// criteria are left out, and a day stays a word such as "today" rather than becoming a date.
Json DeleteFilter::toJson() const {
    Json json = Json::object();
    json["list"] = platform::toStdString(list);
    if (!ids.empty())
        json["ids"] = ids;
    auto put = [&json](const char* key, const std::optional<QString>& value) {
        if (value)
            json[key] = platform::toStdString(*value);
    };
    put("day", day);
    put("from", from);
    put("to", to);
    put("payment", payment);
    put("fulfilment", fulfilment);
    put("source", source);
    put("status", status);
    if (everything)
        json["everything"] = true;
    return json;
}

QString deletionBatchId(qint64 nowMs) {
    QByteArray bytes(3, '\0');
    // Each byte is drawn from 0 to 255 and toHex writes two digits for it, so the id has a
    // constant length. The date in front is UTC and can differ from the local day used for
    // matching around midnight.
    for (char& byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("del-") +
           QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc())
               .date()
               .toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('-') + QString::fromLatin1(bytes.toHex());
}

void recordDeletion(Db& db, const QString& by, const QString& summary, const QString& batch) {
    // The summary already ends with a full stop, so the batch follows as a sentence of its own.
    db.audit(by, QStringLiteral("Deleted ") + summary + QStringLiteral(" Deletion ") + batch);
}

Json DeletionSample::toJson() const {
    // The created value is passed on as it came: a record's own created_at, or for a call its
    // start in milliseconds.
    return Json{{"id", id}, {"title", platform::toStdString(title)}, {"created", created}};
}

// Carries the count and a sample but not the list of planned ids; the filter shows ids only if the
// owner named them.
Json CallPlan::toJson() const {
    Json json{{"list", "calls"},
              {"filter", filter.toJson()},
              {"count", count},
              {"minutes", minutes},
              {"summary", platform::toStdString(summary)}};
    Json shown = Json::array();
    for (const DeletionSample& each : sample)
        shown.push_back(each.toJson());
    json["sample"] = std::move(shown);
    return json;
}

Json RecordPlan::toJson() const {
    Json json{{"list", platform::toStdString(filter.list)}, {"filter", filter.toJson()}, {"count", count}};
    // Bookings have no total, so the key is left out for them instead of showing a zero.
    if (filter.list == QLatin1String("orders"))
        json["total"] = total();
    json["currency"] = platform::toStdString(currency);
    json["kept"] = kept;
    if (waiting > 0)
        json["waiting"] = waiting;
    json["summary"] = platform::toStdString(summary);
    Json shown = Json::array();
    for (const DeletionSample& each : sample)
        shown.push_back(each.toJson());
    json["sample"] = std::move(shown);
    return json;
}

// Reads and counts without changing anything, which lets confirm run it again. A record must pass
// every criterion that is set, then must not be held back by an open payment or a waiting
// customer.
QCoro::Task<RecordPlan> RecordDeletion::plan(DeleteFilter filter) {
    if (!filter.hasCriteria() && !filter.everything)
        throw DeletionError(
            QStringLiteral("Say which: by id, a day or dates, cash or card, collection or delivery, "
                           "where they came from, or a status."));
    const AppSpec& spec = _data.spec();
    const StaffAccess access(spec);
    const bool bookings = filter.list == QLatin1String("bookings");
    const TableSpec* table = bookings ? access.bookingsTable() : access.ordersTable();
    if (!table)
        throw DeletionError(platform::toQString(spec.name) + QStringLiteral(" has no ") + filter.list +
                            QStringLiteral("."));
    // A request for calls picked the orders table above, so without this stop it would go on to
    // plan the deletion of orders.
    if (filter.list == QLatin1String("calls"))
        throw DeletionError(QStringLiteral("Calls aren’t kept with the website’s orders and bookings."));
    const QString tableId = platform::toQString(table->id);

    std::vector<Json> candidates;
    if (!filter.ids.empty()) {
        QSet<qint64> seen;
        for (const qint64 id : filter.ids) {
            // A repeated id would otherwise be counted and its money added twice: 7, 7, 9 gives
            // two lookups. An id with no record is passed over, and the other criteria still apply
            // to those found.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            std::optional<Json> record = co_await _data.row(tableId, id, true);
            if (record)
                candidates.push_back(std::move(*record));
        }
    } else {
        AppData::RowsOptions options;
        options.limit = 100000;
        options.manager = true;
        candidates = co_await _data.rows(tableId, options);
    }

    // A booking belongs to the day in its table's first date field, not the day it was made.
    // Orders, and bookings without such a field or with it empty, go by created_at.
    const FieldSpec* dateField = nullptr;
    if (bookings) {
        for (const FieldSpec& field : table->fields) {
            if (field.type == "date") {
                dateField = &field;
                break;
            }
        }
    }
    // Taken once, so all records are judged against the same day even if midnight passes during
    // the loop.
    const QDate today = deletionToday(_data);
    const FieldSpec* totalField = bookings ? nullptr : SitePay::paymentField(*table);
    const std::string label = SpecQueries::labelField(*table);
    RecordPlan plan;
    plan.filter = filter;
    plan.table = tableId;
    qint64 kept = 0;
    qint64 waiting = 0;
    qint64 totalPence = 0;
    for (const Json& record : candidates) {
        QString dayText;
        if (dateField)
            dayText = deletionFirstWord(ownerText(fields::member(record, dateField->id.c_str())));
        if (dayText.isEmpty())
            dayText = deletionFirstWord(ownerText(fields::member(record, "created_at")));
        if (!filter.matchesDay(dayText, today))
            continue;
        if (filter.payment && deletionPaymentOf(record) != *filter.payment)
            continue;
        // Compares two optionals: the filter's is set here, so an order with no known fulfilment
        // differs and is left alone.
        if (filter.fulfilment && deletionFulfilmentOf(record) != filter.fulfilment)
            continue;
        if (filter.source && deletionSourceId(OrderSource::of(record)) != *filter.source)
            continue;
        if (filter.status &&
            ownerText(fields::member(record, "status")).toLower() != filter.status->toLower())
            continue;
        const bool forCard = keptForCardPayment(record);
        const bool forCustomer = keptForWaitingCustomer(record);
        if (forCard || forCustomer) {
            ++kept;
            // A record held for both reasons counts under the payment only, so that kept minus
            // waiting is the number held for a card payment.
            if (forCustomer && !forCard)
                ++waiting;
            continue;
        }
        const Json& id = fields::member(record, "id");
        // Without a whole-number id the record cannot be named to the delete, so it is neither
        // counted nor shown.
        if (!id.is_number_integer())
            continue;
        plan.ids.push_back(id.get<qint64>());
        if (plan.sample.size() < 5)
            plan.sample.push_back(recordSample(record, id.get<qint64>(), label));
        // A cancelled order is still deleted and counted, but its money stays out of the total.
        // Looking for "cancel" covers both spellings of the word.
        if (totalField && !ownerText(fields::member(record, "status"))
                               .contains(QLatin1String("cancel"), Qt::CaseInsensitive)) {
            const Json& amount = fields::member(record, totalField->id.c_str());
            // Text, infinities and NaN add nothing. The sum is kept in whole pence, so it does not
            // drift as a running sum of doubles could.
            if (amount.is_number() && std::isfinite(amount.get<double>()))
                totalPence += penceOf(amount.get<double>());
        }
    }
    plan.count = qint64(plan.ids.size());
    QString summary = bookings ? deletionCount(plan.count, "booking", "bookings")
                               : deletionCount(plan.count, "order", "orders");
    if (const QString words = filter.describe(); !words.isEmpty())
        summary += QStringLiteral(" (") + words + QLatin1Char(')');
    const std::string* currency = spec.siteValue("currency");
    plan.currency = currency && !currency->empty() ? platform::toQString(*currency) : QStringLiteral("£");
    plan.totalPence = totalPence;
    plan.kept = kept;
    plan.waiting = waiting;
    // total() reads totalPence, so that has to be set before this line.
    if (!bookings && plan.count > 0)
        summary += QStringLiteral(": ") + formatMoney(plan.total(), plan.currency);
    summary += QLatin1Char('.');
    // With 3 kept and 1 of them waiting, this sentence speaks of 2 and the next one of 1.
    if (const qint64 card = kept - waiting; card > 0)
        summary += QLatin1Char(' ') + QString::number(card) + QStringLiteral(" kept: ") +
                   (card == 1 ? QStringLiteral("its") : QStringLiteral("their")) +
                   QStringLiteral(" card payment is still going through (finish or refund ") +
                   deletionItOrThem(card) + QStringLiteral(" first).");
    if (waiting > 0)
        summary += QLatin1Char(' ') + QString::number(waiting) +
                   QStringLiteral(" kept: a Brenvik customer is still waiting for ") +
                   deletionItOrThem(waiting) + QStringLiteral(" (finish or cancel ") +
                   deletionItOrThem(waiting) + QStringLiteral(" first).");
    plan.summary = summary;
    co_return plan;
}

// The filter and name are taken by value because the coroutine may still be suspended after the
// caller's own copies are gone.
QCoro::Task<DeletionDone<RecordPlan>> RecordDeletion::confirm(DeleteFilter filter, QString by,
                                                              std::optional<qint64> expected) {
    DeletionDone<RecordPlan> done;
    done.plan = co_await plan(filter);
    // Records may have changed since the owner saw the plan. On a mismatch nothing is deleted, and
    // the result carries the fresh plan with no batch, which tells the caller that nothing went.
    if ((expected && *expected != done.plan.count) || done.plan.count == 0)
        co_return done;
    // One id goes to the deleted rows, the result and the log line, so the three can be matched
    // later.
    const QString batch = deletionBatchId(_data.clock().nowMs());
    AppData::Deletion deletion{.by = by, .batch = batch};
    const QString tableId = done.plan.table;
    done.deleted = co_await _data.softDelete(tableId, done.plan.ids, std::move(deletion));
    done.batch = batch;
    recordDeletion(_data.db(), by, done.plan.summary, batch);
    co_return done;
}

// Needs the calls list and either criteria or everything. Of the criteria, only ids and days are
// applied here.
CallPlan CallDeletion::plan(const DeleteFilter& filter) {
    if (filter.list != QLatin1String("calls"))
        throw DeletionError(QStringLiteral("That isn’t the calls."));
    if (!filter.hasCriteria() && !filter.everything)
        throw DeletionError(QStringLiteral("Say which calls: by number, or a day or dates."));
    QList<DbRow> rows;
    if (!filter.ids.empty()) {
        QStringList marks;
        QVariantList args;
        QSet<qint64> seen;
        for (const qint64 id : filter.ids) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            // One placeholder for each distinct id, with the ids bound as arguments in the same
            // order. This branch runs only with ids present, so the IN list is never empty.
            marks << QStringLiteral("?");
            args << id;
        }
        rows = _db.select(
            QStringLiteral(
                "SELECT id, started_at, duration_s, name, number FROM calls WHERE deleted_at IS NULL "
                "AND id IN (") +
                marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY id"),
            args);
    } else {
        // A sweep without ids leaves test calls out.
        rows = _db.select(QStringLiteral(
            "SELECT id, started_at, duration_s, name, number FROM calls WHERE deleted_at IS NULL "
            "AND direction <> 'test' ORDER BY id"));
    }
    CallPlan plan;
    plan.filter = filter;
    qint64 seconds = 0;
    for (const DbRow& row : rows) {
        const qint64 started = row.integer(QStringLiteral("started_at"));
        // Milliseconds become local time, and the first ten characters of the ISO text are the
        // day, so _today has to be a local date as well.
        const QString dayText = QDateTime::fromMSecsSinceEpoch(started).toString(Qt::ISODate).left(10);
        if (!filter.matchesDay(dayText, _today))
            continue;
        plan.ids.push_back(row.integer(QStringLiteral("id")));
        if (plan.sample.size() < 5)
            plan.sample.push_back(callSample(row));
        seconds += row.integer(QStringLiteral("duration_s"));
    }
    plan.count = qint64(plan.ids.size());
    QString summary = deletionCount(plan.count, "call", "calls");
    if (const QString words = filter.describe(); !words.isEmpty())
        summary += QStringLiteral(" (") + words + QLatin1Char(')');
    // Rounds the sum up, not each call: 61 seconds make 2 minutes, two calls of 30 seconds make 1,
    // and none make 0.
    plan.minutes = (seconds + 59) / 60;
    if (plan.count > 0) {
        summary += QStringLiteral(": ") + deletionCount(plan.minutes, "minute", "minutes") +
                   QStringLiteral(", with what was said");
    }
    plan.summary = summary + QLatin1Char('.');
    return plan;
}

// The same nowMs stamps the rows and dates the batch id. The deleted count comes from the rows
// really changed, so it can be lower than the planned count.
DeletionDone<CallPlan> CallDeletion::confirm(const DeleteFilter& filter, const QString& by,
                                             std::optional<qint64> expected, qint64 nowMs) {
    DeletionDone<CallPlan> done;
    done.plan = plan(filter);
    if ((expected && *expected != done.plan.count) || done.plan.count == 0)
        return done;
    const QString batch = deletionBatchId(nowMs);
    qint64 changed = 0;
    // All the marks are made in one transaction, so a failure part way does not leave a batch half
    // marked.
    _db.transaction([&] {
        for (const qint64 id : done.plan.ids)
            changed += _db.execute(
                QStringLiteral("UPDATE calls SET deleted_at = ?, deleted_by = ?, deleted_batch = ? "
                               "WHERE id = ? AND deleted_at IS NULL"),
                {nowMs, by, batch, id});
    });
    done.batch = batch;
    done.deleted = changed;
    recordDeletion(_db, by, done.plan.summary, batch);
    return done;
}

} // namespace harlune
