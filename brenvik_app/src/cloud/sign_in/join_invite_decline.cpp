/*
 * Sends the refusal of an invitation and then brings the session's list in line with it, moving on
 * to a workspace when nothing else waits.
 */
#include "brenvik_app/src/cloud/sign_in/join_invite_decline.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"

#include <QPointer>

namespace brenvik {

QCoro::Task<void> declineInvite(ControlApi& api, QString inviteId) {
    const QString path =
        QStringLiteral("/api/me/invites/") + pathSegment(inviteId) + QStringLiteral("/decline");
    auto request = api._request(QByteArrayLiteral("POST"), path);
    co_await std::move(request);
}

QCoro::Task<void> declineInvite(CloudSession& session, MyInvite invite) {
    const QPointer<CloudSession> on(&session);
    // Taken before the await, like the pointer above: afterwards `session` may refer to a
    // destroyed object or serve another sign-in.
    const int generation = session.generation();
    session.setNotice(std::nullopt);
    try {
        auto request = declineInvite(session.api(), invite.id);
        co_await std::move(request);
    } catch (const ApiException& error) {
        if (error.status() != 404)
            throw;
    }
    // A sign-out or another account meanwhile: the invitation belongs to no one shown any more.
    if (!on || on->disposed() || on->generation() != generation)
        co_return;
    on->dropInvite(invite.id);
    // Has to follow dropInvite(), so that the invitation just declined is out of the count.
    if (on->invites.empty() && !on->inviteInfo && !on->invitesWaitingForEmail) {
        auto opening = on->openFirstWorkspace();
        co_await std::move(opening);
    }
}

} // namespace brenvik
