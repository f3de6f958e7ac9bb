#pragma once

#include "brenvik_app/src/cloud/drivers/pages/team_calls_port.h"

#include <QString>

#include <memory>

namespace brenvik {

class ControlApi;

// What the drivers pages need to reach a driver: the signed-in account's api, the business and the team
// calls of the push layer (null when it has none). Passed unchanged from the drivers page to the driver page
// and its chat.
struct DriverContact {
    ControlApi* api = nullptr;
    QString tenant{};
    std::shared_ptr<TeamCallsPort> teamCalls{};
};

} // namespace brenvik
