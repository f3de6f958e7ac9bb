/*
 * Drives a ReplyStream against a scripted HTTP peer: opening it sends the chat request, and
 * nextText is then called until it gives no text. The helpers build the server-sent events that
 * the peer plays back, and runTask runs each coroutine to its end so that the tests read as plain
 * steps. A failure can show at two points, while opening or at a later read, and in both it must
 * arrive as a ReplyError with a fixed message. The last test cancels a reply half way and watches
 * both ends of the connection.
 */
#include "harlune_voice_agent/reply/reply_stream.h"

#include "platform/http/http_client.h"
#include "platform/http/response_stream.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::voice {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

const QString kKey = QStringLiteral("sk-very-secret-key");

// Puts a delta where the stream looks for text: chunkOf({{"content", "Hi"}}) gives an object whose
// choices[0].delta.content is "Hi".
Json chunkOf(const Json& delta) {
    return Json{{"id", "c1"},
                {"object", "chat.completion.chunk"},
                {"choices", Json::array({{{"index", 0}, {"delta", delta}}})}};
}

// The empty line made by the second newline is what ends a server-sent event; with one newline the
// next event's data would join this one.
QByteArray eventOf(const Json& value) {
    return "data: " + QByteArray::fromStdString(platform::dumpJson(value)) + "\n\n";
}

class ReplyStreamTest : public ::testing::Test {
protected:
    // The outer 20 s is longer than both default waits together, so the stream's own limits run
    // out first. Blocking in runTask also keeps the local messages alive until the open is done.
    std::unique_ptr<ReplyStream> open(const QString& base, std::chrono::milliseconds firstByte = 5s,
                                      std::chrono::milliseconds idle = 5s) {
        const Json messages = Json::array({{{"role", "user"}, {"content", "Hi"}}});
        return runTask(
            ReplyStream::open(http, base, kKey, QStringLiteral("harlune-voice"), messages, firstByte, idle),
            20s);
    }

    // Every text the stream gives, to its end.
    QStringList textsOf(ReplyStream& stream) {
        QStringList texts;
        // Stops at the first empty optional. An optional holding an empty string still counts as a
        // text and would be listed, so an empty delta passed on by the stream would show in the
        // result. A ReplyError thrown by a read leaves the loop, which the failure cases rely on.
        while (const std::optional<QString> text = runTask(stream.nextText()))
            texts.append(*text);
        return texts;
    }

    // A fixture member, so it outlives the streams held as locals in the test bodies.
    platform::http::HttpClient http;
};

TEST_F(ReplyStreamTest, TheReplyIsAskedForWithTheKeyAndItsTextsComeInOrder) {
    HttpPeer engine;
    // Mixes in pieces that must give no text: comment lines starting with a colon, deltas with
    // empty content, and a chunk with a finish_reason but no content. "friend." follows that
    // finish_reason and is still expected, so the reply ends at [DONE] and not before; the text
    // sent after [DONE] must not appear.
    engine.then(HttpPeer::pieces(
        {": working\n\n", eventOf(chunkOf({{"role", "assistant"}, {"content", ""}})), ": working\n\n",
         eventOf(chunkOf({{"content", "Hello"}})), eventOf(chunkOf({{"content", " there, "}})),
         eventOf(chunkOf({{"content", ""}})),
         eventOf(Json{{"choices", Json::array({{{"delta", Json::object()}, {"finish_reason", "stop"}}})}}),
         eventOf(chunkOf({{"content", "friend."}})), "data: [DONE]\n\n",
         eventOf(chunkOf({{"content", "after the end"}}))}));
    // The base ends in a slash, and the target expected below has a single slash before "chat", so
    // joining the two must not double it.
    std::unique_ptr<ReplyStream> stream = open(engine.url() + "/v1/");
    EXPECT_GE(stream->openedAfter(), 0ms);
    EXPECT_EQ(textsOf(*stream), (QStringList{"Hello", " there, ", "friend."}));
    // Reading again after the end must give no text once more, not wait or throw.
    EXPECT_EQ(runTask(stream->nextText()), std::nullopt);

    ASSERT_EQ(engine.seen().size(), 1u);
    const HttpPeer::Seen& asked = engine.seen()[0];
    EXPECT_EQ(asked.method, "POST");
    EXPECT_EQ(asked.target, "/v1/chat/completions");
    EXPECT_EQ(asked.header("Authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(asked.json(), (Json{{"model", "harlune-voice"},
                                  {"messages", Json::array({{{"role", "user"}, {"content", "Hi"}}})},
                                  {"stream", true}}));
    // Compared as a vector, so the order of the keys in the request body counts here, not just
    // their presence.
    EXPECT_EQ(asked.keys(), (std::vector<std::string>{"model", "messages", "stream"}));
}

TEST_F(ReplyStreamTest, FailuresAreReplyErrorsThatNeverNameTheKey) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        // True where the error comes before there is a stream to read: a bad status, a hang-up or
        // a late header. In the other cases the stream opens and gives "Hi" before it fails.
        bool failsAtOpen;
        QString message;
    };
    // The refused key case sends the key back in its body, so a message that quoted the body would
    // fail the check for the key. The two timing cases wait 3 s against limits of 500 ms: the late
    // header runs into the first-byte limit, the quiet stream into the idle limit between its two
    // events.
    const std::vector<Case> cases = {
        {"server error", HttpPeer::raw("model crashed", 500), true,
         "The engine's chat answered with status 500."},
        {"refused key", HttpPeer::json(Json{{"error", "bad key " + kKey.toStdString()}}, 401), true,
         "The engine's chat answered with status 401."},
        {"hangs up", HttpPeer::hangUp(), true, "The engine's chat could not be reached."},
        {"header too late", HttpPeer::slow(3s, HttpPeer::events({})), true,
         "The engine's chat did not begin to answer in time."},
        {"garbage event",
         HttpPeer::pieces({eventOf(chunkOf({{"content", "Hi"}})), "data: <html>oops</html>\n\n"}), false,
         "The engine's chat sent a reply that could not be read."},
        {"not a chunk", HttpPeer::events({chunkOf({{"content", "Hi"}}), Json::array({1, 2})}), false,
         "The engine's chat sent a reply that could not be read."},
        {"error event",
         HttpPeer::events({chunkOf({{"content", "Hi"}}), Json{{"error", {{"message", "boom"}}}}}), false,
         "The engine's chat reported an error instead of a reply."},
        {"goes quiet",
         HttpPeer::pieces({eventOf(chunkOf({{"content", "Hi"}})), eventOf(chunkOf({{"content", "late"}}))},
                          3s),
         false, "The engine's chat stopped answering."},
        {"breaks off", HttpPeer::breakOff(eventOf(chunkOf({{"content", "Hi"}}))), false,
         "The engine's chat broke off its reply."},
        {"ends without done", HttpPeer::events({chunkOf({{"content", "Hi"}})}, false), false,
         "The engine's chat broke off its reply."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case, so no script or connection is carried over from the case
        // before.
        HttpPeer engine;
        engine.then(c.answer);
        QString refusal;
        if (c.failsAtOpen) {
            refusal = platform::testing::refusalOf<ReplyError>([&] { open(engine.url(), 500ms, 500ms); });
        } else {
            std::unique_ptr<ReplyStream> stream = open(engine.url(), 500ms, 500ms);
            EXPECT_EQ(runTask(stream->nextText()), QStringLiteral("Hi"));
            refusal = platform::testing::refusalOf<ReplyError>([&] { textsOf(*stream); });
        }
        EXPECT_EQ(refusal, c.message);
        EXPECT_FALSE(refusal.contains(kKey));
    }
}

TEST_F(ReplyStreamTest, NothingListeningIsAReplyError) {
    // A port is picked but nothing is started on it, so the connection itself fails, unlike the
    // hang-up case where a peer accepts first.
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/v1").arg(platform::testing::freePort());
    EXPECT_EQ(platform::testing::refusalOf<ReplyError>([&] { open(nobody); }),
              QStringLiteral("The engine's chat could not be reached."));
}

TEST_F(ReplyStreamTest, CancellingEndsTheReplyAndTheServerSeesTheClientGo) {
    // Shared and captured by value, so the flag stays valid for the handler even if its coroutine
    // outlasts the test body.
    auto gone = std::make_shared<bool>(false);
    HttpPeer engine;
    engine.then([gone](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        std::shared_ptr<platform::http::ResponseStream> body = request.startEventStream();
        const QByteArray first = eventOf(chunkOf({{"content", "Hello"}}));
        // Once the first event is written, the handler sleeps until the body's closed signal, so
        // the flag set afterwards tells that the client has gone. Without a body or a successful
        // write it does not wait.
        if (body && body->write(first))
            co_await qCoro(body.get(), &platform::http::ResponseStream::closed);
        *gone = true;
        co_return platform::http::Response();
    });
    std::unique_ptr<ReplyStream> stream = open(engine.url());
    EXPECT_EQ(runTask(stream->nextText()), QStringLiteral("Hello"));
    // A read waiting when the reply is cancelled ends without text.
    QCoro::Task<std::optional<QString>> waiting = stream->nextText();
    // The read above has already started, since a QCoro task runs at once up to its first
    // suspension. Cancelling therefore meets a pending read, and the next two lines check that
    // read and a fresh one.
    stream->cancel();
    EXPECT_EQ(runTask(std::move(waiting)), std::nullopt);
    EXPECT_EQ(runTask(stream->nextText()), std::nullopt);
    // The wait keeps the event loop turning, which the peer needs to notice the closed connection;
    // a plain check here could come too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return *gone; }, 5000));
}

} // namespace
} // namespace harlune::voice
