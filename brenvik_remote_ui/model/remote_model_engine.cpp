// The engine-level members of the remote model: getters over the merged state, and the engine's own
// operations (method names without a prefix).
#include "brenvik_remote_ui/model/remote_model.h"

#include "brenvik_remote_ui/model/remote_model_log.h"
#include "brenvik_remote_ui/model/state_readers.h"
#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/services/file_transfer.h"
#include "brenvik_remote_ui/services/remote_data.h"
#include "brenvik_remote_ui/services/team_people.h"
#include "harlune_model/phone/fxo_gateway_steps.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QFile>
#include <QRegularExpression>

namespace brenvik {

namespace {

// These predicates are plain functions because typed() takes a function pointer for its check. A
// getter converts a value only after its predicate passed, so the get<>() calls below always meet
// the JSON type they expect.
bool isBool(const Json& value) {
    return value.is_boolean();
}
bool isText(const Json& value) {
    return value.is_string();
}
// Looks at how the number is stored, not at its value: 5 passes, 5.0 does not, and a getter then
// falls back to its default.
bool isWhole(const Json& value) {
    return value.is_number_integer();
}
bool isObject(const Json& value) {
    return value.is_object();
}
bool isList(const Json& value) {
    return value.is_array();
}

// The engine always asks its tools for the person, their contacts and everybody.
Json toolScopes() {
    // Built anew on each call, so a caller may move the result into its request. toolsFor(),
    // prewarm() and agentReply() share this one list, which keeps the scopes they send the same.
    return Json::array({"me", "contacts", "all"});
}

// An empty text becomes an empty JSON string, not null. Where the engine should get null for
// "none", the callers below pass Json() instead.
Json textJson(const QString& text) {
    return platform::toStdString(text);
}

// Outside the coroutines: a logging statement inside one puts a file-local type in its frame.
void logChatFailure(const char* what) {
    qCWarning(lcRemoteModel) << "chat failed:" << what;
}

// Reads 64 bits first and narrows afterwards, so a large value saturates instead of wrapping:
// 3000000000 becomes 2147483647. The value must already be known to be a whole number.
int clampedInt(const Json& value) {
    return static_cast<int>(std::clamp<qint64>(value.get<qint64>(), std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

// ---- Getters.

bool RemoteModel::testsRunning() const {
    // The pattern of the getters here: read the merged state afresh and use a fixed default while
    // the key is absent or has the wrong type. Nothing is cached, so a getter is usable before the
    // first snapshot.
    const Json* value = typed("testsRunning", isBool);
    return value ? value->get<bool>() : false;
}

// Each entry is turned into its text form instead of being checked, and a room listed twice ends
// up in the set once.
QSet<QString> RemoteModel::ownerSpeaking() const {
    QSet<QString> rooms;
    if (const Json* value = typed("ownerSpeaking", isList)) {
        for (const Json& room : *value)
            rooms.insert(platform::fields::textForm(room));
    }
    return rooms;
}

QString RemoteModel::ttsVoice() const {
    const Json* value = typed("ttsVoice", isText);
    return value ? platform::stringOf(*value) : QString();
}

bool RemoteModel::usingOllama() const {
    const Json* value = typed("usingOllama", isBool);
    return value ? value->get<bool>() : false;
}

bool RemoteModel::usingCloud() const {
    const Json* value = typed("usingCloud", isBool);
    return value ? value->get<bool>() : false;
}

bool RemoteModel::usingServer() const {
    const Json* value = typed("usingServer", isBool);
    return value ? value->get<bool>() : false;
}

// Keeps "no model" apart from an empty name, which ttsVoice() and modelLabel() do not: they answer
// an empty string for both.
std::optional<QString> RemoteModel::llmModel() const {
    const Json* value = typed("llmModel", isText);
    return value ? std::optional<QString>(platform::stringOf(*value)) : std::nullopt;
}

// The state key is "llmReady", not the method's name; modelLabel() likewise reads "llmLabel".
// Renaming a getter must leave its key alone.
bool RemoteModel::aiReady() const {
    const Json* value = typed("llmReady", isBool);
    return value ? value->get<bool>() : false;
}

QString RemoteModel::modelLabel() const {
    const Json* value = typed("llmLabel", isText);
    return value ? platform::stringOf(*value) : QString();
}

int RemoteModel::defaultMaxCalls() const {
    const Json* value = typed("defaultMaxCalls", isWhole);
    return value ? clampedInt(*value) : 1;
}

// Until the engine sends its own limit, 10 is assumed here, while lines() assumes 1, so the
// defaults agree with each other.
int RemoteModel::maxLines() const {
    const Json* value = typed("maxLines", isWhole);
    return value ? clampedInt(*value) : 10;
}

int RemoteModel::lines() const {
    const Json* value = typed("lines", isWhole);
    return value ? clampedInt(*value) : 1;
}

// No value means that no cap is known, which is different from a cap of 0; callers have to handle
// both.
std::optional<int> RemoteModel::callsCap() const {
    const Json* value = typed("callsCap", isWhole);
    return value ? std::optional<int>(clampedInt(*value)) : std::nullopt;
}

int RemoteModel::activeCalls() const {
    const Json* value = typed("activeCalls", isWhole);
    return value ? clampedInt(*value) : 0;
}

bool RemoteModel::recordCalls() const {
    const Json* value = typed("recordCalls", isBool);
    return value ? value->get<bool>() : false;
}

// The one yes/no getter here that defaults to true: before the first snapshot the engine counts as
// answering.
bool RemoteModel::answering() const {
    const Json* value = typed("answering", isBool);
    return value ? value->get<bool>() : true;
}

bool RemoteModel::advanced() const {
    const Json* value = typed("advanced", isBool);
    return value ? value->get<bool>() : false;
}

bool RemoteModel::isHosted() const {
    const Json* value = typed("isHosted", isBool);
    return value ? value->get<bool>() : false;
}

QString RemoteModel::ownerName() const {
    const Json* value = typed("ownerName", isText);
    return value ? platform::stringOf(*value) : QString();
}

bool RemoteModel::canVoiceTest() const {
    const Json* value = typed("canVoiceTest", isBool);
    return value ? value->get<bool>() : false;
}

// Bad entries are dropped and the good ones kept in order: [4001, "a", 4002] gives 4001 and 4002,
// plus a warning.
QList<int> RemoteModel::voiceTestPorts() const {
    QList<int> ports;
    const Json* value = typed("voiceTestPorts", isList);
    if (!value)
        return ports;
    for (const Json& port : *value) {
        if (port.is_number_integer())
            ports.append(clampedInt(port));
        else
            warnOnce(QStringLiteral("voiceTestPorts"), "a list of whole numbers");
    }
    return ports;
}

// The result is sorted by key, as QMap keeps it, so the order in which the engine sent the choices
// is not preserved.
QMap<QString, QString> RemoteModel::voiceChoices() const {
    QMap<QString, QString> choices;
    if (const Json* value = typed("voiceChoices", isObject)) {
        for (const auto& [key, label] : value->items())
            choices.insert(platform::toQString(key), platform::fields::textForm(label));
    }
    return choices;
}

// A null share is a valid state, a pull with no known progress, and keeps its entry. For {"a":
// 0.5, "b": null, "c": "x"} the result has a at 0.5 and b without a number; c is left out with a
// warning.
std::map<QString, std::optional<double>> RemoteModel::pulls() const {
    std::map<QString, std::optional<double>> progress;
    const Json* value = typed("pulls", isObject);
    if (!value)
        return progress;
    for (const auto& [name, share] : value->items()) {
        if (share.is_number())
            progress.emplace(platform::toQString(name), share.get<double>());
        else if (share.is_null())
            progress.emplace(platform::toQString(name), std::nullopt);
        else
            warnOnce(QStringLiteral("pulls"), "a map of numbers");
    }
    return progress;
}

namespace {

// Returns the entries that are texts and sets bad if it had to drop one. It never resets bad, so
// the caller starts it at false. A null value gives an empty map without setting bad, since
// typed() has already dealt with a wrong type.
std::map<QString, QString> textMap(const Json* value, bool& bad) {
    std::map<QString, QString> map;
    if (!value)
        return map;
    for (const auto& [key, text] : value->items()) {
        if (text.is_string())
            map.emplace(platform::toQString(key), platform::stringOf(text));
        else
            bad = true;
    }
    return map;
}

} // namespace

// The warning is raised here and not in textMap(), because the free function has no access to the
// model's private warnOnce().
std::map<QString, QString> RemoteModel::callerAs() const {
    bool bad = false;
    auto map = textMap(typed("callerAs", isObject), bad);
    if (bad)
        warnOnce(QStringLiteral("callerAs"), "a map of texts");
    return map;
}

std::map<QString, QString> RemoteModel::takenOver() const {
    bool bad = false;
    auto map = textMap(typed("takenOver", isObject), bad);
    if (bad)
        warnOnce(QStringLiteral("takenOver"), "a map of texts");
    return map;
}

// Builds the map of ringing calls by room. An entry that is not an object is skipped, while one
// with an unreadable end time is kept and gets the current time instead.
std::map<QString, harlune::ui::RingingCall> RemoteModel::ringing() const {
    std::map<QString, harlune::ui::RingingCall> calls;
    const Json* value = typed("ringing", isObject);
    if (!value)
        return calls;
    // The injected clock wins over the system clock, so the fallback time below follows whatever
    // clock the options carry.
    const platform::Clock& clock = _options.clock ? *_options.clock : platform::systemClock();
    // One flag covers the whole map and is handed to the field readers too, so a read reports at
    // most one problem however many entries are bad.
    bool bad = false;
    for (const auto& [room, ring] : value->items()) {
        harlune::ui::RingingCall call;
        if (!ring.is_object()) {
            bad = true;
            continue;
        }
        call.line = state_read::text(platform::fields::member(ring, "line"), bad);
        call.number = state_read::text(platform::fields::member(ring, "number"), bad);
        const Json& until = platform::fields::member(ring, "until");
        // Stays invalid unless a string parses, so a missing, non-text or malformed time all end
        // in the same fallback.
        QDateTime at;
        if (until.is_string())
            at = QDateTime::fromString(platform::stringOf(until), Qt::ISODateWithMs);
        // A sent time is converted to this device's zone: 12:00Z shows as 14:00 at UTC+2. With the
        // fallback, until is "now" at the moment of the read and so moves with each call of this
        // getter.
        call.until = at.isValid() ? at.toLocalTime() : QDateTime::fromMSecsSinceEpoch(clock.nowMs());
        calls.emplace(platform::toQString(room), std::move(call));
    }
    if (bad)
        warnOnce(QStringLiteral("ringing"), "a map of ringing calls");
    return calls;
}

std::map<qint64, harlune::SipLineStatus> RemoteModel::sipStatus() const {
    // Static, so the pattern is built once and shared by later calls of a getter that may run
    // often.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    std::map<qint64, harlune::SipLineStatus> statuses;
    const Json* value = typed("sipStatus", isObject);
    if (!value)
        return statuses;
    bool bad = false;
    for (const auto& [key, status] : value->items()) {
        // JSON object keys are texts, so the line id has to be parsed back into a number.
        const QString id = platform::toQString(key);
        bool ok = false;
        const qint64 line = id.toLongLong(&ok);
        // Both tests are needed. toLongLong() alone would take "-3" or "+3", which the pattern
        // refuses; the pattern alone would take twenty nines, which overflow 64 bits. Such keys
        // are skipped without a warning.
        if (!decimal.match(id).hasMatch() || !ok)
            continue;
        const QString state = state_read::text(platform::fields::member(status, "state"), bad);
        const QString detail = state_read::text(platform::fields::member(status, "detail"), bad);
        statuses.emplace(line, harlune::SipLineStatus(state, detail));
    }
    if (bad)
        warnOnce(QStringLiteral("sipStatus"), "a map of line states");
    return statuses;
}

// Address and port fall back separately. A gateway of {"sipPort": 5070} gives no address and port
// 5070; no gateway at all gives no address and port 5080.
QList<QPair<QString, QString>> RemoteModel::gatewaySteps(const Json& credentials) const {
    const Json* gateway = typed("gateway", isObject);
    std::optional<QString> address;
    int port = 5080;
    if (gateway) {
        const Json& lanIp = platform::fields::member(*gateway, "lanIp");
        if (lanIp.is_string())
            address = platform::stringOf(lanIp);
        const Json& sipPort = platform::fields::member(*gateway, "sipPort");
        if (sipPort.is_number_integer())
            port = clampedInt(sipPort);
    }
    return harlune::fxoGatewaySteps(credentials, address, port);
}

// ---- Awaited engine calls.

QCoro::Task<void> RemoteModel::send(QString method, Json args, Json named) {
    // Shared by the operations whose answer is of no interest: the answer is dropped, but a
    // failure of the call still reaches whoever awaits. Arguments are taken by value so that the
    // coroutine owns them while it is suspended.
    auto task = call(std::move(method), std::move(args), std::move(named));
    co_await std::move(task);
}

// Like the other setters here, this changes no stored state: ttsVoice() keeps giving the old value
// until a snapshot with the new one is merged.
QCoro::Task<void> RemoteModel::setTtsVoice(QString voice) {
    auto task = send(QStringLiteral("setTtsVoice"), Json::array({textJson(voice)}));
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::setLines(int count) {
    auto task = send(QStringLiteral("setLines"), Json::array({count}));
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::setRecordCalls(bool on) {
    auto task = send(QStringLiteral("setRecordCalls"), Json::array({on}));
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::setAnswering(bool on) {
    auto task = send(QStringLiteral("setAnswering"), Json::array({on}));
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::setAdvanced(bool on) {
    // The sub-pages of the hubs are advanced-only: leave them before the engine hides them.
    if (!on)
        _page = harlune::ui::hubOf(_page);
    // The page has already changed by now and stays changed if this call fails. advanced() still
    // reads the merged state, so it follows only with a later snapshot.
    auto task = send(QStringLiteral("setAdvanced"), Json::array({on}));
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::setMaxCalls(int count) {
    auto task = send(QStringLiteral("setMaxCalls"), Json::array({count}));
    co_await std::move(task);
}

QCoro::Task<QString> RemoteModel::setInbound(qint64 lineId, bool on) {
    auto task = call(QStringLiteral("setInbound"), Json::array({lineId, on}));
    const Json answer = co_await std::move(task);
    co_return state_read::answerText(answer);
}

QCoro::Task<QString> RemoteModel::setLineAnswer(qint64 lineId, harlune::AnswerMode answer,
                                                std::optional<int> ringSeconds) {
    // ringSeconds is always sent, as null when there is none. testSipLine() and startVoiceTest()
    // do it differently and leave the key out, so the engine can tell the two forms apart.
    Json named = Json::object();
    named["ringSeconds"] = ringSeconds ? Json(*ringSeconds) : Json();
    auto task = call(QStringLiteral("setLineAnswer"),
                     Json::array({lineId, textJson(harlune::answerModeName(answer))}), std::move(named));
    const Json result = co_await std::move(task);
    co_return state_read::answerText(result);
}

QCoro::Task<void> RemoteModel::removeLine(qint64 lineId) {
    auto task = send(QStringLiteral("removeLine"), Json::array({lineId}));
    co_await std::move(task);
}

QCoro::Task<QString> RemoteModel::connectLine(qint64 lineId) {
    auto task = call(QStringLiteral("connectLine"), Json::array({lineId}));
    const Json answer = co_await std::move(task);
    co_return state_read::answerText(answer);
}

QCoro::Task<harlune::ui::SipLineTest> RemoteModel::testSipLine(Json details, std::optional<qint64> lineId) {
    Json named = Json::object();
    if (lineId)
        named["lineId"] = *lineId;
    auto task = call(QStringLiteral("testSipLine"), Json::array({std::move(details)}), std::move(named));
    const Json answer = co_await std::move(task);
    harlune::ui::SipLineTest test;
    // Only the JSON value true counts as passed. A 1, the text "true" or null all compare unequal
    // and leave ok false.
    test.ok = platform::fields::member(answer, "ok") == Json(true);
    test.result = state_read::answerText(platform::fields::member(answer, "result"));
    co_return test;
}

QCoro::Task<void> RemoteModel::placeCall(qint64 taskId) {
    auto task = send(QStringLiteral("placeCall"), Json::array({taskId}));
    co_await std::move(task);
}

// The persona goes by position and the agent by name. Without an agent the named object stays
// empty.
QCoro::Task<void> RemoteModel::startVoiceTest(Json persona, std::optional<qint64> agentId) {
    Json named = Json::object();
    if (agentId)
        named["agentId"] = *agentId;
    auto task = send(QStringLiteral("startVoiceTest"), Json::array({std::move(persona)}), std::move(named));
    co_await std::move(task);
}

QCoro::Task<QList<harlune::ui::VoiceTestAgent>> RemoteModel::voiceTestAgents() {
    auto task = call(QStringLiteral("voiceTestAgents"));
    const Json answer = co_await std::move(task);
    QList<harlune::ui::VoiceTestAgent> agents;
    // Here a malformed item is reported through answers::unreadable(), not skipped as in the state
    // getters: this is the answer to one request, not a snapshot that the next one replaces.
    for (const Json& item : answers::objects(answer)) {
        const Json& id = platform::fields::member(item, "id");
        const Json& label = platform::fields::member(item, "label");
        if (!id.is_number_integer() || !label.is_string())
            answers::unreadable();
        agents.append({id.get<qint64>(), platform::stringOf(label)});
    }
    co_return agents;
}

QCoro::Task<QList<Json>> RemoteModel::voicePersonas() {
    auto task = call(QStringLiteral("voicePersonas"));
    const Json answer = co_await std::move(task);
    co_return answers::objects(answer);
}

QCoro::Task<void> RemoteModel::setUpTeam(harlune::BusinessTemplate business) {
    // Only the template's id travels, so the engine has to know the template itself. addRole()
    // below sends the whole role as JSON.
    auto task = send(QStringLiteral("setUpTeam"), Json::array({textJson(business.id)}));
    co_await std::move(task);
}

QCoro::Task<qint64> RemoteModel::addRole(harlune::RoleTemplate role) {
    auto task = call(QStringLiteral("addRole"), Json::array({role.toJson()}));
    const Json answer = co_await std::move(task);
    co_return answers::integer(answer);
}

QCoro::Task<QList<harlune::ToolBinding>> RemoteModel::toolsFor() {
    // The scopes are one argument that is itself a list, so the arguments are [["me", "contacts",
    // "all"]]. Passing toolScopes() directly would turn them into three separate arguments.
    auto task = call(QStringLiteral("toolsFor"), Json::array({toolScopes()}));
    const Json answer = co_await std::move(task);
    QList<harlune::ToolBinding> bindings;
    for (const Json& item : answers::objects(answer)) {
        // The reader gives a null pointer for an item it can't read. The dereference below relies
        // on answers::unreadable() not returning.
        const harlune::ToolBindingPtr binding = state_read::toolBinding(item);
        if (!binding)
            answers::unreadable();
        bindings.append(*binding);
    }
    co_return bindings;
}

QCoro::Task<std::optional<QString>> RemoteModel::visionModel() {
    auto task = call(QStringLiteral("visionModel"));
    const Json answer = co_await std::move(task);
    // Any answer that is not a text, null included, means there is no such model; it is not
    // treated as an error.
    if (answer.is_string())
        co_return platform::stringOf(answer);
    co_return std::nullopt;
}

QCoro::Task<void> RemoteModel::pullVisionModel() {
    // The engine method is the general "pullModel" with a fixed model name. The double braces make
    // an object, {"select": false}, as the named arguments require.
    auto task = send(QStringLiteral("pullModel"), Json::array({"gemma3:4b"}), Json{{"select", false}});
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::prewarm(QList<harlune::ChatMessage> messages, bool sticky) {
    // Scopes and sticky go under the same names as in agentReply(), so both requests describe the
    // tools in the same way.
    Json named = Json::object();
    named["scopes"] = toolScopes();
    named["sticky"] = sticky;
    auto task =
        send(QStringLiteral("prewarm"), Json::array({state_read::chatMessages(messages)}), std::move(named));
    co_await std::move(task);
}

// The reply's text reaches the page only through stream.piece; the call's own answer is dropped.
// Failures derived from std::exception are reported through the stream and not thrown to the
// awaiting caller, unlike in agentReply().
QCoro::Task<void> RemoteModel::chat(QList<harlune::ChatMessage> messages, harlune::ui::ChatStream stream) {
    Json named = Json::object();
    named["json"] = false;
    named["temperature"] = 0.6;
    // Copies only the piece callback, so stream stays whole for the failed and done calls at the
    // end. Events other than a text "delta" are ignored.
    RpcEventHandler onEvent = [piece = stream.piece](QString event, Json value) {
        if (event == QStringLiteral("delta") && value.is_string() && piece)
            piece(platform::stringOf(value));
    };
    // Recorded in the handlers and reported after them, so an exception thrown by the page's
    // failed or done callback is not mistaken for a chat failure.
    std::optional<QString> failure;
    try {
        auto task = call(QStringLiteral("chat"), Json::array({state_read::chatMessages(messages)}),
                         std::move(named), std::move(onEvent));
        co_await std::move(task);
    } catch (const platform::UserError& error) {
        // A UserError's message is shown as it is. For other exceptions the details go to the log
        // and the person sees a general sentence.
        failure = error.message();
    } catch (const std::exception& error) {
        logChatFailure(error.what());
        failure = QStringLiteral("Something went wrong. Please try again.");
    }
    // The order matters to the page: failed comes first, and done follows in both cases, so done
    // alone marks the end and does not mean success.
    if (failure && stream.failed)
        stream.failed(*failure);
    if (stream.done)
        stream.done();
}

QCoro::Task<QString> RemoteModel::agentReply(harlune::ui::AgentReplyRequest request) {
    // Earlier messages travel as a named argument, apart from the current ones, which are the only
    // positional argument.
    Json earlier = state_read::chatMessages(request.earlier);
    Json named = Json::object();
    named["scopes"] = toolScopes();
    named["earlier"] = std::move(earlier);
    // Absent values are sent as explicit nulls here and for conversation, so both keys are present
    // in each request.
    named["excludeFile"] = request.excludeFile ? textJson(*request.excludeFile) : Json();
    named["sticky"] = request.sticky;
    named["conversation"] = request.conversation ? textJson(*request.conversation) : Json();
    RpcEventHandler onEvent = [onText = request.onText, onToolEvent = request.onEvent](QString event,
                                                                                       Json value) {
        // The streamed text event is called "text" here but "delta" in chat(); the two handlers
        // are not interchangeable.
        if (event == QStringLiteral("text")) {
            if (onText && value.is_string())
                onText(platform::stringOf(value));
        } else if (event == QStringLiteral("tool")) {
            // An event that can't be read is logged and dropped, and the reply carries on, since
            // these events only inform the page.
            std::optional<harlune::ToolEvent> tool = state_read::toolEvent(value);
            if (!tool)
                qCWarning(lcRemoteModel) << "ignored a tool event that could not be read";
            else if (onToolEvent)
                onToolEvent(std::move(*tool));
        }
    };
    // A tool that changes data runs only after the person said yes; anything else answers no.
    RpcAskHandler onAsk = [confirm = request.confirm](Json value) -> QCoro::Task<bool> {
        // Each path that lacks a clear yes ends in false: no confirm callback, an unreadable
        // binding, or an exception while asking.
        if (!confirm)
            co_return false;
        const harlune::ToolBindingPtr binding =
            state_read::toolBinding(platform::fields::member(value, "binding"));
        if (!binding)
            co_return false;
        // Arguments that are not an object are replaced by an empty one, so confirm can rely on
        // getting an object.
        const Json& argsValue = platform::fields::member(value, "args");
        Json args = argsValue.is_object() ? argsValue : Json::object();
        harlune::ToolBinding asked = *binding;
        try {
            // confirm is a capture and lives in the lambda object, not in the coroutine's frame,
            // so it is used before the suspension below and not after it.
            auto task = confirm(std::move(asked), std::move(args));
            const bool allowed = co_await std::move(task);
            co_return allowed;
        } catch (...) {
            // Swallows every exception on purpose of the answer: a dialog that failed counts as a
            // refusal and does not end the running reply.
            co_return false;
        }
    };
    auto task = call(QStringLiteral("agentReply"), Json::array({state_read::chatMessages(request.messages)}),
                     std::move(named), std::move(onEvent), std::move(onAsk));
    // The final text also comes back as the answer, so a caller without onText still gets the
    // reply. A failure of the call is thrown from here.
    const Json answer = co_await std::move(task);
    co_return state_read::answerText(answer);
}

QCoro::Task<void> RemoteModel::rememberChat(QString chatId, QString title,
                                            QList<harlune::ChatMessage> messages) {
    auto task = send(QStringLiteral("rememberChat"),
                     Json::array({textJson(chatId), textJson(title), state_read::chatMessages(messages)}));
    co_await std::move(task);
}

QCoro::Task<QString> RemoteModel::transcribeVoiceNote(QString filePath) {
    // The path means something only on this device, so the file's bytes are uploaded and the
    // engine gets a reference to them. The whole file is read into memory.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("The voice note couldn’t be read."));
    QByteArray bytes = file.readAll();
    file.close();
    // The upload name is fixed, whatever the local file is called. The reference must exist before
    // the engine call, so the two steps can't run side by side; if the upload throws, no
    // transcription is requested.
    auto uploading = uploadFile(*this, QStringLiteral("voice-note.wav"), std::move(bytes));
    const QString reference = co_await std::move(uploading);
    auto task = call(QStringLiteral("transcribeVoiceNote"), Json::array({textJson(reference)}));
    const Json answer = co_await std::move(task);
    co_return state_read::answerText(answer);
}

QCoro::Task<void> RemoteModel::log(QString text) {
    auto task = send(QStringLiteral("log"), Json::array({textJson(text)}));
    co_await std::move(task);
}

QCoro::Task<void> RemoteModel::deleteCall(qint64 callId) {
    // Goes through the data service as a delete on "calls", so unlike its neighbours it names no
    // engine method of its own.
    auto task = remoteData().delete_(QStringLiteral("calls"), callId);
    co_await std::move(task);
}

QCoro::Task<QList<Json>> RemoteModel::people() {
    auto task = teamPeople(*this);
    co_return co_await std::move(task);
}

QCoro::Task<void> RemoteModel::previewVoice(QString, QString) {
    // Nothing is sent to the engine: the person gets a toast and the task finishes normally, so an
    // awaiting page sees no failure.
    toast(QString::fromUtf16(u"Voice previews aren\u2019t available on this device."));
    co_return;
}

// ---- Calls nobody waits for: a failure only shows as a toast.

void RemoteModel::liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) {
    // The flags go by name, so mixing up the two booleans is harder than it would be by position.
    // The engine's names are "owner" and "caller".
    Json named = Json::object();
    named["owner"] = ownerSpeaking;
    named["caller"] = callerSpeaking;
    callUnawaited(QStringLiteral("liveOnCall"), Json::array({textJson(room)}), std::move(named));
}

void RemoteModel::liveTakeover(const QString& room, const QString& by) {
    callUnawaited(QStringLiteral("liveTakeover"), Json::array({textJson(room), textJson(by)}));
}

void RemoteModel::liveHandedBack(const QString& room) {
    callUnawaited(QStringLiteral("liveHandedBack"), Json::array({textJson(room)}));
}

void RemoteModel::liveCallerAs(const QString& room, const std::optional<QString>& as) {
    // Clearing the value sends an explicit null, so the list always has two items: ["room", null]
    // clears, while ["room", "Ann"] sets.
    callUnawaited(QStringLiteral("liveCallerAs"), Json::array({textJson(room), as ? textJson(*as) : Json()}));
}

void RemoteModel::liveCallGone(const QString& room) {
    callUnawaited(QStringLiteral("liveCallGone"), Json::array({textJson(room)}));
}

void RemoteModel::releaseCall(const QString& room) {
    callUnawaited(QStringLiteral("releaseCall"), Json::array({textJson(room)}));
}

void RemoteModel::stopVoiceTests() {
    // Returns before the engine has acted, so testsRunning() may still be true right afterwards;
    // it changes when a snapshot brings the new value.
    callUnawaited(QStringLiteral("stopVoiceTests"));
}

} // namespace brenvik
