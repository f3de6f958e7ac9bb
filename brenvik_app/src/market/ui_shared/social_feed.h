#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

enum class SocialPostType { image, video, album };

// One post of a business's social account as the cloud lists it.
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

// The value of `key` as text; empty when absent, or when it has no text form (a list or an object).
QString socialAnswerText(const Json& json, const char* key);

} // namespace brenvik
