#pragma once

#include "platform/json/json.h"
#include "platform/process/child_process.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace platform::testing {

// The local stand-in of the cloud service, run as a child process for a test: on a port of its own
// choosing, with a fresh data folder, its control prefix on. The control calls run the event loop until
// the stand-in has answered and throw std::runtime_error (with its answer) when it refuses.
//
//     CloudStandin::Options options;
//     options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
//     options.seed = fixtures + "/cloud.json";
//     CloudStandin cloud(options);
//     ControlApi api(cloud.url());
//     cloud.advanceClock(901);       // every access token issued so far has expired
//
// It is stopped (SIGTERM, then SIGKILL) when the object goes.
class CloudStandin {
public:
    struct Options {
        QString program;
        // A fixture loaded at start (--seed).
        QString seed;
        bool control = true;
        // Also serves the routes over TLS with a certificate nobody trusts (tlsUrl()).
        bool tls = false;
        // Further arguments, appended to the command line.
        QStringList arguments;
        // Empty: a temporary folder removed with the object.
        QString dataDir;
        std::chrono::milliseconds startTimeout{15'000};
    };

    // Starts the program and waits for its "listening on" line; throws std::runtime_error with its
    // output when it does not come.
    explicit CloudStandin(Options options);
    ~CloudStandin();
    CloudStandin(const CloudStandin&) = delete;
    CloudStandin& operator=(const CloudStandin&) = delete;

    // "http://127.0.0.1:<port>", the base address of the API.
    QUrl url() const;
    // "https://127.0.0.1:<port>" with --tls, else empty.
    QUrl tlsUrl() const;
    quint16 port() const { return _port; }
    const QString& dataDir() const;
    // Everything the program printed so far.
    const QByteArray& output() const { return _output; }
    bool running() const { return _child.running(); }
    // Stops the program now (SIGTERM, then SIGKILL), as an outage: its port then refuses connections.
    // The control calls fail from then on.
    void stop();

    // Any control route: the answer's JSON object. Throws std::runtime_error for a status outside 2xx.
    Json control(const QByteArray& method, const QString& path, const Json& body = Json());
    // The same without running the event loop itself, for code that is already inside a coroutine.
    QCoro::Task<Json> controlAsync(QByteArray method, QString path, Json body = Json());

    // Loads a fixture into the state; `reset` empties the state first.
    void seed(const Json& fixture, bool reset = true);
    void reset();
    // Moves the stand-in's clock forward; returns its time now (ms since 1970).
    qint64 advanceClock(qint64 seconds);
    qint64 now();
    // Sets the lifetimes given (seconds; the others stay); returns all four
    // ({"access", "refresh", "link", "ticket"}).
    Json setLifetimes(const Json& lifetimes);
    // Revokes every live token of an account (id or e-mail); how many.
    int revokeAccount(const QString& account);
    void revokeToken(const QString& rawToken);
    // A one-time e-mail link token for the login-link confirmation; the sign-in hands out `purchase`
    // (an object such as {"tenant": "biz-north"}) when one is given.
    QString loginLinkToken(const QString& account, const Json& purchase = Json());
    // The next browser completion on that route ("link", "business" or "oauth") signs this account in.
    void pendBrowserSignIn(const QString& account, const QString& route, const Json& purchase = Json());
    QString oauthCode(const QString& account, const QString& verifier);
    struct PhoneChallenge {
        QString challengeToken;
        QString code;
    };
    PhoneChallenge phoneChallenge(const QString& account);
    struct DeviceCredential {
        QString id;
        QString refreshToken;
    };
    DeviceCredential deviceCredential(const QString& account);

    // What the stand-in received (its control calls aside), secrets masked: {"method", "path",
    // "query", "headers" ([name, value] pairs, names in lower case), "body", "bodyBytes", "status",
    // "micros" (how long the stand-in took to answer)}.
    Json requests();
    void clearRequests();

    // html502: a "Bad gateway" HTML page; answer: `status`, `body` and `contentType` as given. Qt's
    // network access resends a request once by itself when a fresh connection is reset before any
    // answer: a reset counted once goes unseen by a Qt client.
    enum class FaultKind { delay, hang, reset, html502, answer };
    struct Fault {
        // "*" for every method.
        QByteArray method = "*";
        // "/api/me", "/api/t/{tenant}/rpc", "/api/auth/*".
        QString path;
        FaultKind kind = FaultKind::delay;
        std::chrono::milliseconds delay{0};
        // Only the next `count` requests; nullopt: until cleared.
        std::optional<int> count;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    // Returns the fault's id.
    int fault(const Fault& fault);
    void clearFaults();

private:
    http::HttpClient& client();

    Options _options;
    std::unique_ptr<QTemporaryDir> _ownDir;
    QString _dataDir;
    ChildProcess _child;
    QByteArray _output;
    quint16 _port = 0;
    quint16 _tlsPort = 0;
    std::unique_ptr<http::HttpClient> _client;
};

} // namespace platform::testing
