#include "brenvik_app/src/market/my_data.h"

#include "brenvik_app/src/market/market_api.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(myDataLog, "brenvik.market.mine")

// Awaits a load whose failure must not stop the others; it is only logged.
QCoro::Task<void> myDataQuietly(QCoro::Task<void> load, const char* what) {
    try {
        co_await std::move(load);
    } catch (...) {
        qCInfo(myDataLog).noquote() << "Loading" << what
                                    << "failed:" << platform::failureMessage(std::current_exception());
    }
}

} // namespace

MyData::MyData(MarketApi& market, SignedInTest signedIn, QObject* parent)
    : platform::Notifier(parent)
    , _market(market)
    , _signedIn(std::move(signedIn)) {}

bool MyData::stillCurrent(int generation) const {
    return _generation == generation && _signedIn();
}

void MyData::notifyUnlessDisposed() {
    if (!isDisposed())
        notifyListeners();
}

QCoro::Task<void> MyData::refresh() {
    if (!_signedIn())
        co_return;
    // Tasks start at once: all four are under way before the first wait.
    QCoro::Task<void> details = myDataQuietly(loadDetails(), "the details");
    QCoro::Task<void> favourites = myDataQuietly(refreshFavourites(), "the favourites");
    QCoro::Task<void> diet = myDataQuietly(loadDietPrefs(), "the diet preferences");
    QCoro::Task<void> defaultPlace = myDataQuietly(refreshDefaultPlace(), "the default place");
    co_await std::move(details);
    co_await std::move(favourites);
    co_await std::move(diet);
    co_await std::move(defaultPlace);
}

QCoro::Task<void> MyData::loadDetails() {
    QPointer<MyData> self(this);
    const int generation = _generation;
    QCoro::Task<Json> asking = _market.me();
    co_await std::move(asking);
    if (self && self->stillCurrent(generation))
        self->notifyUnlessDisposed();
}

QCoro::Task<void> MyData::loadDietPrefs() {
    QPointer<MyData> self(this);
    const int generation = _generation;
    QCoro::Task<Json> asking = _market.prefs();
    const Json answer = co_await std::move(asking);
    if (!self || !self->stillCurrent(generation))
        co_return;
    self->_dietPrefs = DietPrefs::fromJson(answer);
    self->notifyUnlessDisposed();
}

QCoro::Task<void> MyData::refreshFavourites() {
    QPointer<MyData> self(this);
    const int generation = _generation;
    QCoro::Task<Json> asking = _market.favourites();
    const Json answer = co_await std::move(asking);
    if (!self || !self->stillCurrent(generation))
        co_return;
    const Favourites read = Favourites::fromJson(answer);
    QStringList keys;
    for (const FavouritePlace& place : read.places) {
        if (!keys.contains(place.id))
            keys.append(place.id);
    }
    for (const FavouriteDish& dish : read.dishes) {
        const QString key = dish.placeId + QLatin1Char('/') + dish.id;
        if (!keys.contains(key))
            keys.append(key);
    }
    self->_favourites = std::move(keys);
    self->notifyUnlessDisposed();
}

QCoro::Task<void> MyData::refreshDefaultPlace() {
    QPointer<MyData> self(this);
    const int generation = _generation;
    QCoro::Task<DefaultPlaceChoice> asking = _market.defaultPlace();
    const DefaultPlaceChoice choice = co_await std::move(asking);
    if (choice.place)
        DefaultPlace::fromJson(*choice.place);
    if (self && self->stillCurrent(generation))
        self->notifyUnlessDisposed();
}

void MyData::flip(const QString& key, bool on) {
    if (on) {
        if (!_favourites.contains(key))
            _favourites.append(key);
    } else {
        _favourites.removeAll(key);
    }
    notifyUnlessDisposed();
}

QCoro::Task<void> MyData::toggleFavourite(QString key) {
    QPointer<MyData> self(this);
    const int generation = _generation;
    const bool was = isFavourite(key);
    flip(key, !was);
    try {
        QCoro::Task<Json> sending = was ? _market.removeFavourite(key) : _market.addFavourite(key);
        co_await std::move(sending);
    } catch (const ApiException&) {
        if (self && self->_generation == generation)
            self->flip(key, was);
        throw;
    }
    if (!self || self->_generation != generation)
        co_return;
    platform::startGuarded(self.data(), self->refreshFavourites());
}

QStringList MyData::favouritePlaceIds() const {
    QStringList ids;
    for (const QString& key : _favourites) {
        if (!key.contains(QLatin1Char('/')))
            ids.append(key);
    }
    return ids;
}

void MyData::reset() {
    ++_generation;
    _dietPrefs.reset();
    _favourites.clear();
    notifyUnlessDisposed();
}

} // namespace brenvik::market

#include "moc_my_data.cpp"
