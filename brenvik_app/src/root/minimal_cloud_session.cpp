/*
 * Backs cloud mode with a session that never calls the control API it holds: restoring ends at
 * once, an invitation token is written to the preferences, and a sign-in token is answered with an
 * error meant for the user.
 */
#include "brenvik_app/src/root/minimal_cloud_session.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/core/user_error.h"

namespace brenvik {

MinimalCloudSession::MinimalCloudSession(std::unique_ptr<ControlApi> api, Prefs prefs)
    : _api(std::move(api))
    , _prefs(std::move(prefs)) {}

MinimalCloudSession::~MinimalCloudSession() = default;

QCoro::Task<void> MinimalCloudSession::restore() {
    co_return;
}

QCoro::Task<void> MinimalCloudSession::signInWithToken(QString /*token*/) {
    throw platform::UserError(
        QStringLiteral("Signing in with a link needs Brenvik Cloud, which is not ready yet."));
    // Makes this function a coroutine, so the exception is stored in the task and reaches the
    // caller at co_await, not at the call.
    co_return;
}

QCoro::Task<void> MinimalCloudSession::acceptPendingInvite(QString token) {
    if (_disposed)
        co_return;
    co_await _prefs.setInvite(std::move(token));
}

CloudSessionFactory MinimalCloudSession::factory() {
    return [](std::unique_ptr<ControlApi> api, Prefs prefs,
              Auth& /*auth*/) -> std::shared_ptr<CloudSessionPort> {
        return std::make_shared<MinimalCloudSession>(std::move(api), std::move(prefs));
    };
}

} // namespace brenvik
