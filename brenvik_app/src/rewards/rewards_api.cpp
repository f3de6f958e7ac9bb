/*
 * Turns each rewards operation into one request under the tenant's growth route and hands back the
 * cloud's JSON answer, or nothing for a saved stamp card. Tenant and card ids are encoded into the
 * path, while customer ids, codes and search texts travel in the body. The coroutines take their
 * arguments by value, so these stay valid while a request is under way.
 */
#include "brenvik_app/src/rewards/rewards_api.h"

#include "brenvik_app/src/cloud/api.h"

#include <QUrl>

namespace brenvik {

namespace {

// As a URI component: the marks ! * ' ( ) stay as typed beside letters, digits and - _ . ~. An empty id,
// "." or ".." would reach another route, so pathSegment refuses those before anything is sent.
QString rewardsPathComponent(const QString& id) {
    pathSegment(id);
    // A slash is encoded too, so an id cannot add a path level: "a/b c" becomes "a%2Fb%20c".
    return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArrayLiteral("!*'()")));
}

} // namespace

// Only the tenant is encoded here; name goes in as it stands, so a caller that puts an id into it
// must encode that id first, as saveStampCard does. Tenant "a b" with "stamp-cards" gives
// "/api/t/a%20b/growth/stamp-cards".
QString RewardsApi::path(const QString& tenant, const QString& name) {
    return QStringLiteral("/api/t/") + rewardsPathComponent(tenant) + QStringLiteral("/growth/") + name;
}

QCoro::Task<Json> RewardsApi::stampCards(QString tenant) {
    auto task = _api->send(QByteArrayLiteral("GET"), path(tenant, QStringLiteral("stamp-cards")));
    co_return co_await std::move(task);
}

QCoro::Task<void> RewardsApi::saveStampCard(QString tenant, Json card, std::optional<QString> id) {
    // The id belongs in the path, not the body. Erasing by key needs an object, so any other JSON
    // is sent as it came; card is this call's own copy, and the caller's keeps its id.
    if (card.is_object())
        card.erase("id");
    RequestOptions options;
    options.body = std::move(card);
    // With an id the existing card is addressed by PUT; without one the card is posted to the
    // collection.
    if (id) {
        const QString where = path(tenant, QStringLiteral("stamp-cards/") + rewardsPathComponent(*id));
        auto task = _api->send(QByteArrayLiteral("PUT"), where, std::move(options));
        co_await std::move(task);
    } else {
        auto task = _api->send(QByteArrayLiteral("POST"), path(tenant, QStringLiteral("stamp-cards")),
                               std::move(options));
        co_await std::move(task);
    }
}

QCoro::Task<Json> RewardsApi::scan(QString tenant, QString code) {
    RequestOptions options;
    // The nested braces make an object, so the code "abc" is sent as {"code": "abc"}.
    options.body = Json{{"code", code.toStdString()}};
    auto task = _api->send(QByteArrayLiteral("POST"), path(tenant, QStringLiteral("rewards-scan")),
                           std::move(options));
    co_return co_await std::move(task);
}

QCoro::Task<Json> RewardsApi::recordSale(QString tenant, Json sale) {
    RequestOptions options;
    options.body = std::move(sale);
    auto task = _api->send(QByteArrayLiteral("POST"), path(tenant, QStringLiteral("rewards-sales")),
                           std::move(options));
    co_return co_await std::move(task);
}

// The parameters after tenant follow the order of RewardCustomersOps::customers. Several are plain
// strings, so swapping two of them would still compile. Search, filter and offset are sent even
// when empty or zero.
QCoro::Task<Json> RewardsApi::rewardCustomers(QString tenant, QString filter, qint64 offset, QString search,
                                              QString source) {
    Json body = Json::object();
    body["search"] = search.toStdString();
    body["filter"] = filter.toStdString();
    body["offset"] = offset;
    // The product's own customers are the cloud's default, so "brenvik" is never named.
    if (source != u"brenvik")
        body["source"] = source.toStdString();
    RequestOptions options;
    options.body = std::move(body);
    auto task = _api->send(QByteArrayLiteral("POST"), path(tenant, QStringLiteral("reward-customers")),
                           std::move(options));
    co_return co_await std::move(task);
}

QCoro::Task<Json> RewardsApi::customerDetail(QString tenant, QString customerId, qint64 offset) {
    Json body = Json::object();
    body["customer_id"] = customerId.toStdString();
    // The first page is asked for by leaving the offset out: 0 sends only the customer id, 50 adds
    // "offset": 50.
    if (offset > 0)
        body["offset"] = offset;
    RequestOptions options;
    options.body = std::move(body);
    auto task = _api->send(QByteArrayLiteral("POST"), path(tenant, QStringLiteral("reward-customers/detail")),
                           std::move(options));
    co_return co_await std::move(task);
}

// Keeps the objects of an array in their order and skips the rest, so positions can shift:
// [{"a":1}, null, {"b":2}] gives two entries, with "b" at index 1. Anything but an array gives an
// empty list.
std::vector<Json> jsonMaps(const Json& value) {
    std::vector<Json> maps;
    if (!value.is_array())
        return maps;
    for (const Json& element : value) {
        if (element.is_object())
            maps.push_back(element);
    }
    return maps;
}

} // namespace brenvik
