#include "harlune_model/models/llm_entry.h"

#include "harlune_model/models/hardware.h"

namespace harlune {

double LlmEntry::needGb() const {
    const double overhead = params <= 4 ? 0.4 : params <= 8 ? 0.8 : params <= 14 ? 1.2 : 2.0;
    return sizeGb + overhead + 1.0;
}

Fit LlmEntry::fit(const Hardware& hardware) const {
    const double need = needGb();
    const double usable = usableMemoryGb(hardware);
    if (need <= 0.6 * usable)
        return Fit::great;
    if (need <= usable)
        return Fit::fits;
    if (need <= 1.15 * usable)
        return Fit::tight;
    return Fit::tooLarge;
}

} // namespace harlune
