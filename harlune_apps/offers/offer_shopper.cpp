#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/offers/offer_reading.h"
#include "harlune_apps/offers/offer_rows.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/orders/staff_access.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace harlune {
namespace {

// Entries of a customer a balance is summed over.
constexpr qint64 kBalanceWindow = 100000;
// Order ids read in one statement, well under SQLite's limit of bound values: each statement walks the
// app's rows once, however many of them it names.
constexpr qsizetype kOrdersPerRead = 5000;

// `months` calendar months after a moment on the local clock, at the same day of the month and time of
// day; a day the month lacks runs on into the next month (31 January and one month is 3 March).
qint64 monthsLaterLocal(qint64 atMs, qint64 months) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(atMs);
    const QDate day = at.date();
    const qint64 index = qint64(day.year()) * 12 + (day.month() - 1) + months;
    const QDate first(int(index / 12), int(index % 12) + 1, 1);
    const int length = first.daysInMonth();
    const QDate target = day.day() <= length ? QDate(first.year(), first.month(), day.day())
                                             : first.addMonths(1).addDays(day.day() - length - 1);
    return QDateTime(target, at.time()).toMSecsSinceEpoch();
}

bool sharesShopperKey(const CustomerKeys& mine, const CustomerKeys& theirs) {
    return std::any_of(theirs.begin(), theirs.end(), [&](const QString& key) { return mine.count(key) > 0; });
}

bool sharesShopperKey(const CustomerKeys& mine, const Json& list) {
    if (!list.is_array())
        return false;
    return std::any_of(list.begin(), list.end(), [&](const Json& key) {
        return key.is_string() && mine.count(platform::stringOf(key)) > 0;
    });
}

// A cheap look at a stored order's text before it is decoded: false only when no field of it can give any
// of the keys, so most rows are never decoded. Compact JSON writes every text whole, escaping only quotes,
// backslashes and control characters, so each key leaves a trace in the text: an account id after
// "_customer", a phone's last nine digits among the text's digits, an e-mail in any case, a market user as
// a JSON string.
class KeyTraces {
public:
    explicit KeyTraces(const CustomerKeys& keys) {
        for (const QString& key : keys) {
            const QString rest = key.mid(2);
            if (key.startsWith(QLatin1String("c:")))
                _customers.append(rest);
            else if (key.startsWith(QLatin1String("p:")))
                _phones.append(rest);
            else if (key.startsWith(QLatin1String("e:")))
                _emails.append(innerJson(rest));
            else if (key.startsWith(QLatin1String("u:")))
                _users.append(platform::dumpJsonQ(Json(platform::toStdString(rest))));
            else
                _unknown = true;
        }
    }

    // Some key has no trace to look for: every row must be decoded.
    bool unknown() const { return _unknown; }

    // The row filters that together find every row with a trace of a key, one per key: a LIKE pattern
    // the row store can test without decoding the row. ASCII case is ignored by LIKE, so e-mails match in
    // any case; other letters stand as "_" (any one character).
    QList<RowFilter> patterns() const {
        QList<RowFilter> filters;
        for (const QString& customer : _customers)
            filters.append(
                OfferRows::dataLike(QStringLiteral("%\\_customer\":%") + likeEscape(customer) + u'%'));
        for (const QString& phone : _phones) {
            QString pattern = QStringLiteral("%");
            for (const QChar digit : phone)
                pattern += digit + QStringLiteral("%");
            filters.append(OfferRows::dataLike(pattern));
        }
        for (const QString& email : _emails) {
            QString pattern = QStringLiteral("%");
            for (qsizetype i = 0; i < email.size(); ++i) {
                const QChar ch = email.at(i);
                if (ch.unicode() < 0x80) {
                    pattern += likeEscape(QString(ch));
                    continue;
                }
                pattern += u'_';
                if (ch.isHighSurrogate() && i + 1 < email.size() && email.at(i + 1).isLowSurrogate())
                    ++i;
            }
            filters.append(OfferRows::dataLike(pattern + u'%'));
        }
        for (const QString& user : _users)
            filters.append(OfferRows::dataLike(u'%' + likeEscape(user.mid(1, user.size() - 2)) + u'%'));
        return filters;
    }

    bool mayHold(QStringView text) const {
        if (_unknown)
            return true;
        for (const QString& user : _users)
            if (text.contains(user))
                return true;
        for (const QString& email : _emails)
            if (text.contains(email, Qt::CaseInsensitive))
                return true;
        if (!_customers.isEmpty() && namesCustomer(text))
            return true;
        if (!_phones.isEmpty()) {
            const QString digits = digitsOf(text);
            for (const QString& phone : _phones)
                if (digits.contains(phone))
                    return true;
        }
        return false;
    }

private:
    static QString innerJson(const QString& text) {
        const QString quoted = platform::dumpJsonQ(Json(platform::toStdString(text)));
        return quoted.mid(1, quoted.size() - 2);
    }

    // The digits of the text in order, leaving out the hex digits of \u escapes.
    static QString digitsOf(QStringView text) {
        QString digits;
        digits.reserve(64);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t ch = text[i].unicode();
            if (ch == u'\\') {
                i += i + 1 < text.size() && text[i + 1] == u'u' ? 5 : 1;
                continue;
            }
            if (ch >= u'0' && ch <= u'9')
                digits.append(QChar(ch));
        }
        return digits;
    }

    // "_customer", then white space and a colon, then one of the ids followed by no other digit.
    bool namesCustomer(QStringView text) const {
        static const QString field = QStringLiteral("\"_customer\"");
        for (qsizetype at = text.indexOf(field); at >= 0; at = text.indexOf(field, at + 1)) {
            qsizetype i = at + field.size();
            while (i < text.size() && (text[i].isSpace() || text[i] == u':'))
                ++i;
            qsizetype end = i;
            while (end < text.size() && ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u'-'))
                ++end;
            const QStringView id = text.mid(i, end - i);
            for (const QString& customer : _customers)
                if (id == customer)
                    return true;
        }
        return false;
    }

    QStringList _customers;
    QStringList _phones;
    QStringList _emails;
    QStringList _users;
    bool _unknown = false;
};

// Whether a stored order's text holds a word that every void order's data holds: its payment expired,
// released or refunded, its acceptance declined, or a status saying cancel, declin, reject or refund. An
// order without any of them is not void and need not be decoded.
bool mayBeVoidOrder(QStringView text) {
    static const char* const words[] = {"cancel", "declin", "reject", "refund", "expired", "released"};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t first = text[i].unicode() | 0x20;
        if (first != u'c' && first != u'd' && first != u'r' && first != u'e')
            continue;
        for (const char* word : words) {
            qsizetype j = 0;
            while (word[j] && i + j < text.size() &&
                   char16_t(text[i + j].unicode() | 0x20) == char16_t(word[j]))
                ++j;
            if (!word[j])
                return true;
        }
    }
    return false;
}

// Rows matching `filter`, soft-deleted ones too: they are left out once read, not by the row store, whose
// test reads every row as JSON, so that one row edited by hand into a sentence would fail every read.
QCoro::Task<QList<DbRow>> rowsMatchingForShopper(RowStore& rows, qint64 appId, std::optional<QString> table,
                                                 RowFilter filter) {
    RowQuery query{.table = std::move(table), .filter = std::move(filter), .order = RowOrder::id};
    co_return co_await rows.query(appId, std::move(query));
}

} // namespace

QCoro::Task<qint64> Offers::balance(qint64 customer, std::optional<LoyaltyRules> rules,
                                    const LockHold* held) {
    auto work = [this, customer, rules = std::move(rules)](const LockHold&) -> QCoro::Task<qint64> {
        const LoyaltyRules used = rules ? *rules : loadLoyalty();
        const std::vector<Json> entries = co_await pointsHistory(customer, kBalanceWindow);
        qint64 total = 0;
        std::optional<qint64> lastActive;
        for (const Json& entry : entries) {
            total = offer_reading::clampedSum(
                total, offer_reading::roundedOf(platform::fields::member(entry, "n")).value_or(0));
            const Json& kind = platform::fields::member(entry, "k");
            if (kind == "earn" || kind == "redeem" || kind == "adjust")
                lastActive = offer_reading::integerOf(platform::fields::member(entry, "at"));
        }
        if (total <= 0 || used.expiryMonths <= 0 || !lastActive)
            co_return total;
        if (monthsLaterLocal(*lastActive, used.expiryMonths) >= _data.clock().nowMs())
            co_return total;
        const QString note = QStringLiteral("No orders for %1 months").arg(used.expiryMonths);
        co_await addPoints(customer, QStringLiteral("expire"), -total, std::nullopt, note);
        co_return 0;
    };
    co_return co_await inQueue(std::move(work), held);
}

QCoro::Task<Shopper> Offers::shopper(CustomerKeys keys, std::optional<qint64> customer,
                                     std::vector<Offer> offers, LoyaltyRules rules, const LockHold* held) {
    Shopper shopper;
    const TableSpec* ordersTable = StaffAccess(_data.spec()).ordersTable();
    // Whether each order behind a use still counts, read once per order.
    std::map<qint64, bool> counted;

    const bool needsHistory = std::any_of(offers.begin(), offers.end(), [](const Offer& offer) {
        return offer.firstOrder || offer.lapsedDays > 0;
    });
    if (!keys.empty() && needsHistory && ordersTable) {
        const KeyTraces traces(keys);
        // One pass over the orders for every key's pattern.
        RowFilter anyKey = traces.unknown() ? RowFilter() : RowFilter(RowAny{.filters = traces.patterns()});
        {
            const QList<DbRow> rows = co_await rowsMatchingForShopper(
                _data.rowStore(), _data.appId(), platform::toQString(ordersTable->id), std::move(anyKey));
            for (const DbRow& row : rows) {
                const qint64 id = row.integer(QStringLiteral("id"));
                const QString text = row.text(QStringLiteral("data"));
                if (!traces.mayHold(text))
                    continue;
                const std::optional<Json> order = platform::parseJson(text);
                if (!order || !order->is_object() || OfferRows::isSoftDeleted(*order))
                    continue;
                const bool isVoid = isCancelled(*ordersTable, *order);
                counted[id] = !isVoid;
                if (isVoid || awaitingPayment(*order) ||
                    !sharesShopperKey(keys, customerKeys(*ordersTable, *order)))
                    continue;
                ++shopper.orders;
                const qint64 created = row.integer(QStringLiteral("created_at"));
                shopper.lastOrder = shopper.lastOrder ? std::max(*shopper.lastOrder, created) : created;
            }
        }
    }

    // The uses of every offer with a limit, then the orders behind them that are not known yet, read
    // together.
    std::vector<QString> limitedIds;
    for (const Offer& offer : offers) {
        if ((offer.maxUses >= 1 || offer.perCustomer >= 1) &&
            std::find(limitedIds.begin(), limitedIds.end(), offer.id) == limitedIds.end())
            limitedIds.push_back(offer.id);
    }
    std::map<QString, std::vector<Json>> limited = co_await usesOf(limitedIds);
    std::vector<qint64> unread;
    for (const QString& offerId : limitedIds) {
        for (const Json& use : limited[offerId]) {
            const std::optional<qint64> order = offer_reading::integerOf(platform::fields::member(use, "r"));
            if (ordersTable && order && !counted.count(*order)) {
                counted[*order] = false; // missing until read
                unread.push_back(*order);
            }
        }
    }
    for (qsizetype start = 0; start < qsizetype(unread.size()); start += kOrdersPerRead) {
        QVariantList ids;
        for (qsizetype i = start; i < std::min(qsizetype(unread.size()), start + kOrdersPerRead); ++i)
            ids.append(unread[size_t(i)]);
        RowFilter batch = RowMatch{.value = RowValue{.column = RowColumn::id},
                                   .comparison = RowComparison::oneOf,
                                   .operand = QVariant(ids)};
        const QList<DbRow> rows =
            co_await rowsMatchingForShopper(_data.rowStore(), _data.appId(), std::nullopt, std::move(batch));
        for (const DbRow& row : rows) {
            const QString text = row.text(QStringLiteral("data"));
            bool counts = true;
            if (mayBeVoidOrder(text) || text.contains(QLatin1String("\"_deleted\""))) {
                // A stored order that no longer reads cannot be shown to be void: its uses still count.
                const std::optional<Json> order = platform::parseJson(text);
                const bool readable = order && order->is_object();
                counts =
                    !readable || (!OfferRows::isSoftDeleted(*order) && !isCancelled(*ordersTable, *order));
            }
            counted[row.integer(QStringLiteral("id"))] = counts;
        }
    }
    for (const auto& [offerId, uses] : limited) {
        for (const Json& use : uses) {
            const Json& mark = platform::fields::member(use, "d");
            const Json& order = platform::fields::member(use, "r");
            if ((!mark.is_null() && mark != false) || order.is_null())
                continue;
            const std::optional<qint64> orderId = offer_reading::integerOf(order);
            if (orderId && ordersTable && !counted[*orderId])
                continue;
            ++shopper.usesByEveryone[offerId];
            if (sharesShopperKey(keys, platform::fields::member(use, "k")))
                ++shopper.usesByCustomer[offerId];
        }
    }

    if (customer) {
        const qint64 points = co_await balance(*customer, rules, held);
        shopper.points = std::max<qint64>(0, points);
    }
    co_return shopper;
}

} // namespace harlune
