#pragma once

#include "brenvik_app/src/prefs.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik::market {

class MarketApi;
class MyData;

// The place that last welcomed the customer after an arrival.
struct WelcomePlace {
    QString name{};
    QString placeId{};
    bool operator==(const WelcomePlace&) const = default;
};

// Sends the stored place touches once the customer is signed in. A touch the service accepts or refuses for
// good leaves the list; one without an answer, 429 or a server error stays for a later run, as does every
// touch stored while a run went on. Notifies when welcomePlace() changes. The market client and my data must
// outlive it.
//
// The customer session calls apply() after start and sign-in (overlapping calls share one run), reset()
// when it resets its data, and dispose() when it ends. A welcome that arrives after a reset is dropped.
class PlaceTouches : public platform::Notifier {
    Q_OBJECT
public:
    using SignedInTest = std::function<bool()>;

    PlaceTouches(MarketApi& market, MyData& mine, Prefs prefs, SignedInTest isSignedIn,
                 QObject* parent = nullptr);

    const std::optional<WelcomePlace>& welcomePlace() const { return _welcomePlace; }
    bool running() const { return _running; }

    QCoro::Task<void> apply();
    void reset() { ++_generation; }

signals:
    void runEnded();

private:
    QCoro::Task<void> run();
    void welcome(WelcomePlace place);

    MarketApi& _market;
    MyData& _mine;
    Prefs _prefs;
    SignedInTest _isSignedIn;
    std::optional<WelcomePlace> _welcomePlace{};
    bool _running = false;
    int _generation = 0;
};

} // namespace brenvik::market
