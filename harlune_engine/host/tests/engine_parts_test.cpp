/*
 * Starts whole engines on the fixture's database and checks from outside how their parts meet: the
 * local API and its token, the storing of a call, the sealing of secrets, media rooms and the
 * start timer. Rows that must exist before start-up go in through prepare(). The engine is then
 * built by hand from withLocalApi() where requests are made over HTTP, and by started() elsewhere.
 * runTask runs a coroutine to its end, while work the engine goes on with by itself is awaited
 * with qWaitFor.
 */
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_engine/host/tests/engine_api_fixture.h"

#include <QProcess>
#include <QTest>

namespace harlune {
namespace {

using platform::testing::runTask;
using testing::curl;
using testing::CurlAnswer;

using EngineParts = testing::EngineApiTest;

TEST_F(EngineParts, TheLocalApiTakesTheVoiceAgentsTokenAndRefusesAnyOther) {
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    // Kept in a variable because the second engine below must get the very same options, port
    // included.
    const EngineOptions o = withLocalApi();
    AppEngine engine(o);
    runTask(engine.startEngine());
    ASSERT_NE(engine.hostServer(), nullptr);
    ASSERT_TRUE(engine.hostServer()->listening());
    ASSERT_NE(engine.voiceEngine(), nullptr);
    // The voice engine sends this as its LLM key and the host server compares it with its own
    // token, so the two must be the same value or the engine's own voice agent would be refused.
    const QString token = engine.voiceEngine()->llmKey();
    EXPECT_EQ(token, engine.hostServer()->engineToken());
    EXPECT_GE(token.size(), 32);
    EXPECT_EQ(engine.voiceEngine()->appUrl(), base());

    EXPECT_EQ(curl({base() + "/api/call-state"}).status, 401);
    // The wrong value ends in the right token, so a check that merely searched the header for the
    // token would let it through and fail here.
    EXPECT_EQ(curl({"-H", "Authorization: Bearer wrong-" + token, base() + "/api/call-state"}).status, 401);
    // With the right token the request gets past the check to the engine's routes.
    EXPECT_EQ(curl({"-H", "Authorization: Bearer " + token, base() + "/api/no-such-route"}).status, 404);
    // The token also counts in the query string: 404 instead of 401 shows that the request got as
    // far as the route table.
    EXPECT_EQ(curl({base() + "/api/no-such-route?token=" + token}).status, 404);

    // A second engine on the same port cannot listen and says why, without failing start-up.
    AppEngine second(o);
    runTask(second.startEngine());
    ASSERT_NE(second.hostServer(), nullptr);
    EXPECT_FALSE(second.hostServer()->listening());
    // The port conflict is kept as the server's own failure, while startError() below stays empty.
    EXPECT_TRUE(second.hostServer()->failure().has_value());
    EXPECT_FALSE(second.startError().has_value());
}

TEST_F(EngineParts, ACallThroughTheLocalApiIsStoredAndWhatTheEngineKeptForItGoes) {
    prepare([](Db& db) { addUser(db, QStringLiteral("Ana")); });
    const EngineOptions o = withLocalApi();
    AppEngine engine(o);
    runTask(engine.startEngine());
    const QStringList auth{"-H", "Authorization: Bearer " + engine.voiceEngine()->llmKey()};
    // The number stands between the underscores of the room name. None of the requests below sends
    // it separately, so the number in the stored row has to come from here.
    const QString room = QStringLiteral("pstn-in-1-_+447700900123_x");
    // Planted before the call, so that the last check proves something: without it, handover(room)
    // would be empty from the start.
    engine.agentChooser().setHandover(room,
                                      Handover{2, QStringLiteral("Wants a table"), QStringLiteral("Ava")});

    // A plus sign in a query can be read as a space, so the room is percent-encoded and its "+"
    // travels as "%2B". In the JSON bodies below it goes as it is.
    CurlAnswer answer =
        curl(auth + QStringList{base() + "/api/call-slot?room=" + QUrl::toPercentEncoding(room)});
    EXPECT_EQ(answer.status, 200);
    // Compares the start of the raw text, so it relies on the route writing "ok" before its other
    // keys.
    EXPECT_TRUE(answer.body.startsWith(R"({"ok":true)")) << answer.body.toStdString();
    answer = curl(auth + QStringList{"-H", "Content-Type: application/json", "--data-binary",
                                     R"({"who":"caller","room":")" + room + R"(","text":"A table for two"})",
                                     base() + "/api/call-text"});
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    // No call state was sent for this room; its slot and one line of text are enough for it to
    // count as live.
    EXPECT_EQ(engine.liveCallCount(), 1);

    answer = curl(auth + QStringList{"-H", "Content-Type: application/json", "--data-binary",
                                     R"({"room":")" + room + R"(","answered":true,"duration_s":30})",
                                     base() + "/api/call-ended"});
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    // Read without waiting, because the route stores the row before it answers.
    const QList<DbRow> calls = engine.db().select(QStringLiteral("SELECT number, outcome FROM calls"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().text(QStringLiteral("number")), QStringLiteral("+447700900123"));
    EXPECT_EQ(engine.liveCallCount(), 0);
    EXPECT_FALSE(engine.agentChooser().handover(room).has_value());
}

TEST_F(EngineParts, ApiKeysAreSealedWithTheEnginesKeyAndReadBackAfterARestart) {
    const QString key = QStringLiteral("sk-cloud-secret-98765");
    {
        // The block ends the first engine's use before the second is made, so the key read back
        // below has to come from storage and not from memory.
        auto engine = started();
        CloudConfig config;
        config.provider = CloudProvider::anthropic;
        config.apiKey = key;
        config.model = QStringLiteral("claude-x");
        runTask(engine->ai().connectCloudLlm(config));
        const std::optional<QString> stored = engine->db().getSetting(QStringLiteral("llm.cloud"));
        ASSERT_TRUE(stored.has_value());
        // Looks for the plain key anywhere in the setting, so it holds whatever form the sealed
        // text has.
        EXPECT_FALSE(stored->contains(key)) << stored->toStdString();
    }
    auto restarted = started();
    EXPECT_TRUE(restarted->ai().usesCloud());
    ASSERT_TRUE(restarted->ai().cloud().has_value());
    EXPECT_EQ(restarted->ai().cloud()->apiKey, key);
}

TEST_F(EngineParts, StartingTheHostSealsLinePasswordsStoredInPlainText) {
    prepare([](Db& db) {
        addUser(db, QStringLiteral("Ana"));
        // Written straight to the table, before an engine runs, so the password really lies there
        // in plain text.
        db.insert(
            QStringLiteral("lines"),
            {{QStringLiteral("provider"), QStringLiteral("sip")},
             {QStringLiteral("label"), QStringLiteral("Main")},
             {QStringLiteral("config"), QStringLiteral(R"({"answerMode": "off", "password": "pl4in-pass"})")},
             {QStringLiteral("status"), QStringLiteral("ok")}});
    });
    auto engine = started();
    // Selects the row again at each use, so the wait below sees the change once it is written.
    const auto storedConfig = [&] {
        return engine->db()
            .select(QStringLiteral("SELECT config FROM lines"))
            .first()
            .text(QStringLiteral("config"));
    };
    // Sealing may still be going on when started() returns, so the test waits up to 10 seconds for
    // it.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !storedConfig().contains(QStringLiteral("pl4in-pass")); }, 10'000))
        << storedConfig().toStdString();
    // The plain text would also be gone if the password had been lost. Reading the line through
    // phoneLines() shows that it can still be opened.
    const std::optional<LineRecord> line = runTask(engine->phoneLines().lineById(
        engine->db().select(QStringLiteral("SELECT id FROM lines")).first().integer(QStringLiteral("id"))));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->cfg.value("password", ""), "pl4in-pass");
}

TEST_F(EngineParts, MediaRoomsFollowTheVoiceEngineOfTheHostSide) {
    auto engine = started();
    // A fresh install has no host side yet: no voice engine, so no rooms.
    EXPECT_TRUE(engine->rooms().unavailableReason().has_value());
    // The lack that unavailableReason() reports ends a join in a UserError, which runTask passes
    // on, and not in an unusable token.
    EXPECT_THROW(runTask(engine->rooms().joinToken(true, "me", "Me", "talk-1")), platform::UserError);
}

TEST_F(EngineParts, TheStartTimerWritesStoredChatsIntoMemory) {
    // Set inside prepare(), since the row id is part of the file name: chat 7 would be looked for
    // as "chat-7.md".
    qint64 chat = 0;
    prepare([&](Db& db) {
        chat = db.insert(QStringLiteral("chats"), DbRow{{QStringLiteral("title"), QStringLiteral("Soup")},
                                                        {QStringLiteral("updated_at"), 1}});
        for (const auto& [role, content] :
             {std::pair{"user", "Is there soup today?"}, {"assistant", "Yes, leek."}})
            db.insert(QStringLiteral("chat_messages"),
                      DbRow{{QStringLiteral("chat_id"), chat},
                            {QStringLiteral("role"), QString::fromLatin1(role)},
                            {QStringLiteral("content"), QString::fromLatin1(content)},
                            {QStringLiteral("at"), 1}});
    });
    auto engine = started();
    const QString file = engine->knowledgeFeeds().memoryDir() + QStringLiteral("/chat-%1.md").arg(chat);
    // The file must be missing at this point, or finding it later would say nothing about the
    // timer.
    EXPECT_FALSE(QFile::exists(file));
    fireAfter(*engine, AppEngine::startDelay);
    // The write may end some time after the timer has fired, so the event loop is kept turning
    // until the file is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10'000));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_TRUE(read.readAll().contains("Is there soup today?"));
}

} // namespace
} // namespace harlune
