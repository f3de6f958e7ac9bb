#pragma once

#include "brenvik_app/src/cloud/email_link.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace brenvik {

class CloudSessionPort;
class CustomerVisits;
class Prefs;
class TokenVault;

// What the app links act on: the root state implements it. The dispatcher itself decides without touching
// any of this; AppLinks::run applies its decision here.
class AppLinkHost {
public:
    virtual ~AppLinkHost() = default;

    // The object whose end ends the host: a link's handling stops at its next step once it is gone.
    virtual QObject* lifetime() = 0;

    virtual Prefs& linkPrefs() = 0;
    // The customer side's visit values (CustomerVisits::instance() in the application).
    virtual CustomerVisits& visits() = 0;
    virtual qint64 nowMs() const = 0;
    // The host of the customer website; links from it pass the host checks.
    virtual QString foodHost() const = 0;

    // E-mail links are handled only while the root state is mounted.
    virtual bool isMounted() const = 0;
    virtual bool inCloudMode() const = 0;
    // Whether switching to cloud now stores the mode and ends the process (leaving local or pair mode).
    virtual bool switchEndsProcess() const = 0;
    // Starts the switch to cloud mode without waiting for it.
    virtual void switchToCloud() = 0;
    // Opens the customer website with the link's path, query and fragment in the system browser.
    virtual QCoro::Task<void> handOver(QUrl link) = 0;
    // The cloud session of cloud mode; null when there is none.
    virtual CloudSessionPort* cloudSession() = 0;
    // Rebuilds the root with this link pending, for the e-mail link screen.
    virtual void showEmailLink(EmailLink link) = 0;
    // Sends one growth event through the cloud API; started, never awaited, its failure ignored.
    virtual void sendGrowthEvent(Json body) = 0;
    // The one-time sign-in token of a browser sign-in return; none when the return is not one.
    virtual QCoro::Task<std::optional<QString>> browserSignInToken(QUrl link) = 0;
    // Where an e-mail link waits across a restart; null when the device has no vault.
    virtual std::shared_ptr<TokenVault> linkVault() = 0;
};

} // namespace brenvik
