#include "brenvik_app/src/market/my_restaurants.h"

#include "platform/async/once_result.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(myRestaurantsLog, "brenvik.market.restaurants")

const char* const kMyRestaurantsDetailsKey = "brenvik.customer.details";

QString myRestaurantsKey() {
    return QLatin1String(MyRestaurants::restaurantsKey);
}

} // namespace

MyRestaurants::MyRestaurants(MyData& mine, Prefs prefs, SignedInTest signedIn, QObject* parent)
    : platform::Notifier(parent)
    , _mine(&mine)
    , _prefs(std::move(prefs))
    , _signedIn(std::move(signedIn)) {
    _listening = mine.addListener([this] {
        if (!isDisposed())
            notifyListeners();
    });
}

MyRestaurants::~MyRestaurants() {
    if (_mine && _listening != 0)
        _mine->removeListener(_listening);
}

void MyRestaurants::dispose() {
    if (_mine && _listening != 0)
        _mine->removeListener(_listening);
    _listening = 0;
    platform::Notifier::dispose();
}

QStringList MyRestaurants::saved() const {
    return _prefs.server().getStringList(myRestaurantsKey()).value_or(QStringList());
}

QStringList MyRestaurants::ids() const {
    if (_signedIn())
        return _mine ? _mine->favouritePlaceIds() : QStringList();
    return saved();
}

bool MyRestaurants::contains(const QString& placeId) const {
    if (_signedIn())
        return _mine && _mine->isFavourite(placeId);
    return saved().contains(placeId);
}

QCoro::Task<void> MyRestaurants::add(QString placeId) {
    std::shared_ptr<platform::OnceResult> running = _pending.value(placeId);
    if (!running) {
        if (placeId.isEmpty() || contains(placeId))
            co_return;
        running = std::make_shared<platform::OnceResult>();
        _pending.insert(placeId, running);
        platform::startGuarded(this, addNow(placeId, running));
    }
    QCoro::Task<void> waiting = running->wait();
    co_await std::move(waiting);
}

QCoro::Task<void> MyRestaurants::addNow(QString placeId, std::shared_ptr<platform::OnceResult> result) {
    QPointer<MyRestaurants> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> adding = addTo(placeId);
        co_await std::move(adding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->_pending.value(placeId) == result)
        self->_pending.remove(placeId);
    result->finish(failure);
}

QCoro::Task<void> MyRestaurants::addTo(QString placeId) {
    if (_signedIn()) {
        if (!_mine)
            co_return;
        // Not a favourite yet (add checked), so the toggle adds it.
        QCoro::Task<void> toggling = _mine->toggleFavourite(placeId);
        co_await std::move(toggling);
        co_return;
    }
    QStringList list = saved();
    list.append(placeId);
    // The store's view changes before the write ends: the list shows the place at once.
    QCoro::Task<void> writing = _prefs.server().setStringList(myRestaurantsKey(), list);
    if (!isDisposed())
        notifyListeners();
    co_await std::move(writing);
}

QCoro::Task<void> MyRestaurants::adoptLocal() {
    if (!_signedIn() || _adopting || !_mine)
        co_return;
    QPointer<MyRestaurants> self(this);
    _adopting = true;
    const QStringList list = saved();
    const int generation = _mine->generation();
    const auto sameCustomer = [&self, generation] {
        return self && self->_mine && self->_signedIn() && self->_mine->generation() == generation;
    };
    // Places the account refused stay saved, so that a later sign-in tries them again.
    QStringList refused;
    bool wentThrough = true;
    for (const QString& placeId : list) {
        if (!sameCustomer()) {
            wentThrough = false;
            break;
        }
        try {
            QCoro::Task<void> adding = self->add(placeId);
            co_await std::move(adding);
        } catch (...) {
            qCInfo(myRestaurantsLog).noquote() << "A saved restaurant was not added to the account:"
                                               << platform::failureMessage(std::current_exception());
            refused.append(placeId);
        }
    }
    if (!self)
        co_return;
    if (wentThrough && sameCustomer()) {
        try {
            QCoro::Task<void> writing = self->_prefs.server().setStringList(myRestaurantsKey(), refused);
            co_await std::move(writing);
        } catch (...) {
            qCWarning(myRestaurantsLog).noquote() << "The saved restaurants were not updated:"
                                                  << platform::failureMessage(std::current_exception());
        }
        if (!self)
            co_return;
    }
    self->_adopting = false;
    if (!self->isDisposed())
        self->notifyListeners();
}

QCoro::Task<void> forgetLocalDetails(Prefs prefs) {
    const QString key = QLatin1String(kMyRestaurantsDetailsKey);
    if (!prefs.server().containsKey(key))
        co_return;
    QCoro::Task<void> removing = prefs.server().remove(key);
    co_await std::move(removing);
}

} // namespace brenvik::market

#include "moc_my_restaurants.cpp"
