// The engine-level methods of the remote link (no prefix): settings, lines, calls, chat, voice tests, team
// set-up and the live-call notices, each answered by the hosted engine's model.

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace engine_rows {

using harlune::ui::AppModel;

// Compared in pullModel to choose between the model's own vision download and the general one.
const QString kVisionPullName = QStringLiteral("gemma3:4b");

Json text(const QString& value) {
    return Json(platform::toStdString(value));
}

// Narrows by clamping, since a plain cast could wrap: 3000000000 becomes 2147483647 and not a
// negative number. Limits that make sense for lines or calls are not applied here.
int wholeInt(qint64 value) {
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// The messages of a chat as the client sends them: {"role", "content", "images"?}.
QList<harlune::ChatMessage> chatMessages(const Json& list, const QString& what) {
    // The argument named in the message comes from the caller, so one parser can report on
    // "Argument 1", "Argument 3" or "earlier". An empty list is valid and gives no messages.
    if (!list.is_array())
        throw platform::UserError(what + QStringLiteral(" must be a list of messages."));
    QList<harlune::ChatMessage> messages;
    for (const Json& item : list) {
        // The contains checks must come before the lookups, because reading a missing key from a
        // const JSON object is undefined. A role is required; content may be absent, but if
        // present it must be text, so even a null content is refused. One bad item refuses the
        // whole list.
        if (!item.is_object() || !item.contains("role") || !item["role"].is_string() ||
            (item.contains("content") && !item["content"].is_string()))
            throw platform::UserError(what + QStringLiteral(" must be a list of messages."));
        QStringList images;
        // Images are treated more leniently than the role and content: a value that is not a list
        // is ignored, and entries that are not text are skipped without an error.
        if (item.contains("images") && item["images"].is_array())
            for (const Json& image : item["images"])
                if (image.is_string())
                    images.append(platform::stringOf(image));
        const QString content = item.contains("content") ? platform::stringOf(item["content"]) : QString();
        messages.append(harlune::ChatMessage(platform::stringOf(item["role"]), content, images));
    }
    return messages;
}

// Shared by the tool list, the tool events and the consent question, so a changed key here alters
// all three.
Json bindingJson(const harlune::ToolBinding& binding) {
    return Json{{"serverId", binding.serverId},
                {"serverName", platform::toStdString(binding.serverName)},
                {"fnName", platform::toStdString(binding.fnName)},
                {"tool", binding.tool.toJson()}};
}

// A missing binding is sent as null and arguments that are not an object are sent as {}, so the
// five keys are present in every event.
Json toolEventJson(const harlune::ToolEvent& event) {
    return Json{{"binding", event.binding ? bindingJson(*event.binding) : Json()},
                {"args", event.args.is_object() ? event.args : Json::object()},
                {"result", platform::toStdString(event.result)},
                {"ok", event.ok},
                {"denied", event.denied}};
}

// The answer mode by its stored name; another name is refused rather than read as the AI answering.
harlune::AnswerMode answerMode(const QString& name) {
    // The match is exact, including case.
    for (const harlune::AnswerMode mode : harlune::allAnswerModes)
        if (harlune::answerModeName(mode) == name)
            return mode;
    // The number in this text fits setLineAnswer, where the mode is the second argument; a caller
    // that takes it from another position would need its own wording.
    throw platform::UserError(QStringLiteral("Argument 2 must be an answer mode."));
}

// Asks the person at the client whether a tool that changes data may run.
QCoro::Task<bool> askConsent(std::function<QCoro::Task<bool>(Json value)> ask, harlune::ToolBinding binding,
                             Json args) {
    // With no way to ask the person, the answer is no, so the tool is not given consent by
    // default.
    if (!ask)
        co_return false;
    // The function, binding and arguments are taken by value, so they live in the coroutine's own
    // frame while it waits for the answer.
    Json question{{"binding", bindingJson(binding)}, {"args", std::move(args)}};
    auto asking = ask(std::move(question));
    const bool yes = co_await std::move(asking);
    co_return yes;
}

// "sticky" arrives as a flag, or as the list of tool names kept offered (any list keeps them).
bool stickyOf(const RpcCall& call) {
    const Json& value = named(call, "sticky");
    // An empty list counts as true as well, since its contents are never looked at. Anything that
    // is neither a list nor the boolean true, such as the text "true" or a number, gives false.
    if (value.is_array())
        return true;
    return value.is_boolean() && value.get<bool>();
}

// ---- Settings ----

QCoro::Task<Json> setTtsVoice(RpcCall& call) {
    // The setters in this group share one pattern: read the argument, wait for the model, then
    // answer null. The wait means the client gets its answer after the model has finished, and an
    // exception from the model reaches the caller of the method.
    QString voice = argString(call, 0);
    auto pending = call.model.setTtsVoice(std::move(voice));
    co_await std::move(pending);
    co_return Json();
}

QCoro::Task<Json> setLines(RpcCall& call) {
    // An oversized count is clamped to the int range and then passed on, not refused.
    const int count = wholeInt(argInt(call, 0));
    co_await call.model.setLines(count);
    co_return Json();
}

QCoro::Task<Json> setRecordCalls(RpcCall& call) {
    const bool on = argBool(call, 0);
    co_await call.model.setRecordCalls(on);
    co_return Json();
}

QCoro::Task<Json> setAnswering(RpcCall& call) {
    const bool on = argBool(call, 0);
    co_await call.model.setAnswering(on);
    co_return Json();
}

QCoro::Task<Json> setAdvanced(RpcCall& call) {
    const bool on = argBool(call, 0);
    co_await call.model.setAdvanced(on);
    co_return Json();
}

QCoro::Task<Json> setMaxCalls(RpcCall& call) {
    const int count = wholeInt(argInt(call, 0));
    co_await call.model.setMaxCalls(count);
    co_return Json();
}

QCoro::Task<Json> log(RpcCall& call) {
    QString line = argString(call, 0);
    auto pending = call.model.log(std::move(line));
    co_await std::move(pending);
    co_return Json();
}

// ---- Lines and calls ----

QCoro::Task<Json> setInbound(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const bool on = argBool(call, 1);
    // The model's own text is the answer, here as in setLineAnswer and connectLine.
    const QString said = co_await call.model.setInbound(id, on);
    co_return text(said);
}

QCoro::Task<Json> setLineAnswer(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // The mode is resolved before the model is called, so an unknown name changes nothing on the
    // line.
    const harlune::AnswerMode mode = answerMode(argString(call, 1));
    const std::optional<qint64> seconds = optNamedInt(call, "ringSeconds");
    // An absent ringSeconds stays absent instead of becoming 0, leaving the model to tell "not
    // given" from a real number.
    const std::optional<int> ring = seconds ? std::optional<int>(wholeInt(*seconds)) : std::nullopt;
    const QString said = co_await call.model.setLineAnswer(id, mode, ring);
    co_return text(said);
}

QCoro::Task<Json> removeLine(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    co_await call.model.removeLine(id);
    co_return Json();
}

QCoro::Task<Json> connectLine(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const QString said = co_await call.model.connectLine(id);
    co_return text(said);
}

QCoro::Task<Json> testSipLine(RpcCall& call) {
    Json details = argObject(call, 0);
    const std::optional<qint64> lineId = optNamedInt(call, "lineId");
    auto pending = call.model.testSipLine(std::move(details), lineId);
    const harlune::ui::SipLineTest test = co_await std::move(pending);
    // A test that fails is still a normal answer, with ok false and the explanation in "result";
    // only an exception becomes a failed call.
    co_return Json{{"ok", test.ok}, {"result", platform::toStdString(test.result)}};
}

QCoro::Task<Json> placeCall(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    co_await call.model.placeCall(id);
    co_return Json();
}

// ---- Voice tests and team ----

QCoro::Task<Json> startVoiceTest(RpcCall& call) {
    // A persona may be text or an object and is passed on in the form it came. Null, numbers,
    // booleans and lists are refused before the model is called.
    Json persona = arg(call, 0);
    if (!persona.is_string() && !persona.is_object())
        throw platform::UserError(QStringLiteral("Argument 1 must be text."));
    const std::optional<qint64> agentId = optNamedInt(call, "agentId");
    auto pending = call.model.startVoiceTest(std::move(persona), agentId);
    co_await std::move(pending);
    co_return Json();
}

QCoro::Task<Json> voiceTestAgents(RpcCall& call) {
    const QList<harlune::ui::VoiceTestAgent> agents = co_await call.model.voiceTestAgents();
    // Starts as an array so that no agents gives [] and not null; voicePersonas and toolsFor do
    // the same.
    Json list = Json::array();
    for (const harlune::ui::VoiceTestAgent& agent : agents)
        list.push_back(Json{{"id", agent.id}, {"label", platform::toStdString(agent.label)}});
    co_return list;
}

QCoro::Task<Json> voicePersonas(RpcCall& call) {
    const QList<Json> personas = co_await call.model.voicePersonas();
    Json list = Json::array();
    for (const Json& persona : personas)
        list.push_back(persona);
    co_return list;
}

QCoro::Task<Json> setUpTeam(RpcCall& call) {
    const QString id = argString(call, 0);
    // The client sends only the kind's id: the teams themselves are known where the engine is hosted.
    const auto* hosted = dynamic_cast<const harlune::ui::testing::EngineTestModel*>(&call.model);
    // Two cases end in the same refusal below: the model is not an EngineTestModel, or it knows no
    // team with this id.
    std::optional<harlune::BusinessTemplate> team = hosted ? hosted->teamTemplate(id) : std::nullopt;
    if (!team)
        throw platform::UserError(QStringLiteral("There is no team for that kind of business."));
    auto pending = call.model.setUpTeam(std::move(*team));
    co_await std::move(pending);
    co_return Json();
}

QCoro::Task<Json> addRole(RpcCall& call) {
    // The role is built from the client's object before the model is called, and the answer is the
    // id the model returns.
    harlune::RoleTemplate role = harlune::RoleTemplate::fromJson(argObject(call, 0));
    auto pending = call.model.addRole(std::move(role));
    const qint64 id = co_await std::move(pending);
    co_return Json(id);
}

// ---- AI ----

QCoro::Task<Json> toolsFor(RpcCall& call) {
    // The owner's turns always use every scope, whatever list is sent.
    const QList<harlune::ToolBinding> tools = co_await call.model.toolsFor();
    Json list = Json::array();
    for (const harlune::ToolBinding& binding : tools)
        list.push_back(bindingJson(binding));
    co_return list;
}

QCoro::Task<Json> visionModel(RpcCall& call) {
    const std::optional<QString> model = co_await call.model.visionModel();
    // No vision model is answered as null, not as an empty string.
    co_return model ? text(*model) : Json();
}

QCoro::Task<Json> pullModel(RpcCall& call) {
    const QString name = argString(call, 0);
    // Leaving "select" out means true. The vision shortcut below therefore needs an explicit
    // false: the same name without the flag takes the general download.
    const bool select = optNamedBool(call, "select").value_or(true);
    if (name == kVisionPullName && !select) {
        co_await call.model.pullVisionModel();
        co_return Json();
    }
    // The general download goes through the engine itself, which AppModel is not used for here, so
    // it needs the concrete hosted model. With another model type only the vision shortcut works.
    auto* hosted = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!hosted)
        throw platform::UserError(QStringLiteral("That model can’t be downloaded here."));
    auto pull = hosted->engine().downloads().pullOllamaModel(name, select);
    co_await std::move(pull);
    co_return Json();
}

QCoro::Task<Json> chat(RpcCall& call) {
    QList<harlune::ChatMessage> messages = chatMessages(arg(call, 0), QStringLiteral("Argument 1"));
    // The failure is kept in a shared box because the stream, with its callbacks, is moved into
    // the model. Both the callback and this coroutine hold the box, so the text can be read after
    // the stream is gone.
    auto failure = std::make_shared<std::optional<QString>>();
    harlune::ui::ChatStream stream;
    auto event = call.event;
    // The sender is copied into the callback, which then does not depend on the call object.
    // Without a sender the pieces are dropped and the chat still runs to its end.
    stream.piece = [event](QString piece) {
        if (event)
            event(QStringLiteral("delta"), text(piece));
    };
    stream.failed = [failure](QString why) { *failure = std::move(why); };
    auto pending = call.model.chat(std::move(messages), std::move(stream));
    co_await std::move(pending);
    // The stream's failure becomes the call's, so the client's stream ends with it as its error.
    if (*failure)
        throw platform::UserError(**failure);
    co_return Json();
}

QCoro::Task<Json> agentReply(RpcCall& call) {
    harlune::ui::AgentReplyRequest request;
    request.messages = chatMessages(arg(call, 0), QStringLiteral("Argument 1"));
    const Json& earlier = named(call, "earlier");
    // Accepts a mixed list: plain text becomes an assistant message, and an object is parsed as a
    // full message with the same checks as the main list. For example ["Hi", {"role": "user",
    // "content": "Yes"}] gives an assistant message and then a user message. Items of other types
    // are skipped, null means no earlier messages, and any other value is refused.
    if (earlier.is_array()) {
        for (const Json& item : earlier) {
            if (item.is_string())
                request.earlier.append(
                    harlune::ChatMessage(QStringLiteral("assistant"), platform::stringOf(item)));
            else if (item.is_object())
                request.earlier.append(chatMessages(Json::array({item}), QStringLiteral("\"earlier\"")));
        }
    } else if (!earlier.is_null()) {
        throw platform::UserError(QStringLiteral("\"earlier\" must be a list."));
    }
    request.excludeFile = optNamedString(call, "excludeFile");
    request.conversation = optNamedString(call, "conversation");
    request.sticky = stickyOf(call);
    auto event = call.event;
    // Text and tool events go out through the same sender under the names "text" and "tool", while
    // the finished reply is returned as the call's answer. Without a sender both kinds are
    // dropped.
    request.onText = [event](QString piece) {
        if (event)
            event(QStringLiteral("text"), text(piece));
    };
    request.onEvent = [event](harlune::ToolEvent tool) {
        if (event)
            event(QStringLiteral("tool"), toolEventJson(tool));
    };
    auto ask = call.ask;
    // A plain lambda, not a coroutine: it copies what askConsent needs into that task. The
    // question can then stay open without relying on the lambda's captures. An empty ask function
    // ends as a refusal there.
    request.confirm = [ask](harlune::ToolBinding binding, Json args) {
        return askConsent(ask, std::move(binding), std::move(args));
    };
    auto pending = call.model.agentReply(std::move(request));
    const QString reply = co_await std::move(pending);
    co_return text(reply);
}

QCoro::Task<Json> prewarm(RpcCall& call) {
    QList<harlune::ChatMessage> messages = chatMessages(arg(call, 0), QStringLiteral("Argument 1"));
    // Read with the same rule as in agentReply, so one "sticky" value means the same in both
    // calls.
    const bool sticky = stickyOf(call);
    auto pending = call.model.prewarm(std::move(messages), sticky);
    co_await std::move(pending);
    co_return Json();
}

QCoro::Task<Json> rememberChat(RpcCall& call) {
    // Chat ids are whole numbers; a client may send one as text.
    const Json& idValue = arg(call, 0);
    // Both forms end as the same text: 7 and "7" give the id "7". Text is taken as it stands,
    // without checking that it is a number; any other type goes through argInt.
    QString id = idValue.is_string() ? platform::stringOf(idValue) : QString::number(argInt(call, 0));
    QString title = argString(call, 1);
    QList<harlune::ChatMessage> messages = chatMessages(arg(call, 2), QStringLiteral("Argument 3"));
    auto pending = call.model.rememberChat(std::move(id), std::move(title), std::move(messages));
    co_await std::move(pending);
    co_return Json();
}

QCoro::Task<Json> transcribeVoiceNote(RpcCall& call) {
    // The model gets the path that the upload store returns for the argument, never the argument
    // itself.
    QString path = call.uploads.requirePath(argString(call, 0));
    auto pending = call.model.transcribeVoiceNote(std::move(path));
    const QString heard = co_await std::move(pending);
    co_return text(heard);
}

// ---- Live-call notices: they return at once ----

QCoro::Task<Json> liveOnCall(RpcCall& call) {
    const QString room = argString(call, 0);
    const bool owner = optNamedBool(call, "owner").value_or(false);
    const bool caller = optNamedBool(call, "caller").value_or(false);
    // Two booleans sit side by side and the model takes caller before owner, so swapping them
    // would compile without a warning. Either flag counts as false when absent.
    call.model.liveOnCall(room, caller, owner);
    co_return Json();
}

QCoro::Task<Json> liveTakeover(RpcCall& call) {
    // The notices are plain calls with nothing to wait for; each answers null as soon as the model
    // returns.
    call.model.liveTakeover(argString(call, 0), argString(call, 1));
    co_return Json();
}

QCoro::Task<Json> liveHandedBack(RpcCall& call) {
    call.model.liveHandedBack(argString(call, 0));
    co_return Json();
}

QCoro::Task<Json> liveCallerAs(RpcCall& call) {
    // The second argument is optional and is passed on as absent, not as an empty text.
    call.model.liveCallerAs(argString(call, 0), optArgString(call, 1));
    co_return Json();
}

QCoro::Task<Json> liveCallGone(RpcCall& call) {
    call.model.liveCallGone(argString(call, 0));
    co_return Json();
}

QCoro::Task<Json> releaseCall(RpcCall& call) {
    call.model.releaseCall(argString(call, 0));
    co_return Json();
}

QCoro::Task<Json> stopVoiceTests(RpcCall& call) {
    call.model.stopVoiceTests();
    co_return Json();
}

} // namespace engine_rows

// The keys are the names the client calls, so renaming one changes the protocol even if its
// function keeps its name. Assigning by key replaces a row already stored under that name. A new
// handler above can be called by clients only once it has a line here.
void addEngineMethods(RpcMethods& methods) {
    methods[QStringLiteral("setTtsVoice")] = engine_rows::setTtsVoice;
    methods[QStringLiteral("setLines")] = engine_rows::setLines;
    methods[QStringLiteral("setRecordCalls")] = engine_rows::setRecordCalls;
    methods[QStringLiteral("setAnswering")] = engine_rows::setAnswering;
    methods[QStringLiteral("setAdvanced")] = engine_rows::setAdvanced;
    methods[QStringLiteral("setMaxCalls")] = engine_rows::setMaxCalls;
    methods[QStringLiteral("log")] = engine_rows::log;
    methods[QStringLiteral("setInbound")] = engine_rows::setInbound;
    methods[QStringLiteral("setLineAnswer")] = engine_rows::setLineAnswer;
    methods[QStringLiteral("removeLine")] = engine_rows::removeLine;
    methods[QStringLiteral("connectLine")] = engine_rows::connectLine;
    methods[QStringLiteral("testSipLine")] = engine_rows::testSipLine;
    methods[QStringLiteral("placeCall")] = engine_rows::placeCall;
    methods[QStringLiteral("startVoiceTest")] = engine_rows::startVoiceTest;
    methods[QStringLiteral("voiceTestAgents")] = engine_rows::voiceTestAgents;
    methods[QStringLiteral("voicePersonas")] = engine_rows::voicePersonas;
    methods[QStringLiteral("setUpTeam")] = engine_rows::setUpTeam;
    methods[QStringLiteral("addRole")] = engine_rows::addRole;
    methods[QStringLiteral("toolsFor")] = engine_rows::toolsFor;
    methods[QStringLiteral("visionModel")] = engine_rows::visionModel;
    methods[QStringLiteral("pullModel")] = engine_rows::pullModel;
    methods[QStringLiteral("chat")] = engine_rows::chat;
    methods[QStringLiteral("agentReply")] = engine_rows::agentReply;
    methods[QStringLiteral("prewarm")] = engine_rows::prewarm;
    methods[QStringLiteral("rememberChat")] = engine_rows::rememberChat;
    methods[QStringLiteral("transcribeVoiceNote")] = engine_rows::transcribeVoiceNote;
    methods[QStringLiteral("liveOnCall")] = engine_rows::liveOnCall;
    methods[QStringLiteral("liveTakeover")] = engine_rows::liveTakeover;
    methods[QStringLiteral("liveHandedBack")] = engine_rows::liveHandedBack;
    methods[QStringLiteral("liveCallerAs")] = engine_rows::liveCallerAs;
    methods[QStringLiteral("liveCallGone")] = engine_rows::liveCallGone;
    methods[QStringLiteral("releaseCall")] = engine_rows::releaseCall;
    methods[QStringLiteral("stopVoiceTests")] = engine_rows::stopVoiceTests;
}

} // namespace cloud_standin
