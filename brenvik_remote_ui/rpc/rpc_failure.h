#pragma once

#include "platform/core/user_error.h"

#include <QString>

#include <optional>

namespace brenvik {

// A call over the remote link failed. Either the server answered it with an error ("e", with an optional
// machine word `code` and the `area` a step-up is for), or no answer came at all (the link is missing or
// dropped): only the first kind says anything about what the engine did with the call.
class RpcFailure : public platform::UserError {
public:
    // The server's error answer.
    static RpcFailure answer(QString message, std::optional<QString> code = std::nullopt,
                             std::optional<QString> area = std::nullopt) {
        return RpcFailure(std::move(message), std::move(code), std::move(area), true);
    }
    // The call got no answer; the server may or may not have had it.
    static RpcFailure unanswered(QString message) { return RpcFailure(std::move(message), {}, {}, false); }

    const std::optional<QString>& code() const { return _code; }
    const std::optional<QString>& area() const { return _area; }
    bool isStepUp() const { return _code == QStringLiteral("stepup_required"); }
    // Whether the server answered the call with this error.
    bool answered() const { return _answered; }

private:
    RpcFailure(QString message, std::optional<QString> code, std::optional<QString> area, bool answered)
        : platform::UserError(std::move(message))
        , _code(std::move(code))
        , _area(std::move(area))
        , _answered(answered) {}

    std::optional<QString> _code;
    std::optional<QString> _area;
    bool _answered = false;
};

} // namespace brenvik
