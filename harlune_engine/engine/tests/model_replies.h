#pragma once

#include "platform/json/json.h"
#include "platform/testing/http_peer.h"

#include <QString>
#include <QStringList>

namespace harlune::testing {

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
