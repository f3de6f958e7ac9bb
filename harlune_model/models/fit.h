#pragma once

namespace harlune {

// How well a model fits this computer's memory, best first.
enum class Fit { great, fits, tight, tooLarge };

// great within 60% of the usable memory, fits within all of it, tight within 115%.
Fit fitFor(double needGb, double usableGb);

} // namespace harlune
