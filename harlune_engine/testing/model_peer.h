#pragma once

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/llm/open_ai_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harlune::testing {

// Makes the OpenAI-compatible model at this address the engine's AI source, stored as the engine reads it.
inline void useModelAt(Db& db, const QString& url, const QString& model = QStringLiteral("stub-model")) {
    OpenAiServer server;
    server.baseUrl = url;
    server.model = model;
    db.setSetting(QStringLiteral("llm.source"), AiSources::kOpenAi);
    db.setSetting(QStringLiteral("llm.openai"), platform::dumpJsonQ(server.toJson()));
}

// Streamed answers of an OpenAI-compatible model, as a loopback peer sends them.
inline Json modelDelta(const Json& value, const char* finish = nullptr) {
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = value;
    choice["finish_reason"] = finish ? Json(finish) : Json();
    return Json{{"choices", Json::array({choice})}};
}

// A reply streamed in these pieces.
inline platform::testing::HttpPeer::Script modelSays(const QStringList& pieces) {
    std::vector<Json> events;
    for (const QString& piece : pieces)
        events.push_back(modelDelta(Json{{"content", piece.toStdString()}}));
    events.push_back(modelDelta(Json::object(), "stop"));
    return platform::testing::HttpPeer::events(events);
}

// A reply that calls one tool.
inline platform::testing::HttpPeer::Script modelCalls(const QString& fnName, const Json& arguments) {
    const Json call =
        Json{{"tool_calls", Json::array({Json{{"index", 0},
                                              {"id", "c1"},
                                              {"type", "function"},
                                              {"function", Json{{"name", fnName.toStdString()},
                                                                {"arguments", arguments.dump()}}}}})}};
    return platform::testing::HttpPeer::events({modelDelta(call, "tool_calls")});
}

// One tool call of a scripted answer: its arguments are streamed in `pieces` parts of their JSON text, as
// real servers split them.
struct ModelToolCall {
    QString name;
    Json arguments = Json::object();
    int pieces = 3;
};

// What the scripted model answers to one request.
struct ModelAnswer {
    enum class Kind { reply, refuse, drop, hold };

    Kind kind = Kind::reply;
    // The reply's text: streamed piece by piece, joined for a plain completion.
    QStringList text{};
    std::vector<ModelToolCall> calls{};
    // The status of a refusal.
    int status = 503;

    // Text in these pieces; markers such as "[hangup]" are plain text to the model.
    static ModelAnswer says(QStringList pieces) {
        ModelAnswer answer;
        answer.text = std::move(pieces);
        return answer;
    }
    static ModelAnswer callsTool(QString name, Json arguments, int pieces = 3) {
        ModelAnswer answer;
        answer.calls.push_back(ModelToolCall{std::move(name), std::move(arguments), pieces});
        return answer;
    }
    // One more tool call in the same answer.
    ModelAnswer andCalls(QString name, Json arguments, int pieces = 3) && {
        calls.push_back(ModelToolCall{std::move(name), std::move(arguments), pieces});
        return std::move(*this);
    }
    // An error status with an OpenAI-style error body.
    static ModelAnswer refused(int code = 503) {
        ModelAnswer answer;
        answer.kind = Kind::refuse;
        answer.status = code;
        return answer;
    }
    // The connection dropped before any answer.
    static ModelAnswer dropped() {
        ModelAnswer answer;
        answer.kind = Kind::drop;
        return answer;
    }
    // No answer until the test calls ModelPeer::release(), as a model still loading keeps its caller.
    static ModelAnswer held() {
        ModelAnswer answer;
        answer.kind = Kind::hold;
        return answer;
    }

    // The server-sent events of the answer: a role chunk, the text pieces, each tool call's name and then its
    // arguments split over several chunks, and the finish reason.
    std::vector<Json> chunks() const {
        std::vector<Json> events;
        events.push_back(modelDelta(Json{{"role", "assistant"}, {"content", ""}}));
        for (const QString& piece : text)
            events.push_back(modelDelta(Json{{"content", piece.toStdString()}}));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const ModelToolCall& call = calls[i];
            const int index = static_cast<int>(i);
            const std::string id = "call_" + std::to_string(i + 1);
            events.push_back(modelDelta(
                Json{{"tool_calls", Json::array({Json{{"index", index},
                                                      {"id", id},
                                                      {"type", "function"},
                                                      {"function", Json{{"name", call.name.toStdString()},
                                                                        {"arguments", ""}}}}})}}));
            const std::string whole = call.arguments.dump();
            const std::size_t parts = static_cast<std::size_t>(std::max(1, call.pieces));
            const std::size_t size = (whole.size() + parts - 1) / parts;
            for (std::size_t from = 0; from < whole.size(); from += size)
                events.push_back(modelDelta(Json{
                    {"tool_calls",
                     Json::array({Json{{"index", index},
                                       {"function", Json{{"arguments", whole.substr(from, size)}}}}})}}));
        }
        events.push_back(modelDelta(Json::object(), calls.empty() ? "stop" : "tool_calls"));
        return events;
    }

    // The same answer as one chat.completion object, for a request with "stream": false.
    Json completion(const std::string& model) const {
        Json message = Json{{"role", "assistant"}};
        message["content"] =
            text.isEmpty() && !calls.empty() ? Json() : Json(text.join(QString()).toStdString());
        if (!calls.empty()) {
            Json list = Json::array();
            for (std::size_t i = 0; i < calls.size(); ++i)
                list.push_back(Json{{"id", "call_" + std::to_string(i + 1)},
                                    {"type", "function"},
                                    {"function", Json{{"name", calls[i].name.toStdString()},
                                                      {"arguments", calls[i].arguments.dump()}}}});
            message["tool_calls"] = std::move(list);
        }
        Json choice = Json{{"index", 0}, {"message", std::move(message)}};
        choice["finish_reason"] = calls.empty() ? "stop" : "tool_calls";
        return Json{{"id", "chatcmpl-peer"},
                    {"object", "chat.completion"},
                    {"created", 0},
                    {"model", model},
                    {"choices", Json::array({std::move(choice)})},
                    {"usage", Json{{"prompt_tokens", 1}, {"completion_tokens", 1}, {"total_tokens", 2}}}};
    }
};

// A loopback OpenAI-compatible server for tests: GET "/models" lists its models, POST "/chat/completions"
// is answered by the reply function from the request's body, so that requests of lanes running side by side
// get their answers by what they carry (the case, the turn), not by the order they arrive in. A request
// asking "stream": false gets a plain completion, every other one a stream. Switches refuse or drop every
// request. Every request it saw is kept.
//
//     ModelPeer model;
//     model.reply([](const Json& body) {
//         if (ModelPeer::lastMessageIsTool(body))
//             return ModelAnswer::says({"Booked for ", "Friday. ", "Goodbye! [hangup]"});
//         return ModelAnswer::callsTool("add_bookings", Json{{"name", "Sam"}});
//     });
//     useModelAt(db, model.url());
class ModelPeer {
public:
    using Replier = std::function<ModelAnswer(const Json& body)>;
    using Seen = platform::testing::HttpPeer::Seen;

    ModelPeer() {
        _peer.otherwise([this](platform::http::Request request) { return answer(this, std::move(request)); });
    }
    ModelPeer(const ModelPeer&) = delete;
    ModelPeer& operator=(const ModelPeer&) = delete;

    // The base address the engine is given: "http://127.0.0.1:<port>/v1".
    QString url() const { return _peer.url() + QStringLiteral("/v1"); }
    quint16 port() const { return _peer.port(); }

    void reply(Replier replier) { _replier = std::move(replier); }
    // While on, every request gets a 503 (refusing) or a dropped connection (dropping).
    void setRefusing(bool on) { _refusing = on; }
    void setDropping(bool on) { _dropping = on; }
    void setModels(QStringList names) { _models = std::move(names); }
    // Answers every request held by ModelAnswer::held() with a 503.
    void release() { _peer.release(refusal(503)); }

    // Every request, in arrival order.
    const std::vector<Seen>& seen() const { return _peer.seen(); }
    // The bodies of the chat requests, in arrival order.
    std::vector<Json> chats() const {
        std::vector<Json> bodies;
        for (const Seen& request : _peer.seen())
            if (request.method == "POST" && request.target.endsWith("/chat/completions"))
                bodies.push_back(request.json());
        return bodies;
    }
    // True once `count` requests of any kind have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return _peer.waitForRequests(count, timeout);
    }

    // Reading a request body, for reply functions.
    static bool streamed(const Json& body) { return body.value("stream", true) != false; }
    static std::string modelOf(const Json& body) { return body.value("model", std::string()); }
    static QString contentOf(const Json& message) {
        const auto found = message.find("content");
        if (found == message.end())
            return QString();
        if (found->is_string())
            return QString::fromStdString(found->get<std::string>());
        // Content given as parts: their texts.
        QString joined;
        if (found->is_array())
            for (const Json& part : *found)
                if (part.is_object() && part.value("type", "") == "text")
                    joined += QString::fromStdString(part.value("text", ""));
        return joined;
    }
    // The text of the last message of a role; empty when there is none.
    static QString lastOf(const Json& body, const std::string& role) {
        const Json messages = body.value("messages", Json::array());
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->is_object() && it->value("role", "") == role)
                return contentOf(*it);
        return QString();
    }
    static QString lastUser(const Json& body) { return lastOf(body, "user"); }
    static QString systemText(const Json& body) { return lastOf(body, "system"); }
    // How many messages of a role the request holds: the caller's turn is the count of "user" messages.
    static int countOf(const Json& body, const std::string& role) {
        int count = 0;
        for (const Json& message : body.value("messages", Json::array()))
            if (message.is_object() && message.value("role", "") == role)
                ++count;
        return count;
    }
    // The request follows a tool's answer: the model is asked to go on after its tool call.
    static bool lastMessageIsTool(const Json& body) {
        const Json messages = body.value("messages", Json::array());
        return !messages.empty() && messages.back().is_object() &&
               messages.back().value("role", "") == "tool";
    }
    // Whether any message of the request holds the text.
    static bool mentions(const Json& body, const QString& text) {
        for (const Json& message : body.value("messages", Json::array()))
            if (message.is_object() && contentOf(message).contains(text))
                return true;
        return false;
    }
    // The names of the tools offered.
    static QStringList toolNames(const Json& body) {
        QStringList names;
        for (const Json& tool : body.value("tools", Json::array()))
            if (tool.is_object() && tool.contains("function"))
                names.append(QString::fromStdString(tool["function"].value("name", "")));
        return names;
    }
    // The offered function whose name ends with `tool` (the engine prefixes its tools), else `tool` itself.
    static std::string functionFor(const Json& body, const QString& tool) {
        for (const QString& name : toolNames(body))
            if (name.endsWith(tool))
                return name.toStdString();
        return tool.toStdString();
    }

private:
    static QCoro::Task<platform::http::Response> answer(ModelPeer* self, platform::http::Request request) {
        using platform::testing::HttpPeer;
        if (self->_dropping) {
            const HttpPeer::Script drop = HttpPeer::hangUp();
            platform::http::Response response = co_await drop(std::move(request));
            co_return response;
        }
        if (self->_refusing)
            co_return refusal(503);
        const QByteArray& method = request.method();
        const QString& path = request.path();
        if (method == "GET" && path.endsWith(QLatin1String("/models"))) {
            Json data = Json::array();
            for (const QString& name : self->_models)
                data.push_back(Json{{"id", name.toStdString()}, {"object", "model"}, {"owned_by", "peer"}});
            co_return platform::http::Response::json(Json{{"object", "list"}, {"data", std::move(data)}});
        }
        if (method != "POST" || !path.endsWith(QLatin1String("/chat/completions")))
            co_return platform::http::Response::json(Json{{"error", Json{{"message", "not found"}}}}, 404);
        const Json body = Json::parse(request.body().toStdString(), nullptr, false);
        if (!body.is_object())
            co_return platform::http::Response::json(Json{{"error", Json{{"message", "body is not JSON"}}}},
                                                     400);
        if (!self->_replier)
            co_return platform::http::Response::json(Json{{"error", Json{{"message", "no scripted reply"}}}},
                                                     500);
        const ModelAnswer chosen = self->_replier(body);
        if (chosen.kind == ModelAnswer::Kind::drop) {
            const HttpPeer::Script drop = HttpPeer::hangUp();
            platform::http::Response response = co_await drop(std::move(request));
            co_return response;
        }
        if (chosen.kind == ModelAnswer::Kind::refuse)
            co_return refusal(chosen.status);
        if (chosen.kind == ModelAnswer::Kind::hold) {
            const HttpPeer::Script hold = self->_peer.hold();
            platform::http::Response response = co_await hold(std::move(request));
            co_return response;
        }
        if (!streamed(body))
            co_return platform::http::Response::json(chosen.completion(modelOf(body)));
        const HttpPeer::Script stream = HttpPeer::events(chosen.chunks());
        platform::http::Response response = co_await stream(std::move(request));
        co_return response;
    }

    static platform::http::Response refusal(int status) {
        return platform::http::Response::json(
            Json{{"error", Json{{"message", "The model is not available."}, {"type", "server_error"}}}},
            status);
    }

    Replier _replier{};
    QStringList _models{QStringLiteral("stub-model")};
    bool _refusing = false;
    bool _dropping = false;
    // Last, so it goes first: its answers still under way finish while the rest is there.
    platform::testing::HttpPeer _peer;
};

} // namespace harlune::testing
