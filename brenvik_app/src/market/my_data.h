#pragma once

#include "brenvik_app/src/market/my_data_records.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brenvik::market {

class MarketApi;

// The signed-in customer's data on the market: favourite places and dishes, and diet preferences. Every load
// notes the generation first and drops its answer when reset() raised it meanwhile or nobody is signed in
// any more, so an answer for an earlier customer never lands. The market client must outlive it.
//
// The session calls refresh() when it loads the customer's data, reset() on sign-out or a change of account,
// and dispose() when it ends.
class MyData : public platform::Notifier {
    Q_OBJECT
public:
    using SignedInTest = std::function<bool()>;

    MyData(MarketApi& market, SignedInTest signedIn, QObject* parent = nullptr);

    const std::optional<DietPrefs>& dietPrefs() const { return _dietPrefs; }
    // A place id for a favourite place; place id, "/" and dish id for a favourite dish. In the order added.
    const QStringList& favourites() const { return _favourites; }
    int generation() const { return _generation; }

    // Details, favourites, diet preferences and the default place at once; one failing load leaves its part
    // as it was and stops none of the others. Nothing when signed out.
    QCoro::Task<void> refresh();
    QCoro::Task<void> refreshFavourites();
    // Asks for the default place; fails on a malformed answer. The answer is not kept.
    QCoro::Task<void> refreshDefaultPlace();
    // Flips the key at once, then on the service; a refusal (ApiException) flips it back, unless reset() came
    // meanwhile, and reaches the caller.
    QCoro::Task<void> toggleFavourite(QString key);

    // The favourites that are places (no "/"), in their order.
    QStringList favouritePlaceIds() const;
    bool isFavourite(const QString& key) const { return _favourites.contains(key); }

    // Forgets the customer: answers still under way are dropped.
    void reset();

private:
    QCoro::Task<void> loadDetails();
    QCoro::Task<void> loadDietPrefs();
    bool stillCurrent(int generation) const;
    void flip(const QString& key, bool on);
    void notifyUnlessDisposed();

    MarketApi& _market;
    SignedInTest _signedIn;
    std::optional<DietPrefs> _dietPrefs{};
    QStringList _favourites{};
    int _generation = 0;
};

} // namespace brenvik::market
