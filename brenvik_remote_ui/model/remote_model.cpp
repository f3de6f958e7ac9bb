/*
 * Holds this device's copy of the engine's state and carries the pages' requests back to the
 * engine. Snapshots arrive over the RPC link in mergeState(), which updates the raw values first,
 * then the typed members and the service facades, and tells the listeners last. Requests leave
 * through call(), which can ask for one step-up and retry, or through sidePost() as plain HTTP.
 * The facades are made on first use and work through this model. Coroutines that may outlast the
 * model share its alive flag, which the destructor clears.
 */
#include "brenvik_remote_ui/model/remote_model.h"

#include "brenvik_remote_ui/apps/remote_apps.h"
#include "brenvik_remote_ui/model/call_monitor_model.h"
#include "brenvik_remote_ui/model/device_preferences.h"
#include "brenvik_remote_ui/model/monitor_call_line.h"
#include "brenvik_remote_ui/model/remote_model_log.h"
#include "brenvik_remote_ui/model/state_readers.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/file_transfer.h"
#include "brenvik_remote_ui/services/remote_auth.h"
#include "brenvik_remote_ui/services/remote_data.h"
#include "brenvik_remote_ui/services/remote_knowledge.h"
#include "brenvik_remote_ui/services/remote_mcp.h"
#include "brenvik_remote_ui/services/remote_rooms.h"
#include "brenvik_remote_ui/services/rpc_menu_api.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

Q_LOGGING_CATEGORY(lcRemoteModel, "brenvik.remote.model")

namespace brenvik {

namespace {

QString connectingStatus() {
    return QString::fromUtf16(u"Connecting\u2026");
}

// Logging sits outside the coroutines: a logging statement inside one puts a file-local type in its frame.
void logRefusedAddress() {
    qCWarning(lcRemoteModel) << "did not open an address that is not a web address";
}

} // namespace

// Connecting comes last: the link's callbacks lead to mergeState() and setStatus(), so what those
// use must be set up before it starts.
RemoteModel::RemoteModel(RemoteModelOptions options, QObject* parent)
    : harlune::ui::AppModel(parent)
    , _options(std::move(options))
    , _status(connectingStatus()) {
    // http() relies on this: there is either a client from the options or an own one.
    if (!_options.http)
        _ownHttp = std::make_unique<platform::http::HttpClient>();
    RpcClient::Options rpc;
    rpc.base = uri(QStringLiteral("ws"), QStringLiteral("/ws"));
    // Takes the snapshot over when the link hands it over.
    rpc.onState = [this](auto&& state) { mergeState(std::forward<decltype(state)>(state)); };
    rpc.onStatus = [this](bool, const QString& text) { setStatus(text); };
    rpc.ticket = _options.ticket;
    // Copied, not moved, because authHeaders() asks the same provider again for HTTP requests.
    rpc.accessToken = _options.accessToken;
    rpc.connector = _options.connector;
    rpc.clock = _options.clock;
    _rpc = std::make_unique<RpcClient>(std::move(rpc));
    // With no stored choice the value is an empty string, so the model starts light.
    _dark = devicePreferences().value(QStringLiteral("theme")) == QStringLiteral("dark");
    platform::startGuarded(this, _rpc->connect());
}

// The alive flag is cleared before the rest is taken down, so a call() that resumes afterwards
// finds it false and does not touch the model's members.
RemoteModel::~RemoteModel() {
    // The line may outlive the model: it lets go before any member does.
    if (_monitorLine)
        _monitorLine->detach();
    *_alive = false;
    dispose();
}

// Runs once, whether called by an owner first or only by the destructor.
void RemoteModel::dispose() {
    if (_disposed)
        return;
    // Set before the work, so a call that comes back here while closing returns at once.
    _disposed = true;
    // The client outlives its own close: it is the model's member until the model goes.
    platform::startGuarded(this, _rpc->close());
    // Read directly instead of through callMonitor(), which would make a monitor just to dispose
    // of it.
    if (_monitor)
        _monitor->dispose();
    platform::Notifier::dispose();
}

void RemoteModel::setStepUp(StepUp stepUp) {
    _stepUp = std::move(stepUp);
}

void RemoteModel::setTranslate(Translate translate) {
    _translate = std::move(translate);
}

// Without a translator the text comes back unchanged.
QString RemoteModel::translated(const QString& text) const {
    return _translate ? _translate(text) : text;
}

void RemoteModel::setStatus(QString text) {
    _status = std::move(text);
    notifyListeners();
}

// ---- The state merge.

void RemoteModel::mergeState(const Json& state) {
    // The caller keeps its snapshot, so the parts that changed are copied.
    mergeSnapshot(state);
}

// The caller gives its snapshot up, so the parts that changed are moved out of it.
void RemoteModel::mergeState(Json&& state) {
    mergeSnapshot(std::move(state));
}

// Snapshot is deduced as const Json& from the first overload and as Json from the second, which
// makes owned false and true in turn.
template <typename Snapshot>
void RemoteModel::mergeSnapshot(Snapshot&& state) {
    // A snapshot handed over is moved from (its keys stay: they tell the conversions what it carried).
    constexpr bool owned =
        !std::is_const_v<std::remove_reference_t<Snapshot>> && std::is_rvalue_reference_v<Snapshot&&>;
    // Gives an rvalue for an owned snapshot and a const reference otherwise, so the same
    // assignment below moves in one case and copies in the other.
    const auto take = [](auto& value) -> decltype(auto) {
        if constexpr (owned)
            return std::move(value);
        else
            return static_cast<const Json&>(value);
    };
    // Nothing is changed and no listener is told, so the last good state stays in view.
    if (!state.is_object()) {
        qCWarning(lcRemoteModel) << "ignored an engine state that is not an object";
        return;
    }
    // Every key goes into raw first. The engine sends its whole state again and again while calls run,
    // and most of it repeats: only what changed is copied and converted again, down to the transcript of
    // each call.
    MergeMemo memo;
    // Only the keys sent are visited: a key missing from this snapshot keeps its earlier value in
    // raw.
    for (auto&& [key, value] : state.items()) {
        // A new key gets a null slot here. If its first value is null too, it counts as unchanged,
        // which fits the typed members, still at their defaults.
        Json& slot = _raw[platform::toQString(key)];
        if (slot == value) {
            memo.unchanged.insert(key);
        } else if (key == "liveText" && slot.is_object() && value.is_object()) {
            // Built from the rooms just sent, so a room that is no longer in the snapshot drops
            // out. With 50 rooms and one new line, 49 transcripts are moved over from the old slot
            // and one is taken from the snapshot.
            Json fresh = Json::object();
            // Growing would copy every transcript moved in so far: an object's members cannot move (their
            // names are const), so its storage is sized once.
            fresh.get_ref<Json::object_t&>().reserve(value.size());
            for (auto&& [room, lines] : value.items()) {
                const auto old = slot.find(room);
                if (old != slot.end() && *old == lines) {
                    // The old transcript may be moved out because the whole slot is replaced after
                    // the loop.
                    fresh[room] = std::move(*old);
                    memo.sameRooms.insert(room);
                } else {
                    fresh[room] = take(lines);
                }
            }
            // Must wait for the end of the loop, which still looks up old transcripts in the slot.
            slot = std::move(fresh);
        } else {
            slot = take(value);
        }
    }
    // The values in state may have been moved from by now, so mergeTyped() uses it only to see
    // which keys were sent and reads the values from raw.
    mergeTyped(state, memo);
    // The first merged snapshot opens the gate. Listeners are told once, when raw and typed values
    // agree, and also when nothing changed.
    _ready = true;
    notifyListeners();
}

void RemoteModel::mergeTyped(const Json& sent, const MergeMemo& memo) {
    // The value of a key this snapshot carried, as now in raw; null when it did not carry the key.
    const auto carried = [&](const char* key) -> const Json* {
        if (!sent.contains(key))
            return nullptr;
        // The slot exists, as mergeSnapshot() has just visited every key that was sent.
        return &_raw[QString::fromLatin1(key)];
    };
    // A value of the wrong shape reads as far as it can; the engine's mistake is logged once per key.
    const auto convert = [&](const char* key, const auto& apply) {
        const Json* value = carried(key);
        if (!value)
            return;
        bool bad = false;
        apply(*value, bad);
        if (bad)
            warnOnce(QString::fromLatin1(key), "of the expected shape");
    };
    // For the members only the engine changes: a repeated value has nothing new to give them.
    const auto convertChanged = [&](const char* key, const auto& apply) {
        if (!memo.unchanged.contains(key))
            convert(key, apply);
    };
    // Converted even when it repeats, because signedIn() sets the user as well: the engine's value
    // has to win again with the next snapshot that carries it.
    convert("user", [&](const Json& value, bool& bad) {
        // Cleared first, so null or a value of the wrong shape leaves no user instead of the
        // previous one.
        _user.reset();
        if (value.is_object())
            _user = state_read::user(value, bad);
        else if (!value.is_null())
            bad = true;
    });
    // Null empties the list and is not reported as a mistake; the next two lists do the same.
    convertChanged("liveCalls", [&](const Json& value, bool& bad) {
        _liveCalls = value.is_null() ? decltype(_liveCalls){} : state_read::liveCalls(value, bad);
    });
    convertChanged("liveText", [&](const Json& value, bool& bad) {
        std::map<QString, QList<harlune::LiveLine>> text;
        if (value.is_object()) {
            for (const auto& [room, lines] : value.items()) {
                const QString name = platform::toQString(room);
                const auto kept = _liveText.find(name);
                // A room with the same transcript reuses its converted lines, and copying a QList
                // only shares its data. Both checks are needed: a room without converted lines is
                // read from raw.
                if (memo.sameRooms.contains(room) && kept != _liveText.end())
                    text.emplace(name, kept->second);
                else
                    text.emplace(name, state_read::liveLines(lines, bad));
            }
        } else if (!value.is_null()) {
            // Any other shape leaves no transcripts, as null does, but is logged.
            bad = true;
        }
        // Replaced only after the loop, which takes the kept lines from the old map.
        _liveText = std::move(text);
    });
    convertChanged("recentLive", [&](const Json& value, bool& bad) {
        _recentLive = value.is_null() ? decltype(_recentLive){} : state_read::recentLive(value, bad);
    });
    convertChanged("installedModels", [&](const Json& value, bool& bad) {
        _installedModels =
            value.is_null() ? decltype(_installedModels){} : state_read::installedModels(value, bad);
    });
    convertChanged("cloud", [&](const Json& value, bool& bad) {
        // Cleared before parsing, so a configuration that cannot be read leaves none in place of
        // an outdated one.
        _cloud.reset();
        if (value.is_null())
            return;
        try {
            _cloud = harlune::CloudConfig::fromJson(value);
        } catch (const std::exception&) {
            bad = true;
        }
    });
    // The facades read their own parts; a throw there must not stop the rest of the snapshot.
    const auto hook = [&](const char* key, const auto& apply) {
        // Uses carried() directly, so a facade gets its part each time it is sent, also when it
        // repeats.
        const Json* value = carried(key);
        if (!value)
            return;
        try {
            apply(*value);
        } catch (const std::exception& error) {
            warnOnce(QString::fromLatin1(key), error.what());
        }
    };
    hook("mcp", [&](const Json& value) { remoteMcp().applyState(value); });
    hook("knowledge", [&](const Json& value) { remoteKnowledge().applyState(value); });
    hook("job", [&](const Json& value) { remoteApps().applyJob(value); });
    // The only part held back when null; the other facades are handed the null.
    hook("jobPictures", [&](const Json& value) {
        if (!value.is_null())
            remoteApps().applyJobPictures(value);
    });
    hook("runs", [&](const Json& value) { remoteApps().setRuns(value); });
}

// A key that was never sent and one sent as null both read as null.
Json RemoteModel::stateValue(const QString& key) const {
    const auto found = _raw.find(key);
    return found == _raw.end() ? Json() : found->second;
}

// Null stands for a missing key, a null value or a wrong type, and only the wrong type is logged.
// The pointer leads into raw, where a later merge may replace the value, so it should be read at
// once and not kept.
const Json* RemoteModel::typed(const char* key, bool (*check)(const Json&)) const {
    const auto found = _raw.find(QString::fromLatin1(key));
    if (found == _raw.end() || found->second.is_null())
        return nullptr;
    if (!check(found->second)) {
        warnOnce(QString::fromLatin1(key), "of the expected type");
        return nullptr;
    }
    return &found->second;
}

// The set is shared by the merge and the getters, so a key already logged by one is not logged
// again by the other. Without it, every repeated snapshot would write the same line.
void RemoteModel::warnOnce(const QString& key, const char* expected) const {
    if (_warned.contains(key))
        return;
    _warned.insert(key);
    qCWarning(lcRemoteModel).noquote()
        << "the engine state's" << key << "is not" << expected << "- its fallback is used";
}

// ---- Calls.

QCoro::Task<Json> RemoteModel::call(QString method, Json args, Json named, RpcEventHandler onEvent,
                                    RpcAskHandler onAsk) {
    // The coroutine's own share of the flag, which can still be read when the model is gone.
    const std::shared_ptr<bool> alive = _alive;
    // Carries the failure out of the handler, because C++ does not allow co_await inside a catch
    // block.
    std::optional<RpcFailure> first;
    try {
        // The arguments are not moved, as the retry below sends them again.
        auto task = _rpc->call(method, args, named, onEvent, onAsk);
        co_return co_await std::move(task);
    } catch (const RpcFailure& failure) {
        // The flag is tested first because _stepUp belongs to the model. A dead model, another
        // kind of failure or a missing step-up handler all pass the failure on unchanged.
        if (!*alive || !failure.isStepUp() || !_stepUp)
            throw;
        first = failure;
    }
    // One step-up, one retry: a second failure of any kind is the caller's.
    auto stepUp = _stepUp;
    // A failure that names no area asks for the step-up with an empty one.
    const QString area = first->area().value_or(QString());
    auto verification = stepUp(area);
    const bool passed = co_await std::move(verification);
    // The model may have gone during the step-up, so the flag is read again before _rpc is used. A
    // refused step-up gives the caller the first failure.
    if (!passed || !*alive)
        throw *first;
    auto again = _rpc->call(method, args, named, onEvent, onAsk);
    co_return co_await std::move(again);
}

// With nobody waiting for the answer, a toast is the only place where the person can learn of a
// failure.
void RemoteModel::callUnawaited(QString method, Json args, Json named) {
    platform::startGuarded(this, call(std::move(method), std::move(args), std::move(named)),
                           [this](const QString& message) { toast(message); });
}

// Keeps the base's host and path and picks the secure scheme when the base has one: an https or
// wss base gives wss for "ws" and https for any other kind. A base path of /api/t/bench/rpc with
// "/ws" becomes /api/t/bench/rpc/ws.
QUrl RemoteModel::uri(const QString& kind, const QString& path, const QUrlQuery& query) const {
    QUrl url = _options.base;
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QStringLiteral("https") || scheme == QStringLiteral("wss");
    if (kind == QStringLiteral("ws"))
        url.setScheme(secure ? QStringLiteral("wss") : QStringLiteral("ws"));
    else
        url.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    // Read encoded and set back in tolerant mode, so an escape such as %20 in the base is not
    // escaped a second time.
    QString basePath = url.path(QUrl::FullyEncoded);
    // The paths passed in start with a slash, so one at the end of the base would be doubled.
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path, QUrl::TolerantMode);
    // A query on the base is not carried over: the result has the given query or none.
    if (query.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(query);
    url.setFragment(QString());
    return url;
}

// Asks the provider anew for each request, so a renewed token is picked up. No provider, no token
// or an empty token gives an empty list, and the request goes out without the header.
QCoro::Task<QList<QPair<QByteArray, QByteArray>>> RemoteModel::authHeaders() {
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!_options.accessToken)
        co_return headers;
    // The copy lives in this coroutine's frame, so the provider stays in place until its task has
    // ended.
    auto provider = _options.accessToken;
    auto task = provider();
    const std::optional<QString> token = co_await std::move(task);
    if (token && !token->isEmpty())
        headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8()});
    co_return headers;
}

platform::http::HttpClient& RemoteModel::http() {
    return _options.http ? *_options.http : *_ownHttp;
}

// Returns the answer's "result" or throws an RpcFailure, so callers handle failures here much as
// they do those of call(). There is no step-up and no retry on this path.
QCoro::Task<Json> RemoteModel::sidePost(QString path, Json body, QString fallback, bool resultIsObject) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = uri(QStringLiteral("http"), path);
    auto headersTask = authHeaders();
    const QList<QPair<QByteArray, QByteArray>> headers = co_await std::move(headersTask);
    for (const auto& [name, value] : headers)
        request.setHeader(name, value);
    request.setHeader("content-type", "application/json");
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    auto sending = http().send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sending);
    // A body that is not JSON gives none and leads to the fallback text instead of a parse error.
    const std::optional<Json> answer = platform::parseJson(response.body);
    const bool isObject = answer && answer->is_object();
    if (response.status == 200) {
        if (isObject && answer->contains("result")) {
            const Json& result = (*answer)["result"];
            // A 200 with {"result": []} is returned to menuPhotos(), which takes any value, but
            // fails in tableSetup(), which needs an object.
            if (!resultIsObject || result.is_object())
                co_return result;
        }
        throw RpcFailure::answer(fallback);
    }
    QString message;
    if (isObject) {
        const Json& error = platform::fields::member(*answer, "error");
        const Json& text = platform::fields::member(error, "message");
        if (text.is_string())
            message = platform::stringOf(text);
    }
    // The engine's own words come first: {"error": {"message": "Closed"}} throws "Closed", while a
    // body without such a text throws the fallback.
    throw RpcFailure::answer(message.isEmpty() ? fallback : message);
}

QCoro::Task<Json> RemoteModel::tableSetup(Json body) {
    auto task = sidePost(QStringLiteral("/table-setup"), std::move(body),
                         QStringLiteral("Tables are unavailable."), true);
    co_return co_await std::move(task);
}

QCoro::Task<Json> RemoteModel::menuPhotos(Json body) {
    auto task = sidePost(QStringLiteral("/menu-photos"), std::move(body),
                         QStringLiteral("Menu photos are unavailable."), false);
    co_return co_await std::move(task);
}

QCoro::Task<QString> RemoteModel::upload(QString name, QByteArray bytes) {
    auto task = uploadFile(*this, std::move(name), std::move(bytes));
    co_return co_await std::move(task);
}

// With no messenger set the text is dropped.
void RemoteModel::toast(const QString& text) {
    if (_messenger)
        _messenger->show(text);
}

void RemoteModel::notifyModel() {
    notifyListeners();
}

// ---- Services, each made on first use.

RemoteData& RemoteModel::remoteData() {
    // A snapshot can be what first makes a facade: mergeTyped() reaches the MCP, knowledge and
    // apps ones through getters like this.
    if (!_data)
        _data = std::make_unique<RemoteData>(*this);
    return *_data;
}

RemoteMcp& RemoteModel::remoteMcp() {
    if (!_mcp)
        _mcp = std::make_unique<RemoteMcp>(*this);
    return *_mcp;
}

RemoteKnowledge& RemoteModel::remoteKnowledge() {
    if (!_knowledge)
        _knowledge = std::make_unique<RemoteKnowledge>(*this);
    return *_knowledge;
}

RemoteApps& RemoteModel::remoteApps() {
    if (!_apps)
        _apps = std::make_unique<RemoteApps>(*this);
    return *_apps;
}

// The same object as remoteData(), seen through the interface the shared pages use; mcp(),
// knowledge(), apps() and callRooms() work the same way.
harlune::ui::DataApi& RemoteModel::db() {
    return remoteData();
}

harlune::ui::AuthApi& RemoteModel::auth() {
    if (!_auth)
        _auth = std::make_unique<RemoteAuth>(*this);
    return *_auth;
}

harlune::ui::McpApi& RemoteModel::mcp() {
    return remoteMcp();
}

harlune::ui::KnowledgeApi& RemoteModel::knowledge() {
    return remoteKnowledge();
}

harlune::ui::AppsApi& RemoteModel::apps() {
    return remoteApps();
}

RemoteRooms& RemoteModel::rooms() {
    if (!_rooms)
        _rooms = std::make_unique<RemoteRooms>(*this);
    return *_rooms;
}

harlune::CallRoomsApi& RemoteModel::callRooms() {
    return rooms();
}

RpcMenuApi& RemoteModel::menu() {
    if (!_menu)
        _menu = std::make_unique<RpcMenuApi>(*this);
    return *_menu;
}

harlune::ui::CallMonitor& RemoteModel::callMonitor() {
    if (!_monitor) {
        // Made before the monitor, which is given a reference to it.
        _monitorModel = std::make_unique<CallMonitorModel>(*this);
        _monitor = std::make_unique<harlune::ui::CallMonitor>(*_monitorModel, _options.monitor);
    }
    return *_monitor;
}

// Callers share one line with the model, so a single detach() in the destructor reaches every
// holder.
std::shared_ptr<MonitorCallLine> RemoteModel::monitorLine() {
    if (!_monitorLine)
        _monitorLine = std::make_shared<MonitorCallLine>(*this);
    return _monitorLine;
}

// ---- Frame, navigation and sign-in.

harlune::Gate RemoteModel::gate() const {
    // Pages stay behind the loading gate until a snapshot has been merged; being connected is not
    // enough.
    return _ready ? harlune::Gate::app : harlune::Gate::loading;
}

void RemoteModel::showPage(harlune::ui::PageId page) {
    _page = page;
    notifyListeners();
}

void RemoteModel::openAssistant() {
    showPage(harlune::ui::PageId::assistant);
}

void RemoteModel::setCallsFilter(QString filter) {
    // Setting the same filter again tells no listener, unlike showPage(), which notifies each
    // time.
    if (filter == _callsFilter)
        return;
    _callsFilter = std::move(filter);
    notifyListeners();
}

QCoro::Task<void> RemoteModel::toggleTheme() {
    _dark = !_dark;
    // Stored for the whole run as well, so a model made later for another business starts with the
    // same theme.
    devicePreferences().insert(QStringLiteral("theme"),
                               _dark ? QStringLiteral("dark") : QStringLiteral("light"));
    notifyListeners();
    co_return;
}

harlune::ui::SnackMessenger* RemoteModel::messenger() const {
    return _messenger.data();
}

void RemoteModel::setMessenger(harlune::ui::SnackMessenger* messenger) {
    // Only a pointer is kept; the messenger is not owned here.
    _messenger = messenger;
}

QCoro::Task<void> RemoteModel::signedIn(harlune::User user) {
    // Seeding comes first: when it fails, the user and the page stay as they were.
    auto seeding = remoteData().seedDefaults(user.name);
    co_await std::move(seeding);
    // The user is moved only after seeding has ended, since seeding was given the name from it.
    _user = std::move(user);
    _page = harlune::ui::PageId::home;
    notifyListeners();
}

QCoro::Task<void> RemoteModel::finishSetup(harlune::User owner) {
    auto signing = signedIn(std::move(owner));
    co_await std::move(signing);
}

QCoro::Task<void> RemoteModel::signOut() {
    // Signing out is left to the hook; without one nothing happens, and the model clears no state
    // itself.
    if (!_options.signOut)
        co_return;
    auto hook = _options.signOut;
    auto task = hook();
    co_await std::move(task);
}

QCoro::Task<std::optional<QByteArray>> RemoteModel::takeScreenshot() {
    // Answers at once with no picture.
    co_return std::nullopt;
}

QCoro::Task<void> RemoteModel::openDataFolder() {
    co_return;
}

void RemoteModel::copyToClipboard(QString text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void RemoteModel::setSoundRecorder(std::unique_ptr<platform::SoundRecorder> recorder) {
    // Null is ignored, so the recorder in place stays.
    if (recorder)
        _recorder = std::move(recorder);
}

bool RemoteModel::openExternally(const QUrl& url) {
    // An opener from the options replaces the desktop's own.
    return _options.openUrl ? _options.openUrl(url) : QDesktopServices::openUrl(url);
}

QCoro::Task<void> RemoteModel::openUrl(QString url) {
    // Addresses come from engine pages and the engine's answers: only web addresses are handed to the
    // system, never a file or a program's own scheme.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // An address without a scheme, such as "menu.html", is refused along with file: and mailto:
    // ones, and strict parsing turns away malformed text instead of repairing it.
    if (!parsed.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) {
        logRefusedAddress();
        co_return;
    }
    openExternally(parsed);
}

QCoro::Task<void> RemoteModel::playRecording(QString reference) {
    // The downloaded file goes to openExternally() directly, because openUrl() would refuse a file
    // address.
    auto task =
        brenvik::downloadRecording(*this, std::move(reference), [this](QUrl file) { openExternally(file); });
    co_await std::move(task);
}

} // namespace brenvik

#include "moc_remote_model.cpp"
