#pragma once

#include "brenvik_app/src/saved_account.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

class CloudSession;
class ControlApi;

// POST "/api/me/invites/{id}/decline" for the signed-in person, no body; the answer is not read. Throws the
// request's ApiException.
QCoro::Task<void> declineInvite(ControlApi& api, QString inviteId);

// Declines a listed invitation: the service no longer knowing it (404) counts as declined; any other failure
// reaches the caller and the invitation stays listed. With nothing left to show (no invitation, no link
// invite, no e-mail wait) the session opens its first workspace; otherwise the screen shows the rest.
QCoro::Task<void> declineInvite(CloudSession& session, MyInvite invite);

} // namespace brenvik
