#pragma once

#include "platform/json/json.h"

namespace brenvik::testing {

// The one printer of the kill test's takeaway. Its address is a shop network's; the station worker sends
// to the printer stand-in instead, which listens on loopback.
inline constexpr const char* killPrinterId = "kit";

inline Json killSitePrinters() {
    return Json::parse(R"([{"id":"kit","name":"Kitchen","link":"network","address":"192.168.1.50"}])");
}

} // namespace brenvik::testing
