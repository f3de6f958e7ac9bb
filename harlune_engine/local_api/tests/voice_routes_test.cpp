/*
 * Sends HTTP requests as the voice agent and checks the call set-up it gets back: greeting,
 * recording flag, voices, vocabulary and ring plan, along with the model list and the refusal of
 * bad chat bodies. The services are hooks over a real test database and the fixture's fields;
 * several log their arguments in agentAsks, rung and warmed. A test changes the fields or the
 * database, makes a request and compares the answer and those logs. Warming of the models runs
 * beside the request, so its log has to be waited for.
 */
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/tests/utf16_text.h"
#include "harlune_engine/local_api/chat_route.h"
#include "harlune_engine/local_api/tests/voice_api_fixture.h"
#include "harlune_engine/local_api/voice_routes.h"
#include "platform/async/start_guarded.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QUrl>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

const QString kLine3Room = QStringLiteral("pstn-in-3-_+447700900123_AbC");
const QString kLine1Room = QStringLiteral("pstn-in-1-_447700900555_Xyz");

// The voice routes over the engine database, with the engine's other parts as recording stand-ins.
class VoiceRoutesTest : public VoiceApiTest {
protected:
    // The agent goes in first because the pronunciations are stored under a key made from its row.
    // The hooks capture the fixture itself, so a test may change voice, recording or the agent
    // after this and the next request sees it.
    void SetUp() override {
        VoiceApiTest::SetUp();
        avaId = db->insert(QStringLiteral("agents"), DbRow{{"name", "Ava"},
                                                           {"role", "Receptionist"},
                                                           {"greeting", "Hello! Thanks for calling Luigi's."},
                                                           {"instructions", ""},
                                                           {"voice", "nova"}});
        db->setSetting(Agents::pronunciationsKey(ava()),
                       QStringLiteral(R"({"Luigi's":"Loo-ee-jeez","Gnocchi":"nyok-ee"})"));
        voice.thinking = QStringLiteral("office");
        voice.ambient = QStringLiteral("cafe");
        voice.voices = {{"fa", "dara"}, {"en", "nova"}};
        addVoiceRoutes(routes, services());
    }

    DbRow ava() {
        return db->query(QStringLiteral("agents"), DbQuery{.where = "id = ?", .args = {avaId}}).first();
    }

    // Called again by tests that need a fresh set of services. The hooks share the fixture's
    // fields, so sets made at different times write to the same logs and the same memory.
    VoiceRouteServices services() {
        VoiceRouteServices services;
        services.db = [this] { return db.get(); };
        services.agentForRoom = [this](QString room, QString mode) -> QCoro::Task<std::optional<RoomAgent>> {
            // Logged before the room is checked, so a lookup that finds no agent is recorded too.
            agentAsks << room + u'/' + mode;
            co_return room.startsWith(QLatin1String("pstn"))
                ? std::optional<RoomAgent>(RoomAgent{ava(), {}, {}, {}})
                : std::nullopt;
        };
        services.outboundTask = [this](QString mode) -> QCoro::Task<std::optional<DbRow>> {
            // One outbound task exists, number 7, and the mode has to match in full.
            if (mode != u"outbound#7")
                co_return std::nullopt;
            co_return db->query(QStringLiteral("agents")).first();
        };
        services.outboundOpening = [](DbRow, QString name) -> QCoro::Task<QString> {
            co_return QStringLiteral("Hi, this is ") + name + QStringLiteral(" calling for Luigi's.");
        };
        services.ringForCall = [this](QString room) -> QCoro::Task<std::optional<Json>> {
            rung << room;
            if (!room.startsWith(QLatin1String("pstn-in-3-")))
                co_return std::nullopt;
            co_return Json{{"wait", 20}, {"then", "message"}};
        };
        services.voice = [this] { return voice; };
        services.recording = [this] { return recording; };
        services.memory = &memory;
        services.vocabulary.db = [this] { return db.get(); };
        services.warm = warmHooks();
        // This is decided when services() runs, not when a request comes in. Setting accountName
        // later has no effect until the routes are built again.
        if (accountName)
            services.accountName = [this](QString number) -> QCoro::Task<std::optional<QString>> {
                co_return number == u"+447700900123" ? accountName : std::nullopt;
            };
        return services;
    }

    VoiceWarmHooks warmHooks() {
        VoiceWarmHooks hooks;
        hooks.callerPrompt = [this](QString mode, QString lang, RoomAgent agent, QSet<QString>,
                                    std::optional<QString> number) -> QCoro::Task<QString> {
            // A missing number is logged as "-", so the log tells it from a number that was
            // passed.
            warmed << "prompt " + mode + u' ' + lang + u' ' + agent.agent.text("name") + u' ' +
                          number.value_or("-");
            co_return QStringLiteral("You answer Luigi's phone.");
        };
        hooks.runTurn = [this](std::vector<ChatMessage> messages, ToolLoop::Approve approve, QSet<QString>,
                               TurnOptions options) -> QCoro::Task<QString> {
            // Calls the approval hook the way a tool call would, to record what a warming turn
            // replies. The expected reply is a refusal, logged as approved=0.
            const bool approved = co_await approve(nullptr, Json::object());
            warmed << QStringLiteral("turn %1 warmOnly=%2 approved=%3 agent=%4")
                          .arg(messages.front().content())
                          .arg(options.warmOnly)
                          .arg(approved)
                          .arg(options.agentName.value_or("-"));
            // Thrown after the entry is logged, so a failing turn still counts among the three
            // entries the warming test waits for.
            if (failWarm)
                throw platform::UserError(QStringLiteral("The model is not running."));
            co_return QString();
        };
        hooks.agentPrompt = [](QString mode, std::optional<DbRow> agent,
                               QString lang) -> QCoro::Task<QString> {
            // Leaves no entry of its own. The text comes back as the first message given to
            // warmUp, which shows there which mode, agent and language were asked for.
            co_return "prompt of " + mode + u' ' + (agent ? agent->text("name") : "-") + u' ' + lang;
        };
        hooks.warmUp = [this](std::vector<ChatMessage> messages, QSet<QString>,
                              WarmOptions options) -> QCoro::Task<void> {
            warmed << QStringLiteral("warm %1 tools=%2 target=%3")
                          .arg(messages.front().content())
                          .arg(options.useTools)
                          .arg(options.target ? std::get<LocalTarget>(*options.target).model
                                              : QStringLiteral("-"));
            co_return;
        };
        hooks.targetForLanguage = [](QString lang) -> std::optional<ModelTarget> {
            // Persian is the one language here with a model of its own; for others the target
            // stays empty and is logged as "-".
            if (lang != u"fa")
                return std::nullopt;
            LocalTarget target;
            target.model = QStringLiteral("persian-7b");
            return ModelTarget(target);
        };
        // Starts the warming and returns without waiting for it, so a slow or failing model can't
        // hold up the answer.
        hooks.own = [](QCoro::Task<void> warming) { platform::startGuarded(nullptr, std::move(warming)); };
        return hooks;
    }

    // The status check doesn't stop the test, and a body that can't be parsed becomes a null Json,
    // so a failed request shows up in the caller's checks too.
    Json config(const QString& query) {
        const CurlAnswer answer = agent("/api/voice-config" + query);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return platform::parseJson(answer.body).value_or(Json());
    }

    qint64 avaId = 0;
    VoiceSettings voice;
    bool recording = true;
    bool failWarm = false;
    std::optional<QString> accountName;
    // The routes get a pointer to this object, so a test can read here what they remembered about
    // a call.
    CallMemory memory;
    QStringList agentAsks;
    QStringList rung;
    QStringList warmed;
};

TEST_F(VoiceRoutesTest, VoiceConfigAnswersWithItsKeysInOrder) {
    const CurlAnswer answer = agent("/api/voice-config?room=" + inQuery(kLine3Room) + "&lang=fa");
    EXPECT_EQ(answer.status, 200);
    // The whole body is compared as text, which pins the order of the keys. The language stays
    // "auto" although lang=fa was sent; lang picks the Persian recording notice at the end of the
    // greeting. The voices were set with fa first and come out with en first.
    EXPECT_EQ(
        QString::fromUtf8(answer.body),
        s(uR"({"record":true,"greeting":"Hello! Thanks for calling Luigi's. این تماس ممکن است ضبط شود.","name":"Ava",)"
          uR"("language":"auto","voices":{"en":"nova","fa":"dara"},"thinking":"office","ambient":"cafe","vocabulary":"Ava",)"
          uR"("agentVoice":"nova","pronunciations":{"Luigi's":"Loo-ee-jeez","Gnocchi":"nyok-ee"},)"
          uR"("answer":{"wait":20,"then":"message"}})"));
    // The request named no mode, and the lookup was made as "caller".
    EXPECT_EQ(agentAsks, QStringList{kLine3Room + "/caller"});
    EXPECT_EQ(rung, QStringList{kLine3Room});
}

// Here record is the flag in the answer, while recording is the setting: an owner's talk is not
// recorded even with the setting on. The answer field says whether a ring plan is present, and
// rung whether one was asked for.
TEST_F(VoiceRoutesTest, VoiceConfigGreetingAndRingPlanFollowRoomModeAndSettings) {
    struct Case {
        const char* what;
        QString query;
        bool recording;
        QString greeting;
        bool record;
        bool answer;
        QStringList agentAsks;
        QStringList rung;
    };
    const QString hello = QStringLiteral("Hello! Thanks for calling Luigi's.");
    // A language without its own notice, such as nl, gets the English one. In the outbound query
    // the # is written as %23, since a bare # would start the URL's fragment and cut the mode
    // short. The test talk asks for mode staff, yet its agent is looked up as a caller's.
    const std::vector<Case> cases{
        {"no room, owner: no lookup, no ringing, the first incoming agent",
         "?mode=owner",
         true,
         hello,
         false,
         false,
         {},
         {}},
        {"a line that does not ring first, language auto",
         "?room=" + inQuery(kLine1Room),
         true,
         hello + " This call may be recorded.",
         true,
         false,
         {kLine1Room + "/caller"},
         {kLine1Room}},
        {"recording off",
         "?room=" + inQuery(kLine3Room) + "&lang=de",
         false,
         hello,
         false,
         true,
         {kLine3Room + "/caller"},
         {kLine3Room}},
        {"a language without a notice",
         "?room=" + inQuery(kLine1Room) + "&lang=nl",
         true,
         hello + " This call may be recorded.",
         true,
         false,
         {kLine1Room + "/caller"},
         {kLine1Room}},
        {"an outbound call keeps its mode and opens with the task",
         "?room=pstn-out-7-x&mode=outbound%237&lang=es",
         true,
         "Hi, this is Ava calling for Luigi's. Esta llamada puede ser grabada.",
         true,
         false,
         {"pstn-out-7-x/caller"},
         {}},
        {"a test talk is no phone room",
         "?room=talk-caller-ab-x1_447700900123_&mode=staff",
         true,
         hello,
         false,
         false,
         {"talk-caller-ab-x1_447700900123_/caller"},
         {"talk-caller-ab-x1_447700900123_"}},
    };
    for (const Case& each : cases) {
        recording = each.recording;
        // The logs grow with each request, so without clearing them a case would also see the
        // entries of earlier ones.
        agentAsks.clear();
        rung.clear();
        const Json answer = config(each.query);
        EXPECT_EQ(platform::stringOf(answer.value("greeting", Json())), each.greeting) << each.what;
        EXPECT_EQ(answer.value("record", Json()), Json(each.record)) << each.what;
        EXPECT_EQ(answer.contains("answer"), each.answer) << each.what;
        EXPECT_EQ(answer.value("name", Json()), Json("Ava")) << each.what;
        EXPECT_EQ(agentAsks, each.agentAsks) << each.what;
        EXPECT_EQ(rung, each.rung) << each.what;
    }
    EXPECT_TRUE(memory.greetedNames.isEmpty()) << "no account name is known";
}

TEST_F(VoiceRoutesTest, AKnownFirstNameGreetsTheCallerAndIsRemembered) {
    accountName = QStringLiteral("Sam");
    // The name hook was left out when SetUp built the routes, because accountName was still empty.
    // The server's handler reads the routes member on each request, so replacing it is enough and
    // the server keeps running.
    routes = EngineRoutes();
    addVoiceRoutes(routes, services());
    // Turned off so that no recording notice follows the greeting.
    recording = false;
    // The name is worked into the agent's own greeting: "Hello! Thanks for" becomes "Hello Sam,
    // thanks for", with the second sentence joined on in lower case.
    EXPECT_EQ(config("?room=" + inQuery(kLine3Room)).value("greeting", Json()),
              Json("Hello Sam, thanks for calling Luigi's."));
    EXPECT_EQ(memory.greetedNames.value("+447700900123"), "Sam");
    // Owners and other numbers are greeted as usual.
    EXPECT_EQ(config("?room=" + inQuery(kLine3Room) + "&mode=owner").value("greeting", Json()),
              Json("Hello! Thanks for calling Luigi's."));
    EXPECT_EQ(config("?room=" + inQuery(kLine1Room)).value("greeting", Json()),
              Json("Hello! Thanks for calling Luigi's."));
}

TEST_F(VoiceRoutesTest, WithoutAgentsTheAssistantIsDuzWithTheDefaultGreeting) {
    db->deleteById(QStringLiteral("agents"), avaId);
    voice.voices.clear();
    // No room is sent, so the hook that would read the deleted agent isn't called. Without an
    // agent, agentVoice is null, while voices and pronunciations stay empty objects and vocabulary
    // an empty string.
    EXPECT_EQ(
        agent("/api/voice-config?mode=owner").body,
        R"({"record":false,"greeting":"Hello, how can I help?","name":"Duz","language":"auto","voices":{},)"
        R"("thinking":"office","ambient":"cafe","vocabulary":"","agentVoice":null,"pronunciations":{}})");
}

TEST_F(VoiceRoutesTest, AVocabularyDatabaseFailureLeavesTheSetUpWorking) {
    // The vocabulary is read from this database, and the missing table makes that fail. The answer
    // then carries an empty vocabulary, without even the agent's name, and the rest is filled in
    // as usual.
    db->execute(QStringLiteral("DROP TABLE contacts"));
    const Json answer = config("?room=" + inQuery(kLine1Room));
    EXPECT_EQ(answer.value("vocabulary", Json()), Json(""));
    EXPECT_EQ(answer.value("name", Json()), Json("Ava"));
}

TEST_F(VoiceRoutesTest, TheModelsAreWarmedForTheCallWithoutHoldingTheAnswer) {
    failWarm = true;
    EXPECT_EQ(config("?room=" + inQuery(kLine3Room) + "&lang=fa").value("name", Json()), Json("Ava"));
    // The answer is already in at this point, while the warming may still be running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return warmed.size() == 3; }, 5000))
        << warmed.join(" | ").toStdString();
    // The Persian warm-up runs apart from the caller's prompt and turn, so the entries may arrive
    // in more than one order. Sorting makes the comparison stable.
    warmed.sort();
    // The turn's text is what callerPrompt returned, which shows that the prompt is built first
    // and then run. That prompt is asked for in "en" although the call is in Persian; the Persian
    // one goes to persian-7b without tools.
    EXPECT_EQ(warmed, (QStringList{"prompt caller en Ava +447700900123",
                                   "turn You answer Luigi's phone. warmOnly=1 approved=0 agent=Ava",
                                   "warm prompt of caller Ava fa tools=0 target=persian-7b"}));
    warmed.clear();
    config("?mode=owner&lang=en");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warmed.isEmpty(); }, 5000));
    // The two spaces show that the owner's prompt was asked for with an empty language, even
    // though lang=en was sent.
    EXPECT_EQ(warmed, QStringList{"warm prompt of owner Ava  tools=1 target=-"});
}

TEST_F(VoiceRoutesTest, TheModelListAndUnknownPaths) {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = QUrl(voiceUrl("/v1/models"));
    request.setHeader("Authorization", "Bearer " + voiceServer->engineToken().toUtf8());
    const platform::http::ClientResponse models = runTask(client.send(request), 20s);
    EXPECT_EQ(models.status, 200);
    EXPECT_EQ(
        models.body,
        R"({"object":"list","data":[{"id":"caller","object":"model"},{"id":"owner","object":"model"}]})");

    // Paths must match exactly: a trailing slash, a shortened name or an extra segment is not
    // found. The chat path is unknown as well, because this fixture doesn't add the chat route by
    // itself.
    for (const char* path :
         {"/v1/models/", "/v1/model", "/api/voice-config/x", "/api/voice", "/v1/chat/completions"}) {
        const CurlAnswer answer = agent(path);
        EXPECT_EQ(answer.status, 404) << path;
        EXPECT_EQ(answer.body, R"({"error":"not found"})") << path;
    }
}

TEST_F(VoiceRoutesTest, ABodyThatIsNotAJsonObjectIsRefused) {
    ChatRouteServices chat;
    chat.clock = &clock;
    int turns = 0;
    chat.turn.prepare = [&turns](ChatRequest, TurnContext&) -> QCoro::Task<void> {
        ++turns;
        co_return;
    };
    addChatRoute(routes, chat);
    // Covers valid JSON that is no object, JSON that is cut off, and no content. QByteArray("") is
    // empty but not null, so agent() still sends it as a POST.
    for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("\"hello\""), QByteArray("{\"model\":"),
                                   QByteArray("null"), QByteArray("")}) {
        const CurlAnswer answer = agent("/v1/chat/completions", body);
        EXPECT_EQ(answer.status, 400) << body.toStdString();
        const std::optional<Json> error = platform::parseJson(answer.body);
        ASSERT_TRUE(error && error->is_object()) << answer.body.toStdString();
        EXPECT_TRUE(error->value("error", Json()).is_string()) << answer.body.toStdString();
    }
    // The refusal comes before a turn is prepared, so the hook never ran.
    EXPECT_EQ(turns, 0);
}

TEST_F(VoiceRoutesTest, ARingEndingInAMessageTurnsTheRoomToMessages) {
    const auto messageMode = messageModeFor(services());
    const QString base =
        s(u"Hi, this is Ava. Sorry, nobody can come to the phone right now. I can take a message. "
          u"What’s your name, and what’s it about?");
    EXPECT_EQ(runTask(messageMode(kLine3Room, QStringLiteral("fr")), 5s),
              base + " Cet appel peut être enregistré.");
    // The room is remembered as taking messages, in the same memory that the voice routes use.
    EXPECT_TRUE(memory.messageRooms.contains(kLine3Room));
    recording = false;
    // This room has no agent of its own, so the text introduces "Duz"; the set-up answer for a
    // test talk falls back to Ava instead.
    EXPECT_EQ(runTask(messageMode(QStringLiteral("talk-1"), QString()), 5s),
              s(u"Hi, this is Duz. Sorry, nobody can come to the phone right now. I can take a message. "
                u"What’s your name, and what’s it about?"));
}

} // namespace
} // namespace harlune::testing
