#pragma once

#include "platform/json/json.h"

namespace harlune::ui::testing {
class EngineTestModel;
}

namespace cloud_standin {

// The hosted engine's whole state as the link's snapshots carry it, read from the model's getters: "user",
// "liveCalls", "liveText", "recentLive", "installedModels", "cloud", "mcp", "knowledge", "job",
// "jobPictures", "runs", then the keys the client keeps as they are (settings, lines, calls, rooms, apps).
// A service the model cannot give yet leaves its keys out.
Json engineSnapshot(harlune::ui::testing::EngineTestModel& model);

} // namespace cloud_standin
