#pragma once

#include "brenvik_app/src/cloud/sign_in/oauth_outcome.h"

#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace platform {
class ClockTimers;
}

namespace brenvik {

class ControlApi;

// A sign-in window: signs a person in with a provider and tells how it ended.
class OAuthWindow {
public:
    virtual ~OAuthWindow() = default;
    // Failures of the browser exchange arrive as outcomes, never as errors.
    virtual QCoro::Task<OAuthOutcome> signIn(ControlApi& api, QString provider,
                                             std::optional<QString> accountType) = 0;
};

// How the platform's web-authentication session is asked (platforms without a loopback server).
struct WebAuthRequest {
    QUrl start{};
    QString callbackScheme{};
    bool ephemeral = false;
    std::chrono::seconds timeout{300};
    // Shown once the browser has come back.
    QByteArray landingPage{};
    bool silent = false;
    bool embedded = false;
};

// The facilities the window uses; unset ones are the system's.
struct OAuthWindowFacilities {
    // The external browser; empty: the one BrowserOAuth opens links with.
    platform::UrlOpener open{};
    // The loopback wait's time-out; null: timers of its own on the system clock.
    platform::ClockTimers* timers = nullptr;
    // The platform's web-authentication session: answers the callback address; empty: none on this
    // platform (fails with "UNIMPLEMENTED").
    std::function<QCoro::Task<QString>(WebAuthRequest request)> webAuth{};
    // The native Apple sign-in channel; empty: appleAuthorize.
    std::function<QCoro::Task<QMap<QString, QString>>(QString nonce, QString state)> appleAuthorize{};
};

// The system browser as the sign-in window: the cloud's start page for the provider, a PKCE pair made
// afresh for every sign-in, and the return on a one-shot loopback server (desktop) or through the
// platform's web-authentication session. Without the business edition Apple signs in natively.
class SystemOAuthWindow : public OAuthWindow {
public:
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN) || defined(Q_OS_LINUX)
    static constexpr bool loopbackPlatform = true;
#else
    static constexpr bool loopbackPlatform = false;
#endif

    // "brenvik-business" in the business edition, "brenvik" otherwise: also the start page's `app`.
    QString scheme = QStringLiteral("brenvik-business");
    // The return comes to the loopback server (macOS, Windows and Linux).
    bool loopback = loopbackPlatform;
    OAuthWindowFacilities facilities{};

    QCoro::Task<OAuthOutcome> signIn(ControlApi& api, QString provider,
                                     std::optional<QString> accountType) override;
};

// Whether the current region offers the provider's sign-in ("apple", "google"; any other is Microsoft).
bool oauthProviderOffered(const QString& provider);

// The start page: the API base resolved with "/api/auth/oauth/" + provider + "/start" and the fields app,
// app_challenge, account_type (when given) and loopback (when given), in this order.
QUrl oauthStartUri(const ControlApi& api, const QString& provider, const QString& challenge,
                   const std::optional<QString>& accountType, const QString& scheme,
                   std::optional<quint16> loopbackPort);

// The outcome a return address tells: its code signs in with the verifier, else its error (or provider +
// "_failed"); the error "cancelled" is a cancel.
OAuthOutcome oauthReturnOutcome(const QUrl& answered, const QString& provider, const QString& verifier);

// A new window for the view `context`: the business edition's scheme when the views above it place the
// business edition, else "brenvik"; the loopback return on this desktop.
std::unique_ptr<SystemOAuthWindow> openOAuthWindow(QObject* context);

} // namespace brenvik
