// The link's session in this process, over a host whose methods the test writes: answers, errors, events
// and questions.

#include "harlune_ui/state/testing/engine_test_model.h"
#include "tools/standins/cloud/rpc/rpc_host.h"
#include "tools/standins/cloud/rpc/rpc_session.h"
#include "tools/standins/cloud/rpc/rpc_switches.h"
#include "tools/standins/cloud/tests/engine_link.h"

#include <QTemporaryDir>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using cloud_standin::RpcCall;
using cloud_standin::RpcMethods;

// A host with the test's methods over a model that is never opened (the methods do not touch it), and a
// state of one counter that the test changes.
class ScriptedHost : public cloud_standin::RpcHost {
public:
    // The directory member is declared before the store and is therefore ready when its path is
    // read here.
    ScriptedHost()
        : _uploads(_dir.filePath(QStringLiteral("uploads"))) {}

    // Hands out the table itself, not a copy, so a test can replace a row after the fixture has
    // filled it.
    const RpcMethods& methods() const override { return rows; }
    harlune::ui::AppModel& model() override { return _model; }
    platform::Notifier& changes() override { return _model; }
    cloud_standin::UploadStore& uploads() override { return _uploads; }
    // Built afresh from the counter at each call. The "fixed" key never changes, so if it turns up
    // in a later state frame, an unchanged key was sent again.
    Json snapshot() override { return Json{{"counter", counter}, {"fixed", "same"}}; }
    std::optional<QString> recordingFile(const QString&) const override { return std::nullopt; }
    QCoro::Task<Json> tableSetup(Json) override { co_return Json(); }
    QCoro::Task<Json> menuPhotos(Json) override { co_return Json(); }

    RpcMethods rows;
    int counter = 0;

private:
    QTemporaryDir _dir;
    harlune::ui::testing::EngineTestModel _model;
    cloud_standin::UploadStore _uploads;
};

// Sends one event and then asks two questions, the second only after the first is settled. It
// keeps a pointer to the call across both waits, so the call must live until the task ends.
QCoro::Task<Json> askTwice(RpcCall* call) {
    Json progress = Json::object();
    progress["done"] = 1;
    call->event(QStringLiteral("progress"), progress);
    Json firstQuestion = Json::object();
    firstQuestion["text"] = "Add it?";
    auto asking = call->ask(firstQuestion);
    const bool first = co_await std::move(asking);
    Json secondQuestion = Json::object();
    secondQuestion["text"] = "Sure?";
    auto askingAgain = call->ask(secondQuestion);
    const bool second = co_await std::move(askingAgain);
    Json both = Json::array();
    both.push_back(first);
    both.push_back(second);
    co_return both;
}

// Fails in one of three ways: 0 with a sentence and a code, 1 with a sentence alone, and any other
// number with an exception whose text is not meant for the user.
QCoro::Task<Json> failWith(int kind) {
    if (kind == 0)
        throw cloud_standin::RpcError(QStringLiteral("No model here can see pictures."),
                                      QStringLiteral("no_vision"));
    if (kind == 1)
        throw platform::UserError(QStringLiteral("That app is gone."));
    throw std::runtime_error("sqlite: disk I/O error at 0x7f");
    // Never reached, but it makes this function a coroutine. Without it the exceptions would leave
    // the call directly instead of being kept in the task until it is awaited.
    co_return Json();
}

class RpcSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.rows[QStringLiteral("test.ask")] = [](RpcCall& call) { return askTwice(&call); };
        host.rows[QStringLiteral("test.fail")] = [](RpcCall& call) {
            // A call without arguments counts as kind 0.
            return failWith(int(call.a.empty() ? 0 : call.a[0].get<int>()));
        };
        // Changes the state from inside a method, so the state frame and the answer both stem from
        // one request.
        host.rows[QStringLiteral("test.bump")] = [this](RpcCall&) -> QCoro::Task<Json> {
            ++host.counter;
            co_return Json("bumped");
        };
        // Port 0 lets the system choose a free port, so url() is only valid after this line.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QWebSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                new cloud_standin::RpcSession(socket, QStringLiteral("biz"), QStringLiteral("/ws"),
                                              cloud_standin::RpcLinkContext{&host, &switches, nullptr});
            }
        });
    }

    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.serverPort()); }

    // The sessions hold pointers to the host and the switches. Members are destroyed in reverse
    // order, so the server and the sockets parented to it go first, while both are still there.
    ScriptedHost host;
    cloud_standin::RpcSwitches switches;
    QWebSocketServer server{QStringLiteral("session"), QWebSocketServer::NonSecureMode};
};

TEST_F(RpcSessionTest, QuestionsWaitForTheirAnswerOnTheSameSocketAndEventsKeepTheCallOpen) {
    cloud_standin::testing::LinkSocket link(url(), QStringLiteral("unused"));
    ASSERT_TRUE(link.waitFrames(1));
    EXPECT_EQ(link.frame(0), (Json{{"state", {{"counter", 0}, {"fixed", "same"}}}}));
    link.send(Json{{"id", 5}, {"m", "test.ask"}, {"a", Json::array()}});
    // The three frames are the snapshot, the progress event and the first question. The event and
    // the question carry the id of the open call, and the question also has its own "ask" text,
    // which a reply must repeat under "re".
    ASSERT_TRUE(link.waitFrames(3));
    EXPECT_EQ(link.frame(1), (Json{{"id", 5}, {"ev", "progress"}, {"v", {{"done", 1}}}}));
    const Json question = link.frame(2);
    ASSERT_EQ(question.value("id", Json()), 5);
    ASSERT_TRUE(question["ask"].is_string());
    EXPECT_EQ(question["v"], (Json{{"text", "Add it?"}}));
    // An answer to another question changes nothing; the right one lets the method go on.
    link.send(Json{{"re", "q-other"}, {"ok", true}});
    link.send(Json{{"re", question["ask"]}, {"ok", true}});
    ASSERT_TRUE(link.waitFrames(4));
    const Json second = link.frame(3);
    EXPECT_EQ(second["v"], (Json{{"text", "Sure?"}}));
    // Anything but true is a no.
    link.send(Json{{"re", second["ask"]}, {"ok", "yes"}});
    // The first entry is true because of the reply with a real true; the second is false because
    // "yes" is text.
    EXPECT_EQ(link.answerTo(5), (Json{{"id", 5}, {"r", Json::array({true, false})}}));
}

TEST_F(RpcSessionTest, AQuestionStillOpenWhenTheSocketGoesIsANo) {
    auto link = std::make_unique<cloud_standin::testing::LinkSocket>(url(), QStringLiteral("unused"));
    ASSERT_TRUE(link->waitFrames(1));
    bool finished = false;
    Json result;
    // Replaces the fixture's row. With the socket gone no answer can reach the client, so the
    // result is taken on the server side. These locals are captured by reference and must outlive
    // the call.
    host.rows[QStringLiteral("test.ask")] = [&](RpcCall& call) -> QCoro::Task<Json> {
        auto asked = askTwice(&call);
        const Json answers = co_await std::move(asked);
        result = answers;
        finished = true;
        co_return answers;
    };
    link->send(Json{{"id", 1}, {"m", "test.ask"}});
    // Waits until the first question has arrived, so that it is open when the socket goes.
    ASSERT_TRUE(link->waitFrames(3));
    link.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    // The first false settles the question that was open; the second belongs to a question asked
    // when the socket had already gone.
    EXPECT_EQ(result, Json::array({false, false}));
}

TEST_F(RpcSessionTest, FailuresAnswerWithTheirSentenceAndCodeButNeverWithInternalText) {
    cloud_standin::testing::LinkSocket link(url(), QStringLiteral("unused"));
    ASSERT_TRUE(link.waitFrames(1));
    struct Case {
        int kind;
        const char* answer;
    };
    const Case cases[] = {
        {0, R"({"id":10,"e":"No model here can see pictures.","code":"no_vision"})"},
        {1, R"({"id":11,"e":"That app is gone."})"},
        {2, R"({"id":12,"e":"Something went wrong on the engine."})"},
    };
    // The kind selects both the failure and the id: kind 2 is sent as request 12. Its SQLite text
    // must not show up in the answer, which has a general sentence instead.
    for (const Case& entry : cases) {
        const qint64 id = 10 + entry.kind;
        link.send(Json{{"id", id}, {"m", "test.fail"}, {"a", Json::array({entry.kind})}});
        EXPECT_EQ(link.answerTo(id), Json::parse(entry.answer));
    }
}

TEST_F(RpcSessionTest, OnlyChangedKeysFollowAndNothingWhenNothingChanged) {
    cloud_standin::testing::LinkSocket link(url(), QStringLiteral("unused"));
    ASSERT_TRUE(link.waitFrames(1));
    // This method fails without touching the counter, so the snapshot and the error are the only
    // two frames.
    link.send(Json{{"id", 1}, {"m", "test.fail"}, {"a", Json::array({1})}});
    ASSERT_FALSE(link.answerTo(1).is_null());
    EXPECT_EQ(link.received.size(), 2) << "a snapshot went out though nothing changed";
    link.send(Json{{"id", 2}, {"m", "test.bump"}});
    ASSERT_FALSE(link.answerTo(2).is_null());
    // The four frames are the snapshot, the first answer, the change and the second answer, which
    // puts the change at index 2.
    ASSERT_EQ(link.received.size(), 4);
    EXPECT_EQ(link.frame(2), (Json{{"state", {{"counter", 1}}}}));
    // A change the engine tells of by itself goes out once, however often it is told in one turn.
    ++host.counter;
    host.changes().notifyListeners();
    emit host.changes().changed();
    emit host.changes().changed();
    // The round trip runs the event loop, giving the queued change and any surplus frame time to
    // arrive. Without it the final count could be taken too early to notice a repeat.
    ASSERT_TRUE(link.barrier());
    ASSERT_TRUE(link.waitFrames(5));
    EXPECT_EQ(link.frame(4), (Json{{"state", {{"counter", 2}}}}));
    EXPECT_EQ(link.received.size(), 5);
}

} // namespace
