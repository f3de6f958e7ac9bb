/*
 * Reads a social feed and its posts out of a JSON answer, taking missing or wrongly shaped parts
 * as empty instead of failing on them. Both fromJson() functions fetch their texts through
 * socialAnswerText(), which answers empty for a value that is no object, an absent key, a list or
 * an object.
 */
#include "brenvik_app/src/market/ui_shared/social_feed.h"

#include "brenvik_app/src/cloud/answer_fields.h"

namespace brenvik {

namespace {

std::optional<QString> nonEmptyOrNone(QString text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString socialAnswerText(const Json& json, const char* key) {
    if (!json.is_object())
        return {};
    const auto found = json.find(key);
    if (found == json.end() || found->is_object() || found->is_array())
        return {};
    return answer_fields::textOr(json, key);
}

SocialPost SocialPost::fromJson(const Json& json) {
    SocialPost post;
    post.id = socialAnswerText(json, "id");
    const QString typeText = socialAnswerText(json, "type");
    if (typeText == u"video")
        post.type = SocialPostType::video;
    else if (typeText == u"album")
        post.type = SocialPostType::album;
    post.image = socialAnswerText(json, "image");
    post.caption = socialAnswerText(json, "caption");
    post.permalink = nonEmptyOrNone(socialAnswerText(json, "permalink"));
    return post;
}

SocialFeed SocialFeed::fromJson(const Json& json) {
    SocialFeed feed;
    // An absent or null network is skipped here, because assigning its empty text would wipe the
    // default "instagram".
    if (json.is_object() && json.contains("network") && !json["network"].is_null())
        feed.network = socialAnswerText(json, "network");
    feed.username = socialAnswerText(json, "username");
    feed.profileUrl = nonEmptyOrNone(socialAnswerText(json, "profile_url"));
    // For a JSON value that is no object, end() stands for "not found", so the test below skips
    // the loop.
    const auto items = json.is_object() ? json.find("items") : json.end();
    if (items != json.end() && items->is_array()) {
        for (const Json& item : *items) {
            // A list holding "x" and {"image": "a"} gives one post: "x" is read as an empty
            // object, has no picture and is dropped.
            SocialPost post = SocialPost::fromJson(item.is_object() ? item : Json::object());
            if (!post.image.isEmpty())
                feed.posts.push_back(std::move(post));
        }
    }
    return feed;
}

} // namespace brenvik
