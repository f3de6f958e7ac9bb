#pragma once

#include "platform/core/method_channel.h"
#include "platform/desktop/apple_id_authorizer.h"

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// The native half of signing in with an Apple ID, on the channel "com.brenvik/apple_sign_in": "authorize"
// runs the system's Sign in with Apple with the caller's nonce and state and answers the identity token,
// the authorization code and the person's name. One request is open at a time; the plug-in checks only
// that the credential carries the state it sent, and logs nothing of what passes through it.
class BrenvikAppleAuthPlugin : public std::enable_shared_from_this<BrenvikAppleAuthPlugin> {
public:
    static constexpr const char* channelName = "com.brenvik/apple_sign_in";

    using Reply = std::function<void(platform::MethodAnswer)>;

    BrenvikAppleAuthPlugin(platform::AppleIdAuthorizer& authorizer,
                           const platform::AppWindowProvider& windows);

    // Registers a new plug-in as the channel's handler; the registry keeps it alive.
    static std::shared_ptr<BrenvikAppleAuthPlugin> registerWith(platform::MethodChannels& channels,
                                                                platform::AppleIdAuthorizer& authorizer,
                                                                const platform::AppWindowProvider& windows);

    // The channel's handler. `reply` is called once: at once for a refused call, else when the system's
    // request ends; a second call meanwhile is answered "busy" at once.
    void handle(const platform::MethodCall& call, Reply reply);

    bool isOpen() const { return static_cast<bool>(_pending); }

private:
    void authorize(const QVariant& arguments, Reply reply);
    void completed(quint64 request, const platform::AppleIdOutcome& outcome);
    platform::MethodAnswer answerFor(const platform::AppleIdCredential& credential) const;
    void finish(platform::MethodAnswer answer);

    platform::AppleIdAuthorizer& _authorizer;
    const platform::AppWindowProvider& _windows;
    Reply _pending;
    std::optional<QString> _expectedState;
    // Stands for the system's running request: a completion for any other number is stale.
    std::optional<quint64> _controller;
    quint64 _lastRequest = 0;
};

} // namespace brenvik
