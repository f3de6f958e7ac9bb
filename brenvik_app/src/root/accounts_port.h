#pragma once

#include <functional>
#include <memory>

class QObject;

namespace brenvik {

class Auth;
class ModeController;

// The controller behind signing in to another saved account and switching back; this base is its idle
// form, which the views see as no controller.
class AccountsPort {
public:
    virtual ~AccountsPort() = default;
    // The controller as the views reach it; null for the idle form.
    virtual QObject* object() { return nullptr; }
    virtual void dispose() {}
};

// Makes the accounts controller of the sign-in and the modes; `restart` remakes the root's sessions after
// a change of account.
using AccountsFactory = std::function<std::unique_ptr<AccountsPort>(Auth& auth, ModeController& modes,
                                                                    std::function<void()> restart)>;

} // namespace brenvik
