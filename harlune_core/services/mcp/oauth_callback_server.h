#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace platform::http {
class HttpServer;
}

namespace harlune {

// The one-shot web page on 127.0.0.1 that a browser returns to after signing in. It handles the first
// request to "/callback" only: the code counts when the returned state is the one this sign-in made.
class OAuthCallbackServer {
public:
    OAuthCallbackServer();
    ~OAuthCallbackServer();
    OAuthCallbackServer(const OAuthCallbackServer&) = delete;
    OAuthCallbackServer& operator=(const OAuthCallbackServer&) = delete;

    // Binds the first of `ports` that is free, else any free port. Throws McpAuthError when even that fails.
    void listen(const QList<quint16>& ports);
    quint16 port() const;
    // "http://127.0.0.1:<port>/callback"
    QString redirectUri() const;

    // The state a returning browser must bring; set before the browser is sent off.
    void expectState(QString state);
    // The code of the first callback. McpAuthError "Sign-in timed out." when none came within `wait`,
    // or the cancelled-or-failed message when the callback brought no code or another state.
    QCoro::Task<QString> code(std::chrono::milliseconds wait);

    // Stops listening at once; a page still on its way gets a moment to leave before its connection drops.
    void close();

    struct Outcome;

private:
    std::shared_ptr<Outcome> _outcome;
    std::unique_ptr<platform::http::HttpServer> _server;
};

} // namespace harlune
