#pragma once

#include <exception>

namespace brenvik {

// Logs a failure the pickers answer in their own words (a look-up that failed, no position): for
// diagnosis only. A plain function, so that no logging state sits in a coroutine's frame.
void notePlacesFailure(const char* what, const std::exception& error);

} // namespace brenvik
