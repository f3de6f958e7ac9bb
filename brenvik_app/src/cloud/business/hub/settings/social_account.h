#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

enum class SocialPostType { image, video, album };

// One post of a feed as the cloud lists it.
struct SocialPost {
    QString id{};
    SocialPostType type = SocialPostType::image;
    QString image{};
    QString caption{};
    std::optional<QString> permalink{};

    // "type" names the kind ("image", "video", "album"), anything else reads as an image; texts empty when
    // absent; a permalink only when not empty.
    static SocialPost fromJson(const Json& json);
};

// The latest posts of an account; posts without a picture are left out.
struct SocialFeed {
    QString network = QStringLiteral("instagram");
    QString username{};
    std::optional<QString> profileUrl{};
    std::vector<SocialPost> posts{};

    // "network" is "instagram" when absent; "items" that is no list gives no posts, an item that is no
    // object reads as an empty one (and so is left out).
    static SocialFeed fromJson(const Json& json);
};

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
