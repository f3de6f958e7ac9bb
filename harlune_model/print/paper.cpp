#include "harlune_model/print/paper.h"

#include <algorithm>

namespace harlune {

Paper Paper::of(int mm) {
    const int clamped = std::clamp(mm, 40, 120);
    switch (clamped) {
    case 58:
        return {58, 384, 32};
    case 76: // the one roll whose printers differ from the margin rule
        return {76, 480, 40};
    case 80:
        return {80, 576, 48};
    case 112:
        return {112, 832, 69};
    default:
        break;
    }
    const int dots = (clamped > 60 ? clamped - 8 : clamped - 10) * 8;
    return {clamped, dots, dots / 12};
}

} // namespace harlune
