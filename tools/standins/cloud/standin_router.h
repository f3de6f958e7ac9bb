#pragma once

#include "platform/http/router.h"

namespace cloud_standin {

class CloudState;
class StandinGate;

// Every route of the stand-in, in the order they are matched: the control prefix (when the gate has it
// on), the engine link, the cloud's REST routes, then 405 and 404 in the cloud's form.
platform::http::Router standinRouter(CloudState& state, StandinGate& gate);

} // namespace cloud_standin
