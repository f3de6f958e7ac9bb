/*
 * Turns a shopper's contact details into comparable keys, records which offers an order used, and
 * reads those uses back. An order's fields pass through customerKeys and keysOf into a set of
 * prefixed strings, while recordUse stores the set it is given in one row per offer and then books
 * the points spent. usesOf finds those rows by how their text begins, so the JSON written and the
 * LIKE patterns that search it must change together.
 */
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/offers/offer_reading.h"
#include "harlune_apps/offers/offer_rows.h"
#include "harlune_apps/offers/offers.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <QRegularExpression>
#include <map>

#include <cmath>
#include <limits>

namespace harlune {
namespace {

const QString kUseRowsTable = QStringLiteral("_offer_uses");

// Entries of a customer looked at for a balance or a redeem already written.
constexpr qint64 kUsePointsWindow = 100000;

QString digitsOfUse(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar ch : text)
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9')
            digits.append(ch);
    return digits;
}

} // namespace

// Each detail gives at most one key, and an unusable one gives none, so the set may be empty. The
// prefixes keep the kinds apart and are the ones KeyTraces sorts by; a key with a prefix unknown
// there makes it treat every row as a possible match.
CustomerKeys Offers::keysOf(std::optional<QString> email, std::optional<QString> phone,
                            std::optional<qint64> customer, std::optional<QString> marketUser) {
    CustomerKeys keys;
    if (customer)
        keys.insert(QStringLiteral("c:") + QString::number(*customer));
    if (phone) {
        const QString digits = digitsOfUse(*phone);
        // Nine digits leave out the trunk zero or country code: 07700 900123 and +44 7700 900123
        // both give p:700900123. Shorter numbers give no key.
        if (digits.size() >= 9)
            keys.insert(QStringLiteral("p:") + digits.right(9));
    }
    if (email) {
        const QString address = platform::fields::trimmed(*email).toLower();
        // customerKeys also passes the free text after a sender's bar as an e-mail, so text
        // without an @ must not become a key.
        if (address.contains(u'@'))
            keys.insert(QStringLiteral("e:") + address);
    }
    if (marketUser && !marketUser->isEmpty())
        keys.insert(QStringLiteral("u:") + *marketUser);
    return keys;
}

CustomerKeys Offers::customerKeys(const TableSpec& table, const Json& order) {
    if (!order.is_object())
        return {};
    std::optional<QString> phone;
    std::optional<QString> email;
    for (const FieldSpec& field : table.fields) {
        const bool isPhone = field.type == "phone";
        if (!isPhone && field.type != "email")
            continue;
        std::optional<QString>& slot = isPhone ? phone : email;
        // The first filled field of each type wins, in the table's field order. A blank one leaves
        // the slot open for a later field.
        if (slot)
            continue;
        const QString value = platform::fields::textForm(platform::fields::member(order, field.id.c_str()));
        if (!platform::fields::trimmed(value).isEmpty())
            slot = value;
    }
    const std::optional<qint64> customer =
        offer_reading::integerOf(platform::fields::member(order, "_customer"));
    std::optional<QString> marketUser;
    if (const Json& user = platform::fields::member(platform::fields::member(order, "_market"), "user");
        user.is_string())
        marketUser = platform::stringOf(user);
    CustomerKeys keys = keysOf(email, phone, customer, marketUser);

    // Orders taken by phone or by an assistant name the caller as "word:digits|rest". \z, not $: the
    // sender must end there, not before a final line break.
    static const QRegularExpression sender(QStringLiteral("^[a-z]+:(\\d*)\\|(.*)\\z"));
    const QString senderText = platform::fields::textForm(platform::fields::member(order, "_sender"));
    // The sender's keys join those from the fields instead of replacing them, so an order with two
    // different phone numbers can be matched by either.
    if (const QRegularExpressionMatch match = sender.match(senderText); match.hasMatch())
        keys.merge(keysOf(match.captured(2), match.captured(1)));
    return keys;
}

QCoro::Task<std::vector<Json>> Offers::usesOf(QString offerId) {
    // Copied, not moved, because the id is needed again after the wait to pick out its list.
    std::vector<QString> ids{offerId};
    std::map<QString, std::vector<Json>> uses = co_await usesOf(std::move(ids));
    co_return std::move(uses[offerId]);
}

// Every id asked about gets an entry, empty when it has no uses. Each list follows row id order.
QCoro::Task<std::map<QString, std::vector<Json>>> Offers::usesOf(std::vector<QString> offerIds) {
    std::map<QString, std::vector<Json>> uses;
    QList<RowFilter> prefixes;
    for (const QString& offerId : offerIds) {
        // A repeated id is already in the map and adds no second pattern.
        if (!uses.emplace(offerId, std::vector<Json>{}).second)
            continue;
        // The closing quote and comma end the id: A1 gives {"o":"A1", which does not match a row
        // of A10. likeEscape keeps a % or _ in an id from acting as a wildcard.
        const QString prefix =
            QStringLiteral("{\"o\":") + platform::dumpJsonQ(Json(platform::toStdString(offerId))) + u',';
        prefixes.append(OfferRows::dataLike(likeEscape(prefix) + u'%'));
    }
    if (prefixes.isEmpty())
        co_return uses;
    // One pass over the use rows for all the offers asked about.
    RowQuery query{
        .table = kUseRowsTable, .filter = RowAny{.filters = std::move(prefixes)}, .order = RowOrder::id};
    const QList<DbRow> rows = co_await _data.rowStore().query(_data.appId(), std::move(query));
    for (const DbRow& row : rows) {
        std::optional<Json> use = OfferRows::liveObject(row, _data.appId(), "offer use row");
        if (!use)
            continue;
        // LIKE ignores ASCII case: only an offer's own uses count.
        const Json& offer = platform::fields::member(*use, "o");
        if (!offer.is_string())
            continue;
        // find, not [], so that a row of a1 read while asking for A1 is dropped without adding an
        // entry nobody asked for.
        const auto found = uses.find(platform::stringOf(offer));
        if (found != uses.end())
            found->second.push_back(std::move(*use));
    }
    co_return uses;
}

QCoro::Task<void> Offers::recordUse(TableSpec table, qint64 orderId, CustomerKeys keys,
                                    std::optional<qint64> customer, const LockHold* held) {
    // The checks and the writes they guard sit in one piece of work, since another write for the
    // same order in between could record it twice. Uses and points are checked separately, so an
    // order whose uses are already stored can still get its redeem entry.
    auto work = [this, table = std::move(table), orderId, keys = std::move(keys),
                 customer](const LockHold&) -> QCoro::Task<void> {
        RowStore& rows = _data.rowStore();
        RowQuery orderQuery{.table = platform::toQString(table.id), .id = orderId, .limit = 1};
        const QList<DbRow> found = co_await rows.query(_data.appId(), std::move(orderQuery));
        if (found.isEmpty())
            co_return;
        const std::optional<Json> read = OfferRows::liveObject(found.first(), _data.appId(), "order");
        if (!read)
            co_return;
        const Json& order = *read;
        const Json& stored = platform::fields::member(order, "_offer");
        // Without an offer summary the empty object yields no offers and no points, so nothing is
        // written.
        const Json summary = stored.is_object() ? stored : Json::object();
        const qint64 now = _data.clock().nowMs();

        // The comma ends the number: order 12 looks for "r":12, and so passes over order 123.
        const QString pattern = QStringLiteral("%\"r\":") + QString::number(orderId) + QStringLiteral(",%");
        RowQuery usesQuery{.table = kUseRowsTable, .filter = OfferRows::dataLike(pattern)};
        const QList<DbRow> written = co_await rows.query(_data.appId(), std::move(usesQuery));
        const bool recorded = std::any_of(written.begin(), written.end(), [&](const DbRow& row) {
            const std::optional<Json> use = OfferRows::liveObject(row, _data.appId(), "offer use row");
            // The pattern only narrows the rows; the decoded r decides. One matching row marks the
            // whole order as recorded, whichever offer it names.
            return use && offer_reading::integerOf(platform::fields::member(*use, "r")) == orderId;
        });
        if (!recorded) {
            Json keyList = Json::array();
            for (const QString& key : keys)
                keyList.push_back(platform::toStdString(key));
            const Json& listed = platform::fields::member(summary, "offers");
            const Json offers = listed.is_array() ? listed : Json::array();
            for (const Json& entry : offers) {
                const QString offerId = platform::fields::textForm(platform::fields::member(entry, "id"));
                if (!entry.is_object() || offerId.isEmpty())
                    continue;
                Json use = Json::object();
                // Fields must be written in this order: usesOf expects the text to open with o,
                // and the check above expects a comma after r, which k provides by following it.
                use["o"] = platform::toStdString(offerId);
                use["r"] = orderId;
                use["k"] = keyList;
                QString text = platform::dumpJsonQ(use);
                co_await rows.add(_data.appId(), kUseRowsTable, std::move(text), now, now);
            }
        }

        const qint64 spent =
            offer_reading::roundedOf(platform::fields::member(summary, "points_used")).value_or(0);
        const std::optional<qint64> ordered =
            offer_reading::integerOf(platform::fields::member(order, "_customer"));
        // The customer stored on the order takes precedence; the caller's is used only when the
        // order has none.
        const std::optional<qint64> who = ordered ? ordered : customer;
        if (!who || spent <= 0)
            co_return;
        const std::vector<Json> entries = co_await pointsHistory(*who, kUsePointsWindow);
        // Both kind and order must match, so an entry of another kind for this order does not pass
        // for its redeem.
        const bool redeemed = std::any_of(entries.begin(), entries.end(), [&](const Json& entry) {
            return platform::fields::member(entry, "k") == "redeem" &&
                   offer_reading::integerOf(platform::fields::member(entry, "o")) == orderId;
        });
        // Spent points go in negative because a balance is the sum of its entries: 150 points used
        // are added as -150.
        if (!redeemed)
            co_await addPoints(*who, QStringLiteral("redeem"), -spent, orderId);
    };
    co_await inQueue(std::move(work), held);
}

} // namespace harlune
