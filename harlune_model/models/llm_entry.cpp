/*
 * Adds a stepped overhead to the model's size: sizeGb 5.2 with params 8 needs 5.2 + 0.8 + 1.0 =
 * 7.0.
 */
#include "harlune_model/models/llm_entry.h"

#include "harlune_model/models/hardware.h"

namespace harlune {

double LlmEntry::needGb() const {
    const double overhead = params <= 4 ? 0.4 : params <= 8 ? 0.8 : params <= 14 ? 1.2 : 2.0;
    return sizeGb + overhead + 1.0;
}

Fit LlmEntry::fit(const Hardware& hardware) const {
    return fitFor(needGb(), usableMemoryGb(hardware));
}

} // namespace harlune
