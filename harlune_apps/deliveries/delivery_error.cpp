/*
 * Turns the code word of a refusal into an HTTP status and builds the refusals that several
 * operations share. A factory picks only a message and a word; the status is looked up from the
 * word when it is asked for. A word that differs between a factory and the table in statusOf
 * therefore does not fail, it falls back to 400.
 */
#include "harlune_apps/deliveries/delivery_error.h"

#include <array>
#include <utility>

namespace harlune {

int DeliveryError::statusOf(const std::optional<QString>& code) {
    if (!code)
        return 400;
    // Built once, on the first call. The array length is fixed, so one more word needs the 9
    // raised too, or the code does not compile.
    static const std::array<std::pair<const char16_t*, int>, 9> statuses{{{u"not_yours", 403},
                                                                          {u"not_found", 404},
                                                                          {u"no_deliveries", 404},
                                                                          {u"taken", 409},
                                                                          {u"finished", 409},
                                                                          {u"too_many", 429},
                                                                          {u"quota", 507},
                                                                          {u"unavailable", 503},
                                                                          {u"bad_photo", 400}}};
    for (const auto& [word, status] : statuses)
        if (*code == QStringView(word))
            return status;
    return 400;
}

DeliveryError DeliveryError::noDeliveries() {
    return DeliveryError(QStringLiteral("This website doesn’t take deliveries."),
                         QStringLiteral("no_deliveries"));
}

DeliveryError DeliveryError::notThere() {
    return DeliveryError(QStringLiteral("That delivery isn’t there any more."), QStringLiteral("not_found"));
}

DeliveryError DeliveryError::notYours() {
    return DeliveryError(QStringLiteral("That delivery isn’t yours."), QStringLiteral("not_yours"));
}

// Its word "finished" gives 409, the same status as "taken".
DeliveryError DeliveryError::cancelledOrFinished() {
    return DeliveryError(QStringLiteral("That delivery was cancelled or is finished."),
                         QStringLiteral("finished"));
}

} // namespace harlune
