#pragma once

#include "platform/json/json.h"

#include <string_view>

// The keys beginning with "_" that records carry besides their fields: system state no app layout
// declares, written only by the operations that own it.
namespace harlune::SystemKeys {

// Whether a key is one only its own writer may set: "_via", "_log", "_customer", "_pay", "_accept" and
// "_offer" (the channel, timeline, customer, payment, acceptance and offers of a record).
bool isProtected(std::string_view key);

// Whether a patch may set or remove these parts of a record: an object whose every key begins with "_"
// and is not protected. Field values never go this way; they take the checks of a change.
bool mayPatch(const Json& parts);

} // namespace harlune::SystemKeys
