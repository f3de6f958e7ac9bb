// The signed-in person's own sign-in details: their name and their password.

#include "brenvik_app/src/cloud/account_updates.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/json/json_fields.h"

#include <utility>

namespace brenvik {

QCoro::Task<Account> setName(ControlApi& api, QString name) {
    RequestOptions options;
    // The answer to this PATCH carries the account as it now stands under "user", and that answer,
    // not the name sent, is what the caller gets back.
    options.body = Json{{"name", platform::toStdString(name)}};
    auto request = api._request(QByteArrayLiteral("PATCH"), QStringLiteral("/api/me"), std::move(options));
    const Json answer = co_await std::move(request);
    const Json& user = platform::fields::member(answer, "user");
    // An answer without an object under "user" ends in an exception, so no Account is built from a
    // missing or misshapen member.
    if (!user.is_object())
        throw SignedIn::invalidAnswer();
    co_return Account::fromJson(user);
}

QCoro::Task<void> changePassword(ControlApi& api, QString current, QString next) {
    RequestOptions options;
    options.body = Json{{"current", platform::toStdString(current)}, {"new", platform::toStdString(next)}};
    auto request =
        api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/password"), std::move(options));
    co_await std::move(request);
}

QCoro::Task<void> CloudSession::setName(QString name) {
    const Mark noted = mark();
    auto request = brenvik::setName(*_api, name.trimmed());
    Account account = co_await std::move(request);
    // The mark was taken before the request went out. If the session has moved on during the wait,
    // the answer is dropped here and cannot overwrite newer state.
    if (!isCurrent(noted))
        co_return;
    // The answer holds the account alone, so the invite count and the ownership flag are carried
    // over from the present _me. Without one they stay at 0 and unset.
    std::optional<bool> ownsBusiness;
    int inviteCount = 0;
    if (_me) {
        ownsBusiness = _me->ownsBusiness;
        inviteCount = _me->inviteCount;
    }
    _me = Me::make(std::move(account), managedWorkspaces(), inviteCount, ownsBusiness,
                   _me && _me->marketDemoBuyer);
    notifyListeners();
}

// No session state changes here, so there is no mark to test. An exception from the request passes
// on to the caller.
QCoro::Task<void> CloudSession::changePassword(QString current, QString next) {
    auto request = brenvik::changePassword(*_api, std::move(current), std::move(next));
    co_await std::move(request);
}

} // namespace brenvik
