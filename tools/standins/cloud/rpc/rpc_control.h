#pragma once

namespace platform::http {
class Router;
}

namespace cloud_standin {

class RpcSwitches;

// "/_standin/rpc" (GET: the switches in force, DELETE: clears them all), "/_standin/rpc/step-up"
// ({"method", "area"?, "tenant"?, "count"?}: that method answers "stepup_required" until the step-up is
// done), "/_standin/rpc/step-up/done" ({"tenant"?, "area"?}) and "/_standin/rpc/link" ({"tenant"?,
// "dropAfter"?, "silent"?, "garbage"?}). Added before the control prefix's own routes.
void addRpcControlRoutes(platform::http::Router& router, RpcSwitches& switches);

} // namespace cloud_standin
