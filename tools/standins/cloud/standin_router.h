#pragma once

#include "platform/http/router.h"

#include <QStringList>

namespace cloud_standin {

class CloudState;
class RpcHost;
class RpcSwitches;
class StandinGate;

// Every route of the stand-in, in the order they are matched: the control prefix (when the gate has it
// on, with the link's switches when given), the engine link, the cloud's REST routes, then 405 and 404 in
// the cloud's form. Without a host the engine link is only admitted. The region answer lists
// `regionServices`.
platform::http::Router standinRouter(CloudState& state, StandinGate& gate, RpcHost* host = nullptr,
                                     RpcSwitches* switches = nullptr, QStringList regionServices = {});

} // namespace cloud_standin
