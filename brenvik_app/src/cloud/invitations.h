#pragma once

#include "brenvik_app/src/saved_account.h"

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// What an invitation token refers to (POST "/api/invites/info").
struct InviteInfo {
    QStringList signsInWith{};
    QString token{};
    // The address the invitation was sent to.
    QString email{};
    QString business{};
    QString role{};
    std::optional<QString> invitedBy{};
    bool hasAccount = false;

    // `token` is the token that was asked about. Throws SignedIn::invalidAnswer() when "signsInWith" is
    // there but not a list.
    static InviteInfo fromJson(const Json& json, QString token);
};

// The answer of GET "/api/me/invites" (each entry a MyInvite, saved_account.h).
struct InviteList {
    std::vector<MyInvite> invites{};
    // The person's e-mail is not confirmed yet.
    bool unverified = false;
    // Invitations wait for that address.
    bool waiting = false;

    // Throws SignedIn::invalidAnswer() when "invites" is there but not a list of objects.
    static InviteList fromJson(const Json& json);
};

// An announced change of the business terms.
struct BusinessTermsChange {
    QDateTime effectiveOn{};
    QString text{};
    QString url{};

    // None unless `json` is an object whose "effectiveOn" parses as an ISO-8601 date-time and whose "text"
    // is non-empty. Without "url": the region's public terms page.
    static std::optional<BusinessTermsChange> fromJson(const Json& json);
};

// Where the business stands with the business terms.
struct BusinessTermsStatus {
    bool accepted = false;
    bool canAccept = false;
    std::optional<QString> version{};
    std::optional<BusinessTermsChange> change{};

    static BusinessTermsStatus fromJson(const Json& json);
};

} // namespace brenvik
