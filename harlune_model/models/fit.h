#pragma once

namespace harlune {

// How well a model fits this computer's memory, best first.
enum class Fit { great, fits, tight, tooLarge };

} // namespace harlune
