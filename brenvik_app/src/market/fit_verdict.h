#pragma once

namespace brenvik::market {

// How one dish meets a customer's diets and allergens.
enum class Fit { fits, unknown, clash };

struct FitVerdict {
    Fit fit = Fit::fits;

    bool operator==(const FitVerdict&) const = default;
};

} // namespace brenvik::market
