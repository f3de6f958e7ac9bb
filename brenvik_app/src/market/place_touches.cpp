#include "brenvik_app/src/market/place_touches.h"

#include "brenvik_app/src/market/market_api.h"
#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/market/restaurant_touch.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(placeTouchesLog, "brenvik.market.touches")

// An answer that refuses the touch for good; no answer, 429 and server errors leave it for a later run.
bool placeTouchRefused(int status) {
    return status >= 1 && status <= 499 && status != 429;
}

} // namespace

PlaceTouches::PlaceTouches(MarketApi& market, MyData& mine, Prefs prefs, SignedInTest isSignedIn,
                           QObject* parent)
    : platform::Notifier(parent)
    , _market(market)
    , _mine(mine)
    , _prefs(std::move(prefs))
    , _isSignedIn(std::move(isSignedIn)) {}

QCoro::Task<void> PlaceTouches::apply() {
    if (_running) {
        // Shares the run under way rather than sending its touches twice.
        co_await qCoro(this, &PlaceTouches::runEnded);
        co_return;
    }
    _running = true;
    const QPointer<PlaceTouches> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = run();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _running = false;
        emit runEnded();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void PlaceTouches::welcome(WelcomePlace place) {
    if (_welcomePlace == place)
        return;
    _welcomePlace = std::move(place);
    if (!isDisposed())
        notifyListeners();
}

QCoro::Task<void> PlaceTouches::run() {
    const QStringList texts = RestaurantTouch::stored(_prefs);
    if (!_isSignedIn() || texts.isEmpty())
        co_return;
    const QPointer<PlaceTouches> self(this);
    Prefs prefs = _prefs;
    MarketApi& market = _market;
    const int generation = _generation;
    QStringList kept;
    for (const QString& text : texts) {
        const std::optional<RestaurantTouch> touch = RestaurantTouch::read(text);
        if (!touch)
            continue;
        if (!self) {
            kept.append(text);
            continue;
        }
        std::optional<Attribution> answer;
        bool keep = false;
        try {
            QCoro::Task<Attribution> attributing =
                market.attribute(touch->arrivalToken, touch->sig, touch->site, touch->via);
            answer = co_await std::move(attributing);
        } catch (const ApiException& error) {
            keep = !placeTouchRefused(error.status());
            qCInfo(placeTouchesLog).noquote() << "A place arrival was not applied:" << error.message();
        } catch (const std::exception& error) {
            keep = true;
            qCInfo(placeTouchesLog).noquote() << "A place arrival was not applied:" << error.what();
        }
        if (keep)
            kept.append(text);
        if (!answer || !answer->welcome || !answer->placeId || !self || _generation != generation)
            continue;
        if (!touch->silent)
            welcome(WelcomePlace{answer->placeName.value_or(QString()), *answer->placeId});
        platform::startGuarded(this, _mine.refreshDefaultPlace());
        platform::startGuarded(this, _mine.refreshFavourites());
    }
    // Touches stored while the run went on come first, then those kept for another try.
    QStringList saved;
    for (const QString& text : RestaurantTouch::stored(prefs)) {
        if (!texts.contains(text))
            saved.append(text);
    }
    saved.append(kept);
    QCoro::Task<void> saving = RestaurantTouch::saveAll(prefs, std::move(saved));
    co_await std::move(saving);
}

} // namespace brenvik::market

#include "moc_place_touches.cpp"
