/*
 * Keeps at most one stored session per MCP server row and sends tool calls through it. A call
 * takes the stored session or runs connect(), which picks a transport and credentials from the
 * row, lists the tools and writes the outcome back to the row. Status and message are also held in
 * memory, where they take precedence over the stored columns. The coroutines share these hashes,
 * so after a wait they check that the manager still exists before touching them, and connect()
 * also checks that its attempt is still the latest. run() wraps call() with a read cache that
 * changing calls on the same server empty.
 */
#include "harlune_core/services/mcp/mcp_manager.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/http_transport.h"
#include "harlune_core/services/mcp/mcp_auth_mode.h"
#include "harlune_core/services/mcp/mcp_auth_state.h"
#include "harlune_core/services/mcp/mcp_error.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/mcp/mcp_session.h"
#include "harlune_core/services/mcp/sse_transport.h"
#include "harlune_core/services/mcp/stdio_transport.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/http/http_client.h"

#include <map>

namespace harlune {

namespace {

// 5 * 60 * 1000 = 300000 ms. An entry is served while its age is below this; at exactly 300000 ms
// the tool is called again.
constexpr qint64 kCacheMs = 5 * 60 * 1000;
const QString kTable = QStringLiteral("mcp_servers");

// Closes a session that nobody awaits; the session lives until its close has ended.
void closeInBackground(std::shared_ptr<McpSession> session) {
    // The session is a parameter and not a capture: parameters are copied into the coroutine
    // frame, whereas captures live in the lambda object, which is gone once this function returns.
    auto close = [](std::shared_ptr<McpSession> owned) -> QCoro::Task<void> { co_await owned->close(); };
    platform::startGuarded(nullptr, close(std::move(session)));
}

QString rejectedKey() {
    return QStringLiteral("The server rejected the API key or token. Check it with Edit.");
}

} // namespace

// Two calls whose arguments differ only in the order of top-level keys share one key:
// {"b":1,"a":2} and {"a":2,"b":1} both end up with a before b. Nested values are copied as they
// are; a different order inside them costs at worst one more call.
QString mcpCacheKey(qint64 id, const QString& tool, const Json& arguments) {
    Json sorted = Json::object();
    if (arguments.is_object()) {
        // Holds pointers into `arguments`, so values are copied only once, into the sorted object.
        std::map<std::string, const Json*> byKey;
        for (const auto& [key, value] : arguments.items())
            byKey.emplace(key, &value);
        for (const auto& [key, value] : byKey)
            sorted[key] = *value;
    } else {
        sorted = arguments;
    }
    return QString::number(id) + QLatin1Char('|') + tool + QLatin1Char('|') + platform::dumpJsonQ(sorted);
}

// Each content item adds exactly one part, and the parts are joined with newlines. A result that
// is not an object has nothing for find() to return, so it comes out as empty text without the
// failure flag.
McpToolResult flattenToolResult(const Json& result) {
    QStringList parts;
    if (const auto content = result.find("content"); content != result.end() && content->is_array()) {
        for (const Json& item : *content) {
            // value() throws on anything but an object, hence the test first. A bare item such as
            // 5 gets an empty type and ends as "[ content]".
            const QString type =
                item.is_object() ? platform::stringOf(item.value("type", Json())) : QString();
            if (type == QLatin1String("text")) {
                parts.append(platform::stringOf(item.value("text", Json())));
            } else if (type == QLatin1String("resource")) {
                const Json resource = item.value("resource", Json::object());
                const Json text = resource.is_object() ? resource.value("text", Json()) : Json();
                const Json uri = resource.is_object() ? resource.value("uri", Json()) : Json();
                // The text of a resource wins over its URI. When both are missing the part is an
                // empty string, which still counts as a part below.
                const Json& chosen = !text.is_null() ? text : uri;
                parts.append(chosen.is_null()     ? QString()
                             : chosen.is_string() ? platform::stringOf(chosen)
                                                  : platform::dumpJsonQ(chosen));
            } else {
                parts.append(QStringLiteral("[%1 content]").arg(type));
            }
        }
    }
    // Structured content is only a fallback: it is used when "content" is missing, is no array or
    // has no items. A single empty text item is enough to keep it out.
    if (parts.isEmpty()) {
        if (const auto structured = result.find("structuredContent");
            structured != result.end() && !structured->is_null())
            parts.append(platform::dumpJsonQ(*structured));
    }
    const auto isError = result.find("isError");
    // Only the JSON value true marks a failure; a missing flag, null or the string "true" counts
    // as success.
    return McpToolResult{isError != result.end() && *isError == Json(true), parts.join(QLatin1Char('\n'))};
}

// The database and the clock are held by reference, so both must outlive the manager.
McpManager::McpManager(Db& db, OpenLink openLink, std::shared_ptr<McpSecretBox> secrets,
                       const platform::Clock& clock, QObject* parent)
    : Notifier(parent)
    , _db(db)
    , _secrets(std::move(secrets))
    , _clock(clock)
    , _oauth(
          std::make_unique<McpOAuth>(std::make_shared<platform::http::HttpClient>(), std::move(openLink))) {
    // Expiry times are computed in McpOAuth and compared in openSignedIn(), so both must read the
    // same clock.
    _oauth->setClock(clock);
}

// A destructor cannot await, so the sessions are handed to background closes that own them.
McpManager::~McpManager() {
    for (const std::shared_ptr<McpSession>& session : std::as_const(_sessions))
        closeInBackground(session);
}

QList<McpServer> McpManager::servers() {
    QList<McpServer> all;
    for (DbRow& found : _db.query(kTable, DbQuery{{}, {}, QStringLiteral("id ASC")}))
        all.append(McpServer(std::move(found)));
    return all;
}

std::optional<McpServer> McpManager::row(qint64 id) {
    QList<DbRow> found = _db.query(kTable, DbQuery{QStringLiteral("id = ?"), {id}, QStringLiteral("id ASC")});
    if (found.isEmpty())
        return std::nullopt;
    return McpServer(std::move(found.first()));
}

void McpManager::update(qint64 id, const DbRow& changes) {
    _db.update(kTable, id, changes);
}

// Leaving out the message removes the previous one, so an old error does not linger beside a new
// status; messageOf() then falls back to the row. Listeners are told last, when both hashes agree.
void McpManager::setStatus(qint64 id, McpStatus status, std::optional<QString> message) {
    _statuses.insert(id, status);
    if (message)
        _messages.insert(id, *message);
    else
        _messages.remove(id);
    notifyListeners();
}

// Replaces the whole column, so the state passed in must already carry everything worth keeping,
// such as the preset and the client id.
void McpManager::saveAuth(qint64 id, const McpAuthState& state) {
    update(id, DbRow{{QStringLiteral("secret"), _secrets->encode(state.toJson())}});
}

// The session leaves the hash before its close begins, so sessionFor() cannot hand out one that is
// closing.
void McpManager::closeSession(qint64 id) {
    if (std::shared_ptr<McpSession> session = _sessions.take(id))
        closeInBackground(session);
}

// Failures while opening the session or listing its tools are not thrown to the caller but
// recorded as a status. Callers that need a session must therefore look in _sessions afterwards,
// as sessionFor() and call() do.
QCoro::Task<void> McpManager::connect(qint64 id, bool interactive) {
    const std::optional<McpServer> server = row(id);
    if (!server)
        co_return;
    // The manager may go (the engine closes) or the attempt be given up (disconnect, a newer connect) while
    // the server is still answering; such an attempt records nothing.
    const QPointer<McpManager> self(this);
    // Claims the server for this attempt. If attempt 1 is waiting when disconnect() raises the
    // count to 2, attempt 1 finds 2 instead of 1 on resuming and records nothing.
    const quint64 attemptNo = ++_attempts[id];
    setStatus(id, McpStatus::connecting);
    closeSession(id);

    bool ownApp = false;
    std::shared_ptr<McpSession> session;
    QList<McpTool> tools;
    std::exception_ptr failure;
    try {
        // Read inside the try because stored credentials may be unreadable; that error then
        // becomes a status like the others.
        ownApp = mcpSecretOf(*server, *_secrets).contains("app");
        session = co_await open(*server, interactive);
        try {
            tools = co_await session->listTools();
        } catch (...) {
            // co_await is not allowed in a catch handler, so the exception is kept, the session
            // closed after the handler, and the exception thrown again. The same pattern recurs
            // below.
            failure = std::current_exception();
        }
        if (failure) {
            co_await session->close();
            std::rethrow_exception(failure);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Checked after `self`, since the counter belongs to the manager. A superseded attempt has to
    // close the session it opened; with a failure set there is none, or it has been closed above.
    if (_attempts.value(id) != attemptNo) {
        if (session && !failure)
            closeInBackground(std::move(session));
        co_return;
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const McpNeedsAuth&) {
            // Only the automatic mode has a sign-in to offer. In the other modes the user must
            // edit the credentials, so the same refusal is recorded as an error.
            if (mcpAuthModeByName(server->row().text(QStringLiteral("auth_mode"))) ==
                McpAuthMode::automatic) {
                // The row is written before setStatus(), because that notifies the listeners and
                // they may read the row at once. The null QVariant clears the error left by an
                // earlier attempt.
                update(id, DbRow{{QStringLiteral("status"), QStringLiteral("needs_sign_in")},
                                 {QStringLiteral("error"), QVariant()}});
                setStatus(id, McpStatus::needsSignIn);
            } else {
                update(id, DbRow{{QStringLiteral("status"), QStringLiteral("error")},
                                 {QStringLiteral("error"), rejectedKey()}});
                setStatus(id, McpStatus::error, rejectedKey());
            }
        } catch (...) {
            const QString message = platform::failureMessage(std::current_exception());
            update(id, DbRow{{QStringLiteral("status"), QStringLiteral("error")},
                             {QStringLiteral("error"), message}});
            setStatus(id, McpStatus::error, message);
        }
        co_return;
    }

    // Inserting over an existing entry would drop that session without closing it, so whatever is
    // stored under the id is taken out and closed first.
    if (std::shared_ptr<McpSession> overlapping = _sessions.take(id))
        closeInBackground(std::move(overlapping));
    _sessions.insert(id, session);
    Json stored = Json::array();
    // The tools are stored as the server lists them only when the secret has an "app" entry; for
    // other servers each tool first goes through withoutAutoApprove().
    for (const McpTool& tool : tools)
        stored.push_back((ownApp ? tool : tool.withoutAutoApprove()).toJson());
    update(id, DbRow{{QStringLiteral("status"), QStringLiteral("connected")},
                     {QStringLiteral("error"), QVariant()},
                     {QStringLiteral("tools"), platform::dumpJsonQ(stored)}});
    setStatus(id, McpStatus::connected);
}

QCoro::Task<std::shared_ptr<McpSession>> McpManager::initialized(std::shared_ptr<McpTransport> transport) {
    auto session = std::make_shared<McpSession>(std::move(transport));
    std::exception_ptr failure;
    try {
        co_await session->initialize();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A started command or an open stream would outlive a session that is only dropped.
        co_await session->close();
        std::rethrow_exception(failure);
    }
    co_return session;
}

// Chooses the way in: "stdio" rows start a command with the secret's "env" entries, the automatic
// mode goes through openSignedIn(), the token mode sends the stored headers, and what remains
// connects without any.
QCoro::Task<std::shared_ptr<McpSession>> McpManager::open(McpServer server, bool interactive) {
    const Json secret = mcpSecretOf(server, *_secrets);
    if (server.kind() == QLatin1String("stdio")) {
        QMap<QString, QString> env;
        if (const auto vars = secret.find("env"); vars != secret.end() && vars->is_object()) {
            // Values that are not strings are passed as their JSON text, so the number 8080
            // reaches the command as "8080".
            for (const auto& [name, value] : vars->items())
                env.insert(platform::toQString(name),
                           value.is_string() ? platform::stringOf(value) : platform::dumpJsonQ(value));
        }
        auto transport = std::make_shared<StdioTransport>(server.target(), env, _limits);
        co_await transport->start();
        co_return co_await initialized(std::move(transport));
    }
    const McpAuthMode mode = mcpAuthModeByName(server.row().text(QStringLiteral("auth_mode")));
    if (mode == McpAuthMode::automatic)
        co_return co_await openSignedIn(std::move(server), interactive);
    McpHeaders headers;
    if (mode == McpAuthMode::token) {
        const QString header =
            secret.is_object() ? platform::stringOf(secret.value("header", Json())) : QString();
        if (!header.isEmpty())
            headers.insert(header, platform::stringOf(secret.value("value", Json())));
        // Further headers may be stored beside the single header/value pair; they are sent even
        // when that pair is empty.
        if (const auto extra = secret.find("headers"); extra != secret.end() && extra->is_object()) {
            for (const auto& [name, value] : extra->items())
                headers.insert(platform::toQString(name),
                               value.is_string() ? platform::stringOf(value) : platform::dumpJsonQ(value));
        }
    }
    co_return co_await attempt(server.target(), std::move(headers));
}

// Tries streamable HTTP first and falls back to the event-stream transport when the failure
// suggests that the address does not take such a POST. Both transports get the same headers.
QCoro::Task<std::shared_ptr<McpSession>> McpManager::attempt(QString target, McpHeaders headers) {
    const QPointer<McpManager> self(this);
    std::optional<McpError> first;
    try {
        co_return co_await initialized(std::make_shared<HttpTransport>(QUrl(target), headers, _limits));
    } catch (const McpError& error) {
        first = error;
    }
    // The manager may have gone during the first try, and the fallback reads _limits from it.
    ensureOpen(self);
    // The decision rests on the message text: "404" or "405" must appear in it. Rewording the HTTP
    // transport's errors without these numbers would switch the fallback off.
    if (!first->message().contains(QLatin1String("404")) && !first->message().contains(QLatin1String("405")))
        throw *first;
    auto events = std::make_shared<SseTransport>(QUrl(target), headers, _limits);
    std::exception_ptr failure;
    try {
        co_await events->connect();
    } catch (...) {
        failure = std::current_exception();
    }
    // No session owns the stream yet, so a failed connect has to be cleaned up here; after this
    // point initialized() takes over that duty.
    if (failure) {
        co_await events->close();
        std::rethrow_exception(failure);
    }
    co_return co_await initialized(std::move(events));
}

namespace {

McpHeaders bearer(const McpAuthState& state) {
    McpHeaders headers;
    // Without a token the headers stay empty, and the request goes out unauthenticated.
    if (state.hasToken())
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *state.accessToken);
    return headers;
}

} // namespace

// Goes from the cheapest step to the one that needs the user: renew a token that is due, try it,
// renew after a refusal, and only then open the sign-in page, and that only when `interactive` is
// set. Tokens are saved as soon as they arrive, before they are tried.
QCoro::Task<std::shared_ptr<McpSession>> McpManager::openSignedIn(McpServer server, bool interactive) {
    const QPointer<McpManager> self(this);
    const qint64 id = server.id();
    const QString target = server.target();
    McpAuthState state = McpAuthState::fromJson(mcpSecretOf(server, *_secrets));
    if (state.hasToken() && state.needsRefresh(_clock.nowMs())) {
        std::optional<McpAuthState> renewed = co_await _oauth->refresh(state);
        ensureOpen(self);
        // A renewal that yields nothing is no error here: the old token is still tried below.
        if (renewed) {
            // Saved at once because a sign-in server may replace the refresh token on each use,
            // which would leave the stored one worthless.
            saveAuth(id, *renewed);
            state = std::move(*renewed);
        }
    }
    // A preset already names the sign-in endpoints, so no unauthenticated request is needed to
    // draw a challenge from the server.
    if (state.preset && !state.hasToken()) {
        if (!interactive)
            throw McpNeedsAuth(std::nullopt);
        const McpAuthState signedIn = co_await _oauth->signIn(target, std::nullopt, state);
        ensureOpen(self);
        saveAuth(id, signedIn);
        co_return co_await attempt(target, bearer(signedIn));
    }

    // Keeps the latest refusal, so that a later sign-in works from the challenge the server sent
    // last.
    std::optional<McpNeedsAuth> challenge;
    try {
        co_return co_await attempt(target, bearer(state));
    } catch (const McpNeedsAuth& refused) {
        challenge = refused;
    }
    ensureOpen(self);
    // Covers a token that the server refuses although its expiry time did not call for a renewal,
    // for example after it was revoked.
    if (state.hasToken()) {
        std::optional<McpAuthState> renewed = co_await _oauth->refresh(state);
        ensureOpen(self);
        if (renewed) {
            saveAuth(id, *renewed);
            try {
                co_return co_await attempt(target, bearer(*renewed));
            } catch (const McpNeedsAuth& refused) {
                challenge = refused;
            }
            ensureOpen(self);
        }
    }
    if (!interactive)
        throw *challenge;
    // The state goes along so that signIn() can reuse its client id instead of registering again.
    const McpAuthState signedIn = co_await _oauth->signIn(target, challenge->challenge(), state);
    ensureOpen(self);
    saveAuth(id, signedIn);
    co_return co_await attempt(target, bearer(signedIn));
}

void McpManager::ensureOpen(const QPointer<McpManager>& self) {
    if (!self)
        throw McpError(QStringLiteral("The MCP client closed before the server answered."));
}

QCoro::Task<void> McpManager::disconnect(qint64 id) {
    // Gives up a connect that is still waiting: it will find a higher count and record nothing.
    ++_attempts[id];
    closeSession(id);
    _statuses.remove(id);
    notifyListeners();
    co_return;
}

QCoro::Task<void> McpManager::signOut(qint64 id) {
    // Comes before the row changes, so later calls cannot keep using the signed-in session.
    closeSession(id);
    QVariant secret;
    if (const std::optional<McpServer> server = row(id)) {
        std::optional<Json> preset;
        try {
            const Json stored = mcpSecretOf(*server, *_secrets);
            if (const auto found = stored.find("preset"); found != stored.end() && found->is_object())
                preset = *found;
        } catch (const McpSecretError&) {
            // Unreadable credentials are dropped with the sign-in.
        }
        // Without a preset `secret` stays a null QVariant, which clears the column. With one, only
        // the preset is written back, so tokens and client id are gone either way.
        if (preset)
            secret = _secrets->encode(Json{{"preset", *preset}});
        update(id, DbRow{{QStringLiteral("secret"), secret},
                         {QStringLiteral("status"), QStringLiteral("needs_sign_in")},
                         {QStringLiteral("tools"), QVariant()}});
    }
    setStatus(id, McpStatus::needsSignIn);
    co_return;
}

// The status of this run wins. The stored one counts until the first connect and again after
// disconnect().
McpStatus McpManager::statusOf(const McpServer& server) const {
    const auto live = _statuses.constFind(server.id());
    if (live != _statuses.constEnd())
        return *live;
    return mcpStatusFromStored(server.row().text(QStringLiteral("status")));
}

std::optional<QString> McpManager::messageOf(const McpServer& server) const {
    const auto live = _messages.constFind(server.id());
    if (live != _messages.constEnd())
        return *live;
    const QVariant stored = server.row().value(QStringLiteral("error"));
    return stored.isNull() ? std::nullopt : std::optional(stored.toString());
}

QCoro::Task<std::shared_ptr<McpSession>> McpManager::sessionFor(qint64 id) {
    if (std::shared_ptr<McpSession> session = _sessions.value(id))
        co_return session;
    const QPointer<McpManager> self(this);
    // Not interactive, so a tool call never opens the browser by itself; a server that wants a
    // sign-in ends in the message below.
    co_await connect(id);
    ensureOpen(self);
    if (std::shared_ptr<McpSession> session = _sessions.value(id))
        co_return session;
    if (_statuses.value(id, McpStatus::unknown) == McpStatus::needsSignIn)
        throw McpError(QStringLiteral("Sign in to this server first (Tools)."));
    throw McpError(_messages.value(id, QStringLiteral("Not connected.")));
}

// Makes at most two tries. A refused sign-in or an error that mentions the session leads to one
// reconnect and a second try, whose errors go straight to the caller.
QCoro::Task<McpToolResult> McpManager::call(qint64 id, QString tool, Json arguments) {
    // The manager may go (the engine closes) while the server answers, and closing the session then fails
    // the call: after each wait, a call whose manager has gone touches nothing and connects no more.
    const QPointer<McpManager> self(this);
    std::shared_ptr<McpSession> session = co_await sessionFor(id);
    bool needsAuth = false;
    try {
        // Passes copies, because the second try below still needs the tool name and the arguments.
        co_return co_await callTool(session, tool, arguments);
    } catch (const McpNeedsAuth&) {
        needsAuth = true;
    } catch (const McpError& error) {
        // Matched by text and case: only messages containing "session" are taken as a lost
        // session, so the wording of those errors matters here.
        if (!error.message().contains(QLatin1String("session")))
            throw;
    }
    ensureOpen(self);
    co_await connect(id);
    ensureOpen(self);
    std::shared_ptr<McpSession> again = _sessions.value(id);
    if (!again) {
        if (needsAuth)
            throw McpError(QStringLiteral("Sign in to this server again (Tools)."));
        if (_statuses.value(id, McpStatus::unknown) == McpStatus::needsSignIn)
            throw McpError(QStringLiteral("Sign in to this server first (Tools)."));
        throw McpError(_messages.value(id, QStringLiteral("Not connected.")));
    }
    co_return co_await callTool(again, std::move(tool), std::move(arguments));
}

QCoro::Task<McpToolResult> McpManager::callTool(std::shared_ptr<McpSession> session, QString tool,
                                                Json arguments) {
    // Built before the await: GCC 12 cannot keep literal arrays in a coroutine frame.
    Json params = Json::object();
    params["name"] = platform::toStdString(tool);
    // A null becomes {}, so a tool called without arguments still receives an object.
    params["arguments"] = arguments.is_null() ? Json::object() : std::move(arguments);
    const QString method = QStringLiteral("tools/call");
    const Json result = co_await session->transport().request(method, std::move(params));
    co_return flattenToolResult(result);
}

QCoro::Task<McpToolResult> McpManager::run(qint64 id, QString tool, Json arguments, bool readOnly) {
    if (readOnly) {
        const QString key = mcpCacheKey(id, tool, arguments);
        const auto cached = _cache.constFind(key);
        if (cached != _cache.constEnd() && _clock.nowMs() - cached->atMs < kCacheMs)
            co_return cached->result;
        // Remembers the state of writes before waiting. If a read starts at 4 and a write begins
        // meanwhile, the count is 5 when the read ends: its result is returned but not cached. A
        // read that runs wholly within a long write sees no change in the count, which is why the
        // writes under way are tested too.
        const quint64 generation = _writeGeneration.value(id);
        const QPointer<McpManager> self(this);
        McpToolResult result = co_await call(id, std::move(tool), std::move(arguments));
        if (!self)
            co_return result;
        if (!result.isError && _writeGeneration.value(id) == generation && _writesUnderWay.value(id) == 0)
            _cache.insert(key, CacheEntry{_clock.nowMs(), result});
        co_return result;
    }

    // The bar belongs to the prefix: without it, server 1 would also drop the entries of server
    // 12.
    const QString prefix = QString::number(id) + QLatin1Char('|');
    // Dropping the entries once, before the call, is enough, since reads on this server add none
    // while the write is under way.
    _cache.removeIf([&](const auto& entry) { return entry.key().startsWith(prefix); });
    ++_writeGeneration[id];
    ++_writesUnderWay[id];
    std::optional<McpToolResult> result;
    std::exception_ptr failure;
    const QPointer<McpManager> self(this);
    try {
        result = co_await call(id, std::move(tool), std::move(arguments));
    } catch (...) {
        failure = std::current_exception();
    }
    // Outlived by its manager, the call ends as it ended and touches nothing.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return *result;
    }
    // Runs after a failure as well: the server may have carried out the change before failing, and
    // a count left above zero would keep this server's reads out of the cache.
    ++_writeGeneration[id];
    --_writesUnderWay[id];
    if (failure)
        std::rethrow_exception(failure);
    if (!result->isError) {
        // Comes after the counters are settled, so a read started from the hook can be cached
        // again. A result flagged as an error neither counts as activity nor calls the hook.
        _lastUse.insert(id, _clock.nowMs());
        if (_onWrite)
            _onWrite(id);
    }
    co_return *result;
}

std::optional<qint64> McpManager::lastActivity() const {
    std::optional<qint64> latest;
    // The hash holds one time per server in no order, so the latest has to be searched for.
    for (qint64 at : _lastUse) {
        if (!latest || at > *latest)
            latest = at;
    }
    return latest;
}

} // namespace harlune

#include "moc_mcp_manager.cpp"
