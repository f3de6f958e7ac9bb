#pragma once

#include "platform/async/clock.h"
#include "platform/http/request.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QLatin1String>
#include <QString>

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace harlune {

// One sliding-window rate limit: the key's prefix (its second part is the client, a customer, a token or
// the app, as the route says), the most hits let through in the window.
struct RateBucket {
    QLatin1String prefix;
    int max = 0;
    std::chrono::seconds window{0};
    // Characters of the second part kept in the key; 0 keeps all of it.
    int secondChars = 0;

    QString keyOf(const QString& second) const;
};

// The checks an app's server runs on its requests: body reading with a size limit, rate limits, the
// client address, the manager PIN with its lockout, the host guard, the engine assistant's tool key and the
// public origin. The stateful ones keep their memory here, one object per server, so every app has its own
// limits and lockouts and a restart forgets them.
class RequestGuards {
public:
    using Request = platform::http::Request;

    explicit RequestGuards(platform::Clock& clock);

    // Largest JSON body readJson takes.
    static constexpr qsizetype maxJsonBytes = 262'144;

    // The JSON object of the body, read now when the route leaves reading it to the handler (no more than
    // the limit is ever kept): a blank body, or JSON that is not an object, gives an empty object. Throws
    // AppDataError for a body over maxJsonBytes or one that is not JSON, and HttpError 415 for a body that
    // is not blank and not sent as "application/json" (another site's form can send text that reads as
    // JSON); a body that stalls or breaks off fails with the reader's own 4xx error.
    static QCoro::Task<Json> readJson(Request request);
    // The same for the public assistant endpoints, which any program may call with its own token and no
    // cookie: a body that does not say it is JSON is read all the same.
    static QCoro::Task<Json> readJsonAsSent(Request request);
    // The same with the caller's byte limit; a blank body is not JSON here.
    static QCoro::Task<Json> readJsonUpTo(Request request, qsizetype maxBytes);

    // True when the key already holds `max` hits inside the window: the request must be refused, and the
    // refusal is not counted. Otherwise the hit is recorded.
    bool limited(const QString& key, int max, std::chrono::milliseconds window);
    bool limited(const RateBucket& bucket, const QString& second);
    // For test servers only (a scanner sends thousands of requests): every limit, and the wrong-PIN
    // lockouts, let `factor` times their maximum through. The running program never calls it; a factor
    // below 1 is taken as 1.
    void raiseLimits(int factor);

    // The remote IP address as text ("?" when the connection has none); IPv4 clients of a dual-stack
    // socket are given in dotted form.
    static QString clientOf(const Request& request);
    // Exactly "127.0.0.1" and "::1".
    static bool isLoopback(const QString& address);
    // A request from this computer that no front relays: a request carrying "x-hl-host" comes through a
    // front on this computer for someone elsewhere, so the loopback address says nothing about its sender.
    static bool fromLoopback(const Request& request);

    // Whether the request carries the manager PIN in "x-key" and its address is not locked out. A public
    // page's request ("x-visitor: 1") never passes; an empty PIN refuses everyone. A wrong PIN counts
    // towards the lockout; a right one is remembered for the address.
    bool pinOk(const Request& request, const QString& pin);
    // Whether the request's address may not try a PIN now, and recording a wrong PIN for it.
    bool pinLocked(const Request& request);
    void notePinFailure(const Request& request);
    // Whole seconds until the request's address may try a PIN again (at least 1 while it is locked), for
    // "Retry-After"; 0 when it is not locked.
    std::chrono::seconds pinRetryAfter(const Request& request);
    // Remembers the request's address as one that gave the right PIN (a PIN sign-in checks it itself).
    void noteGoodPin(const Request& request);
    // The same for a client address; `relayed` is true for a request that came through a front, which
    // gets neither the loopback nor the known-device exemption. Wrong PINs through a front are counted
    // apart from the front's own address, so people elsewhere cannot lock this computer out.
    bool pinLocked(const QString& client, bool relayed);
    void notePinFailure(const QString& client, bool relayed);
    // Addresses whose wrong PINs are held now; never more than maxPinAddresses.
    std::size_t pinAddresses() const { return static_cast<std::size_t>(_pinFailures.size()); }
    static constexpr qsizetype maxPinAddresses = 4096;

    // "http://" and the public host ("x-hl-host", else "Host", else "localhost"), plus ":" and the bound
    // port when the request had no Host header. A host that is not a plain name gives "localhost".
    static QString origin(const Request& request, quint16 boundPort);
    // The guard against other sites' pages: the Host must be this computer, a ".local" name or an IP
    // address; then GET and HEAD pass, other methods only with "x-key", "x-visitor" or "x-tool-key".
    static bool hostAllowed(const Request& request);
    // The second guard against other sites' pages, for every method but GET and HEAD: a browser names the
    // page a request comes from in "Origin" and says in "Sec-Fetch-Site" whether it is another site's. A
    // request naming no page (a program, not a browser) passes; one from another site does not, nor one
    // whose Origin is not exactly the scheme it was served with, "://" and its Host (or the public host a
    // front relays, by either scheme).
    static bool fromOwnPages(const Request& request);
    // Whether the request is the engine's own assistant: from this computer, not relayed, with the tool key.
    static bool toolKeyOk(const Request& request, const QString& toolKey);
    // API paths (without "/api/") that answer even for an app without a public website.
    static bool openPaths(const QString& routePath);

    // Keys the limiter holds now.
    std::size_t limitKeys() const { return static_cast<std::size_t>(_hits.size()); }

    // The buckets of the routes.
    static constexpr RateBucket tableOrders{QLatin1String("torder:"), 10, std::chrono::minutes(15)};
    static constexpr RateBucket tableChat{QLatin1String("tchat:"), 20, std::chrono::minutes(5)};
    static constexpr RateBucket tableChatHourly{QLatin1String("tchat-h:"), 80, std::chrono::hours(1)};
    // Second part: the table number.
    static constexpr RateBucket tableChatPerTable{QLatin1String("tchat-t:"), 150, std::chrono::hours(1)};
    static constexpr RateBucket staffSignIns{QLatin1String("sl:"), 10, std::chrono::minutes(15)};
    // Second part: the e-mail given.
    static constexpr RateBucket staffSignInEmails{QLatin1String("se:"), 6, std::chrono::minutes(15)};
    static constexpr RateBucket uploads{QLatin1String("up:"), 10, std::chrono::hours(1)};
    static constexpr RateBucket writes{QLatin1String("w:"), 20, std::chrono::minutes(10)};
    static constexpr RateBucket lookups{QLatin1String("look:"), 120, std::chrono::minutes(5)};
    static constexpr RateBucket offerCodes{QLatin1String("code:"), 20, std::chrono::minutes(15)};
    static constexpr RateBucket offerQuotes{QLatin1String("quote:"), 120, std::chrono::minutes(10)};
    static constexpr RateBucket payLinks{QLatin1String("pay:"), 20, std::chrono::minutes(15)};
    // Second part: the app id.
    static constexpr RateBucket reportsAsked{QLatin1String("rep:"), 30, std::chrono::hours(1)};
    static constexpr RateBucket insightsRefreshed{QLatin1String("ins:"), 6, std::chrono::hours(1)};
    static constexpr RateBucket marketingWrites{QLatin1String("mw:"), 30, std::chrono::hours(1)};
    static constexpr RateBucket customerSignUps{QLatin1String("cs:"), 10, std::chrono::hours(1)};
    static constexpr RateBucket customerSignIns{QLatin1String("cl:"), 20, std::chrono::minutes(15)};
    static constexpr RateBucket customerSso{QLatin1String("csso:"), 30, std::chrono::minutes(15)};
    // Second part: the e-mail given, its first 200 characters.
    static constexpr RateBucket customerSignInEmails{QLatin1String("ce:"), 6, std::chrono::minutes(15), 200};
    // Second part: the customer id. Address and profile changes share one key with different maxima.
    static constexpr RateBucket customerAddressChanges{QLatin1String("cu:"), 30, std::chrono::minutes(10)};
    static constexpr RateBucket customerProfileChanges{QLatin1String("cu:"), 20, std::chrono::minutes(10)};
    static constexpr RateBucket customerPasswords{QLatin1String("cp:"), 6, std::chrono::minutes(15)};
    static constexpr RateBucket orderTracking{QLatin1String("ct:"), 30, std::chrono::minutes(1)};
    // Second part: the access token.
    static constexpr RateBucket mcpCalls{QLatin1String("ocall:"), 120, std::chrono::minutes(1)};
    static constexpr RateBucket mcpRefusals{QLatin1String("obad:"), 1000, std::chrono::minutes(1)};
    static constexpr RateBucket oauthTokens{QLatin1String("otok:"), 120, std::chrono::minutes(15)};
    static constexpr RateBucket oauthAuthorizations{QLatin1String("oauth:"), 60, std::chrono::minutes(15)};
    static constexpr RateBucket oauthRegistrations{QLatin1String("oreg:"), 20, std::chrono::hours(1)};

private:
    using Instant = std::chrono::steady_clock::time_point;

    platform::Clock& _clock;
    int _limitFactor = 1;
    // When each address last gave the right PIN.
    QHash<QString, Instant> _goodPins;
    // The limiter's hits per key, oldest first.
    QHash<QString, std::deque<Instant>> _hits;
    // Above this many keys the idle ones are dropped; afterwards it is twice the keys left, so that many
    // keys all still in use (one sender making a new key with every request) cost one sweep per doubling,
    // not one per request.
    qsizetype _pruneAbove = 5000;
    // How long the address must wait before it may try a PIN again; none while it may. Zero is still
    // locked: the count of wrong PINs from outside holds a failure exactly an hour old.
    std::optional<std::chrono::steady_clock::duration> pinLockLeft(const QString& client, bool relayed);
    // Makes room for one more address: first by dropping those whose wrong PINs no longer lock, then the
    // one whose last wrong PIN is the oldest.
    void makeRoomForPinAddress(Instant now);

    // Wrong PINs per address of the last 15 minutes, oldest first.
    QHash<QString, std::deque<Instant>> _pinFailures;
    // Wrong PINs from outside in all, oldest first: no more of the newest than lock strangers out.
    std::deque<Instant> _outsideFailures;
};

} // namespace harlune
