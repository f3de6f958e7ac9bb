/*
 * Builds the state of the engine as one JSON object, read afresh from the model at each call.
 * Small helpers turn single values into JSON, and engineSnapshot fills groups of keys through
 * part, which contains a failing service so that the other groups still get through. Optional
 * values are mostly written as null, so a missing top-level key points to a part that failed.
 * Arrays whose order means nothing are put in a fixed order, since a reader comparing two
 * snapshots would take a new order for a change.
 */
#include "tools/standins/cloud/rpc/state_snapshot.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_core/services/phone/local_rooms.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"

#include <cstdio>

namespace cloud_standin {

namespace {

using harlune::ui::testing::EngineTestModel;

std::string snapText(const QString& value) {
    return platform::toStdString(value);
}

// Keeps none and empty apart: no value gives null, an empty string gives "".
Json snapOptional(const std::optional<QString>& value) {
    return value ? Json(snapText(*value)) : Json();
}

// Counted from 1970 in UTC, so the number names the same instant in every time zone. The "until"
// of a ringing call is the exception and goes out as text.
qint64 millis(const QDateTime& at) {
    return at.toMSecsSinceEpoch();
}

Json liveLineJson(const harlune::LiveLine& line) {
    return Json{{"who", snapText(line.who)},
                {"text", snapText(line.text)},
                {"name", snapOptional(line.name)},
                {"done", line.done},
                {"at", millis(line.at)}};
}

Json linesJson(const QList<harlune::LiveLine>& lines) {
    Json out = Json::array();
    for (const harlune::LiveLine& line : lines)
        out.push_back(liveLineJson(line));
    return out;
}

Json snapTextMap(const std::map<QString, QString>& map) {
    Json out = Json::object();
    for (const auto& [key, value] : map)
        out[snapText(key)] = snapText(value);
    return out;
}

Json userJson(const std::optional<harlune::User>& user) {
    // Having no user is a state of its own and is sent as null; leaving the key out would look
    // like a failed part.
    if (!user)
        return Json();
    return Json{{"id", user->id},
                {"name", snapText(user->name)},
                {"username", snapText(user->username)},
                {"role", snapText(harlune::roleName(user->role))}};
}

// Everything the client's job keeps, pictures aside (they go under "jobPictures").
Json jobJson(const harlune::BuildJob& job) {
    // Starts from the job's own saved form and sets the keys below over it, so where both have a
    // name, the value written here wins.
    Json out = job.toState()["job"];
    Json choices = Json::object();
    for (const auto& [name, choice] : job.choices)
        choices[name] = Json{{"multi", choice.multi}, {"options", choice.options}};
    out["choices"] = std::move(choices);
    out["questions"] = job.questions;
    out["plan"] = job.plan ? job.plan->toJson() : Json();
    Json steps = Json::array();
    for (const harlune::BuildStep& step : job.steps) {
        // The state goes out by name rather than by enum value, so reordering the enum does not
        // change what a client reads.
        Json entry = {{"title", step.title}, {"state", harlune::buildStateName(step.state)}};
        entry["note"] = step.note ? Json(*step.note) : Json();
        steps.push_back(std::move(entry));
    }
    out["steps"] = std::move(steps);
    out["appId"] = job.appId ? Json(*job.appId) : Json();
    out["busy"] = job.busy ? Json(*job.busy) : Json();
    out["error"] = job.error ? Json(*job.error) : Json();
    return out;
}

// Under a key of its own, the picture data need not travel again when just a step or the busy text
// of the job changes and only changed keys are sent.
Json picturesJson(const harlune::BuildJob& job) {
    Json out = Json::array();
    for (const harlune::BuildPicture& picture : job.pictures)
        out.push_back(
            Json{{"b64", picture.b64}, {"notes", picture.notes ? picture.notes->toJson() : Json()}});
    return out;
}

// Runs a part of the snapshot; a service that is not there yet (or fails) leaves its keys out once noted.
template <typename Part>
void part(const char* name, Part&& fill) {
    // Keys set before the exception stay in the state. If the transcripts throw in the "liveCalls"
    // part, "liveCalls" itself is already there and only "liveText" and "recentLive" are missing.
    try {
        fill();
    } catch (const std::exception& error) {
        // Being static in a template, the set belongs to one instantiation, and each lambda passed
        // in makes its own. A part is therefore noted at its first failure and stays quiet
        // afterwards, even if it recovers and later fails for another reason.
        static QSet<QString> noted;
        if (!noted.contains(QString::fromLatin1(name))) {
            noted.insert(QString::fromLatin1(name));
            std::fprintf(stderr, "cloud-standin: the state leaves out %s: %s\n", name, error.what());
            std::fflush(stderr);
        }
    }
}

} // namespace

// Each lambda runs inside its part call, before the next one starts, so capturing the state and
// the locals by reference holds. New keys belong inside a part: an exception thrown outside one
// would lose the whole snapshot.
Json engineSnapshot(EngineTestModel& model) {
    Json state = Json::object();
    part("user", [&] { state["user"] = userJson(model.user()); });
    part("liveCalls", [&] {
        Json calls = Json::object();
        for (const auto& [room, call] : model.liveCalls())
            calls[snapText(room)] = Json{{"agent", snapText(call.agent)},
                                         {"caller", snapText(call.caller)},
                                         {"number", snapText(call.number)},
                                         {"name", snapText(call.name)},
                                         {"at", millis(call.at)}};
        // Assigned only once the object is complete, so an exception halfway leaves the key out
        // instead of half filled. The other collections follow the same order.
        state["liveCalls"] = std::move(calls);
        Json transcripts = Json::object();
        for (const auto& [room, lines] : model.liveText())
            transcripts[snapText(room)] = linesJson(lines);
        state["liveText"] = std::move(transcripts);
        Json recent = Json::array();
        for (const harlune::ui::RecentLiveCall& call : model.recentLive())
            recent.push_back(Json{{"room", snapText(call.room)},
                                  {"number", snapText(call.number)},
                                  {"ended", millis(call.ended)},
                                  {"lines", linesJson(call.lines)}});
        state["recentLive"] = std::move(recent);
    });
    part("models", [&] {
        Json models = Json::array();
        for (const harlune::OllamaModel& installed : model.installedModels())
            models.push_back(installed.toJson());
        state["installedModels"] = std::move(models);
        const std::optional<harlune::CloudConfig> cloud = model.cloud();
        // Null without a configuration, and the mask below must then leave it alone. The mask also
        // has to be in place before the value moves into the state. An empty key stays as toJson
        // wrote it, which is how a device tells unset from set.
        Json cloudJson = cloud ? cloud->toJson() : Json();
        // The key stays on the engine: devices only learn whether one is set.
        if (cloud && !cloud->apiKey.isEmpty())
            cloudJson["apiKey"] = "***";
        state["cloud"] = std::move(cloudJson);
    });
    part("mcp", [&] {
        Json servers = Json::object();
        for (const harlune::McpServer& server : model.engine().mcp().servers()) {
            // JSON object keys are strings, so the numeric id is written as text: server 4 is
            // found under "4". Apps, progress entries and phone lines are keyed the same way.
            servers[std::to_string(server.id())] =
                Json{{"status", snapText(harlune::mcpStatusName(model.mcp().statusOf(server)))},
                     {"error", snapOptional(model.mcp().errorOf(server))}};
        }
        state["mcp"] = std::move(servers);
    });
    part("knowledge", [&] {
        harlune::ui::KnowledgeApi& knowledge = model.knowledge();
        Json progress = Json::object();
        // One held copy gives begin and end the same map; calling progress() for each could pair
        // iterators of two different maps. The voice choices below are held for the same reason.
        const QMap<qint64, harlune::IndexProgress> all = knowledge.progress();
        for (auto it = all.begin(); it != all.end(); ++it)
            progress[std::to_string(it.key())] = it.value().toJson();
        state["knowledge"] = Json{{"embedError", snapOptional(knowledge.embedError())},
                                  {"canAddFolders", knowledge.canAddFolders()},
                                  {"progress", std::move(progress)}};
    });
    part("apps", [&] {
        harlune::ui::AppsApi& apps = model.apps();
        // Holding the shared pointer keeps the job alive while both keys are read from it. Without
        // a job both are null.
        const std::shared_ptr<harlune::BuildJob> job = apps.job();
        state["job"] = job ? jobJson(*job) : Json();
        state["jobPictures"] = job ? picturesJson(*job) : Json();
        Json runs = Json::object();
        Json over = Json::array();
        // The ids come from the table, so every stored app gets an entry in "runs" whatever its
        // status. The ORDER BY keeps "overAllowance" steady: with apps 3 and 7 and only 7 over,
        // "runs" has "3" and "7" and the array is [7].
        for (const harlune::DbRow& row :
             model.engine().db().select(QStringLiteral("SELECT id FROM apps ORDER BY id"), {})) {
            const qint64 id = row.integer(QStringLiteral("id"));
            runs[std::to_string(id)] = harlune::appRunName(apps.status(id));
            if (apps.isOverAllowance(id))
                over.push_back(id);
        }
        state["runs"] = std::move(runs);
        state["overAllowance"] = std::move(over);
        // No maximum is sent as null, which stays distinct from a maximum of 0.
        const std::optional<int> maxApps = apps.maxApps();
        state["maxApps"] = maxApps ? Json(*maxApps) : Json();
        Json editing = Json::object();
        for (const auto& [id, what] : apps.editing())
            editing[std::to_string(id)] = snapText(what);
        state["editing"] = std::move(editing);
    });
    part("engine", [&] {
        state["testsRunning"] = model.testsRunning();
        Json speaking = Json::array();
        QStringList rooms(model.ownerSpeaking().begin(), model.ownerSpeaking().end());
        // Sorted so that the same rooms always give the same array; otherwise a mere change of
        // order would read as a change of state.
        rooms.sort();
        for (const QString& room : rooms)
            speaking.push_back(snapText(room));
        state["ownerSpeaking"] = std::move(speaking);
        state["ttsVoice"] = snapText(model.ttsVoice());
        state["usingOllama"] = model.usingOllama();
        state["usingCloud"] = model.usingCloud();
        state["usingServer"] = model.usingServer();
        state["llmModel"] = snapOptional(model.llmModel());
        // Keys and getters do not share names everywhere: "llmReady" comes from aiReady() and
        // "llmLabel" from modelLabel(). Renaming a getter must leave the key as it is, because
        // readers go by the key.
        state["llmReady"] = model.aiReady();
        state["llmLabel"] = snapText(model.modelLabel());
        state["defaultMaxCalls"] = model.defaultMaxCalls();
        state["maxLines"] = model.maxLines();
        state["lines"] = model.lines();
        const std::optional<int> cap = model.callsCap();
        state["callsCap"] = cap ? Json(*cap) : Json();
        state["activeCalls"] = model.activeCalls();
        state["recordCalls"] = model.recordCalls();
        state["answering"] = model.answering();
        state["advanced"] = model.advanced();
        // The engine behind the link runs hosted by the cloud service.
        state["isHosted"] = true;
        state["ownerName"] = snapText(model.ownerName());
        state["canVoiceTest"] = model.canVoiceTest();
        Json ports = Json::array();
        for (const int port : model.voiceTestPorts())
            ports.push_back(port);
        state["voiceTestPorts"] = std::move(ports);
        Json voices = Json::object();
        const QMap<QString, QString> choices = model.voiceChoices();
        for (auto it = choices.begin(); it != choices.end(); ++it)
            voices[snapText(it.key())] = snapText(it.value());
        state["voiceChoices"] = std::move(voices);
        Json pulls = Json::object();
        // A pull without a share is listed with null, so its name still shows that it is there.
        for (const auto& [name, share] : model.pulls())
            pulls[snapText(name)] = share ? Json(*share) : Json();
        state["pulls"] = std::move(pulls);
        state["callerAs"] = snapTextMap(model.callerAs());
        state["takenOver"] = snapTextMap(model.takenOver());
        Json ringing = Json::object();
        // Turned to UTC before formatting, because Qt writes a local time in ISO form without an
        // offset. In UTC the text ends in Z and reads the same everywhere.
        for (const auto& [room, ring] : model.ringing())
            ringing[snapText(room)] =
                Json{{"line", snapText(ring.line)},
                     {"number", snapText(ring.number)},
                     {"until", snapText(ring.until.toUTC().toString(Qt::ISODateWithMs))}};
        state["ringing"] = std::move(ringing);
        Json sip = Json::object();
        for (const auto& [line, status] : model.sipStatus())
            sip[std::to_string(line)] =
                Json{{"state", snapText(status.state())}, {"detail", snapText(status.lastError())}};
        state["sipStatus"] = std::move(sip);
        // The pointer may be null. "gateway" then keeps its shape with both values null, so the
        // rest of this part is not lost to it.
        const harlune::VoiceEngine* voice = model.engine().voiceEngine();
        const std::optional<QString> lanIp = voice ? voice->lanIp() : std::nullopt;
        state["gateway"] = Json{{"lanIp", snapOptional(lanIp)},
                                {"sipPort", voice ? Json(voice->phonePorts().sipService) : Json()}};
    });
    part("rooms", [&] {
        harlune::CallRoomsApi& rooms = model.callRooms();
        Json value = Json::object();
        // A companion has no media server of its own, so no address.
        try {
            value["url"] = snapText(rooms.url());
        } catch (const harlune::StateError&) {
        }
        // Reached even when url() threw a StateError: the inner catch keeps that from ending the
        // part, so a reason can go out without an address. Here a value that does not exist is
        // left out of the object rather than sent as null.
        if (const std::optional<QString> reason = rooms.unavailableReason())
            value["notReady"] = snapText(*reason);
        state["rooms"] = std::move(value);
    });
    // In a part of its own, so a failure to read the path costs this one key.
    part("dbPath", [&] { state["dbPath"] = snapText(model.db().path()); });
    return state;
}

} // namespace cloud_standin
