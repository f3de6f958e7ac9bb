#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

class QRegularExpression;

namespace harlune {

class AppData;
class AppEngine;
class AppsManager;
class ToolListeners;

// The test people of a case: "A" to "D" and "CALLER" (the number of "A"); during grading also "SAID" (the
// digits the caller said), "HEARD" (the caller's words) and "ID" (the caller's own number).
using People = QMap<QString, QString>;

// Per table, the record ids the website listed just before a call.
using Snapshot = QMap<QString, QSet<qint64>>;

// What one scripted test call did.
struct CallResult {
    // The AI ended the call properly: a goodbye before "[hangup]".
    bool hungUp = false;
    // One entry per hand-over marker: the inside of a voice marker, or "person#" + the connect id.
    QStringList passedTo{};
    // One entry for the greeting, then one per caller turn and per AI turn.
    Json times = Json::array();
    // {"role", "content"} chat messages, the greeting first.
    Json turns = Json::array();
};

// A record posted to a website as a visitor: the answer's body and status, whatever the status.
struct WebAnswer {
    QString body{};
    int code = 0;
};

// One lane of a test run: the engine under test, the test businesses it built, the tool listener of the case
// in progress, and the per-case bookkeeping. The lane's cases run one after another on the event loop; other
// lanes have runners of their own. Its operations are spread over files by what they do: the run's live
// view (scenario_runner.cpp), the scripted call and the simulated caller (scripted_call.cpp,
// simulated_caller.cpp), the case runner (case_runner.cpp), grading (call_grading.cpp, field_checks.cpp),
// website steps and case dates (website_steps.cpp, case_dates.cpp) and the test businesses' call flows
// (call_flow_seeding.cpp).
class ScenarioRunner {
public:
    ScenarioRunner(AppEngine& engine, AppsManager& apps, ToolListeners& listeners,
                   std::optional<QString> callerModel);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // The lane's state.
    AppEngine& engine;
    AppsManager& apps;
    ToolListeners& listeners;
    // The model that plays the customer; none: the engine's own choice.
    std::optional<QString> callerModel;
    // Test business key (a template id) to its app id and layout.
    QHash<QString, qint64> appIds{};
    QHash<QString, AppSpec> appSpecs{};
    // The key under which the running case's tool listener is registered.
    std::optional<QString> listenerKey{};
    // Set by the run's stop; read before every case and every caller turn.
    bool stopped = false;
    // The runner's own client for every local request.
    std::unique_ptr<platform::http::HttpClient> client;
    // The test business the runner last switched to.
    std::optional<QString> current{};
    // The lane's live view and the file it is written to.
    Json live = Json::object();
    std::optional<QString> liveFile{};
    // Test business key to the receptionist that answers its test calls.
    QHash<QString, qint64> appAgents{};
    // Per case: agents and skills a case added, the incoming agent's access before it changed, apps paused,
    // records seeded or made through the website, seeded records as the website showed them, "heard as"
    // notes.
    QList<qint64> teamAgentIds{};
    QList<qint64> teamSkillIds{};
    std::optional<Json> savedAccess{};
    std::optional<qint64> incomingAgentId{};
    QSet<qint64> pausedApps{};
    QSet<qint64> madeIds{};
    std::map<int, Json> seedViews{};
    QStringList speechNotes{};
    // The phone numbers written anywhere in the case files (their last nine digits), and the callers' names
    // lower-cased.
    QSet<QString> caseNumbers{};
    QSet<QString> callerNames{};
    // The speech lab's base address; none: text-only calls.
    std::optional<QString> speechLab{};
    // Where the simulated caller asks Ollama when the engine's own server does not play the caller.
    QString ollamaChatUrl = QStringLiteral("http://127.0.0.1:11434/api/chat");

    // A number drawn once per application run, from 100 to 999, mixed into the test callers' numbers.
    static int salt();
    // A number in the UK ranges reserved for drama: prefix by k mod 10000 div 1000, then three digits.
    static QString testPhone(qint64 k);

    // The live view: merges the keys in and rewrites the live file (errors ignored).
    void updateLive(const Json& values);
    // Done with the runner: the engine's app under test is cleared.
    void close();

    // The scripted call against the engine's local voice API.
    QCoro::Task<CallResult> call(Json step, QString number, QString roomTag, Json scenario);
    QString voiceFor(const Json& scenario, const QString& reply);
    static bool answerStarted(const QString& streamed);
    // The reply text of a streamed chat answer: the choices[0].delta.content of every "data: {" line, joined;
    // a data line that does not decode fails (platform::UserError). The desktop's test call reads its replies
    // with it too.
    static QString replyText(const QString& streamed);
    // The goodbyes a proper hang-up follows (case-insensitive), and the run of canned filler sentences a
    // slow reply may open with.
    static const QRegularExpression& farewell();
    static const QRegularExpression& fillerOpen();
    // The line a tool listener adds to the case's tools: tool(arguments as JSON) → result's first line,
    // with "ERROR " before a failed call's result.
    static QString toolLine(const QString& tool, const Json& arguments, const QString& result, bool error);

    // The simulated caller.
    QCoro::Task<QString> callerTurn(Json step, Json turns, Json scenario, int turn);
    static QString callerVoice(const Json& scenario);
    // The speech lab's answer object, or none.
    QCoro::Task<std::optional<Json>> roundtrip(QString text, QString voice, QString language);

    // One case from start to finish, and undoing what it changed in the call flow and apps.
    QCoro::Task<Json> runCase(Json scenario);
    QCoro::Task<void> cleanUp();
    // A fresh data layer of a test business; std::out_of_range-like error for an unknown key.
    AppData appData(const QString& business);

    // Grading a call through the business's own website.
    QCoro::Task<QStringList> grade(QString business, Json expect, Json turns, Snapshot before,
                                   QList<qint64> seededIds, QMap<int, QString> seededTables, People people,
                                   QStringList passedTo, QStringList auditLines);
    QCoro::Task<QMap<QString, Json>> newRecords(QString business, QStringList tables, Snapshot before);
    static QString brief(const Json& record);

    // Field checks of a saved record.
    QCoro::Task<QStringList> checkFields(QString business, QString table, Json record, Json expected,
                                         People people);
    QCoro::Task<QMap<qint64, QString>> linkNames(QString business, QString table);
    static bool same(const QString& a, const QString& b);

    // Website requests, case dates and clearing the way.
    QCoro::Task<Json> websiteGet(QString business, QString table);
    QCoro::Task<WebAnswer> websiteStep(QString business, QString table, Json values);
    QString resolveDate(const Json& date) const;
    Json fillText(const Json& value, const People& people) const;
    QStringList weekDates(const Json& value, const People& people) const;
    QCoro::Task<void> freeSlot(QString business, Json expect, People people);

    // Test businesses and their call flows.
    QCoro::Task<void> prepareApps(QStringList templateIds);
    QCoro::Task<void> useApp(QString templateId);
    QCoro::Task<std::optional<qint64>> seedRole(QString templateId);
    QCoro::Task<void> seedTeam(Json scenario);
    QCoro::Task<void> protect();
    // The agent row's parsed "access"; an empty object when it is empty or not an object.
    static Json accessOf(const DbRow& agent);
};

} // namespace harlune
