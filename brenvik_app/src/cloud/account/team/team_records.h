#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;
struct RingTo;

// One person of the business's team, as GET /api/t/<tenant>/members lists them.
struct TeamMember {
    // The person's account id (any JSON value written as text).
    QString id{};
    QString email{};
    QString name{};
    QString role = QStringLiteral("member");
    // Whether they take calls: only the JSON value false turns it off.
    bool ring = true;
    // Their fixed website screen.
    std::optional<QString> section{};
    // None: the answer carried no list (which differs from an empty one).
    std::optional<QSet<QString>> permissions{};
    // They have their own access instead of their role's usual set; only the JSON value true counts.
    bool customPermissions = false;

    // Absent keys take their defaults; a section of another kind throws SignedIn::invalidAnswer().
    static TeamMember fromJson(const Json& json);
    bool operator==(const TeamMember&) const = default;
};

// An invitation of the team, as GET /api/t/<tenant>/invites lists them.
struct TeamInvite {
    QString id{};
    QString email{};
    QString role = QStringLiteral("member");
    std::optional<QString> section{};
    // "waiting", "declined" or "expired"; any other status counts as waiting.
    QString status = QStringLiteral("waiting");
    std::optional<QDateTime> expires_at{};

    static TeamInvite fromJson(const Json& json);
    bool operator==(const TeamInvite&) const = default;
};

// A change of one member: each key is sent only when set. `permissions` set to none sends null (back to
// the role's usual access); an empty list is sent as [].
struct MemberChange {
    std::optional<QString> role{};
    std::optional<bool> ring{};
    // An empty text: no fixed screen.
    std::optional<QString> section{};
    std::optional<std::optional<QStringList>> permissions{};
};

// The team's requests. Ids go into the path as percent-encoded segments; every failure is the ApiException
// of ControlApi::_request; the answers of the writing requests are not read.
QCoro::Task<std::vector<TeamMember>> listMembers(ControlApi& api, QString tenant);
QCoro::Task<std::vector<TeamInvite>> listInvites(ControlApi& api, QString tenant);
// POST /api/t/<tenant>/invites with "email", "role" and "section" only when one is given.
QCoro::Task<void> sendInvite(ControlApi& api, QString tenant, QString email, QString role,
                             std::optional<QString> section);
QCoro::Task<void> deleteInvite(ControlApi& api, QString tenant, QString inviteId);
QCoro::Task<void> changeMember(ControlApi& api, QString tenant, QString memberId, MemberChange change);
QCoro::Task<void> removeMember(ControlApi& api, QString tenant, QString memberId);
// PUT /api/t/<tenant>/phone/lines/<line>/answer {"mode", "ringTo": {"roles", "users"} or null}.
QCoro::Task<void> setLineRinging(ControlApi& api, QString tenant, QString lineId, QString mode,
                                 std::optional<RingTo> ringTo);

// The body of a member change, as sent.
Json memberChangeBody(const MemberChange& change);

} // namespace brenvik
