/*
 * Turns literal JSON answers and typed texts into values and compares them with exact
 * expectations, without a session or a window. Answers pass through parsed() into the fromJson
 * readers, which fill in defaults for missing parts and throw for texts of the wrong kind. Typed
 * texts go through usernameFrom, which cleans names and reads links, and isSocialUsername, which
 * accepts far less. The remaining tests check how names become URL segments and how names and
 * handles are set into the wordings. The tests share no state, so they can run in any order.
 */
#include "brenvik_app/src/cloud/business/hub/settings/social_account.h"

#include "brenvik_app/src/cloud/business/hub/settings/social_words.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

// The text must be well-formed JSON, since value() needs a parsed result to unwrap. Answers of the
// wrong shape, such as an array instead of an object, still parse here and are judged by fromJson.
Json parsed(const char* text) {
    return platform::parseJson(QByteArray(text)).value();
}

// The feed lists five entries and three survive: the third has no image and the fourth is a plain
// string. The entries with ids 1, 2 and 4 therefore end up at positions 0, 1 and 2.
TEST(SocialAccountAnswer, ReadsAnAccountWithItsFeed) {
    const PlaceSocialAccount account = PlaceSocialAccount::fromJson(parsed(R"({
        "network": "instagram", "name": "Instagram", "username": "olivia", "profile_url": "https://x/",
        "problem": "unavailable",
        "feed": {"username": "olivia", "profile_url": "https://www.instagram.com/olivia/", "items": [
            {"id": 1, "type": "video", "image": "a.jpg", "caption": "Buns", "permalink": "https://p/1"},
            {"id": "2", "type": "reel", "image": "b.jpg", "permalink": ""},
            {"id": "3", "type": "album"},
            "not an object",
            {"id": "4", "type": "album", "image": "d.jpg"}]}})"));
    EXPECT_EQ(account.network, QStringLiteral("instagram"));
    EXPECT_EQ(account.name, QStringLiteral("Instagram"));
    EXPECT_EQ(account.username, QStringLiteral("olivia"));
    EXPECT_EQ(account.problem, QStringLiteral("unavailable"));
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(account.feed);
    const SocialFeed& feed = *account.feed;
    // A feed that names no network is Instagram's.
    EXPECT_EQ(feed.network, QStringLiteral("instagram"));
    // The account and the feed carry different profile links, so this also shows that the feed
    // keeps its own.
    EXPECT_EQ(feed.profileUrl, QStringLiteral("https://www.instagram.com/olivia/"));
    // Posts without a picture are left out.
    ASSERT_EQ(feed.posts.size(), 3u);
    // The id arrives as the number 1 and is read as text, while the other entries send theirs as
    // strings.
    EXPECT_EQ(feed.posts[0].id, QStringLiteral("1"));
    EXPECT_EQ(feed.posts[0].type, SocialPostType::video);
    EXPECT_EQ(feed.posts[0].caption, QStringLiteral("Buns"));
    EXPECT_EQ(feed.posts[0].permalink, QStringLiteral("https://p/1"));
    // A kind it does not know counts as an image; an empty permalink is none.
    EXPECT_EQ(feed.posts[1].type, SocialPostType::image);
    EXPECT_EQ(feed.posts[1].permalink, std::nullopt);
    // A missing caption becomes an empty string, whereas a missing link is an absent optional.
    EXPECT_EQ(feed.posts[1].caption, QString());
    // Position 2 holds the entry with id 4, because the two before it were dropped.
    EXPECT_EQ(feed.posts[2].type, SocialPostType::album);
}

TEST(SocialAccountAnswer, MissingPartsTakeTheirDefaults) {
    // username and feed say whether the optional has a value, not what it holds; posts is compared
    // when a feed exists.
    struct Case {
        const char* name;
        const char* answer;
        const char* accountName;
        bool username;
        bool feed;
        std::size_t posts;
    };
    // A feed that is an array counts as no feed at all, but a feed object whose items are not a
    // list is kept with zero posts. An empty object also counts as a feed, so having a feed does
    // not mean having posts.
    for (const Case& item : {
             Case{"no name: the network's", R"({"network": "instagram"})", "instagram", false, false, 0},
             Case{"a feed that is no object", R"({"network": "instagram", "feed": [1]})", "instagram", false,
                  false, 0},
             Case{"items that are no list", R"({"name": "IG", "feed": {"items": {"id": 1}}})", "IG", false,
                  true, 0},
             Case{"an empty feed", R"({"name": "IG", "username": "o", "feed": {}})", "IG", true, true, 0},
         }) {
        SCOPED_TRACE(item.name);
        const PlaceSocialAccount account = PlaceSocialAccount::fromJson(parsed(item.answer));
        // Without a name the account shows its network's id: the first two answers give
        // "instagram", the last two keep "IG".
        EXPECT_EQ(account.name, QString::fromUtf8(item.accountName));
        EXPECT_EQ(account.username.has_value(), item.username);
        ASSERT_EQ(account.feed.has_value(), item.feed);
        if (account.feed) {
            EXPECT_EQ(account.feed->posts.size(), item.posts);
        }
    }
    EXPECT_EQ(SocialFeed::fromJson(Json::object()).network, QStringLiteral("instagram"));
}

// Here the reader is strict where it was lenient about a misshapen feed: a number, a boolean or an
// object in place of a text throws, and so does an answer that is an array.
TEST(SocialAccountAnswer, TextsOfTheWrongKindAreRefused) {
    for (const char* answer :
         {R"({"username": 7})", R"({"problem": true})", R"({"profile_url": {}})", R"([])"}) {
        SCOPED_TRACE(answer);
        EXPECT_THROW(PlaceSocialAccount::fromJson(parsed(answer)), ApiException);
    }
}

TEST(SocialUsername, TypedNamesAndLinksBecomeUsernames) {
    // The 10,000 extra characters come after the slash that ends the name, so the first path
    // segment is still "olivia" and the length of the rest does not matter.
    const QString longLink = QStringLiteral("https://www.instagram.com/olivia/") + QString(10'000, u'x');
    // An absent text stands for nothing given; an absent username means the text names no account.
    struct Case {
        std::optional<QString> text;
        std::optional<QString> username;
    };
    const std::vector<Case> cases{
        {QStringLiteral("yourplace"), QStringLiteral("yourplace")},
        {QStringLiteral("  @yourplace "), QStringLiteral("yourplace")},
        // Every "@" goes, wherever it stands.
        {QStringLiteral("your@place"), QStringLiteral("yourplace")},
        {QStringLiteral("@@your.place_1"), QStringLiteral("your.place_1")},
        {QStringLiteral("https://www.instagram.com/yourplace/"), QStringLiteral("yourplace")},
        {QStringLiteral("http://instagram.com//yourplace?hl=en"), QStringLiteral("yourplace")},
        {QStringLiteral("instagram.com/yourplace"), QStringLiteral("yourplace")},
        {longLink, QStringLiteral("olivia")},
        {QString(30, u'a'), QString(30, u'a')},
        // Too long, a space, a hyphen, other letters, direction marks, nothing at all.
        {QString(31, u'a'), std::nullopt},
        {QStringLiteral("your place"), std::nullopt},
        {QStringLiteral("your-place"), std::nullopt},
        {QStringLiteral("کافه"), std::nullopt},
        {QStringLiteral("olivia\u202E"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("@"), std::nullopt},
        {std::nullopt, std::nullopt},
        // Only a link on Instagram's own host names an account.
        {QStringLiteral("https://evil.example/yourplace"), std::nullopt},
        {QStringLiteral("https://www.instagram.com.evil.example/yourplace"), std::nullopt},
        {QStringLiteral("https://evil.example/instagram.com/yourplace"), std::nullopt},
        {QStringLiteral("https://instagram.com@evil.example/yourplace"), std::nullopt},
        {QStringLiteral("ftp://instagram.com/yourplace"), std::nullopt},
        {QStringLiteral("javascript://instagram.com/yourplace"), std::nullopt},
        {QStringLiteral("https://www.instagram.com/"), std::nullopt},
        {QStringLiteral("https://www.instagram.com/../x"), std::nullopt},
        {QStringLiteral("https://www.instagram.com/two%20words/"), std::nullopt},
        {QString(10'000, u'/'), std::nullopt},
    };
    for (const Case& item : cases) {
        // Two inputs are about 10,000 characters long, so the trace keeps the first 80.
        SCOPED_TRACE(item.text.value_or(QStringLiteral("(none)")).left(80).toStdString());
        EXPECT_EQ(usernameFrom(item.text), item.username);
    }
}

// This check takes a text as it stands, while usernameFrom cleans it first. So "@@olivia" and a
// full profile link fail here, although usernameFrom removes every "@" and reads the name out of a
// link.
TEST(SocialUsername, TheSavedPatternAllowsOneLeadingAt) {
    EXPECT_TRUE(isSocialUsername(QStringLiteral("@olivias.bakery")));
    EXPECT_TRUE(isSocialUsername(QStringLiteral("OLIVIA_1")));
    EXPECT_FALSE(isSocialUsername(QStringLiteral("@@olivia")));
    EXPECT_FALSE(isSocialUsername(QStringLiteral("olivia@")));
    EXPECT_FALSE(isSocialUsername(QStringLiteral("https://www.instagram.com/olivia/")));
}

TEST(SocialPaths, TheTenantAndNetworkAreEachOneSegment) {
    BusinessSocialApi api;
    api.tenant = QStringLiteral("biz_bakery");
    api.app = 12;
    // The network has not been set at this point, so the last segment shows its default.
    EXPECT_EQ(api.path(), QStringLiteral("/api/t/biz_bakery/social/12/instagram"));
    api.tenant = QStringLiteral("a b/c");
    api.network = QStringLiteral("in/sta");
    // The slashes inside the tenant and the network are escaped as %2F. Left as they are, "a b/c"
    // would add a segment and the request would go to another path.
    EXPECT_EQ(api.path(), QStringLiteral("/api/t/a%20b%2Fc/social/12/in%2Fsta"));
    EXPECT_EQ(instagramProfileLink(QStringLiteral("olivia")),
              QStringLiteral("https://www.instagram.com/olivia/"));
    EXPECT_EQ(instagramProfileLink(QStringLiteral("a/b")),
              QStringLiteral("https://www.instagram.com/a%2Fb/"));
}

TEST(SocialWords, NamesAndHandlesGoIntoEachWording) {
    const QString name = QStringLiteral("Instagram");
    EXPECT_EQ(social_words::fieldLabel(QStringLiteral("en"), name), QStringLiteral("Instagram username"));
    EXPECT_EQ(social_words::fieldLabel(QStringLiteral("fa"), name), QStringLiteral("نام کاربری Instagram"));
    EXPECT_EQ(social_words::removeTitle(QStringLiteral("en"), name), QStringLiteral("Remove Instagram?"));
    // onNetwork takes the network's id in lower case and finds the display name itself, unlike the
    // calls above, which are given the name to print.
    EXPECT_EQ(social_words::onNetwork(QStringLiteral("en"), QStringLiteral("instagram")),
              QStringLiteral("on Instagram"));
    const QString english = social_words::notFound(QStringLiteral("en"), name, QStringLiteral("@olivia1"));
    // Only the start of the sentence is compared, up to the comma after the handle, so the advice
    // that follows can be reworded freely.
    EXPECT_TRUE(english.startsWith(
        QStringLiteral("Instagram can’t find a public business or creator account @olivia1,")))
        << english.toStdString();
    // In Persian the handle is held left to right and keeps its Latin digits.
    const QString persian =
        social_words::notFound(QStringLiteral("faDigits"), name, QStringLiteral("@olivia1"));
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so the surrounding Persian text
    // cannot move the "@" to the other end. The 1 in the handle must stay as typed even in the
    // wording with Persian digits.
    EXPECT_TRUE(persian.contains(QStringLiteral("\u2066@olivia1\u2069"))) << persian.toStdString();
    for (const char* wording : {"en", "fa", "faDigits"}) {
        SCOPED_TRACE(wording);
        const QVariantMap words = social_words::words(QLatin1String(wording));
        // A word equal to its own key would put a bare identifier on the screen, so that is what
        // the loop looks for in all three wordings.
        for (const char* key :
             {"add", "save", "remove", "preview", "noPosts", "badUsername", "notInstagramLink"})
            EXPECT_NE(words.value(QLatin1String(key)).toString(), QLatin1String(key)) << key;
    }
}

} // namespace
} // namespace brenvik
