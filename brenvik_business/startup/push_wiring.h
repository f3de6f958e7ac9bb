#pragma once

#include <memory>

namespace brenvik {

class PushPort;

// Makes the process's one call controller and team calls, once, and hands them to the push service and to
// the pages that place calls (the driver pages, an order's conversation).
void installCallServices();

// The business edition's push service: its kind, its section links, and its start.
void startPushService();

// The root state's calls on push messaging, made on the process's push service.
std::shared_ptr<PushPort> makePushPort();

} // namespace brenvik
