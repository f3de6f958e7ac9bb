// Invitations to join a business: the signed-in person's list and its acceptance, and what a link's
// token refers to and its acceptance. A token is spent by its acceptance; the list hides invitations
// until the person's e-mail address is confirmed.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Falls back in two steps: an invitation with no inviter stored gives nullopt, while an inviter
// whose account is not found is shown by the stored invitedBy text itself.
std::optional<QString> inviterName(CloudState& state, const InviteRecord& invite) {
    if (!invite.invitedBy)
        return std::nullopt;
    const std::optional<AccountRecord> inviter = state.account(*invite.invitedBy);
    return inviter ? inviter->name : *invite.invitedBy;
}

// The id goes out as decimal text, 17 as "17", and invitesAcceptListed parses the same text back
// from its path. Section and inviter pass through textOrNull because either may be absent.
Json myInviteJson(CloudState& state, const InviteRecord& invite) {
    Json entry = Json::object();
    entry["id"] = platform::toStdString(QString::number(invite.id));
    entry["business"] = platform::toStdString(invite.business.name);
    entry["role"] = platform::toStdString(invite.role);
    entry["section"] = textOrNull(invite.section);
    entry["invitedBy"] = textOrNull(inviterName(state, invite));
    return entry;
}

// Shared by both acceptances, so the caller learns the id of the business just joined in the same
// form whichever way it came in.
Json tenantAnswer(const InviteRecord& invite) {
    return Json{{"tenant", platform::toStdString(invite.business.id)}};
}

Response invitesList(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // Read even for an unconfirmed address, because "waiting" below has to tell whether there is
    // anything to hide.
    const QList<InviteRecord> waiting = state.invites(caller.account.email);
    Json answer = Json::object();
    answer["invites"] = Json::array();
    if (caller.account.emailVerified) {
        for (const InviteRecord& invite : waiting)
            answer["invites"].push_back(myInviteJson(state, invite));
    }
    answer["emailUnverified"] = !caller.account.emailVerified;
    // With two invitations and an unconfirmed address the answer is an empty list, emailUnverified
    // true and waiting true. Once the address is confirmed, both entries appear and the two flags
    // are false.
    answer["waiting"] = !caller.account.emailVerified && !waiting.isEmpty();
    return Response::json(answer);
}

// An invitation from the person's own list: 404 once it is gone (accepted, withdrawn, someone else's).
Response invitesAcceptListed(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    bool number = false;
    // Text such as "abc", or a number too large for 64 bits, leaves the flag false. The state is
    // then not asked, and the request ends in the same 404 as an unknown id.
    const qint64 id = request.param(QStringLiteral("id")).toLongLong(&number);
    const std::optional<InviteRecord> invite = number ? state.invite(id) : std::nullopt;
    // The null test must stay first, since the later ones dereference the invitation. The
    // comparison normalises just the caller's address, so the invitation's address must already be
    // stored in normalised form. All refusals share one answer, which does not reveal that an id
    // belongs to someone else.
    if (!invite || invite->usedMs || invite->email != normalisedEmail(caller.account.email) ||
        !caller.account.emailVerified)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("This invitation is no longer available."));
    state.acceptInvite(*invite, caller.account.id);
    return Response::json(tenantAnswer(*invite));
}

// Without a bearer token: the invitation screen asks before anyone signs in.
Response invitesInfo(CloudState& state, const Request& request) {
    // Nothing is written here, so asking about a link does not use it up.
    const std::optional<InviteRecord> invite =
        state.inviteByToken(requiredText(bodyObject(request), "token"));
    if (!invite || invite->usedMs)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("This invitation has expired or was already used."));
    // The account is looked up by the invited address, as there is no caller to go by. It may not
    // exist yet, which is reported as hasAccount false.
    const std::optional<AccountRecord> account = state.account(invite->email);
    // Starts with "email" whether or not an account exists. An account with a password and no
    // phone gives ["email", "password"].
    Json signsInWith = Json::array({"email"});
    if (account && account->hasPassword)
        signsInWith.push_back("password");
    if (account && account->phone)
        signsInWith.push_back("phone");
    Json answer = Json::object();
    answer["signsInWith"] = std::move(signsInWith);
    answer["email"] = platform::toStdString(invite->email);
    answer["business"] = platform::toStdString(invite->business.name);
    answer["role"] = platform::toStdString(invite->role);
    answer["invitedBy"] = textOrNull(inviterName(state, *invite));
    answer["hasAccount"] = account.has_value();
    return Response::json(answer);
}

// Whoever holds the link may join with it, once.
Response invitesAcceptToken(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const std::optional<InviteRecord> invite =
        state.inviteByToken(requiredText(bodyObject(request), "token"));
    // Unlike invitesAcceptListed, this does not compare the caller's address with the invited one
    // or ask for it to be confirmed. The usedMs test is what refuses a second acceptance.
    if (!invite || invite->usedMs)
        throw CloudError(
            400, QStringLiteral("invalid_invite"),
            QStringLiteral("This invitation has expired or was already used. Ask for a new one."));
    state.acceptInvite(*invite, caller.account.id);
    return Response::json(tenantAnswer(*invite));
}

} // namespace

// The name in "{id}" must match the one invitesAcceptListed passes to request.param.
void addInviteRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/me/invites", invitesList);
    addStateRoute(routes, state, "POST", "/api/me/invites/{id}/accept", invitesAcceptListed);
    addStateRoute(routes, state, "POST", "/api/invites/info", invitesInfo);
    addStateRoute(routes, state, "POST", "/api/invites/accept", invitesAcceptToken);
}

} // namespace cloud_standin
