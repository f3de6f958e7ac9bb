/*
 * Drives the table of RPC rows against an engine model opened on a temporary folder, with a
 * scripted model peer in place of a real language model. Each test hands a row its positional and
 * named arguments through one helper, which runs the returned task to its end and gives back the
 * answer. Events and consent questions raised on the way collect in lists on the fixture, so a
 * test can check the answer, what was streamed and what was asked. Refusals are exceptions
 * carrying a sentence, which a second helper turns into text for comparison. Set-up order matters:
 * the database folder and the peer's address must be in place before the model opens.
 */
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using cloud_standin::RpcCall;
using harlune::ui::testing::EngineTestModel;
using platform::testing::runTask;

// Bounds opening and closing the model; a single row call has its own limit of 20 seconds in
// call().
constexpr std::chrono::seconds kEngineRowsStart{30};

// One event a row sent out, stored in arrival order, so the position in the list tells what came
// first.
struct HeardEvent {
    QString event;
    Json value;
};

// The engine rows answered straight from a hosted engine's model: the arguments as a client sends them,
// the answer as it would travel back as "r", the events as they would go out as "ev".
class EngineRowsTest : public ::testing::Test {
protected:
    // The database is pointed at the peer first and the model is then opened on the same data
    // folder, so the engine starts with those model settings.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // supportDir is shared by the whole process, so the earlier value is kept here and put
        // back in TearDown; otherwise later tests would look in a folder that is gone.
        previousSupportDir = harlune::Db::supportDir;
        const QString data = folder.filePath(QStringLiteral("data"));
        // Captures the path by value because the function is still called after SetUp has
        // returned.
        harlune::Db::supportDir = [data] { return data; };
        {
            // The inner block closes this database handle before the model opens the same folder.
            const std::unique_ptr<harlune::Db> db = harlune::Db::open();
            harlune::testing::useModelAt(*db, aiPeer.url());
        }
        harlune::ui::testing::EngineTestModelOptions options;
        options.dataDir = data;
        // Knows a single kind of business with one role. Every other id yields nothing, which is
        // what the "florist" refusal below relies on.
        options.teamTemplate = [](QString id) -> std::optional<harlune::BusinessTemplate> {
            if (id != QStringLiteral("restaurant"))
                return std::nullopt;
            harlune::RoleTemplate host;
            host.name = QStringLiteral("Ava");
            host.role = QStringLiteral("Receptionist \u00b7 Trattoria Prova");
            host.when = QStringLiteral("Table bookings");
            host.instructions = QStringLiteral("Take table bookings.");
            return harlune::BusinessTemplate{
                id, QStringLiteral("Restaurant / caf\u00e9"), QStringLiteral("x"), {host}};
        };
        model = std::make_unique<EngineTestModel>(std::move(options));
        // A failure here ends SetUp and googletest skips the test body, but TearDown still runs.
        ASSERT_NO_THROW(runTask(model->open(), kEngineRowsStart));
        uploads = std::make_unique<cloud_standin::UploadStore>(folder.filePath(QStringLiteral("uploads")));
        cloud_standin::addEngineMethods(methods);
    }
    // Closes the model before destroying it, and restores the support folder last, once nothing of
    // this engine is left to use it. The model is null when SetUp stopped early.
    void TearDown() override {
        if (model)
            runTask(model->close(), kEngineRowsStart);
        model.reset();
        harlune::Db::supportDir = previousSupportDir;
    }

    // Runs one row to completion and returns its answer. `a` holds the positional arguments and
    // `n` the named ones, which default to an empty object.
    Json call(const QString& method, Json a, Json n = Json::object()) {
        const auto found = methods.find(method);
        // Not a UserError on purpose of the check in refusal(): a misspelt row name fails the test
        // instead of passing for a refused call.
        if (found == methods.end())
            throw std::logic_error("no such row");
        // A named local, so the request outlives the task that runTask drives below.
        RpcCall request{*model,
                        std::move(a),
                        std::move(n),
                        [this](QString event, Json value) {
                            heard.push_back({std::move(event), std::move(value)});
                        },
                        [this](Json question) { return answerAsk(this, std::move(question)); },
                        *uploads};
        return runTask(found->second(request), std::chrono::seconds(20));
    }
    // The sentence a refused call answers with; empty when it was not refused.
    QString refusal(const QString& method, Json a, Json n = Json::object()) {
        // Catches UserError alone; any other exception passes through and fails the test.
        try {
            call(method, std::move(a), std::move(n));
        } catch (const platform::UserError& error) {
            return error.message();
        }
        return QString();
    }
    // The person's answer to a consent question: `consent`, after noting the question.
    static QCoro::Task<bool> answerAsk(EngineRowsTest* test, Json question) {
        // A static coroutine taking the fixture as a parameter: parameters are copied into the
        // coroutine's frame, while a capturing lambda written as a coroutine would depend on the
        // lambda object staying alive. `consent` is read when the question arrives, so a test sets
        // it before the call.
        test->asked.push_back(std::move(question));
        co_return test->consent;
    }
    // Values of one event name in arrival order. Values that are not text are left out, so a test
    // that expects objects, such as the tool events, has to walk `heard` itself.
    QStringList heardValues(const char* event) const {
        QStringList values;
        for (const HeardEvent& one : heard)
            if (one.event == QLatin1String(event) && one.value.is_string())
                values.append(platform::stringOf(one.value));
        return values;
    }

    // Declared first and so destroyed last: the folder is removed after the model and the upload
    // store that work inside it.
    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    harlune::testing::ModelPeer aiPeer;
    std::unique_ptr<EngineTestModel> model;
    std::unique_ptr<cloud_standin::UploadStore> uploads;
    cloud_standin::RpcMethods methods;
    // Grows over all calls of a test, as `asked` does; clear it between calls when counting what a
    // single call produced.
    std::vector<HeardEvent> heard;
    std::vector<Json> asked;
    // Questions are answered with no unless a test changes this.
    bool consent = false;
};

TEST_F(EngineRowsTest, SettingsRowsChangeTheEngineAndAnswerNothing) {
    // `changed` is a predicate on the model that must be false before the call and true after it.
    struct Case {
        const char* method;
        Json a;
        std::function<bool(EngineTestModel&)> changed;
    };
    const Case cases[] = {
        {"setAnswering", Json::array({false}), [](EngineTestModel& m) { return !m.answering(); }},
        {"setRecordCalls", Json::array({true}), [](EngineTestModel& m) { return m.recordCalls(); }},
        {"setAdvanced", Json::array({true}), [](EngineTestModel& m) { return m.advanced(); }},
        {"setLines", Json::array({5}), [](EngineTestModel& m) { return m.lines() == 5; }},
        // Clients that only have doubles send whole numbers as such.
        {"setLines", Json::array({6.0}), [](EngineTestModel& m) { return m.lines() == 6; }},
        {"setMaxCalls", Json::array({7}),
         [](EngineTestModel& m) { return m.engine().db().getSetting(QStringLiteral("calls.max")) == u"7"; }},
        {"setTtsVoice", Json::array({"en_US-amy-medium"}),
         [](EngineTestModel& m) { return m.ttsVoice() == u"en_US-amy-medium"; }},
    };
    // All cases run in order on the same model. The second "setLines" case therefore starts from 5
    // lines, and its predicate for 6 is false until the call sends 6.0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Without this check a case whose value was already the default would pass even if the row
        // did nothing.
        EXPECT_FALSE(c.changed(*model));
        // A default Json is null, the answer of a row that has nothing to return.
        EXPECT_EQ(call(QString::fromLatin1(c.method), c.a), Json());
        EXPECT_TRUE(c.changed(*model));
    }
}

TEST_F(EngineRowsTest, ArgumentsOfTheWrongShapeAreRefusedWithASentenceAndChangeNothing) {
    // `sentence` is the exact text shown to the client; positional arguments are counted from 1
    // and named ones are quoted.
    struct Case {
        const char* method;
        Json a;
        Json n;
        const char* sentence;
    };
    // A well-formed message list, so the "agentReply" case gets past its first argument and is
    // refused for "earlier".
    const Json one = Json::array({Json{{"role", "user"}, {"content", "Hi"}}});
    const Case cases[] = {
        {"setLines", Json::array({"5"}), Json::object(), "Argument 1 must be a whole number."},
        {"setLines", Json::array({2.5}), Json::object(), "Argument 1 must be a whole number."},
        {"setAnswering", Json::array(), Json::object(), "Argument 1 must be true or false."},
        {"setAnswering", Json::array({"false"}), Json::object(), "Argument 1 must be true or false."},
        {"setLineAnswer", Json::array({1, "sometimes"}), Json{{"ringSeconds", nullptr}},
         "Argument 2 must be an answer mode."},
        {"testSipLine", Json::array({"x"}), Json::object(), "Argument 1 must be an object."},
        {"chat", Json::array({Json::array({Json{{"content", "Hi"}}})}), Json::object(),
         "Argument 1 must be a list of messages."},
        {"agentReply", Json::array({one}), Json{{"earlier", "x"}}, "\"earlier\" must be a list."},
        {"liveTakeover", Json::array({"room-1"}), Json::object(), "Argument 2 must be text."},
        {"transcribeVoiceNote", Json::array({"up_missing"}), Json::object(),
         "That file isn\u2019t available."},
        {"startVoiceTest", Json::array({7}), Json::object(), "Argument 1 must be text."},
        {"setUpTeam", Json::array({"florist"}), Json::object(),
         "There is no team for that kind of business."},
    };
    // Each refusal is compared whole, so a changed wording or a wrong argument number fails here.
    for (const Case& c : cases)
        EXPECT_EQ(refusal(QString::fromLatin1(c.method), c.a, c.n), QString::fromUtf8(c.sentence))
            << c.method;
    // The cases sent "false" and "5" as text. Had either been converted instead of refused,
    // answering would now be off or the line count would be 5.
    EXPECT_TRUE(model->answering());
    EXPECT_NE(model->lines(), 5);
    // A role with just a name is refused as well; the wording is left open.
    EXPECT_FALSE(refusal(QStringLiteral("addRole"), Json::array({Json{{"name", "Ava"}}})).isEmpty());
}

TEST_F(EngineRowsTest, AnswersHaveTheShapesTheClientReads) {
    harlune::RoleTemplate role;
    role.name = QStringLiteral("Ava");
    role.role = QStringLiteral("Receptionist \u00b7 Trattoria Prova");
    role.instructions = QStringLiteral("Take table bookings.");
    // The answer is the new role's id, reused below as the id of the agent it becomes.
    const Json id = call(QStringLiteral("addRole"), Json::array({role.toJson()}));
    ASSERT_TRUE(id.is_number_integer()) << id.dump();
    // The label joins the name with the part of the role after the middle dot: "Ava" and
    // "Receptionist · Trattoria Prova" give "Ava · Trattoria Prova".
    EXPECT_EQ(call(QStringLiteral("voiceTestAgents"), Json::array()),
              Json::array({Json{{"id", id}, {"label", "Ava \u00b7 Trattoria Prova"}}}));

    // An empty object has the right shape, so it is not refused. The failed test comes back as an
    // ordinary answer with "ok" false and a text, and the size check rules out further keys.
    const Json test = call(QStringLiteral("testSipLine"), Json::array({Json::object()}));
    ASSERT_TRUE(test.is_object()) << test.dump();
    EXPECT_EQ(test.size(), 2u) << test.dump();
    EXPECT_EQ(test.value("ok", Json()), Json(false));
    ASSERT_TRUE(test.value("result", Json()).is_string());
    EXPECT_FALSE(test["result"].get<std::string>().empty());

    // A line id that does not exist is answered with a sentence rather than thrown; a refusal
    // would escape call() and fail the test.
    EXPECT_EQ(
        call(QStringLiteral("setLineAnswer"), Json::array({999, "off"}), Json{{"ringSeconds", nullptr}}),
        Json("That line is gone."));
    // The outer array is the argument list and the inner one is the first argument. With no tools
    // to offer, the answer is an empty list, not null.
    EXPECT_EQ(call(QStringLiteral("toolsFor"), Json::array({Json::array({"me", "contacts", "all"})})),
              Json::array());

    // Checked for being non-empty first, because the loop below would pass over an empty list
    // without testing anything.
    const Json personas = call(QStringLiteral("voicePersonas"), Json::array());
    ASSERT_TRUE(personas.is_array() && !personas.empty()) << personas.dump();
    for (const Json& persona : personas)
        EXPECT_TRUE(persona.is_object() && persona.value("id", Json()).is_string()) << persona.dump();
}

// The client sends just the id; name, role and instructions come from the template function given
// in SetUp, whose one role makes one agent.
TEST_F(EngineRowsTest, ATeamIsSetUpFromItsKindsIdAlone) {
    EXPECT_EQ(call(QStringLiteral("setUpTeam"), Json::array({"restaurant"})), Json());
    const Json agents = call(QStringLiteral("voiceTestAgents"), Json::array());
    ASSERT_EQ(agents.size(), 1u) << agents.dump();
    EXPECT_EQ(agents[0].value("label", ""), "Ava \u00b7 Trattoria Prova");
}

// The pieces travel as events while the answer itself is null; a failing model surfaces as a
// UserError.
TEST_F(EngineRowsTest, ChatStreamsEachPieceAsADeltaAndAFailureBecomesTheCallsError) {
    aiPeer.reply([](const Json&) { return harlune::testing::ModelAnswer::says({"Open ", "at ", "nine."}); });
    const Json messages = Json::array({Json{{"role", "user"}, {"content", "When do you open?"}}});
    EXPECT_EQ(
        call(QStringLiteral("chat"), Json::array({messages}), Json{{"json", false}, {"temperature", 0.6}}),
        Json());
    // Compares the list, not the joined text, so the order and the boundaries of the pieces both
    // count.
    EXPECT_EQ(heardValues("delta"), (QStringList{"Open ", "at ", "nine."}));

    // Drops the three pieces of the first call, which would otherwise make the last check fail.
    heard.clear();
    aiPeer.setRefusing(true);
    EXPECT_FALSE(refusal(QStringLiteral("chat"), Json::array({messages})).isEmpty());
    EXPECT_TRUE(heardValues("delta").isEmpty());
}

// Unlike "chat", this row answers with the full text as well as streaming it.
TEST_F(EngineRowsTest, AnAgentReplyAnswersTheFinalTextAndStreamsItAsTextEvents) {
    aiPeer.reply([](const Json&) { return harlune::testing::ModelAnswer::says({"All ", "done."}); });
    const Json messages = Json::array({Json{{"role", "user"}, {"content", "Tidy up my contacts."}}});
    const Json named{{"scopes", Json::array({"me", "contacts", "all"})},
                     {"earlier", Json::array()},
                     {"excludeFile", nullptr},
                     {"sticky", false},
                     {"conversation", "chat-1"}};
    const Json reply = call(QStringLiteral("agentReply"), Json::array({messages}), named);
    EXPECT_EQ(reply, Json("All done."));
    const QStringList texts = heardValues("text");
    ASSERT_FALSE(texts.isEmpty());
    // Each event must be a beginning of the final text: "All " and "All done." pass, while a bare
    // "done." would not.
    for (const QString& text : texts)
        EXPECT_TRUE(QStringLiteral("All done.").startsWith(text)) << text.toStdString();
}

// A tool that changes data runs only once the person at the client said yes to the engine's question.
TEST_F(EngineRowsTest, AnAgentReplyAsksTheClientBeforeAToolThatChangesDataRuns) {
    const harlune::AppTemplate* restaurant = harlune::templateById("restaurant");
    ASSERT_NE(restaurant, nullptr);
    harlune::SetupAnswers details;
    details.name = "Trattoria Prova";
    details.phone = "020 7946 0000";
    details.features = {{"duz", false}};
    harlune::AppsManager& apps = model->appsManager();
    const qint64 appId = runTask(apps.createFromTemplate(*restaurant, details), std::chrono::seconds(30));
    runTask(apps.link().connectDuz(appId), std::chrono::seconds(30));
    // Servers that are already up are skipped, so the loop works whether or not the steps above
    // connected them.
    for (const harlune::McpServer& row : apps.mcpServersOf(appId))
        if (model->engine().mcp().statusOf(row) != harlune::McpStatus::connected)
            runTask(model->engine().mcp().connect(row.id()), std::chrono::seconds(30));
    // A manager's change: the app itself does not let it run unasked, as it does a customer's booking.
    const QString tool = QStringLiteral("trattoria_prova__manager___add_menu_items");
    const Json dish{{"name", "Tiramisu"}, {"category", "Desserts"}, {"price", 6.5}};
    // Plays two turns: the first request gets a tool call, and once the last message is a tool
    // result the peer says "Done.". Without that check it would ask for the tool on every turn.
    // `tool` and `dish` are captured by reference and must outlive the calls below.
    aiPeer.reply([&](const Json& body) {
        if (harlune::testing::ModelPeer::lastMessageIsTool(body))
            return harlune::testing::ModelAnswer::says({"Done."});
        return harlune::testing::ModelAnswer::callsTool(tool, dish);
    });
    const Json messages =
        Json::array({Json{{"role", "user"}, {"content", "Add tiramisu to the menu at 6.50."}}});
    const Json named{{"scopes", Json::array({"me", "contacts", "all"})},
                     {"earlier", Json::array()},
                     {"excludeFile", nullptr},
                     {"sticky", false},
                     {"conversation", "chat-2"}};
    // Reads `heard` afresh on each use, so it reflects the latest clear().
    const auto toolEvents = [this] {
        std::vector<Json> events;
        for (const HeardEvent& one : heard)
            if (one.event == u"tool")
                events.push_back(one.value);
        return events;
    };

    consent = false;
    // The peer says "Done." just after a tool message, so this answer also shows that a declined
    // tool is reported back to the model and the reply goes on.
    EXPECT_EQ(call(QStringLiteral("agentReply"), Json::array({messages}), named), Json("Done."));
    ASSERT_EQ(asked.size(), 1u);
    // The question must name the tool and carry its arguments, so the person can see what they are
    // agreeing to.
    EXPECT_EQ(asked[0]["binding"].value("fnName", ""), tool.toStdString()) << asked[0].dump();
    EXPECT_TRUE(asked[0]["binding"]["tool"].is_object()) << asked[0].dump();
    EXPECT_EQ(asked[0]["args"].value("name", ""), "Tiramisu") << asked[0].dump();
    std::vector<Json> events = toolEvents();
    ASSERT_EQ(events.size(), 1u);
    // A declined call is reported as denied and not ok; the approved call below gives the reverse.
    EXPECT_EQ(events[0].value("denied", Json()), Json(true)) << events[0].dump();
    EXPECT_EQ(events[0].value("ok", Json()), Json(false)) << events[0].dump();

    // Both lists are emptied so that the counts of one below belong to the second call alone.
    heard.clear();
    asked.clear();
    consent = true;
    EXPECT_EQ(call(QStringLiteral("agentReply"), Json::array({messages}), named), Json("Done."));
    EXPECT_EQ(asked.size(), 1u);
    events = toolEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("denied", Json()), Json(false)) << events[0].dump();
    EXPECT_EQ(events[0].value("ok", Json()), Json(true)) << events[0].dump();
    EXPECT_EQ(events[0]["binding"].value("fnName", ""), tool.toStdString());
}

TEST_F(EngineRowsTest, LiveNoticesReachTheEnginesLiveCalls) {
    // The call state is set directly on the engine, so the room is known before any notice about
    // it arrives.
    const QString room = QStringLiteral("pstn-in-0-_+447700900123_t1");
    model->engine().liveCalls().setCallState(room, QStringLiteral("speaking"), QStringLiteral("listening"));
    const Json r = Json(room.toStdString());
    call(QStringLiteral("liveTakeover"), Json::array({r, "Sam"}));
    // Compares the whole map, so an entry for any other room would fail too.
    EXPECT_EQ(model->takenOver(), (std::map<QString, QString>{{room, QStringLiteral("Sam")}}));
    call(QStringLiteral("liveOnCall"), Json::array({r}), Json{{"owner", true}, {"caller", false}});
    EXPECT_TRUE(model->ownerSpeaking().contains(room));
    call(QStringLiteral("liveCallerAs"), Json::array({r, "Sam"}));
    EXPECT_EQ(model->callerAs().count(room), 1u);
    // Null in place of a name removes the entry: the count for this room goes from 1 back to 0.
    call(QStringLiteral("liveCallerAs"), Json::array({r, nullptr}));
    EXPECT_EQ(model->callerAs().count(room), 0u);
    call(QStringLiteral("liveHandedBack"), Json::array({r}));
    EXPECT_TRUE(model->takenOver().empty());
}

// The id 7 sent as a number and "8" sent as text end up as chat-7.md and chat-8.md.
TEST_F(EngineRowsTest, ARememberedChatIsWrittenUnderItsIdSentAsNumberOrText) {
    const Json messages = Json::array({Json{{"role", "user"}, {"content", "When do we open?"}},
                                       Json{{"role", "assistant"}, {"content", "At nine."}}});
    call(QStringLiteral("rememberChat"), Json::array({7, "Opening hours", messages}));
    call(QStringLiteral("rememberChat"), Json::array({"8", "Closing time", messages}));
    const QDir memory(model->engine().knowledgeFeeds().memoryDir());
    EXPECT_TRUE(QFileInfo(memory.filePath(QStringLiteral("chat-7.md"))).isFile());
    EXPECT_TRUE(QFileInfo(memory.filePath(QStringLiteral("chat-8.md"))).isFile());
    // The id becomes part of a file name, so text with path parts is refused.
    EXPECT_FALSE(refusal(QStringLiteral("rememberChat"), Json::array({"../9", "x", messages})).isEmpty());
}

} // namespace
