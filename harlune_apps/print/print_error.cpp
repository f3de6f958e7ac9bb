/*
 * Each function returns, rather than throws, a PrintError holding one fixed sentence, so callers
 * write the throw themselves and a refusal reads the same wherever it is raised.
 */
#include "harlune_apps/print/print_error.h"

namespace harlune {

PrintError PrintError::printerGone() {
    return PrintError(QStringLiteral("That printer isn’t there any more."));
}

PrintError PrintError::onlyOrders() {
    return PrintError(QStringLiteral("Only orders print."));
}

PrintError PrintError::sectionMayNot() {
    return PrintError(QStringLiteral("Your section can’t print that."));
}

PrintError PrintError::orderGone() {
    return PrintError(QStringLiteral("That order isn’t there any more."));
}

PrintError PrintError::notYourDelivery() {
    return PrintError(QStringLiteral("That delivery isn’t yours."));
}

PrintError PrintError::notSetUp() {
    return PrintError(QStringLiteral("Printing isn’t set up on this engine."));
}

} // namespace harlune
