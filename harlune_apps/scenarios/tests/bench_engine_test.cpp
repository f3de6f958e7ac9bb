#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_apps/testing/bench_fixture.h"

#include "harlune_core/services/auth/auth_service.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/caller_app_bindings.h"
#include "harlune_engine/engine/role_template.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace harlune::testing {
namespace {

struct HeardTool {
    QString tool;
    Json arguments;
    QString result;
    bool error = false;
};

class BenchEngineTest : public BenchTest {};

// The road every scripted test call takes: an app from its template, an agent answering the test line for
// it, a call through the engine's local API in which the model books through the app's tool, the end of the
// call, and the booking on the business's own website.
TEST_F(BenchEngineTest, AScriptedCallBooksThroughTheAppAndTheWebsiteListsIt) {
    const std::string business = "Trattoria Prova";
    const qint64 appId = makeApp("restaurant", business);
    ASSERT_GT(appId, 0);
    RoleTemplate receptionist;
    receptionist.name = QStringLiteral("Ava");
    receptionist.role = QStringLiteral("Receptionist \u00b7 ") + QString::fromStdString(business);
    receptionist.instructions = QStringLiteral("Take table bookings.");
    receptionist.answers = true;
    const qint64 agentId = platform::testing::runTask(engine().agents().addRole(receptionist));
    const QString number = QStringLiteral("+447700900123");
    const QString room = QStringLiteral("pstn-in-0-_") + number + QStringLiteral("_t1");
    engine().agentChooser().setRoomAgent(room, agentId);
    engine().agentChooser().bindings().setCallerApp(number, appId);

    std::vector<HeardTool> heard;
    listeners.listen(QString::fromStdString(business),
                     [&heard](const QString& tool, const Json& arguments, const QString& result, bool error) {
                         heard.push_back({tool, arguments, result, error});
                     });
    const Json booking{{"name", "Sam Taylor"},
                       {"phone", number.toStdString()},
                       {"date", "2026-12-04"},
                       {"time", "19:00"},
                       {"guests", 2}};
    // The caller's turns decide the answers: a read-back question, then the booking once they said yes, the
    // confirmation after the tool's answer, and the goodbye. Requests of other kinds (the engine's own
    // checks, the call's summary) get a plain sentence.
    model.reply([&booking](const Json& body) {
        if (!ModelPeer::streamed(body))
            return ModelAnswer::says({"OK."});
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says({"You're booked for Friday ", "at 7 pm. ", "Anything else?"});
        if (ModelPeer::countOf(body, "user") >= 3)
            return ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
        if (ModelPeer::countOf(body, "user") == 2) {
            for (const QString& tool : ModelPeer::toolNames(body))
                if (tool.endsWith(QLatin1String("__add_reservations")))
                    return ModelAnswer::callsTool(tool, booking, 4);
        }
        return ModelAnswer::says({"A table for 2 on Friday at 7 pm ", "for Sam Taylor, on the number you're ",
                                  "calling from. Shall I book it?"});
    });

    QUrlQuery config;
    config.addQueryItem(QStringLiteral("room"), room);
    config.addQueryItem(QStringLiteral("mode"), QStringLiteral("caller"));
    const platform::http::ClientResponse greeting =
        local(QStringLiteral("/api/voice-config"), Json(), config);
    ASSERT_EQ(greeting.status, 200) << greeting.body.toStdString();
    const Json greetingJson = Json::parse(greeting.body.toStdString(), nullptr, false);
    ASSERT_TRUE(greetingJson.is_object() && greetingJson.contains("greeting")) << greeting.body.toStdString();

    Json messages = Json::array({Json{{"role", "assistant"}, {"content", greetingJson["greeting"]}}});
    const auto turn = [&](const std::string& said) {
        messages.push_back(Json{{"role", "user"}, {"content", said}});
        const Json body{
            {"model", ("caller:en:" + room).toStdString()}, {"stream", true}, {"messages", messages}};
        const platform::http::ClientResponse reply = local(QStringLiteral("/v1/chat/completions"), body);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_TRUE(reply.body.contains("data: [DONE]")) << reply.body.toStdString();
        const QString text = streamedText(reply.body);
        messages.push_back(Json{{"role", "assistant"}, {"content", text.toStdString()}});
        return text;
    };
    const std::string asked = "A table for two on Friday at 7 pm please, I'm Sam Taylor.";
    const QString readBack = turn(asked);
    EXPECT_TRUE(readBack.contains(QLatin1String("Shall I book it?"))) << readBack.toStdString();
    const QString confirmed = turn("Yes please, that number is fine.");
    EXPECT_TRUE(confirmed.contains(QLatin1String("booked for Friday"))) << confirmed.toStdString();
    // The hang-up marker reaches the voice agent once the caller has said goodbye.
    const QString farewell = turn("No, that's all, thanks. Bye!");
    EXPECT_TRUE(farewell.contains(QLatin1String("[hangup]"))) << farewell.toStdString();

    // The model heard the caller, was offered the app's tools and was told the tool's answer.
    const std::vector<Json> chats = model.chats();
    const auto toolAnswered = std::find_if(chats.begin(), chats.end(), &ModelPeer::lastMessageIsTool);
    ASSERT_NE(toolAnswered, chats.end());
    EXPECT_TRUE(ModelPeer::mentions(*toolAnswered, QString::fromStdString(asked)));
    EXPECT_TRUE(
        ModelPeer::toolNames(*toolAnswered).contains(QStringLiteral("trattoria_prova__add_reservations")));

    // The app's server told the bench of the booking.
    const auto booked = std::find_if(heard.begin(), heard.end(),
                                     [](const HeardTool& one) { return one.tool == u"add_reservations"; });
    ASSERT_NE(booked, heard.end());
    EXPECT_FALSE(booked->error) << booked->result.toStdString();
    EXPECT_EQ(booked->arguments.value("name", ""), "Sam Taylor");

    const Json ended{{"room", room.toStdString()},
                     {"transcript", messages},
                     {"answered", true},
                     {"number", number.toStdString()}};
    const platform::http::ClientResponse end = local(QStringLiteral("/api/call-ended"), ended);
    EXPECT_EQ(end.status, 200) << end.body.toStdString();

    const Json rows = siteRows(appId, QStringLiteral("reservations"));
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 1u) << rows.dump();
    EXPECT_EQ(rows[0].value("name", ""), "Sam Taylor");
    EXPECT_EQ(rows[0].value("date", ""), "2026-12-04");
    EXPECT_EQ(rows[0].value("time", ""), "19:00");
    EXPECT_EQ(rows[0].value("guests", Json()), Json(2)) << rows[0].dump();
    EXPECT_TRUE(rows[0].contains("created_at")) << rows[0].dump();
}

// A second run of the bench over the same folder finds the apps of the first one running again, and the
// engine's local API up without any local user.
TEST_F(BenchEngineTest, ASecondOpenOverTheSameFolderBringsTheAppsBack) {
    const qint64 appId = makeApp("restaurant", "Trattoria Prova");
    ASSERT_GT(appId, 0);
    const Json before = siteRows(appId, QStringLiteral("dining_tables"));
    reopen();
    ASSERT_TRUE(bench->isOpen());
    EXPECT_FALSE(engine().auth().hasUsers());
    EXPECT_TRUE(engine().hostServer() && engine().hostServer()->listening());
    EXPECT_EQ(apps().runState(appId), AppRun::running);
    EXPECT_EQ(siteRows(appId, QStringLiteral("dining_tables")), before);
    QUrlQuery config;
    config.addQueryItem(QStringLiteral("room"), QStringLiteral("pstn-in-0-_+447700900124_t2"));
    config.addQueryItem(QStringLiteral("mode"), QStringLiteral("caller"));
    const platform::http::ClientResponse greeting =
        local(QStringLiteral("/api/voice-config"), Json(), config);
    EXPECT_EQ(greeting.status, 200) << greeting.body.toStdString();
}

// A call's set-up warms the model in the background. When the bench closes while the model still holds
// that warm-up, the engine waits for it to end before it goes: the warm-up's next step reaches into the
// engine's turns, which must still be there.
TEST_F(BenchEngineTest, AWarmUpStillWaitingWhenTheBenchClosesEndsBeforeTheEngineGoes) {
    RoleTemplate receptionist;
    receptionist.name = QStringLiteral("Ava");
    receptionist.role = QStringLiteral("Receptionist");
    receptionist.answers = true;
    const qint64 agentId = platform::testing::runTask(engine().agents().addRole(receptionist));
    const QString room = QStringLiteral("pstn-in-0-_+447700900125_t3");
    engine().agentChooser().setRoomAgent(room, agentId);
    model.reply([](const Json&) { return ModelAnswer::held(); });

    QUrlQuery config;
    config.addQueryItem(QStringLiteral("room"), room);
    config.addQueryItem(QStringLiteral("mode"), QStringLiteral("caller"));
    ASSERT_EQ(local(QStringLiteral("/api/voice-config"), Json(), config).status, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.chats().empty(); }, 5000));

    bool closed = false;
    auto closing = [](BenchEngine& closedBench, bool& done) -> QCoro::Task<void> {
        co_await closedBench.close();
        done = true;
    }(*bench, closed);
    EXPECT_FALSE(QTest::qWaitFor([&] { return closed; }, 500)) << "the engine went with its warm-up held";
    model.release();
    platform::testing::runTask(std::move(closing), std::chrono::seconds(10));
    EXPECT_TRUE(closed);
}

// Opening fails with one sentence, and leaves nothing open, when the bench cannot have the engine it needs.
class BenchOpenTest : public DataFolderTest {};

TEST_F(BenchOpenTest, ACompanionOrATakenPortIsRefusedWithItsReason) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    const struct {
        const char* label;
        std::function<void(Db&)> fill;
        std::optional<quint16> port;
        QString message;
    } cases[] = {
        {"companion", [](Db& db) { db.setSetting(QStringLiteral("app.role"), QStringLiteral("companion")); },
         std::nullopt,
         QStringLiteral("This computer is a companion of another engine. Run the test bench on the engine's "
                        "computer.")},
        {"port taken", [](Db&) {}, taken.serverPort(),
         QStringLiteral("The engine's local API is not listening on port %1: ").arg(taken.serverPort())},
    };
    for (const auto& c : cases) {
        const QString folder = tempPath(QString::fromLatin1(c.label));
        Db::supportDir = [folder] { return folder; };
        {
            const std::unique_ptr<Db> db = Db::open();
            c.fill(*db);
        }
        BenchEngineOptions options;
        options.dataDir = folder;
        options.engine = quietEngineOptions();
        options.hostPort = c.port;
        BenchEngine bench(options);
        try {
            platform::testing::runTask(bench.open(), std::chrono::seconds(30));
            ADD_FAILURE() << c.label << ": opened";
        } catch (const BenchError& refused) {
            EXPECT_TRUE(refused.message().startsWith(c.message))
                << c.label << ": " << refused.message().toStdString();
        }
        EXPECT_FALSE(bench.isOpen()) << c.label;
        EXPECT_THROW(bench.engine(), std::logic_error) << c.label;
    }
}

} // namespace
} // namespace harlune::testing
