/*
 * Turns a side into its accent palette and its name; in both functions a value other than customer
 * falls through to the business result.
 */
#include "brenvik_app/src/frame/app_side.h"

namespace brenvik {

const harlune::ui::HLAccent& sideAccent(AppSide side, bool dark) {
    using harlune::ui::HLAccent;
    if (side == AppSide::customer)
        return dark ? HLAccent::customerDark() : HLAccent::customerLight();
    return dark ? HLAccent::businessDark() : HLAccent::businessLight();
}

QString sideName(AppSide side) {
    return side == AppSide::customer ? QStringLiteral("customer") : QStringLiteral("business");
}

} // namespace brenvik
