/*
 * Turns the live call records into the JSON that their readers receive. An ended call builds its
 * transcript through the same line conversion that is used for single lines, so both have one
 * shape.
 */
#include "harlune_engine/engine/live_call_state.h"

namespace harlune {

using platform::toStdString;

Json LiveCallState::toJson() const {
    return Json{{"agent", toStdString(agent)},
                {"at", at},
                {"caller", toStdString(caller)},
                {"name", toStdString(name)},
                {"number", toStdString(number)}};
}

Json EndedCall::toJson() const {
    Json list = Json::array();
    for (const LiveLine& line : lines)
        list.push_back(liveLineJson(line));
    return Json{{"ended", ended},
                {"lines", std::move(list)},
                {"number", toStdString(number)},
                {"room", toStdString(room)}};
}

Json RingRecord::toJson() const {
    return Json{{"line", toStdString(line)}, {"number", toStdString(number)}, {"until", until}};
}

// A line without a name carries a JSON null, so the "name" key is present either way.
Json liveLineJson(const LiveLine& line) {
    return Json{{"who", toStdString(line.who)},
                {"text", toStdString(line.text)},
                {"name", line.name ? Json(toStdString(*line.name)) : Json()},
                {"done", line.done},
                {"at", line.at.toMSecsSinceEpoch()}};
}

} // namespace harlune
