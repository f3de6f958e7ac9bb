#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/token_vault.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik::market {

// One order placed before signing in, with the token that proves it was this device's guest.
struct GuestOrder {
    QString orderId{};
    QString token{};
    bool operator==(const GuestOrder&) const = default;
};

// Whether a failed claim will never succeed: the server answered and refused (any status from 1 to 499 but
// 429). No answer, 429 and server errors are worth another try later.
bool claimRefusedForGood(int status);

// The guest orders of this device. The order ids, oldest first, are kept in the preference
// "brenvik.guest.orders"; their guest tokens are credentials to the orders and live only in the token vault
// (item "guest.order." + the order id), never in the plain preferences; tokens that earlier versions kept
// there ("id=token") are moved to the vault on first use. At most the newest 20 are kept.
class GuestOrders : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr const char* prefsKey = "brenvik.guest.orders";
    static constexpr int limit = 20;

    GuestOrders(Prefs prefs, std::shared_ptr<TokenVault> vault);

    // The vault item of an order's token.
    static QString vaultKey(const QString& orderId);

    // The stored order ids, oldest first; no vault access.
    QStringList orderIds() const;
    bool isEmpty() const { return orderIds().isEmpty(); }

    // Every stored order with its token, oldest first; an order whose token went missing is skipped.
    QCoro::Task<std::vector<GuestOrder>> all();
    QCoro::Task<std::optional<QString>> tokenFor(QString orderId);

    // Stores an order placed as a guest (a later token for the same id replaces the earlier one); the
    // oldest are dropped beyond 20. Throws platform::UserError for an id that cannot be kept (empty,
    // "." or "..", or holding "=") or an empty token. Notifies listeners.
    QCoro::Task<void> add(QString orderId, QString token);
    // Drops those orders and their tokens; orders stored meanwhile stay. Notifies listeners.
    QCoro::Task<void> forget(QStringList orderIds);
    // Drops every stored order and its token, then notifies listeners.
    QCoro::Task<void> clear();

private:
    // Entries "id=token" that earlier versions left in the preferences: each token goes to the vault and the
    // entry becomes its id.
    QCoro::Task<void> moveLegacyTokens();
    QCoro::Task<void> saveIds(QStringList ids, QStringList dropped);

    Prefs _prefs;
    std::shared_ptr<TokenVault> _vault;
};

} // namespace brenvik::market
