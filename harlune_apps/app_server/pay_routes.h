#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/orders/payment_error.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace harlune {

class AppData;
class RecordSaver;
class RequestGuards;

// Mixed into every payment-link key so that no other HMAC of the server secret can pass for one.
inline constexpr char kPayLinkLabel[] = "pay-link|";

// A site's card-payment set-up: starts the payment of one saved order.
class CardPayments {
public:
    virtual ~CardPayments() = default;
    // What the browser needs to pay (a link or the provider's session); PaymentError when refused.
    virtual QCoro::Task<Json> start(AppData& data, TableSpec table, qint64 id) = 0;
};

// The card-payment set-up of a site, or none.
using PayProvider = std::function<std::shared_ptr<CardPayments>(const AppSpec& spec, bool cardOnly)>;

// The site's card-payment set-up: this system has no card-payment provider, so none for every site.
std::shared_ptr<CardPayments> sitePayProvider(const AppSpec& spec, bool cardOnly);

// Paying a saved order: the key that ties a payment link to one order, the route behind such a link
// ("_pay", POST, for anyone) that pays by card or switches to paying on collection, and starting a card
// payment for a website order.
class PayRoutes {
public:
    using Secret = std::function<QString()>;

    PayRoutes(RecordSaver& saver, RequestGuards& guards, Secret secret,
              PayProvider provider = sitePayProvider);

    // The 22-character key of the payment link of order `id` in table `table`.
    static QString payKey(const QString& secret, const QString& table, qint64 id);

    // Answers POST "_pay" and gives true; false for every other path and method.
    QCoro::Task<bool> routes(ApiRequest call);
    QCoro::Task<void> payRoute(ApiRequest call);

    // The set-up of the site's card payments, or none.
    std::shared_ptr<CardPayments> provider(const AppSpec& spec, bool cardOnly) const;
    // Marks the order as awaiting its payment and answers with what the browser needs to pay; a refusal
    // of the provider answers 502 and leaves the order saved.
    QCoro::Task<void> startPayment(ApiRequest call, TableSpec table, qint64 id,
                                   std::shared_ptr<CardPayments> cards);

private:
    RecordSaver& _saver;
    RequestGuards& _guards;
    Secret _secret;
    PayProvider _provider;
};

} // namespace harlune
