/*
 * Declares the account interface of the user interface as remote calls, holding no account data of
 * its own.
 */
#pragma once

#include "harlune_ui/state/auth_api.h"

namespace brenvik {

class RemoteLink;

// The engine's accounts over the link ("auth.").
class RemoteAuth : public harlune::ui::AuthApi {
public:
    explicit RemoteAuth(RemoteLink& link)
        : _link(link) {}

    QCoro::Task<QList<harlune::User>> users() override;
    QCoro::Task<harlune::User> createUser(QString name, QString password, harlune::Role role,
                                          QString username) override;
    QCoro::Task<void> setRole(qint64 userId, harlune::Role role) override;
    QCoro::Task<harlune::User> signIn(QString username, QString password) override;

private:
    // Not owned: the link must outlive this object and its unfinished calls.
    RemoteLink& _link;
};

} // namespace brenvik
