#pragma once

#include "brenvik_app/src/market/code_result.h"
#include "brenvik_app/src/prefs.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik::market {

class MarketApi;

// Growth codes of the customer side: a restaurant's or a friend's code kept on the device until the
// customer signs in and redeemed then, and the reports of how the customer arrived (the first open of the
// installation, the registration, a code's arrival at a place kept as a place touch). Notifies when
// result() changes. The market client must outlive it.
//
// The customer session creates it, then calls firstOpen() from its refresh, applyPending() after restoring
// a sign-in, afterSignIn() after a new sign-in, reset() whenever it resets its data (sign-out, another
// account), and dispose() when it ends. A result that arrives after a reset is dropped.
class GrowthCodes : public platform::Notifier {
    Q_OBJECT
public:
    using SignedInTest = std::function<bool()>;
    // The text an app store passed at install; this platform has none.
    using ReferrerSource = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr const char* badCodeMessage = "Please check the code: letters and numbers only.";

    // Without a referrer source the platform's (which gives none) is used.
    GrowthCodes(MarketApi& market, Prefs prefs, SignedInTest isSignedIn, ReferrerSource installReferrer = {},
                QObject* parent = nullptr);

    // None until a code that was not silent has been redeemed or refused.
    const std::optional<CodeOutcome>& result() const { return _result; }
    bool busy() const { return _busy; }
    int generation() const { return _generation; }

    // Reports the first open once per installation; a failure with an answer also ends the attempts, one
    // without an answer (status 0) leaves it for the next start.
    QCoro::Task<void> firstOpen();
    // The registration event (its failure ignored), then applyPending().
    QCoro::Task<void> afterSignIn();
    // Redeems the waiting code when signed in and not already busy; a code stored meanwhile is redeemed
    // next. A refusal removes the code, no answer, 429 or a server error keeps it for a later run.
    QCoro::Task<void> applyPending();
    // Claims the code as a restaurant's, or as a friend's referral when no restaurant has it. A code that is
    // not 4 to 20 letters and digits fails with ApiException 400 "no_code".
    QCoro::Task<CodeResult> redeem(QString raw);
    // While signed out, turns the waiting code into a place touch (its failures are ignored); the code
    // itself stays for after sign-in.
    QCoro::Task<void> attributionArrival();

    // Forgets the customer: answers under way no longer change result().
    void reset() { ++_generation; }

private:
    std::optional<QString> waitingCode() const;
    void publish(CodeOutcome outcome);

    MarketApi& _market;
    Prefs _prefs;
    SignedInTest _isSignedIn;
    ReferrerSource _installReferrer;
    std::optional<CodeOutcome> _result{};
    bool _busy = false;
    int _generation = 0;
};

} // namespace brenvik::market
