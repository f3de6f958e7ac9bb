#pragma once

#include <QStringList>

namespace platform::http {
class Router;
}

namespace cloud_standin {

class CloudRoutes;
class CloudState;
class RpcHost;
struct RpcLinkContext;

// One function per area of the cloud API; each area keeps its routes in its own file.
void addAuthRoutes(CloudRoutes& routes, CloudState& state);
void addMeRoutes(CloudRoutes& routes, CloudState& state);
// GET "/api/region": the region code "ir" and the wire names of the services it offers.
void addRegionRoutes(CloudRoutes& routes, QStringList services);
// The remote engine link: a WebSocket that only a signed-in member of the business may open, served as the
// context says.
void addRpcRoutes(platform::http::Router& router, CloudState& state, RpcLinkContext context);
// Its HTTP side routes "/upload", "/file", "/table-setup" and "/menu-photos" (503 without a host).
void addRpcSideRoutes(CloudRoutes& routes, CloudState& state, RpcHost* host);

} // namespace cloud_standin
