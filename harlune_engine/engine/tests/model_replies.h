#pragma once

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/llm/open_ai_server.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"

#include <QString>
#include <QStringList>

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

} // namespace harlune::testing
