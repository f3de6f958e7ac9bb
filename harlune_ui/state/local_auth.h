#pragma once

#include "harlune_ui/state/auth_api.h"

#include <functional>
#include <optional>

namespace harlune {
class AuthService;
}

namespace harlune::ui {

// The accounts of the engine in this process. Role changes are checked here, not only by the page that
// offers them, since the remote link calls the same object.
class LocalAuth : public AuthApi {
public:
    // Who is signed in to the engine, asked at each role change.
    using SignedIn = std::function<std::optional<User>()>;

    // Without `signedIn`, the account last signed in through this object counts as signed in.
    explicit LocalAuth(AuthService& auth, SignedIn signedIn = {})
        : _auth(auth)
        , _signedIn(std::move(signedIn)) {}

    QCoro::Task<QList<User>> users() override;
    QCoro::Task<User> createUser(QString name, QString password, Role role, QString username) override;
    // Refused (AuthError) unless the signed-in account, as stored now, may manage users; never makes an
    // owner, never changes one.
    QCoro::Task<void> setRole(qint64 userId, Role role) override;
    QCoro::Task<User> signIn(QString username, QString password) override;

private:
    AuthService& _auth;
    SignedIn _signedIn;
    std::optional<User> _lastSignedIn{};
};

} // namespace harlune::ui
