/*
 * Keeps a bounded list of guest orders, with the ids in the preferences, oldest first, and each
 * token in the vault under a key made from its id. Reading, adding and forgetting first move
 * tokens that are still in the preferences into the vault. The list decides what exists: a token
 * counts only while its id is listed. Therefore a token is written before its id is listed, and
 * removed after its id has left the list.
 */
#include "brenvik_app/src/market/guest_orders.h"

#include "brenvik_app/src/market/link_query.h"
#include "platform/core/user_error.h"

#include <algorithm>

namespace brenvik::market {

bool claimRefusedForGood(int status) {
    // Status 0 (no answer), 429 and 500 upwards are worth another try: 404 is final, 503 is not.
    return status >= 1 && status <= 499 && status != 429;
}

GuestOrders::GuestOrders(Prefs prefs, std::shared_ptr<TokenVault> vault)
    : _prefs(std::move(prefs))
    , _vault(std::move(vault)) {}

QString GuestOrders::vaultKey(const QString& orderId) {
    return QStringLiteral("guest.order.") + orderId;
}

QStringList GuestOrders::orderIds() const {
    QStringList ids;
    // An entry written as "id=token" by an earlier version counts by its id; a duplicate or an empty entry
    // counts once or not at all.
    for (const QString& entry :
         _prefs.server().getStringList(QLatin1String(prefsKey)).value_or(QStringList())) {
        // The part before the first "=": "12=abc" gives "12", and an entry without "=" is the id
        // itself.
        const QString id = entry.section(QLatin1Char('='), 0, 0);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QCoro::Task<void> GuestOrders::moveLegacyTokens() {
    const QStringList entries =
        _prefs.server().getStringList(QLatin1String(prefsKey)).value_or(QStringList());
    // add() refuses ids with "=", so a list that has been moved ends here without a write.
    if (std::none_of(entries.begin(), entries.end(),
                     [](const QString& entry) { return entry.contains(QLatin1Char('=')); }))
        co_return;
    // Earlier versions kept the tokens in the plain preferences: a later entry of an id wins, as they read.
    const QMap<QString, QString> legacy = parseKeyValues(entries);
    // The vault is filled before the list is rewritten. If a write fails, the old entries still
    // hold their tokens and the next call moves them again.
    for (auto it = legacy.constBegin(); it != legacy.constEnd(); ++it) {
        // An entry without a token writes nothing, so a token the vault already holds for that id
        // stays.
        if (it.key().isEmpty() || it.value().isEmpty())
            continue;
        QCoro::Task<void> writing = _vault->write(vaultKey(it.key()), it.value());
        co_await std::move(writing);
    }
    // Read again after the waits, so an id added meanwhile is not lost.
    QStringList ids = orderIds();
    while (ids.size() > limit)
        ids.removeFirst();
    QCoro::Task<void> saving = ids.isEmpty() ? _prefs.server().remove(QLatin1String(prefsKey))
                                             : _prefs.server().setStringList(QLatin1String(prefsKey), ids);
    co_await std::move(saving);
}

QCoro::Task<std::vector<GuestOrder>> GuestOrders::all() {
    QCoro::Task<void> moving = moveLegacyTokens();
    co_await std::move(moving);
    const QStringList ids = orderIds();
    std::vector<GuestOrder> orders;
    for (const QString& id : ids) {
        QCoro::Task<std::optional<QString>> reading = _vault->read(vaultKey(id));
        const std::optional<QString> token = co_await std::move(reading);
        // An id whose token is missing or empty is left out of the result but stays in the list.
        if (token && !token->isEmpty())
            orders.push_back(GuestOrder{id, *token});
    }
    co_return orders;
}

QCoro::Task<std::optional<QString>> GuestOrders::tokenFor(QString orderId) {
    QCoro::Task<void> moving = moveLegacyTokens();
    co_await std::move(moving);
    // The list is asked first, so a token left in the vault after its id was dropped is not handed
    // out.
    if (!orderIds().contains(orderId))
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> reading = _vault->read(vaultKey(orderId));
    std::optional<QString> token = co_await std::move(reading);
    if (token && token->isEmpty())
        token.reset();
    co_return token;
}

QCoro::Task<void> GuestOrders::add(QString orderId, QString token) {
    // An id with "=" would be cut when read back: "a=b" would count as "a".
    if (orderId.isEmpty() || isDotSegment(orderId) || orderId.contains(QLatin1Char('=')))
        throw platform::UserError(QStringLiteral("This guest order cannot be kept on this device."));
    if (token.isEmpty())
        throw platform::UserError(QStringLiteral("This guest order came without its token."));
    QCoro::Task<void> moving = moveLegacyTokens();
    co_await std::move(moving);
    // The token first: an id listed without its token is skipped, a token without its id is never read.
    QCoro::Task<void> writing = _vault->write(vaultKey(orderId), token);
    co_await std::move(writing);
    QStringList ids = orderIds();
    // An id already listed moves to the end as the newest. With a limit of 2, adding C to A, B
    // keeps B, C and drops A.
    ids.removeAll(orderId);
    ids.append(orderId);
    QStringList dropped;
    while (ids.size() > limit)
        dropped.append(ids.takeFirst());
    QCoro::Task<void> saving = saveIds(std::move(ids), std::move(dropped));
    co_await std::move(saving);
}

QCoro::Task<void> GuestOrders::forget(QStringList orderIds) {
    QCoro::Task<void> moving = moveLegacyTokens();
    co_await std::move(moving);
    QStringList ids = this->orderIds();
    QStringList dropped;
    for (const QString& id : orderIds) {
        // Only listed ids are dropped, and one given twice is dropped once, as the first pass
        // removes it. When none was listed, nothing is written and nobody is notified.
        if (ids.removeAll(id) > 0)
            dropped.append(id);
    }
    if (dropped.isEmpty())
        co_return;
    QCoro::Task<void> saving = saveIds(std::move(ids), std::move(dropped));
    co_await std::move(saving);
}

QCoro::Task<void> GuestOrders::clear() {
    QCoro::Task<void> saving = saveIds({}, orderIds());
    co_await std::move(saving);
}

QCoro::Task<void> GuestOrders::saveIds(QStringList ids, QStringList dropped) {
    // The preferences' in-memory view changes at once, so later calls already see the new list.
    QCoro::Task<void> writing = ids.isEmpty() ? _prefs.server().remove(QLatin1String(prefsKey))
                                              : _prefs.server().setStringList(QLatin1String(prefsKey), ids);
    co_await std::move(writing);
    // Listeners run once the list is saved, while the dropped tokens may still be in the vault.
    notifyListeners();
    // A failure in this loop leaves tokens without a listed id, which all() and tokenFor() do not
    // return.
    for (const QString& id : dropped) {
        // Stored again meanwhile: its new token stays.
        if (orderIds().contains(id))
            continue;
        QCoro::Task<void> removing = _vault->write(vaultKey(id), std::nullopt);
        co_await std::move(removing);
    }
}

} // namespace brenvik::market

#include "moc_guest_orders.cpp"
