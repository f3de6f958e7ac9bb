#pragma once

#include "platform/core/user_error.h"

#include <QString>

#include <optional>

namespace harlune {

// A refused delivery request: one sentence for people and, for most refusals, a code word that the app
// server turns into the answer's HTTP status.
class DeliveryError : public platform::UserError {
public:
    explicit DeliveryError(QString message, std::optional<QString> code = std::nullopt)
        : UserError(std::move(message))
        , _code(std::move(code)) {}

    const std::optional<QString>& code() const noexcept { return _code; }
    // The HTTP status of the code: exact code words only; any other code, and none, give 400.
    int statusCode() const { return statusOf(_code); }
    static int statusOf(const std::optional<QString>& code);

    // The refusals several operations share.
    static DeliveryError noDeliveries();
    static DeliveryError notThere();
    static DeliveryError notYours();
    static DeliveryError cancelledOrFinished();

private:
    std::optional<QString> _code;
};

} // namespace harlune
