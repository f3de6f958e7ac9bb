/*
 * Limits are tested from strictest to loosest, so with 10 usable a need of 6 is great, 10 fits, 11
 * is tight and 12 is tooLarge.
 */
#include "harlune_model/models/fit.h"

namespace harlune {

Fit fitFor(double needGb, double usableGb) {
    if (needGb <= 0.6 * usableGb)
        return Fit::great;
    if (needGb <= usableGb)
        return Fit::fits;
    if (needGb <= 1.15 * usableGb)
        return Fit::tight;
    return Fit::tooLarge;
}

} // namespace harlune
