#pragma once

#include "brenvik_app/src/market/ui_shared/social_feed.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

// How the cloud sees the social account of one business app.
struct PlaceSocialAccount {
    QString network{};
    // The network's display name; the network itself when the answer names none.
    QString name{};
    // None: no account named yet.
    std::optional<QString> username{};
    std::optional<SocialFeed> feed{};
    // The account's trouble: "not_found", "unavailable" or a code the panel does not know.
    std::optional<QString> problem{};

    // "username", "problem" and "profile_url" must be texts when present, else SignedIn::invalidAnswer();
    // "feed" is read only when it is an object.
    static PlaceSocialAccount fromJson(const Json& json);
};

// A handle as the account's name: an optional "@", then 1 to 30 Latin letters, digits, full stops or
// underscores.
bool isSocialUsername(const QString& text);
// The link is http(s) on Instagram's own host (with or without "www."), the scheme may be left out.
bool isInstagramLink(const QString& text);

// A typed name or a pasted profile link as a username: trimmed, every "@" removed from a text without "/";
// a link gives the first non-empty segment of its path, and only a link on Instagram's host does. None
// unless the result is a username.
std::optional<QString> usernameFrom(const std::optional<QString>& text);

// Instagram's own profile address of a username, the name as one path segment.
QString instagramProfileLink(const QString& username);

// The REST front of one social account of one business app: GET, PUT {"username"} and DELETE on path(),
// each through the session's ControlApi::send. An ApiException propagates; without a session the requests
// fail with the client_error ApiException and nothing is sent.
struct BusinessSocialApi {
    QPointer<CloudSession> session{};
    QString tenant{};
    qint64 app = 0;
    QString network = QStringLiteral("instagram");

    // "/api/t/" + tenant + "/social/" + app + "/" + network, tenant and network each one encoded segment.
    QString path() const;
    QCoro::Task<PlaceSocialAccount> load() const;
    QCoro::Task<PlaceSocialAccount> save(QString username) const;
    QCoro::Task<void> clear() const;
};

} // namespace brenvik
