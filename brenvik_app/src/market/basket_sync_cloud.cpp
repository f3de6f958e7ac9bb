/*
 * Answers the basket sync's calls by passing requests to the signed-in control client and place
 * loads to the market client. A pass asks for its token once and hands it back with each request,
 * and that token decides which client sends. Without a token the shared client sends the request
 * itself.
 */
#include "brenvik_app/src/market/basket_sync_cloud.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/market/market_api.h"

namespace brenvik::market {

CloudBasketService::CloudBasketService(ControlApi& api, MarketApi& market)
    : _api(api)
    , _market(market) {}

CloudBasketService::~CloudBasketService() = default;

QCoro::Task<std::optional<QString>> CloudBasketService::accessToken() {
    if (!_api.tokenSource)
        co_return std::nullopt;
    auto task = _api.tokenSource();
    co_return co_await std::move(task);
}

QCoro::Task<Json> CloudBasketService::send(std::optional<QString> token, QByteArray method, QString path,
                                           std::optional<Json> body) {
    std::shared_ptr<ControlApi> client;
    if (token) {
        // One client is kept for the last token. For passes with tokens A, A, B the first makes a
        // client, the second reuses it and the third replaces it.
        if (!_pinned || _pinnedToken != *token) {
            _pinned = makeControlApi(_api, *token);
            _pinnedToken = *token;
        }
        client = _pinned;
    }
    RequestOptions options;
    options.body = std::move(body);
    options.askStepUp = false;
    ControlApi& sender = client ? *client : _api;
    // `client` stays in this frame, so the pinned client outlives its request.
    auto task = sender.send(method, path, options);
    co_return co_await std::move(task);
}

QCoro::Task<PlacePtr> CloudBasketService::place(QString id) {
    auto task = _market.place(id);
    co_return co_await std::move(task);
}

const DishGate& CloudBasketService::gate() const {
    return _market.gate();
}

} // namespace brenvik::market
