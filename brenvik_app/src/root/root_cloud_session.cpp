/*
 * Passes the root's calls on to one owned CloudSession and turns that session's workspace, account
 * and stage into the small values the root reads. Nothing is cached here, so each query answers
 * from the session's present state. Entering a workspace is started and left to run, while the
 * other asynchronous calls are awaited.
 */
#include "brenvik_app/src/root/root_cloud_session.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"

#include <algorithm>

namespace brenvik {

RootCloudSession::RootCloudSession(std::unique_ptr<ControlApi> api, Prefs prefs, Auth& auth)
    : _session(std::make_unique<CloudSession>(auth, std::move(api), std::move(prefs))) {}

// dispose() may have run already, so the session must bear being disposed of twice.
RootCloudSession::~RootCloudSession() {
    _session->dispose();
}

QCoro::Task<void> RootCloudSession::restore() {
    auto restoring = _session->restore();
    // A failure in the session's task is rethrown by this co_await and so reaches whoever awaits
    // restore().
    co_await std::move(restoring);
}

void RootCloudSession::dispose() {
    _session->dispose();
}

void RootCloudSession::openAddBusiness() {
    _session->openAddBusiness();
}

QCoro::Task<void> RootCloudSession::signInWithToken(QString token) {
    auto signingIn = _session->signIn().signInWithToken(std::move(token));
    co_await std::move(signingIn);
}

QCoro::Task<void> RootCloudSession::acceptPendingInvite(QString token) {
    auto accepting = _session->acceptPendingInvite(std::move(token));
    co_await std::move(accepting);
}

void RootCloudSession::notify() {
    if (!_session->disposed())
        _session->notifyChanged();
}

std::optional<SessionWorkspace> RootCloudSession::currentWorkspace() const {
    const std::optional<Workspace>& open = _session->workspace();
    if (!open)
        return std::nullopt;
    return SessionWorkspace{open->id, open->country, open->language};
}

bool RootCloudSession::businessUsesEnglish() const {
    const std::optional<Workspace>& open = _session->workspace();
    // The preference is kept per account and workspace, so without both ids the answer is false.
    if (!open || !_session->me())
        return false;
    return _session->prefs().businessEnglish(_session->me()->account.id, open->id);
}

bool RootCloudSession::inAgreementStage() const {
    return _session->stage() == CloudStage::agreement;
}

void RootCloudSession::enterWorkspace(SessionWorkspace workspace, bool keepSection) {
    const std::optional<Me>& me = _session->me();
    if (!me || _session->disposed())
        return;
    // Only the id of the given workspace counts: its country and language are ignored, and the
    // session gets its own entry with that id. An id missing from the account's list changes
    // nothing.
    const auto found = std::ranges::find(me->workspaces, workspace.id, &Workspace::id);
    if (found == me->workspaces.end())
        return;
    // The root does not wait: the session's own generation check drops a late answer.
    platform::startGuarded(_session.get(), _session->enterWorkspace(*found, keepSection));
}

CloudSessionFactory RootCloudSession::factory() {
    return [](std::unique_ptr<ControlApi> api, Prefs prefs, Auth& auth) -> std::shared_ptr<CloudSessionPort> {
        return std::make_shared<RootCloudSession>(std::move(api), std::move(prefs), auth);
    };
}

} // namespace brenvik
