#pragma once

#include "harlune_engine/caller/canned_lines.h"

namespace harlune {

// The fixed lines said to callers, one table each.
const CannedLines& hearMoreLine();
const CannedLines& oneMomentLine();
const CannedLines& notPlacedLine();
const CannedLines& goodbyeLine();
const CannedLines& readBackLine();
const CannedLines& notFollowedLine();
const CannedLines& sayAgainLine();
const CannedLines& callingFromPhrase();
const CannedLines& hoursLine();
const CannedLines& priceLine();

} // namespace harlune
