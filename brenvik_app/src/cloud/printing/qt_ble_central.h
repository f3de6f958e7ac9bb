#pragma once

#include "brenvik_app/src/cloud/printing/ble_central.h"

#include <memory>

namespace brenvik {

// This device's Bluetooth LE central over Qt Bluetooth. Without an adapter it answers at once: the adapter
// is `unavailable` and scans and connections fail.
std::shared_ptr<BleCentral> makeQtBleCentral();

} // namespace brenvik
