#include "brenvik_remote_ui/testing/remote_engine.h"

#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <stdexcept>

namespace brenvik::testing {

namespace {

using platform::testing::runTask;

// The URL, bearer and body are taken by value because the coroutine keeps its own copies while it
// is suspended; the client is a bare pointer and must outlive the task.
QCoro::Task<platform::http::ClientResponse> postJson(platform::http::HttpClient* http, QUrl url,
                                                     QByteArray bearer, Json body) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.setHeader("Content-Type", "application/json");
    // The sign-in passes an empty bearer, as there is no token yet, and then goes out without the
    // header.
    if (!bearer.isEmpty())
        request.setHeader("Authorization", "Bearer " + bearer);
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    auto sending = http->send(std::move(request));
    co_return co_await std::move(sending);
}

QCoro::Task<std::optional<QString>> givenToken(QString token) {
    co_return std::optional<QString>(token);
}

QCoro::Task<std::optional<QString>> noTicket() {
    co_return std::nullopt;
}

// The status and body go into the text, for example "the sign-in was refused (403): " followed by
// the body, so a failed setup can be read from the test log.
std::runtime_error fixtureFailure(const char* what, const platform::http::ClientResponse& response) {
    return std::runtime_error(std::string(what) + " (" + std::to_string(response.status) +
                              "): " + response.body.toStdString());
}

} // namespace

RemoteEngine::RemoteEngine(RemoteEngineOptions options)
    : _options(std::move(options))
    , _http(std::make_unique<platform::http::HttpClient>()) {
    if (_options.engineDataDir.isEmpty()) {
        _ownEngineDir = std::make_unique<QTemporaryDir>();
        if (!_ownEngineDir->isValid())
            throw std::runtime_error("cannot make a folder for the hosted engine");
        _engineDataDir = _ownEngineDir->filePath(QStringLiteral("engine"));
    } else {
        _engineDataDir = _options.engineDataDir;
    }
    platform::testing::CloudStandin::Options standin;
    standin.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    standin.seed = _options.seed.isEmpty()
                       ? platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"))
                       : _options.seed;
    standin.arguments = {QStringLiteral("--engine-data"), _engineDataDir};
    standin.startTimeout = _options.startTimeout;
    standin.tls = _options.tls;
    _cloud = std::make_unique<platform::testing::CloudStandin>(standin);

    // The member signs in through an e-mail link, as plainly as a browser would.
    const QString link = _cloud->loginLinkToken(_options.account);
    QUrl confirm = _cloud->url();
    confirm.setPath(QStringLiteral("/api/auth/login-link/confirm"));
    const platform::http::ClientResponse signedIn =
        runTask(postJson(_http.get(), confirm, {}, Json{{"token", link.toStdString()}, {"confirm", true}}));
    // The body is parsed only after a 200, so a refusal that is not JSON is still reported as it
    // came.
    if (signedIn.status != 200)
        throw fixtureFailure("the sign-in was refused", signedIn);
    const Json answer = signedIn.json();
    // A missing key falls back to null here, and the check below turns an empty token into a setup
    // failure.
    _accessToken = platform::stringOf(answer.value("accessToken", Json()));
    if (_accessToken.isEmpty())
        throw fixtureFailure("the sign-in gave no access token", signedIn);
}

// Defined here because the header only forward-declares HttpClient, and its unique_ptr needs the
// complete type to delete it.
RemoteEngine::~RemoteEngine() = default;

QUrl RemoteEngine::base() const {
    QUrl url = _cloud->url();
    url.setPath(QStringLiteral("/api/t/%1/rpc").arg(_options.tenant));
    return url;
}

// A status other than 200 or an empty ticket gives nullopt instead of an exception. The task uses
// this object's HTTP client, so the engine must stay alive until it finishes.
QCoro::Task<std::optional<QString>> RemoteEngine::streamTicket() {
    QUrl url = _cloud->url();
    url.setPath(QStringLiteral("/api/auth/stream-ticket"));
    auto sending = postJson(_http.get(), url, _accessToken.toUtf8(), Json::object());
    const platform::http::ClientResponse response = co_await std::move(sending);
    if (response.status != 200)
        co_return std::nullopt;
    const QString ticket = platform::stringOf(response.json().value("ticket", Json()));
    if (ticket.isEmpty())
        co_return std::nullopt;
    co_return ticket;
}

// The base, access token and ticket callbacks given in `extra` are overwritten; a given sign-out
// is kept.
RemoteModelOptions RemoteEngine::modelOptions(RemoteModelOptions extra) {
    extra.base = base();
    // Copied into the callback, so the token can still be given after the engine is gone.
    const QString token = _accessToken;
    extra.accessToken = [token] { return givenToken(token); };
    // The flag is owned by the engine alone, so the weak pointer expires with it; the check comes
    // before `this` is used.
    extra.ticket = [this, alive = std::weak_ptr<bool>(_alive)] {
        return alive.expired() ? noTicket() : streamTicket();
    };
    if (!extra.signOut)
        extra.signOut = []() -> QCoro::Task<void> { co_return; };
    return extra;
}

std::unique_ptr<RemoteModel> RemoteEngine::makeModel(RemoteModelOptions extra) {
    return std::make_unique<RemoteModel>(modelOptions(std::move(extra)));
}

// The changed signal may come for other reasons, so ready() is asked again after each one. When
// the time runs out it is asked once more, and that answer is returned.
bool RemoteEngine::waitReady(RemoteModel& model, std::chrono::milliseconds timeout) {
    QSignalSpy changed(&model, &platform::Notifier::changed);
    QDeadlineTimer deadline(timeout);
    while (!model.ready()) {
        if (deadline.hasExpired() || !changed.wait(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return model.ready();
    }
    return true;
}

std::vector<Json> RemoteEngine::sentFrames() {
    std::vector<Json> frames;
    for (const Json& entry : _cloud->requests()) {
        // The log holds ordinary HTTP requests too, such as the sign-in; link frames are the
        // entries whose method is "RPC".
        if (entry.value("method", std::string()) == "RPC")
            frames.push_back(entry.value("body", Json()));
    }
    return frames;
}

Json RemoteEngine::sent(const QString& method, int nth) {
    const std::string name = method.toStdString();
    for (const Json& frame : sentFrames()) {
        // The countdown runs only for frames with the right name, as && stops early. With nth = 1
        // the first match compares 1 with 0 and leaves 0, and the second match is returned.
        if (frame.value("m", std::string()) == name && nth-- == 0)
            return frame;
    }
    return Json();
}

int RemoteEngine::sentCount(const QString& method) {
    const std::string name = method.toStdString();
    int count = 0;
    for (const Json& frame : sentFrames())
        count += frame.value("m", std::string()) == name ? 1 : 0;
    return count;
}

void RemoteEngine::clearSent() {
    _cloud->clearRequests();
}

void RemoteEngine::requireStepUp(const QString& method, const QString& area, std::optional<int> count) {
    Json body = {{"method", method.toStdString()},
                 {"area", area.toStdString()},
                 {"tenant", _options.tenant.toStdString()}};
    // Without a limit the key is left out altogether rather than sent as null.
    if (count)
        body["count"] = *count;
    _cloud->control("POST", QStringLiteral("/_standin/rpc/step-up"), body);
}

void RemoteEngine::stepUpDone() {
    _cloud->control("POST", QStringLiteral("/_standin/rpc/step-up/done"),
                    Json{{"tenant", _options.tenant.toStdString()}});
}

void RemoteEngine::dropAfter(int answers) {
    _cloud->control("POST", QStringLiteral("/_standin/rpc/link"),
                    Json{{"tenant", _options.tenant.toStdString()}, {"dropAfter", answers}});
}

void RemoteEngine::setSilent(bool on) {
    _cloud->control("POST", QStringLiteral("/_standin/rpc/link"),
                    Json{{"tenant", _options.tenant.toStdString()}, {"silent", on}});
}

void RemoteEngine::setGarbage(bool on) {
    _cloud->control("POST", QStringLiteral("/_standin/rpc/link"),
                    Json{{"tenant", _options.tenant.toStdString()}, {"garbage", on}});
}

// Unlike the setters, this names no tenant.
void RemoteEngine::clearSwitches() {
    _cloud->control("DELETE", QStringLiteral("/_standin/rpc"));
}

} // namespace brenvik::testing
