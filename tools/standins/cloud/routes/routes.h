#pragma once

namespace platform::http {
class Router;
}

namespace cloud_standin {

class CloudRoutes;
class CloudState;

// One function per area of the cloud API; each area keeps its routes in its own file.
void addAuthRoutes(CloudRoutes& routes, CloudState& state);
void addMeRoutes(CloudRoutes& routes, CloudState& state);
// The remote engine link: a WebSocket that only a signed-in member of the business may open.
void addRpcRoutes(platform::http::Router& router, CloudState& state);

} // namespace cloud_standin
