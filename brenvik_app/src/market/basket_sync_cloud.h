#pragma once

#include "brenvik_app/src/market/basket_sync_service.h"

#include <memory>

namespace brenvik {
class ControlApi;
}

namespace brenvik::market {

class MarketApi;

// The basket requests through the signed-in ControlApi (without the step-up prompt) and places through the
// market client. Both must outlive it.
class CloudBasketService final : public BasketService {
public:
    CloudBasketService(ControlApi& api, MarketApi& market);
    ~CloudBasketService() override;

    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<Json> send(std::optional<QString> token, QByteArray method, QString path,
                           std::optional<Json> body) override;
    QCoro::Task<PlacePtr> place(QString id) override;
    const DishGate& gate() const override;

private:
    ControlApi& _api;
    MarketApi& _market;
    // The client that always sends the pass's token, made again when the token changes.
    std::shared_ptr<ControlApi> _pinned{};
    QString _pinnedToken{};
};

} // namespace brenvik::market
