#pragma once

#include "brenvik_app/src/market/my_data.h"
#include "brenvik_app/src/prefs.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class OnceResult;
}

namespace brenvik::market {

// The customer's own list of restaurants: signed out, the place ids saved in the preferences; signed in, the
// account's favourite places. After a sign-in the session calls adoptLocal() (right after MyData::refresh)
// to move the saved places to the account. Notifies on its own changes and on every change of the data.
class MyRestaurants : public platform::Notifier {
    Q_OBJECT
public:
    using SignedInTest = std::function<bool()>;
    // Region-scoped: the places saved while signed out, in the order added.
    static constexpr const char* restaurantsKey = "brenvik.customer.restaurants";

    MyRestaurants(MyData& mine, Prefs prefs, SignedInTest signedIn, QObject* parent = nullptr);
    ~MyRestaurants() override;

    QStringList ids() const;
    bool contains(const QString& placeId) const;
    bool adopting() const { return _adopting; }

    // Adds a restaurant; concurrent adds of one place share one request, and an empty id or one already in
    // the list completes at once. Signed in, a refusal reaches the caller.
    QCoro::Task<void> add(QString placeId);
    // Adds the places saved while signed out to the account. Places that could not be added stay saved for a
    // later try; a sign-out or a change of account meanwhile leaves the saved list as it was.
    QCoro::Task<void> adoptLocal();

    // Stops following the data, then disposes the notifier.
    void dispose();

private:
    QCoro::Task<void> addNow(QString placeId, std::shared_ptr<platform::OnceResult> result);
    QCoro::Task<void> addTo(QString placeId);
    QStringList saved() const;

    QPointer<MyData> _mine;
    Prefs _prefs;
    SignedInTest _signedIn;
    ListenerId _listening = 0;
    QHash<QString, std::shared_ptr<platform::OnceResult>> _pending{};
    bool _adopting = false;
};

// Removes the obsolete local copy of the customer's details when the store holds it.
QCoro::Task<void> forgetLocalDetails(Prefs prefs);

} // namespace brenvik::market
