/*
 * Answers the requests of a paired device: status, call list, answering switch, written chat and
 * spoken talk. commands() maps each name to a coroutine that checks the body, uses the database,
 * the AI sources, the speech service or the engine's hooks, and returns JSON. Chat and talk share
 * a path: requireAi() first, then the runTurn hook with an approval callback that leads back to
 * askDevice() on the same device. Talk adds hear() before the turn and spoken() after it. The
 * conversation travels in the request and, for talk, back in the answer, so no handler depends on
 * an earlier one.
 */
#include "harlune_engine/engine/companion_commands.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/llm/call_prompts.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace harlune {

namespace {

using platform::toStdString;

const QString kNoAgentName = QStringLiteral("Duz");
const QSet<QString> kCompanionChatScopes = {QStringLiteral("me"), QStringLiteral("contacts"),
                                            QStringLiteral("all")};
const QSet<QString> kCompanionTalkScopes = {QStringLiteral("all")};

// A message list as the device sends it: objects with text "role" and "content". Anything else is refused
// rather than guessed at.
std::vector<ChatMessage> deviceMessages(const Json& list) {
    // One bad entry refuses the whole list, so a turn never runs on a conversation with gaps. An
    // empty list is accepted and gives no messages.
    if (!list.is_array())
        throw platform::UserError(QStringLiteral("Send the conversation as a list of messages."));
    std::vector<ChatMessage> messages;
    messages.reserve(list.size());
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.value("role", Json()).is_string() ||
            !entry.value("content", Json()).is_string())
            throw platform::UserError(QStringLiteral("Each message needs a role and a text."));
        messages.emplace_back(platform::stringOf(entry["role"]), platform::stringOf(entry["content"]));
    }
    return messages;
}

Json deviceMessagesJson(const std::vector<ChatMessage>& messages) {
    Json list = Json::array();
    for (const ChatMessage& message : messages)
        list.push_back(message.toJson());
    return list;
}

// A field that is missing or null counts as not given.
bool bodyGives(const Json& body, const char* key) {
    return body.contains(key) && !body[key].is_null();
}

qint64 microsecondsNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// A new file "hl_in_<microseconds>.wav" in `folder` holding `bytes`; talks at the same instant get the next
// free name, never each other's recording.
QString writeRecording(const QString& folder, const QByteArray& bytes) {
    // NewOnly makes opening fail when the name is taken, so checking and creating are one step. If
    // hl_in_500.wav exists, hl_in_501.wav is tried next, for at most 1000 names.
    for (qint64 micros = microsecondsNow(), tries = 0; tries < 1000; ++micros, ++tries) {
        QFile file(QDir(folder).filePath(QStringLiteral("hl_in_%1.wav").arg(micros)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means the name is taken; a failure without one, such as a missing
            // folder, would not be cured by another name.
            if (file.exists())
                continue;
            break;
        }
        // The flush pushes buffered bytes out before the name is returned, so a full disk shows up
        // here and the partial file is removed.
        if (file.write(bytes) == bytes.size() && file.flush())
            return file.fileName();
        file.remove();
        break;
    }
    throw platform::UserError(QStringLiteral("The recording could not be saved on the computer."));
}

} // namespace

Json CompanionCommands::approvalRequest(const ToolBinding& binding, const Json& arguments) {
    const McpTool& tool = binding.tool;
    return Json{{"type", "approve"},
                {"server", toStdString(binding.serverName)},
                {"tool", toStdString(tool.title().value_or(tool.name()))},
                {"args", arguments}};
}

CompanionCommands::CompanionCommands(Db& db, AiSources& ai, Speech& speech, CompanionHooks hooks,
                                     CompanionOptions options)
    : _db(db)
    , _ai(ai)
    , _speech(speech)
    , _hooks(std::move(hooks))
    , _options(std::move(options)) {
    if (_options.tempFolder.isEmpty())
        _options.tempFolder = QDir::tempPath();
}

CompanionCommands::CommandMap CompanionCommands::commands() {
    // The lambdas are not coroutines themselves; they pass device and body by value into the
    // member coroutine, whose frame keeps them while it is suspended. What they do rely on is this
    // object staying alive.
    CommandMap map;
    map[QStringLiteral("status")] = [this](qint64 device, Json body) {
        return companionStatus(device, body);
    };
    map[QStringLiteral("calls")] = [this](qint64 device, Json body) { return companionCalls(device, body); };
    map[QStringLiteral("answering")] = [this](qint64 device, Json body) {
        return companionAnswering(device, std::move(body));
    };
    map[QStringLiteral("chat")] = [this](qint64 device, Json body) {
        return companionChat(device, std::move(body));
    };
    map[QStringLiteral("talk")] = [this](qint64 device, Json body) {
        return companionTalk(device, std::move(body));
    };
    return map;
}

QCoro::Task<Json> CompanionCommands::companionStatus(qint64, Json) {
    const std::optional<Json> agent = incomingAgent();
    Json status = Json::object();
    // Hooks that are not set are tolerated here: the host name becomes empty and answering becomes
    // false, so the status still goes out.
    status["hostName"] = toStdString(_hooks.hostName ? _hooks.hostName() : QString());
    status["answering"] = _hooks.answering && _hooks.answering();
    // Null tells the device that no AI is ready; otherwise it gets the model's label.
    status["ai"] = _ai.aiReady() ? Json(toStdString(_ai.modelLabel())) : Json();
    status["agent"] =
        agent && (*agent)["name"].is_string() ? (*agent)["name"] : Json(toStdString(kNoAgentName));
    status["lines"] = _db.count(QStringLiteral("lines"));
    status["calls"] = _db.count(QStringLiteral("calls"), DbFilter{QStringLiteral("deleted_at IS NULL")});
    co_return status;
}

int CompanionCommands::callsLimit(const Json& body) {
    const Json limit = body.is_object() ? body.value("limit", Json()) : Json();
    // Zero, negative numbers, fractions and texts such as "20" fall back to 50.
    if (!limit.is_number_integer() || limit.get<qint64>() < 1)
        return defaultCallsLimit;
    // The cap is applied in 64 bits before narrowing to int, so a huge limit becomes 200 instead
    // of wrapping around. A limit of 120 stays 120.
    return int(std::min<qint64>(limit.get<qint64>(), maxCallsLimit));
}

QCoro::Task<Json> CompanionCommands::companionCalls(qint64, Json body) {
    // The newest calls only: a busy line's whole history would be built in memory and sent at once.
    const QList<DbRow> rows =
        _db.select(QStringLiteral("SELECT * FROM calls WHERE deleted_at IS NULL ORDER BY id DESC LIMIT ?"),
                   {callsLimit(body)});
    Json calls = Json::array();
    for (const DbRow& row : rows) {
        // The transcripts stay on this computer.
        Json call = row.toJson();
        call.erase("transcript");
        calls.push_back(std::move(call));
    }
    co_return calls;
}

QCoro::Task<Json> CompanionCommands::companionAnswering(qint64, Json body) {
    // Only JSON true switches it on: "true", 1 and a missing value all mean off.
    const bool on = body.value("on", Json()) == Json(true);
    if (!_hooks.setAnswering)
        throw std::logic_error("The answering switch is not connected.");
    // The local copy keeps the function object alive for the whole wait, even if the hook were
    // replaced meanwhile.
    auto setAnswering = _hooks.setAnswering;
    co_await setAnswering(on);
    // The state is read back from the hook after the switch, so the device sees what the engine
    // reports and not merely what it asked for. Without an answering hook this is false.
    co_return Json{{"answering", _hooks.answering && _hooks.answering()}};
}

QCoro::Task<Json> CompanionCommands::companionChat(qint64 deviceId, Json body) {
    requireAi();
    if (!bodyGives(body, "messages"))
        throw platform::UserError(QStringLiteral("Send the conversation as a list of messages."));
    std::vector<ChatMessage> messages = deviceMessages(body["messages"]);
    // The list is shared because the callback is copied into the turn while this coroutine reads
    // the result afterwards. Capturing a copy of the list itself would leave the answer's "tools"
    // empty.
    auto tools = std::make_shared<Json>(Json::array());
    auto onEvent = [tools](const ToolEvent& event) {
        // An event without a binding is still listed, with empty server and tool names.
        const QString server = event.binding ? event.binding->serverName : QString();
        const QString tool = event.binding ? event.binding->tool.name() : QString();
        tools->push_back(Json{{"server", toStdString(server)},
                              {"tool", toStdString(tool)},
                              {"ok", event.ok},
                              {"denied", event.denied}});
    };
    CompanionHooks::RunTurn runTurn = _hooks.runTurn;
    const QString reply =
        co_await runTurn(std::move(messages), approvalFor(deviceId), kCompanionChatScopes, onEvent);
    co_return Json{{"reply", toStdString(reply)}, {"tools", *tools}};
}

QCoro::Task<Json> CompanionCommands::companionTalk(qint64 deviceId, Json body) {
    requireAi();
    const std::optional<Json> agent = incomingAgent();
    std::vector<ChatMessage> list =
        bodyGives(body, "history") ? deviceMessages(body["history"]) : std::vector<ChatMessage>{};
    // A first turn has no history, so the conversation begins with the opening messages of the
    // answering agent, or those made from a null agent when none is set up. A history from the
    // device is used as it stands.
    if (list.empty()) {
        for (const ChatMessage& message : callOpeningMessages(agent.value_or(Json())))
            list.push_back(message);
    }
    QString heard;
    // A recording takes precedence: when "audio" is given, "text" is not looked at, even if
    // nothing is heard.
    if (bodyGives(body, "audio"))
        heard = co_await hear(body["audio"]);
    else if (body.value("text", Json()).is_string())
        heard = platform::stringOf(body["text"]).trimmed();
    // Silence ends the turn before the model is asked. The history goes back without a new
    // message, but it includes the opening messages if they were just added, so the device can
    // send it with its next turn.
    if (heard.isEmpty())
        co_return Json{{"heard", ""}, {"reply", ""}, {"history", deviceMessagesJson(list)}};

    list.emplace_back(QStringLiteral("user"), heard);
    CompanionHooks::RunTurn runTurn = _hooks.runTurn;
    // The list is copied into the turn, not moved, because the reply is appended to it next. If
    // the turn throws, the device gets no new history and can repeat the request with its old one.
    const QString reply = co_await runTurn(list, approvalFor(deviceId), kCompanionTalkScopes, {});
    list.emplace_back(QStringLiteral("assistant"), reply);
    // The audio may be null, in which case the device still gets the reply as text.
    Json audio = co_await spoken(reply);
    co_return Json{{"heard", toStdString(heard)},
                   {"reply", toStdString(reply)},
                   {"audio", std::move(audio)},
                   {"history", deviceMessagesJson(list)}};
}

QCoro::Task<bool> CompanionCommands::askDevice(qint64 deviceId, ToolBindingPtr binding, Json arguments) {
    // With no way to ask, or no tool to name, the answer is no.
    if (!_hooks.askDevice || !binding)
        co_return false;
    auto ask = _hooks.askDevice;
    const std::optional<Json> answer = co_await ask(deviceId, approvalRequest(*binding, arguments));
    co_return answer && answer->is_object() && answer->value("ok", Json()) == Json(true);
}

ToolLoop::Approve CompanionCommands::approvalFor(qint64 deviceId) {
    // The device id is bound here, so each approval question goes to the device that sent the
    // request. The turn must not outlive this object.
    return [this, deviceId](ToolBindingPtr binding, Json arguments) {
        return askDevice(deviceId, std::move(binding), std::move(arguments));
    };
}

void CompanionCommands::requireAi() const {
    // An AI that is not set up is something the person can act on, so it gets a sentence for them;
    // a missing hook is a wiring error of the program and throws a logic_error.
    if (!_ai.aiReady())
        throw platform::UserError(noAi);
    if (!_hooks.runTurn)
        throw std::logic_error("The assistant turn is not connected.");
}

std::optional<Json> CompanionCommands::incomingAgent() {
    DbQuery query;
    query.where = QStringLiteral("handles = 'incoming'");
    // With several incoming agents the one with the lowest id is chosen, so status and talk agree
    // on the same agent.
    query.orderBy = QStringLiteral("id");
    const QList<DbRow> rows = _db.query(QStringLiteral("agents"), query);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().toJson();
}

QCoro::Task<QString> CompanionCommands::hear(Json audio) {
    const std::optional<QString> model =
        _speech.whisperModelPath(_hooks.sttModel ? _hooks.sttModel() : QString());
    // The model is checked before the recording is decoded or written, so a computer without one
    // leaves no file behind.
    if (!model)
        throw platform::UserError(noHearingModel);
    // Decoding stops at the first invalid character instead of skipping it, so damaged base64 is
    // refused rather than transcribed as noise.
    const auto decoded = QByteArray::fromBase64Encoding(platform::stringOf(audio).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!audio.is_string() || !decoded || decoded.decoded.isEmpty())
        throw platform::UserError(QStringLiteral("The recording could not be read."));
    const QString file = writeRecording(_options.tempFolder, decoded.decoded);
    // A file name with ".en" marks an English-only Whisper model: "ggml-base.en.bin" gives "en",
    // while "ggml-base.bin" leaves the language to be detected.
    const QString language = QFileInfo(*model).fileName().contains(QLatin1String(".en"))
                                 ? QStringLiteral("en")
                                 : QStringLiteral("auto");
    QString heard;
    // The failure is held back so that the recording is deleted on both paths, and only after
    // transcribe() has finished with the file. It is then rethrown unchanged.
    std::exception_ptr failure;
    try {
        heard = co_await _speech.transcribe(file, language, *model);
    } catch (...) {
        failure = std::current_exception();
    }
    // A recording left behind is only a stray temporary file: nothing to tell anyone.
    QFile::remove(file);
    if (failure)
        std::rethrow_exception(failure);
    co_return heard.trimmed();
}

QCoro::Task<Json> CompanionCommands::spoken(QString reply) {
    const QString voice = _hooks.ttsVoice ? _hooks.ttsVoice() : QString();
    const std::optional<QString> file = co_await _speech.synthesize(reply, voice, _speech.voicePath(voice));
    if (!file)
        co_return Json();
    QFile clip(*file);
    // The clip is read whole before it is deleted. One that cannot be opened or is empty counts as
    // no speech and gives null, so the talk turn does not fail over it.
    const QByteArray bytes = clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
    clip.close();
    clip.remove();
    if (bytes.isEmpty())
        co_return Json();
    co_return Json(bytes.toBase64().toStdString());
}

} // namespace harlune
