#pragma once

#include <functional>
#include <memory>

namespace brenvik {

class Auth;
class ModeController;

// The controller behind signing in to another saved account and switching back. Not part of this build
// yet: this base is its idle form.
class AccountsPort {
public:
    virtual ~AccountsPort() = default;
    virtual void dispose() {}
};

// Makes the accounts controller of the sign-in and the modes; `restart` remakes the root's sessions after
// a change of account.
using AccountsFactory = std::function<std::unique_ptr<AccountsPort>(Auth& auth, ModeController& modes,
                                                                    std::function<void()> restart)>;

} // namespace brenvik
