/*
 * Serves an HTTP peer on loopback, records each request and answers it by its path. The handler
 * reads the public fields when a request arrives, so a test may change an answer between two
 * requests. A chat request gets the script that `reply` makes from its body, and with no `reply`
 * set a one-piece stream saying "OK.". Afterwards `paths` and `bodiesOf` read the recorded calls
 * back in order of arrival.
 */
#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace harlune::voice::testing {

// The engine's local voice API as a loopback peer whose answers a test sets: the call routes answer as the
// engine does, and each chat-completions request is answered by `reply` (a stream, a failure, a hang).
class FakeEngine {
public:
    using Script = platform::testing::HttpPeer::Script;

    // The handler keeps `this`, so the object must stay at one address while the peer serves.
    FakeEngine() {
        peer.otherwise([this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            const QString path = request.path();
            const QByteArray body = request.body();
            // Recorded before any answer is chosen, so a request whose reply hangs or fails is
            // still listed. A body that is not JSON is kept as a discarded value instead of
            // throwing.
            calls.push_back(Call{path, request.queryValue(QStringLiteral("room")),
                                 Json::parse(body.toStdString(), nullptr, false)});
            if (path == u"/v1/chat/completions") {
                Script answer = reply ? reply(calls.back().body) : streamOf({"OK."});
                // The script stays in a local until its task ends, since a coroutine lambda reads
                // its captures from the closure. The request is moved away here, which is why path
                // and body were taken first.
                auto answering = answer(std::move(request));
                co_return co_await std::move(answering);
            }
            if (path == u"/api/voice-config")
                co_return platform::http::Response::json(config);
            if (path == u"/api/call-slot")
                co_return platform::http::Response::json(Json{{"ok", slotOk}, {"busy", 1}, {"max", 4}});
            if (path == u"/api/connect")
                co_return platform::http::Response::json(connectAnswer);
            if (path == u"/api/call-answer")
                co_return platform::http::Response::json(Json{{"go", "ai"}});
            co_return platform::http::Response::json(Json{{"ok", true}});
        });
    }

    QString url() const { return peer.url(); }

    // A reply streamed as the engine streams it: the opening event, one event per piece, the end.
    static Script streamOf(const std::vector<std::string>& pieces) {
        std::vector<Json> events;
        events.push_back(chunk(Json{{"role", "assistant"}, {"content", ""}}));
        for (const std::string& piece : pieces)
            events.push_back(chunk(Json{{"content", piece}}));
        // Two pieces make four events: the role, the two contents, and an empty delta with "stop".
        events.push_back(chunk(Json::object(), "stop"));
        return platform::testing::HttpPeer::events(events);
    }
    // Without `finish` the finish_reason is JSON null, which marks a chunk that is not the last.
    static Json chunk(const Json& delta, const char* finish = nullptr) {
        return Json{{"id", "chatcmpl-1"},
                    {"object", "chat.completion.chunk"},
                    {"created", 1},
                    {"model", "caller"},
                    {"choices", Json::array({Json{{"index", 0},
                                                  {"delta", delta},
                                                  {"finish_reason", finish ? Json(finish) : Json()}}})}};
    }

    struct Call {
        QString path;
        QString room;
        Json body;
    };
    // The paths asked for in `room` (all rooms when empty), in order.
    QStringList paths(const QString& room = {}) const {
        QStringList found;
        for (const Call& call : calls) {
            // The query's room wins, then the body's "room". The object check comes first because
            // value() throws on other JSON.
            const QString of = call.room.isEmpty() && call.body.is_object()
                                   ? platform::stringOf(call.body.value("room", Json("")))
                                   : call.room;
            // Chat requests are listed whichever room is asked for.
            if (room.isEmpty() || of == room || call.path == u"/v1/chat/completions")
                found.append(call.path);
        }
        return found;
    }
    std::vector<Json> bodiesOf(const QString& path) const {
        std::vector<Json> found;
        for (const Call& call : calls) {
            if (call.path == path)
                found.push_back(call.body);
        }
        return found;
    }

    Json config{{"record", false},
                {"greeting", "Hello."},
                {"name", "Ava"},
                {"language", "en"},
                {"voices", Json::object()},
                {"thinking", "none"},
                {"ambient", "none"},
                {"vocabulary", ""},
                {"agentVoice", nullptr},
                {"pronunciations", Json::object()}};
    bool slotOk = true;
    Json connectAnswer{{"ok", false}};
    std::function<Script(const Json& body)> reply;
    std::vector<Call> calls;
    // Declared last and so destroyed first, while the fields its handler reads still exist.
    platform::testing::HttpPeer peer;
};

} // namespace harlune::voice::testing
