#pragma once

#include "platform/core/user_error.h"

#include <optional>

namespace harlune {

// An MCP server refused, did not answer, or answered with a JSON-RPC error. The message is one sentence
// for the user; the manager reads "404", "405" and "session" in it to decide how to recover, so status
// numbers stay in the text.
class McpError : public platform::UserError {
public:
    using UserError::UserError;
};

// The server wants the user to sign in (HTTP 401). Carries the server's "www-authenticate" value, which
// sign-in reads to find the authorisation server; absent when the server sent none.
class McpNeedsAuth : public platform::UserError {
public:
    explicit McpNeedsAuth(std::optional<QString> challenge)
        : UserError(QStringLiteral("This server needs you to sign in."))
        , _challenge(std::move(challenge)) {}

    const std::optional<QString>& challenge() const noexcept { return _challenge; }

private:
    std::optional<QString> _challenge;
};

} // namespace harlune
