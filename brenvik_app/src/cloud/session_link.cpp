// The session's link to the business's engine: the tenant's RPC address, the one-time stream tickets the
// link's socket opens with, and the remote model made when a workspace becomes ready.

#include "brenvik_app/src/cloud/session.h"

#include "brenvik_remote_ui/model/remote_model.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// A ticket answer is a few dozen bytes; anything far larger is not one.
constexpr qsizetype kTicketAnswerLimit = 64 * 1024;

// The ticket route sits on the same host as the RPC address: only the path differs.
QUrl ticketAddress(QUrl rpcUri) {
    rpcUri.setPath(QStringLiteral("/api/auth/stream-ticket"));
    rpcUri.setQuery(QString());
    rpcUri.setFragment(QString());
    return rpcUri;
}

std::optional<QString> ticketOf(const platform::http::ClientResponse& response) {
    if (response.status != 200)
        return std::nullopt;
    const std::optional<Json> answer = platform::parseJson(response.body);
    if (!answer || !answer->is_object())
        return std::nullopt;
    const auto found = answer->find("ticket");
    if (found == answer->end() || !found->is_string())
        return std::nullopt;
    QString ticket = platform::stringOf(*found);
    if (ticket.isEmpty())
        return std::nullopt;
    return ticket;
}

// What the link's hooks answer once the session is gone.
QCoro::Task<std::optional<QString>> noCredential() {
    co_return std::nullopt;
}

QCoro::Task<void> nothingToSignOut() {
    co_return;
}

QCoro::Task<bool> notConfirmed() {
    co_return false;
}

} // namespace

QUrl CloudSession::rpcUri() const {
    if (!_workspace)
        throw SessionStateError();
    return _api->_uri(tenantPath(_workspace->id, QStringLiteral("/rpc")), std::nullopt);
}

QCoro::Task<std::optional<QString>>
CloudSession::streamTicket(QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()> tokens) {
    // Read before the first wait: a link may ask while the session is going away.
    platform::http::HttpClient* shared = _options.ticketClient;
    const std::chrono::milliseconds timeout = _options.ticketTimeout;
    try {
        if (!tokens)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> tokenTask = tokens();
        const std::optional<QString> token = co_await std::move(tokenTask);
        if (!token || token->isEmpty())
            co_return std::nullopt;
        // A client of its own per ticket, gone (its connections closed) when the ticket is there or not.
        std::unique_ptr<platform::http::HttpClient> own;
        if (!shared)
            own = std::make_unique<platform::http::HttpClient>();
        platform::http::HttpClient& client = shared ? *shared : *own;
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = ticketAddress(std::move(rpcUri));
        request.setHeader("authorization", "Bearer " + token->toUtf8());
        request.setHeader("content-type", "application/json");
        request.body = "{}";
        request.timeout = timeout;
        request.maxBodyBytes = kTicketAnswerLimit;
        QCoro::Task<platform::http::ClientResponse> sending = client.send(std::move(request));
        const platform::http::ClientResponse response = co_await std::move(sending);
        co_return ticketOf(response);
    } catch (...) {
        // No ticket: the link then falls back to the access token, as it does for a refusal.
        co_return std::nullopt;
    }
}

RemoteModelFactory CloudSession::defaultModelFactory() {
    QPointer<CloudSession> self(this);
    const platform::Clock* clock = _options.clock;
    return [self, clock](QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()> tokenSource,
                         std::function<QCoro::Task<void>()> signOut) {
        RemoteModelOptions options;
        options.base = rpcUri;
        options.accessToken = tokenSource;
        options.ticket = [self, rpcUri, tokenSource]() -> QCoro::Task<std::optional<QString>> {
            // A model that outlives its session (it is disposed a frame later) gets no further tickets.
            if (!self)
                return noCredential();
            return self->streamTicket(rpcUri, tokenSource);
        };
        options.signOut = std::move(signOut);
        options.clock = clock;
        return std::make_unique<RemoteModel>(std::move(options));
    };
}

void CloudSession::connectModel() {
    if (_disposed)
        return;
    dropModel();
    RemoteModelFactory factory = _options.modelFactory ? _options.modelFactory : defaultModelFactory();
    QPointer<CloudSession> self(this);
    std::unique_ptr<RemoteModel> model = factory(
        rpcUri(),
        [self]() -> QCoro::Task<std::optional<QString>> {
            if (!self)
                return noCredential();
            return self->freshAccessToken();
        },
        [self]() -> QCoro::Task<void> {
            if (!self)
                return nothingToSignOut();
            return self->signOut();
        });
    if (model) {
        model->setStepUp([self](QString area) -> QCoro::Task<bool> {
            if (!self)
                return notConfirmed();
            return self->_engineStepUp(std::move(area));
        });
    }
    _model = std::move(model);
    setStage(CloudStage::ready);
}

void CloudSession::dropModel() {
    std::unique_ptr<RemoteModel> old = std::move(_model);
    if (!old)
        return;
    // Pages still drawn this frame may read the old model: it goes once the frame is done.
    std::function<void()> dispose = [old = std::shared_ptr<RemoteModel>(std::move(old))] { old->dispose(); };
    if (_options.afterFrame)
        _options.afterFrame(std::move(dispose));
    else
        QMetaObject::invokeMethod(this, std::move(dispose), Qt::QueuedConnection);
}

QCoro::Task<void> CloudSession::declineTeamCall(QString tenantId, QString callId) {
    QCoro::Task<void> declining = _api->declineCall(std::move(tenantId), std::move(callId));
    co_await std::move(declining);
}

} // namespace brenvik
