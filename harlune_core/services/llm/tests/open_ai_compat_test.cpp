/*
 * Checks the client for chat-completions servers in two layers. The first tests call its parts
 * directly: address clean-up, headers and body, the line-by-line reply parser, the removal of
 * reasoning, and error texts. The CompatPeerTest cases then send real requests to a scripted local
 * peer, which hands out its queued answers in order, one per request, so each answer has to be
 * queued before the call that uses it. There runTask() drives the coroutine to its end, and
 * failure() turns an expected exception into its message.
 */
#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/model_stream.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/think_filter.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

std::string dump(const Json& value) {
    return platform::dumpJson(value);
}

// A null `finish`, the default, leaves finish_reason out of the chunk altogether.
Json chunk(const Json& delta, const Json& finish = Json()) {
    Json choice = {{"index", 0}, {"delta", delta}};
    if (!finish.is_null())
        choice["finish_reason"] = finish;
    return Json{{"choices", Json::array({choice})}};
}

TEST(CompatBaseUrl, NormalisesWhatTheUserTyped) {
    // The rules in turn: a missing scheme becomes http, outer blanks and a final slash go, an
    // existing version such as /v2 is kept, and a pasted /chat/completions is cut off. Any other
    // path gains /v1, so /api becomes /api/v1. Blank input stays empty and is not turned into an
    // address.
    const std::vector<std::pair<QString, QString>> cases = {
        {"127.0.0.1:8080/", "http://127.0.0.1:8080/v1"},
        {"  http://host:1234/v2/ ", "http://host:1234/v2"},
        {"https://host/v1/chat/completions", "https://host/v1"},
        {"http://host/api", "http://host/api/v1"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [typed, expected] : cases) {
        OpenAiServer server;
        server.baseUrl = typed;
        EXPECT_EQ(compatBaseUrl(server), expected) << typed;
    }
}

TEST(OpenAiCompatRequest, HeadersFollowKeyAndUsage) {
    OpenAiServer server;
    server.baseUrl = "h";
    // A key made only of blanks counts as no key, so no Authorization header is expected below.
    // Blanks around a real key are trimmed.
    server.apiKey = "  ";
    // Joins each field as name=value in list order, so the comparisons cover the order of the
    // headers too.
    auto names = [](const platform::http::HeaderList& list) {
        QStringList out;
        for (const auto& field : list)
            out << QString::fromLatin1(field.first + "=" + field.second);
        return out;
    };
    EXPECT_EQ(names(OpenAiCompat::headers(server, std::nullopt)),
              QStringList{"Content-Type=application/json"});
    server.apiKey = " sk-1 ";
    const UsageTag tag{"call", "pstn-in-7"};
    EXPECT_EQ(names(OpenAiCompat::headers(server, tag)),
              (QStringList{"Content-Type=application/json", "Authorization=Bearer sk-1", "X-HL-Usage=call",
                           "X-HL-Room=pstn-in-7"}));
    // The server's own usage takes the place of the tag's, and the tag's room is then left out as
    // well.
    server.usage = "builder";
    EXPECT_EQ(
        names(OpenAiCompat::headers(server, tag)),
        (QStringList{"Content-Type=application/json", "Authorization=Bearer sk-1", "X-HL-Usage=builder"}));
}

TEST(OpenAiCompatRequest, BodyKeysComeInTheirOrder) {
    OpenAiServer server;
    server.disableThinking = true;
    CompatBodyOptions options;
    // Both a schema and plain JSON are asked for; the schema wins and response_format becomes
    // json_schema. Further down, `json` alone gives json_object.
    options.schema = Json{{"type", "object"}};
    options.json = true;
    options.seed = 7;
    options.temperature = 0.5;
    options.stream = false;
    options.tools = Json::array({Json{{"type", "function"}}});
    // The texts are compared whole, so a change in key order fails the test even when the values
    // are equal. No model is set on the server, which is why "default" appears.
    EXPECT_EQ(
        dump(OpenAiCompat::body(server, Json::array(), 90, options)),
        R"({"model":"default","messages":[],"tools":[{"type":"function"}],"stream":false,"max_tokens":90,)"
        R"("temperature":0.5,"seed":7,"response_format":{"type":"json_schema","json_schema":{"name":"answer",)"
        R"("schema":{"type":"object"}}},"chat_template_kwargs":{"enable_thinking":false}})");
    server.disableThinking = false;
    server.model = "m";
    // Options that were never set leave no key behind: there is no max_tokens, temperature or
    // seed, while stream is true by default.
    CompatBodyOptions plain;
    plain.json = true;
    EXPECT_EQ(dump(OpenAiCompat::body(server, Json::array(), std::nullopt, plain)),
              R"({"model":"m","messages":[],"stream":true,"response_format":{"type":"json_object"}})");
}

TEST(OpenAiCompatRequest, PicturesBecomeDataUrlsAfterTheText) {
    // The picture type is told from the first characters of the base64 text: "/9j/" gives JPEG,
    // "UklG" gives WebP and "iVBO" gives PNG. A message without pictures keeps its content as a
    // plain string.
    const QList<ChatMessage> messages = {ChatMessage("user", "see", {"/9j/AA", "UklGBB", "iVBO"}),
                                         ChatMessage("system", "s")};
    EXPECT_EQ(dump(openAiMessages(messages)),
              R"([{"role":"user","content":[{"type":"text","text":"see"},)"
              R"({"type":"image_url","image_url":{"url":"data:image/jpeg;base64,/9j/AA"}},)"
              R"({"type":"image_url","image_url":{"url":"data:image/webp;base64,UklGBB"}},)"
              R"({"type":"image_url","image_url":{"url":"data:image/png;base64,iVBO"}}]},)"
              R"({"role":"system","content":"s"}])");
}

TEST(StreamedReplyTest, ToolCallArgumentsJoinAcrossChunks) {
    StreamedReply reply;
    // The first chunk brings the id and name with empty arguments; later chunks carry only the
    // index, which is what ties them to this call.
    reply.add(QString::fromStdString(
        "data: " +
        dump(chunk(Json{
            {"tool_calls", Json::array({Json{{"index", 0},
                                             {"id", "c1"},
                                             {"function", Json{{"name", "find"}, {"arguments", ""}}}}})}}))));
    const QString args = R"({"q":"a long text"})";
    for (int i = 0; i < 10; ++i) {
        // The text has 19 characters. Nine parts of two cover 18 of them, and the tenth, with
        // length -1, takes whatever is left: the closing brace.
        const QString part = args.mid(i * 2, i == 9 ? -1 : 2);
        reply.add(QString::fromStdString(
            "data: " +
            dump(chunk(Json{{"tool_calls",
                             Json::array({Json{{"index", 0},
                                               {"function", Json{{"arguments", part.toStdString()}}}}})}}))));
    }
    // A second call that never gets an id.
    reply.add(QString::fromStdString(
        "data: " +
        dump(chunk(Json{{"tool_calls", Json::array({Json{{"index", 3}, {"function", Json{{"name", "x"}}}}})}},
                   "tool_calls"))));
    // The second call has no id, so one is made from its index: 3 gives "call_3". Its missing
    // arguments become an empty string.
    EXPECT_EQ(
        dump(reply.toolCalls()),
        R"([{"id":"c1","type":"function","function":{"name":"find","arguments":"{\"q\":\"a long text\"}"}},)"
        R"({"id":"call_3","type":"function","function":{"name":"x","arguments":""}}])");
    EXPECT_EQ(reply.finishReason(), QString("tool_calls"));
}

TEST(StreamedReplyTest, CallsWithoutIndexAndObjectArgumentsInACompleteAnswer) {
    StreamedReply reply;
    // Neither call has an index, so their places in the list, 0 and 1, stand in for it and also
    // give the ids. Arguments sent as an object are turned into JSON text, the form that streamed
    // calls have.
    const Json message = {
        {"content", "ok"},
        {"tool_calls", Json::array({Json{{"function", Json{{"name", "a"}, {"arguments", Json{{"n", 1}}}}}},
                                    Json{{"function", Json{{"name", "b"}}}}})}};
    EXPECT_EQ(reply.add(QString::fromStdString(
                  "data: " + dump(Json{{"choices", Json::array({Json{{"message", message}}})}}))),
              QString("ok"));
    EXPECT_EQ(dump(reply.toolCalls()),
              R"([{"id":"call_0","type":"function","function":{"name":"a","arguments":"{\"n\":1}"}},)"
              R"({"id":"call_1","type":"function","function":{"name":"b","arguments":""}}])");
}

TEST(StreamedReplyTest, LinesThatAreNotDataOrCarryErrorsOrWrongTypes) {
    StreamedReply reply;
    EXPECT_FALSE(reply.add(u": keep-alive"));
    EXPECT_FALSE(reply.add(u"event: x"));
    // The leading blank means this is not a data line, so its wrong "choices" is never looked at;
    // the same kind of mistake in a proper data line throws, as the list below shows.
    EXPECT_FALSE(reply.add(u" data: {\"choices\":5}"));
    EXPECT_FALSE(reply.add(u"data: [DONE]"));
    EXPECT_FALSE(reply.add(u"data:   "));
    EXPECT_FALSE(reply.add(u"data: [1,2]"));
    // Providers send the error either as an object with a message or as a bare string, and both
    // must end in the same wording.
    EXPECT_EQ(platform::testing::refusalOf<CloudError>(
                  [&] { reply.add(u"data: {\"error\":{\"message\":\"boom\"}}"); }),
              "Model error: boom");
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { reply.add(u"data: {\"error\":\"plain\"}"); }),
              "Model error: plain");
    // Each text has one value of the wrong type, and the last is not JSON at all. All go to the
    // same reply object, so a line that failed must not hide the failure of the next.
    for (const char16_t* bad :
         {u"data: {\"choices\":{}}", u"data: {\"choices\":[{\"delta\":[]}]}",
          u"data: {\"choices\":[{\"finish_reason\":3}]}",
          u"data: {\"choices\":[{\"delta\":{\"tool_calls\":{}}}]}",
          u"data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":\"0\"}]}}]}",
          u"data: {\"choices\":[{\"delta\":{\"tool_calls\":[{\"function\":\"f\"}]}}]}", u"data: {not json"}) {
        EXPECT_THROW(reply.add(QStringView(bad)), platform::UserError) << QString::fromUtf16(bad);
    }
}

TEST(StripThink, RemovesReasoning) {
    EXPECT_EQ(stripThink("<think>plan\nmore</think>\n Hello there "), "Hello there");
    // Reasoning that never closes is dropped here, whereas stripThinkBlocks() below keeps it.
    EXPECT_EQ(stripThink("<think>still going"), "");
    // A closing tag with no opening one before it is ordinary text and stays.
    EXPECT_EQ(stripThink("a<think>x</think>b<think>y</think>c</think>"), "abc</think>");
    EXPECT_EQ(stripThinkBlocks("<think>x</think> hi <think>open"), "hi <think>open");
}

// The filter follows a text piece by piece and must always agree with the whole-text rules, wherever the
// pieces are cut (tags split over pieces included).
TEST(ThinkFilterTest, AgreesWithTheWholeTextRulesAtEveryCut) {
    // The texts cover a tag that never completes, a block that never closes, a closing tag before
    // any opening one, doubled brackets and nothing but white space.
    const QStringList texts = {"  <think>a</think>  Hi <b>x</b> there \n",
                               "<thin",
                               "x <think>never closed",
                               "a</think>b<think>c</think>d",
                               "<<think>>x</think></think> y <",
                               "\n\n  \t"};
    for (const QString& text : texts) {
        for (qsizetype step = 1; step <= 3; ++step) {
            // One filter for each treatment of an unclosed block: `cut` has to match stripThink()
            // and `keep` has to match stripThinkBlocks().
            ThinkFilter cut;
            ThinkFilter keep(ThinkFilter::Unfinished::keep);
            for (qsizetype at = 0; at < text.size(); at += step) {
                cut.append(text.mid(at, step));
                keep.append(text.mid(at, step));
                // The comparison runs after each piece, not just at the end, so the filter must
                // also be right while a tag is half read. With step 2, "<thin" is checked as "<t",
                // "<thi" and "<thin"; left() and mid() stop at the end of the text.
                const QString sofar = text.left(at + step);
                ASSERT_EQ(cut.text(), stripThink(sofar)) << sofar;
                ASSERT_EQ(keep.text(), stripThinkBlocks(sofar)) << sofar;
            }
        }
    }
}

TEST(CloudErrorFrom, UsesTheProvidersMessageOrTheCutBody) {
    EXPECT_EQ(cloudErrorFrom(500, R"({"error":{"message":"  word  "}})").message(), "word");
    EXPECT_EQ(cloudErrorFrom(400, R"({"error":"plain"})").message(), "plain");
    // The page is 2000 characters long, and only the first 300 go into the message after the
    // status.
    const QString page = "<html>" + QString(1994, 'x');
    EXPECT_EQ(cloudErrorFrom(502, page).message(), "Model error 502: " + page.left(300));
    // A message of blanks counts as missing, so the raw body is shown in its place.
    EXPECT_EQ(cloudErrorFrom(500, R"({"error":{"message":" "}})").message(),
              R"(Model error 500: {"error":{"message":" "}})");
    // Texts in the last argument are replaced by [key], since a provider may repeat the key in its
    // error and the message is passed on.
    EXPECT_EQ(
        cloudErrorFrom(401, R"({"error":{"message":"bad key sk-SECRET-1"}})", {"sk-SECRET-1"}).message(),
        "bad key [key]");
}

class CompatPeerTest : public ::testing::Test {
protected:
    OpenAiServer server(const QString& key = "sk-live-123456") const {
        OpenAiServer s;
        s.baseUrl = peer.url();
        s.apiKey = key;
        s.model = "m";
        return s;
    }
    // The result is a temporary that lives to the end of the full expression. Create and run the
    // task in one expression, as the tests do; a task kept for a later statement would outlast its
    // client.
    OpenAiCompat compat(ModelTimeouts timeouts = {}) { return OpenAiCompat(http, timeouts); }

    // Only `Error` and types derived from it are caught. Any other exception leaves the function
    // and fails the test, so the template argument is part of what is being checked.
    template <typename Error>
    QString failure(QCoro::Task<StreamedReply> task, std::chrono::milliseconds limit = 5s) {
        try {
            runTask(std::move(task), limit);
        } catch (const Error& error) {
            return error.message();
        }
        // This text stands for a run that ended normally. The time-out tests compare against it to
        // prove that something was thrown.
        return "no failure";
    }

    // Members are destroyed in reverse order, so the client goes before the peer it talks to.
    HttpPeer peer;
    platform::http::HttpClient http;
};

TEST_F(CompatPeerTest, StreamsPiecesAndToolCallsCutAnywhereInTheBytes) {
    QByteArray body;
    // The body mixes the line ends an event stream may use: CR LF here, a lone CR after the second
    // chunk and LF after the third.
    body += "data: " + QByteArray::fromStdString(dump(chunk(Json{{"content", "Hel"}}))) + "\r\n\r\n";
    body += ": comment\rdata: " + QByteArray::fromStdString(dump(chunk(Json{{"content", "lo"}}))) + "\r";
    body += "data: " +
            QByteArray::fromStdString(dump(chunk(
                Json{{"tool_calls",
                      Json::array({Json{{"index", 0},
                                        {"id", "t"},
                                        {"function", Json{{"name", "get"}, {"arguments", "{\"a\""}}}}})}}))) +
            "\n";
    // A data line still follows [DONE]. Its ":1}" must be joined to "{\"a\"", so the marker does
    // not end the reading, and the last line counts although nothing ends it.
    body += "data: [DONE]\n";
    body +=
        "data: " +
        QByteArray::fromStdString(dump(chunk(
            Json{{"tool_calls", Json::array({Json{{"index", 0}, {"function", Json{{"arguments", ":1}"}}}}})}},
            "tool_calls"))); // no final line end
    std::vector<QByteArray> parts;
    // Cuts of 7 bytes fall inside keys, values and line ends alike, so the reader has to keep an
    // unfinished line until the rest arrives.
    for (qsizetype at = 0; at < body.size(); at += 7)
        parts.push_back(body.mid(at, 7));
    peer.then(HttpPeer::pieces(parts, 1ms));
    QStringList pieces;
    OpenAiCompat::PieceFn onPiece = [&](const QString& piece, const StreamedReply& reply) {
        pieces << piece + "|" + reply.visibleText();
    };
    const Json request = OpenAiCompat::body(server(), Json::array(), 100);
    StreamedReply reply = runTask(compat().streamReply(server(), request, onPiece));
    // The callback runs for the two text chunks alone, not for comments, tool calls or the marker,
    // and the reply it is given already includes the new piece.
    EXPECT_EQ(pieces, (QStringList{"Hel|Hel", "lo|Hello"}));
    EXPECT_EQ(dump(reply.toolCalls()),
              R"([{"id":"t","type":"function","function":{"name":"get","arguments":"{\"a\":1}"}}])");
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].target, "/v1/chat/completions");
    EXPECT_EQ(peer.seen()[0].header("authorization"), "Bearer sk-live-123456");
    // The bytes sent equal the dumped request, so nothing is added or reordered on the way out.
    EXPECT_EQ(peer.seen()[0].body, QByteArray::fromStdString(dump(request)));
}

TEST_F(CompatPeerTest, CompleteAnswerIsReadByTheSameRules) {
    peer.then(HttpPeer::raw(R"({"choices":[{"message":{"content":"<think>x</think>Hi"},
        "finish_reason":"stop"}]})",
                            200, "application/json"));
    // Without streaming, the answer is one JSON document with no "data:" in front. It is parsed
    // into the same StreamedReply, reasoning removed, but the piece callback stays unused.
    CompatBodyOptions options;
    options.stream = false;
    int calls = 0;
    OpenAiCompat::PieceFn onPiece = [&](const QString&, const StreamedReply&) { ++calls; };
    StreamedReply reply = runTask(
        compat().streamReply(server(), OpenAiCompat::body(server(), Json::array(), 1, options), onPiece));
    EXPECT_EQ(reply.visibleText(), "Hi");
    EXPECT_EQ(reply.finishReason(), QString("stop"));
    EXPECT_EQ(calls, 0);
}

TEST_F(CompatPeerTest, BadAnswersFailClearly) {
    const Json body = OpenAiCompat::body(server(), Json::array(), 10);
    peer.then(HttpPeer::json(Json{{"error", Json{{"message", "The key sk-live-123456 is wrong"}}}}, 401));
    EXPECT_EQ(failure<CloudError>(compat().streamReply(server(), body)), "The key [key] is wrong");
    peer.then(HttpPeer::raw("<html><body>Bad gateway</body></html>", 502, "text/html"));
    EXPECT_EQ(failure<CloudError>(compat().streamReply(server(), body)),
              "Model error 502: <html><body>Bad gateway</body></html>");
    // Status 200 is not enough: a web page with no chat-completions data in it is an error, not an
    // empty reply.
    peer.then(HttpPeer::raw("<html><body>Welcome to nginx</body></html>", 200, "text/html"));
    EXPECT_EQ(failure<CloudError>(compat().streamReply(server(), body)),
              "The model server’s answer was not a chat-completions reply.");
    // The good first line does not save the answer. The second piece stops in the middle of its
    // JSON, and that leftover is parsed when the body ends.
    peer.then(HttpPeer::pieces({"data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n", "data: {\"choi"}));
    EXPECT_EQ(failure<platform::UserError>(compat().streamReply(server(), body)),
              "The model server sent an answer line that is not JSON.");
    peer.then(HttpPeer::pieces({"data: {\"error\":{\"message\":\"context length exceeded\"}}\n"}));
    EXPECT_EQ(failure<CloudError>(compat().streamReply(server(), body)),
              "Model error: context length exceeded");
    // The same cut in an answer that was not streamed has to give the same message.
    CompatBodyOptions whole;
    whole.stream = false;
    peer.then(HttpPeer::raw(R"({"choices":[{"message":{"content":"cut off)", 200, "application/json"));
    EXPECT_EQ(failure<platform::UserError>(
                  compat().streamReply(server(), OpenAiCompat::body(server(), Json::array(), 1, whole))),
              "The model server sent an answer line that is not JSON.");
}

TEST_F(CompatPeerTest, BrokenStreamFailsAsAWhole) {
    // "par" does arrive before the connection drops, but the caller gets an exception and no
    // partial reply.
    peer.then(HttpPeer::breakOff("data: {\"choices\":[{\"delta\":{\"content\":\"par\"}}]}\n\n"));
    const QString message = failure<platform::http::ClientError>(
        compat().streamReply(server(), OpenAiCompat::body(server(), Json::array(), 1)));
    EXPECT_TRUE(message.contains("stopped sending in the middle")) << message;
}

TEST_F(CompatPeerTest, ConnectionDroppedBeforeTheAnswerIsTriedOnceMore) {
    peer.then(HttpPeer::hangUp());
    peer.then(HttpPeer::events({chunk(Json{{"content", "ok"}})}));
    const Json body = OpenAiCompat::body(server(), Json::array(), 1);
    EXPECT_EQ(runTask(compat().streamReply(server(), body)).visibleText(), "ok");
    // Two requests for one call: the one that was hung up on and the one that was answered.
    EXPECT_EQ(peer.seen().size(), 2u);
    for (int i = 0; i < 6; ++i)
        peer.then(HttpPeer::hangUp());
    // A server that keeps dropping the connection: the failure reaches the caller after a bounded number of
    // attempts (Qt itself may also resend once on a reused connection).
    const QString message = failure<platform::http::ClientError>(compat().streamReply(server(), body));
    EXPECT_TRUE(message.contains("Connection closed")) << message;
    // At least two of the six hang-ups must be left, so one call may use four at most: two
    // attempts, each perhaps sent again by Qt.
    EXPECT_GE(peer.remaining(), 2u);
}

TEST(BrokenConnection, OnlyConnectionsClosedBeforeTheAnswerAreRetried) {
    // The phrases are found anywhere in the message and in any letter case, so text in front of
    // them does no harm.
    EXPECT_TRUE(isBrokenConnection("Connection closed before full header was received"));
    EXPECT_TRUE(isBrokenConnection("recv failed: Connection Reset By Peer"));
    EXPECT_TRUE(isBrokenConnection("write failed: Broken pipe"));
    EXPECT_TRUE(isBrokenConnection("The server at x could not be reached: Connection closed"));
    // A refused connection is not a dropped one: no server took the request, and the caller hears
    // of it at once.
    EXPECT_FALSE(isBrokenConnection("The server at x could not be reached: Connection refused"));
    EXPECT_FALSE(isBrokenConnection("Host not found"));
}

TEST_F(CompatPeerTest, SlowAndEndlessServersHitTheirTimeOuts) {
    ModelTimeouts timeouts;
    // Both limits lie far below the peer's delays of one and two seconds and the 5 s allowed by
    // failure(). Staying under 1500 ms therefore shows that the client's own limit ended the call.
    timeouts.answer = 150ms;
    timeouts.wholeStream = 400ms;
    const Json body = OpenAiCompat::body(server(), Json::array(), 1);
    QElapsedTimer clock;
    // No answer begins.
    peer.then(HttpPeer::slow(2s, HttpPeer::events({})));
    clock.start();
    EXPECT_NE(failure<platform::TimeoutError>(compat(timeouts).streamReply(server(), body)), "no failure");
    EXPECT_LT(clock.elapsed(), 1500);
    // The answer stops half-way.
    peer.then(HttpPeer::pieces({"data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n", "\n"}, 1s));
    clock.restart();
    EXPECT_NE(failure<platform::TimeoutError>(compat(timeouts).streamReply(server(), body)), "no failure");
    EXPECT_LT(clock.elapsed(), 1500);
    // The answer never ends.
    const QByteArray endlessLine = R"(data: {"choices":[{"delta":{"content":"la "}}]})"
                                   "\n\n";
    // A line every 20 ms never leaves a silence of 150 ms, so the limit of 400 ms on the whole
    // stream has to end this one.
    peer.then(HttpPeer::endless(endlessLine, 20ms));
    clock.restart();
    EXPECT_NE(failure<platform::TimeoutError>(compat(timeouts).streamReply(server(), body)), "no failure");
    EXPECT_LT(clock.elapsed(), 1500);
    // Or grows without bound.
    ModelTimeouts small;
    // Each line is 49 bytes long, so the 84th brings the total to 4116 and passes the limit of
    // 4096.
    small.maxStreamBytes = 4096;
    // A gap of at least 1 ms: a zero-time loop in this one thread can starve the client's queued reads.
    peer.then(HttpPeer::endless(endlessLine, 1ms));
    EXPECT_EQ(failure<CloudError>(compat(small).streamReply(server(), body)),
              "The model’s answer was too long to read.");
}

TEST_F(CompatPeerTest, PlainStreamShowsOnlyTheVisibleText) {
    // The opening tag, the reasoning and the closing tag come in separate chunks, and none of them
    // may reach the callback.
    peer.then(HttpPeer::events({chunk(Json{{"content", "<think>"}}), chunk(Json{{"content", "plan"}}),
                                chunk(Json{{"content", "</think>"}}), chunk(Json{{"content", "\n Hi"}}),
                                chunk(Json{{"content", " there"}})}));
    QStringList pieces;
    OpenAiCompat::TextFn onText = [&](const QString& piece) { pieces << piece; };
    EXPECT_EQ(runTask(compat().stream(server(), {ChatMessage("user", "Say OK.")}, {}, onText)), "Hi there");
    EXPECT_EQ(pieces, (QStringList{"Hi", " there"}));
    peer.then(HttpPeer::events({chunk(Json{{"content", "  A "}}), chunk(Json{{"content", " b"}})}));
    pieces.clear();
    runTask(compat().stream(server(), {ChatMessage("user", "x")}, {}, onText));
    // White space is cut only at the start of the answer. The blank after "A" and the one before
    // "b" are both passed on, as text already shown cannot be taken back through this callback.
    EXPECT_EQ(pieces, (QStringList{"A ", " b"}));
}

TEST_F(CompatPeerTest, ListsModelsWithoutEmbeddings) {
    // Entries may be objects or bare strings. An id is used first and a name when there is no id;
    // "nomic-Embed" is dropped whatever its letter case, and the number 5 is passed over without
    // an error.
    peer.then(HttpPeer::json(Json{{"data", Json::array({Json{{"id", "qwen"}}, Json{{"id", "nomic-Embed"}},
                                                        "llama", 5, Json{{"name", "n"}}})}}));
    EXPECT_EQ(runTask(compat().listModels(server())), (QStringList{"qwen", "llama", "n"}));
    EXPECT_EQ(peer.seen().back().target, "/v1/models");
    // Some servers send the list itself with no "data" around it.
    peer.then(HttpPeer::json(Json::array({"a"})));
    EXPECT_EQ(runTask(compat().listModels(server())), QStringList{"a"});
    peer.then(HttpPeer::json(Json{{"error", "no"}}, 403));
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { runTask(compat().listModels(server())); }),
              "The server refused the API key.");
    peer.then(HttpPeer::raw("x", 500));
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { runTask(compat().listModels(server())); }),
              "The server answered with error 500.");
    // A blank address fails before any request is made, so no answer is queued for it.
    OpenAiServer blank;
    blank.baseUrl = "  ";
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { runTask(compat().listModels(blank)); }),
              "Type the server’s address first.");
    // The peer waits 1 s, ten times the limit, so the time-out comes first and is reported as a
    // question about the server.
    ModelTimeouts quick;
    quick.listModels = 100ms;
    peer.then(HttpPeer::slow(1s, HttpPeer::json(Json::array())));
    EXPECT_EQ(platform::testing::refusalOf<CloudError>([&] { runTask(compat(quick).listModels(server())); }),
              "No answer from " + compatBaseUrl(server()) + ". Is the server running?");
    OpenAiServer closed;
    // No server is expected on port 1, so the connection fails. Only the start of the message is
    // compared, because the cause in brackets depends on the system.
    closed.baseUrl = "http://127.0.0.1:1";
    const QString refused =
        platform::testing::refusalOf<CloudError>([&] { runTask(compat().listModels(closed)); });
    EXPECT_TRUE(refused.startsWith("Couldn’t reach http://127.0.0.1:1/v1. Is the server running? ("))
        << refused;
}

} // namespace
} // namespace harlune
