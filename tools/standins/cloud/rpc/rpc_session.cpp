/*
 * Turns the text frames of one socket into engine calls and sends back what the calls produce. A
 * frame with "re" settles a waiting question; any other frame is checked, held against the test
 * switches and handed to a coroutine. That coroutine can outlive the session, so it carries a
 * shared flag and a guarded pointer and looks at both before it touches the session. State changes
 * are gathered until the event loop comes round or a call ends. Outgoing frames pass through send,
 * where the link switches act.
 */
#include "tools/standins/cloud/rpc/rpc_session.h"

#include "platform/async/start_guarded.h"
#include "platform/core/notifier.h"
#include "tools/standins/cloud/control/request_log.h"
#include "tools/standins/cloud/rpc/rpc_host.h"
#include "tools/standins/cloud/rpc/rpc_switches.h"

#include <QCoroFuture>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>

namespace cloud_standin {

namespace {

const QString kUnknownMethod = QStringLiteral("Unknown method.");
const QString kUnreadable = QStringLiteral("That request can’t be read.");
const QString kStepUp = QStringLiteral("Confirm it’s you to go on.");
// Stands in for the text of an unexpected exception, which goes to stderr when it has one.
const QString kGeneric = QStringLiteral("Something went wrong on the engine.");

// A request id the link can echo: a whole number, as the client numbers its requests.
bool readableId(const Json& id) {
    // 7 passes; 7.5, "7" and null do not. A frame without an id gets here as null and is refused
    // the same way.
    return id.is_number_integer();
}

} // namespace

RpcSession::RpcSession(QWebSocket* socket, QString tenant, QString path, RpcLinkContext context)
    : QObject(socket)
    , _socket(socket)
    , _tenant(std::move(tenant))
    , _path(std::move(path))
    , _context(context) {
    connect(socket, &QWebSocket::textMessageReceived, this, &RpcSession::onText);
    // The flag drops before the questions are settled, so a call that resumes on its "no" can send
    // nothing more.
    connect(socket, &QWebSocket::disconnected, this, [this] {
        *_alive = false;
        // Questions still open are answered no: nobody is left to say yes.
        for (const std::shared_ptr<QPromise<bool>>& promise : std::as_const(_asks)) {
            promise->addResult(false);
            promise->finish();
        }
        // Emptied so that the destructor does not finish the same promises a second time.
        _asks.clear();
    });
    if (!_context.host)
        return;
    connect(&_context.host->changes(), &platform::Notifier::changed, this, &RpcSession::queueState);
    // The full snapshot becomes the baseline flushState compares with, which is why later frames
    // can carry changed keys alone.
    _sent = _context.host->snapshot();
    send(Json{{"state", _sent}}, false);
}

RpcSession::~RpcSession() {
    *_alive = false;
    // Finds questions only when the session goes without the disconnected handler having run. Each
    // waiting coroutine holds its own share of the promise, so dropping the map alone would leave
    // it suspended for good.
    for (const std::shared_ptr<QPromise<bool>>& promise : std::as_const(_asks)) {
        promise->addResult(false);
        promise->finish();
    }
}

void RpcSession::onText(const QString& text) {
    std::optional<Json> frame = platform::parseJson(text);
    // Not JSON, too deeply nested or not an object: there is nothing to answer.
    if (!frame || !frame->is_object())
        return;
    if (frame->contains("re")) {
        onAnswer(*frame);
        return;
    }
    onRequest(std::move(*frame));
}

void RpcSession::onAnswer(const Json& frame) {
    // The key is the JSON text of the value, quotes included, just as askClient stores it: "re":
    // "q1" finds the first question, a bare number finds none.
    const QString key = QString::fromStdString(frame["re"].dump());
    const auto found = _asks.find(key);
    if (found == _asks.end())
        return;
    std::shared_ptr<QPromise<bool>> promise = found.value();
    // Taken out before it is settled, so a second frame with the same "re" finds nothing and is
    // ignored.
    _asks.erase(found);
    const auto ok = frame.find("ok");
    // Only a JSON true is a yes; a missing "ok", 1 or "true" all count as no.
    promise->addResult(ok != frame.end() && *ok == true);
    promise->finish();
}

void RpcSession::onRequest(Json frame) {
    const Json id = frame.value("id", Json());
    if (!readableId(id))
        return;
    // Logged ahead of the host and link checks, so a request that a silent link swallows is still
    // handed to the log.
    if (_context.log)
        _context.log->recordFrame(_path, frame, platform::dumpJson(frame).size());
    if (!_context.host)
        return;
    const LinkSwitch link = _context.switches ? _context.switches->link(_tenant) : LinkSwitch{};
    // A silent link loses the request on its way: it is not run either.
    if (link.silent)
        return;
    const auto m = frame.find("m");
    const auto a = frame.find("a");
    const auto n = frame.find("n");
    // "a" and "n" may be left out, but an explicit null is neither an array nor an object and gets
    // the error.
    if (m == frame.end() || !m->is_string() || (a != frame.end() && !a->is_array()) ||
        (n != frame.end() && !n->is_object())) {
        answerError(id, kUnreadable);
        return;
    }
    const QString method = platform::toQString(m->get<std::string>());
    if (_context.switches) {
        // Asked before the method is looked up, so a step-up can refuse, and be used up by, a name
        // the host does not have.
        if (const std::optional<StepUpSwitch> stepUp = _context.switches->takeStepUp(_tenant, method)) {
            answerError(id, kStepUp, QStringLiteral("stepup_required"), stepUp->area);
            return;
        }
    }
    // serve fetches the row with at(), so an unknown name has to be stopped here.
    if (!_context.host->methods().contains(method)) {
        answerError(id, kUnknownMethod);
        return;
    }
    serve(method, id, a == frame.end() ? Json::array() : std::move(*a),
          n == frame.end() ? Json::object() : std::move(*n));
}

namespace {

struct Outcome {
    Json result;
    std::optional<QString> error;
    QString code;
    QString area;
};

// Takes its arguments by value because the coroutine must own them while it is suspended. Every
// exception ends up in the outcome, so the caller has an answer to send whichever way the method
// ends.
QCoro::Task<Outcome> runMethod(RpcMethod method, std::shared_ptr<RpcCall> call, QString name) {
    Outcome outcome;
    try {
        outcome.result = co_await method(*call);
    } catch (const RpcError& error) {
        outcome.error = error.message();
        outcome.code = error.code();
        outcome.area = error.area().value_or(QString());
    } catch (const platform::UserError& error) {
        outcome.error = error.message();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cloud-standin: the call %s failed: %s\n", name.toUtf8().constData(),
                     error.what());
        std::fflush(stderr);
        outcome.error = kGeneric;
    } catch (...) {
        outcome.error = kGeneric;
    }
    co_return outcome;
}

} // namespace

void RpcSession::serve(QString method, Json id, Json a, Json n) {
    RpcHost& host = *_context.host;
    const RpcMethod& row = host.methods().at(method);
    const std::shared_ptr<bool> alive = _alive;
    QPointer<RpcSession> self(this);

    // The callbacks capture the flag and the guarded pointer instead of this, because a method may
    // still raise events or ask after the socket is gone.
    auto call = std::shared_ptr<RpcCall>(new RpcCall{
        host.model(), std::move(a), std::move(n),
        [self, alive, id](QString event, Json value) {
            if (*alive && self)
                self->send(Json{{"id", id}, {"ev", platform::toStdString(event)}, {"v", std::move(value)}},
                           false);
        },
        [self, alive, id](Json value) { return RpcSession::askClient(self, alive, id, std::move(value)); },
        host.uploads()});

    // The lambda captures nothing: captures would live in the closure, which dies when serve
    // returns, while parameters are copied into the coroutine and last as long as it does.
    auto running = [](RpcMethod rowCopy, std::shared_ptr<RpcCall> callHeld, QString name, Json idCopy,
                      QPointer<RpcSession> session, std::shared_ptr<bool> stillAlive) -> QCoro::Task<void> {
        Outcome outcome = co_await runMethod(std::move(rowCopy), callHeld, name);
        if (!*stillAlive || !session)
            co_return;
        // The state the call left goes out before its answer, so the client reads it once the call is done.
        session->flushState();
        if (outcome.error) {
            session->answerError(idCopy, *outcome.error, outcome.code, outcome.area);
            co_return;
        }
        session->send(Json{{"id", idCopy}, {"r", std::move(outcome.result)}}, true);
    };
    platform::startGuarded(nullptr, running(row, std::move(call), method, std::move(id), self, alive));
}

QCoro::Task<bool> RpcSession::askClient(QPointer<RpcSession> self, std::shared_ptr<bool> alive, Json id,
                                        Json value) {
    if (!*alive || !self)
        co_return false;
    const QString ask = QStringLiteral("q%1").arg(++self->_lastAsk);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answered = promise->future();
    // Stored before the question goes out, so its answer always has a promise to find.
    self->_asks.insert(QString::fromStdString(Json(ask.toStdString()).dump()), promise);
    self->send(Json{{"id", id}, {"ask", ask.toStdString()}, {"v", std::move(value)}}, false);
    co_await answered;
    // A cancelled future has no result, so the count is checked first and such a question reads as
    // no.
    co_return answered.resultCount() > 0 && answered.result();
}

void RpcSession::queueState() {
    if (_stateQueued)
        return;
    _stateQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the flush, so a change raised during it queues another one. Three changes
        // in one turn find the flag up after the first and share one snapshot.
        _stateQueued = false;
        flushState();
    });
}

void RpcSession::flushState() {
    if (!_context.host || !*_alive)
        return;
    Json now = _context.host->snapshot();
    Json changed = Json::object();
    // Compares top-level keys only: one new line in "liveText" sends the whole "liveText" value. A
    // key missing from the new snapshot is not reported, and counts as changed when it comes back.
    for (auto it = now.begin(); it != now.end(); ++it) {
        const auto before = _sent.find(it.key());
        if (before == _sent.end() || *before != it.value())
            changed[it.key()] = it.value();
    }
    _sent = std::move(now);
    if (!changed.empty())
        send(Json{{"state", std::move(changed)}}, false);
}

void RpcSession::answerError(const Json& id, const QString& message, const QString& code,
                             const QString& area) {
    Json frame = {{"id", id}, {"e", platform::toStdString(message)}};
    if (!code.isEmpty())
        frame["code"] = platform::toStdString(code);
    if (!area.isEmpty())
        frame["area"] = platform::toStdString(area);
    send(frame, true);
}

void RpcSession::send(const Json& frame, bool isAnswer) {
    if (!_socket || !*_alive)
        return;
    const LinkSwitch link = _context.switches ? _context.switches->link(_tenant) : LinkSwitch{};
    // Returns before the count below, so answers lost to silence do not bring the drop nearer.
    if (link.silent)
        return;
    // The object is never closed, so it cannot parse. Its number comes from the question counter,
    // so question ids may skip.
    if (link.garbage)
        _socket->sendTextMessage(QStringLiteral("{\"id\": %1, not json").arg(++_lastAsk));
    else
        _socket->sendTextMessage(platform::dumpJsonQ(frame));
    // The answer is sent first and the socket closed after it. Events, questions and state frames
    // do not count; error answers do.
    if (isAnswer && _context.switches && _context.switches->countAnswer(_tenant))
        _socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("Dropped for a test."));
}

} // namespace cloud_standin

#include "moc_rpc_session.cpp"
