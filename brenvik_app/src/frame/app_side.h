#pragma once

#include "harlune_ui/theme/hl_colors.h"

#include <QString>

namespace brenvik {

// The side of the application a view belongs to; each has its own accent palette.
enum class AppSide { business, customer };

// The side's accent for a brightness.
const harlune::ui::HLAccent& sideAccent(AppSide side, bool dark);
// "business" or "customer".
QString sideName(AppSide side);

} // namespace brenvik
