/*
 * Checks the social feed of a place: the profile address and how it is opened, the data of the
 * tiles, the header texts and the grid that draws them. A state object receives the feed and
 * wording, and its getters derive the rest. Opening the profile goes through an opener supplied by
 * the test, so no real app or browser starts. The grid tests load the QML with that state and
 * expect a click to come back as the post's index. One further test feeds a voice recorder by
 * hand, addressing each chunk with the number that begin returned.
 */
#include "brenvik_app/src/market/ui_shared/place_social.h"
#include "brenvik_app/src/market/ui_shared/talk_voice.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Types repeat as image, video, album, so post 4 is a video. Post 0 has no text, which brings out
// the fallback label, the space in the username brings out URL encoding, and the picture addresses
// lead nowhere.
SocialFeed placeSocialFeed(int posts = 6) {
    SocialFeed feed;
    feed.network = QStringLiteral("instagram");
    feed.username = QStringLiteral("lentil kitchen");
    const SocialPostType types[] = {SocialPostType::image, SocialPostType::video, SocialPostType::album};
    for (int i = 0; i < posts; ++i) {
        feed.posts.push_back({QStringLiteral("p%1").arg(i), types[i % 3],
                              QStringLiteral("file:///nowhere/%1.jpg").arg(i),
                              i == 0 ? QString() : QStringLiteral("Soup %1").arg(i), std::nullopt});
    }
    return feed;
}

TEST(PlaceSocial, AProfileWithoutAddressOpensTheEncodedInstagramPage) {
    SocialFeed feed = placeSocialFeed();
    // The default text form of a QUrl shows %20 as a space, so the encoded form is asked for.
    EXPECT_EQ(socialProfileUrl(feed).toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.instagram.com/lentil%20kitchen/"));
    // An address in the feed wins over the one built from the username, which is still set.
    feed.profileUrl = QStringLiteral("https://example.com/lentil");
    EXPECT_EQ(socialProfileUrl(feed).toString(), QStringLiteral("https://example.com/lentil"));
}

struct PlaceSocialOpenCase {
    const char* name = "";
    // The app step: "opens", "missing" or "throws".
    const char* app = "";
    bool browserUsed = false;
};

class PlaceSocialOpens : public testing::TestWithParam<PlaceSocialOpenCase> {};

TEST_P(PlaceSocialOpens, TriesTheAppThenTheBrowser) {
    const PlaceSocialOpenCase& opening = GetParam();
    QList<QUrl> browsed;
    // A QByteArray makes the comparisons in the lambda compare text, and capturing it by value
    // gives the opener its own copy.
    const QByteArray app = opening.app;
    InstagramOpener opener{[app](const QUrl&) {
                               if (app == "throws")
                                   throw std::runtime_error("The app could not be asked.");
                               // A false answer and an exception must lead to the same result: the
                               // browser is asked next.
                               return app == "opens";
                           },
                           [&browsed](const QUrl& address) {
                               browsed << address;
                               return true;
                           }};
    PlaceSocialState social;
    // The opener has to be in place before openProfile, which makes use of it.
    social.setOpener(opener);
    social.setFeed(placeSocialFeed());
    social.openProfile();
    // The browser is asked once or not at all, never a second time.
    EXPECT_EQ(browsed.size(), opening.browserUsed ? 1 : 0);
    if (opening.browserUsed) {
        EXPECT_EQ(browsed.first().toString(QUrl::FullyEncoded),
                  QStringLiteral("https://www.instagram.com/lentil%20kitchen/"));
    }
}

INSTANTIATE_TEST_SUITE_P(PlaceSocial, PlaceSocialOpens,
                         testing::Values(PlaceSocialOpenCase{"AppOpens", "opens", false},
                                         PlaceSocialOpenCase{"AppMissing", "missing", true},
                                         PlaceSocialOpenCase{"AppThrows", "throws", true}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(PlaceSocial, TilesAreKeyedLabelledAndBadgedByTheirType) {
    PlaceSocialState social;
    social.setFeed(placeSocialFeed(3));
    const QVariantList tiles = social.tiles();
    ASSERT_EQ(tiles.size(), 3);
    // The key is built from the post's id, and the grid tests find their tiles under the same
    // name.
    EXPECT_EQ(tiles[0].toMap()["key"], QStringLiteral("social-post-p0"));
    EXPECT_EQ(tiles[0].toMap()["label"], QStringLiteral("Post"));
    EXPECT_EQ(tiles[1].toMap()["label"], QStringLiteral("Soup 1"));
    EXPECT_EQ(tiles[0].toMap()["badge"], QString());
    EXPECT_EQ(tiles[1].toMap()["badge"], QStringLiteral("video"));
    EXPECT_EQ(tiles[2].toMap()["badge"], QStringLiteral("album"));
    // The feed is not set again, so the tiles must take up a new wording by themselves.
    social.setWording(QStringLiteral("fa"));
    EXPECT_EQ(social.tiles()[0].toMap()["label"], QStringLiteral("پست"));
}

TEST(PlaceSocial, TheHeaderNamesTheNetworkCapitalised) {
    PlaceSocialState social;
    social.setFeed(placeSocialFeed());
    EXPECT_EQ(social.handle(), QStringLiteral("@lentil kitchen"));
    // The feed spells the network in small letters; the capital is added for display.
    EXPECT_EQ(social.networkLine(), QStringLiteral("on Instagram"));
    social.setWording(QStringLiteral("fa"));
    // The escapes are directional isolates, which keep the Latin name from upsetting the order of
    // the right-to-left sentence around it.
    EXPECT_EQ(social.networkLine(), QStringLiteral("در \u2066Instagram\u2069"));
    EXPECT_EQ(social.profileLabel(), QStringLiteral("صفحهٔ پروفایل"));
}

// The function given to begin returns true once it has enough audio, and that finishes the
// recording. Starting a new recording makes the number of the previous one stale.
TEST(PlaceSocial, TheDeviceVoiceIgnoresChunksOfAnEarlierRecording) {
    DeviceTalkVoice voice;
    // The voice reports itself unavailable, yet the recording logic still works because the test
    // supplies the chunks.
    EXPECT_FALSE(voice.available());
    QSignalSpy finished(&voice, &DeviceTalkVoice::finished);
    int firstFed = 0;
    // This function would be satisfied by its first chunk, so a stale chunk that got through would
    // show both in the count and as a finished signal.
    const int first = voice.begin([&firstFed](const QByteArray&) { return ++firstFed >= 1; });
    int secondFed = 0;
    // Two chunks are needed: after the first the test is 1 >= 2, after the second 2 >= 2.
    const int second = voice.begin([&secondFed](const QByteArray&) { return ++secondFed >= 2; });
    voice.chunk(first, QByteArray(320, '\0'));
    voice.streamEnded(first);
    EXPECT_EQ(firstFed, 0);
    EXPECT_EQ(finished.size(), 0);
    voice.chunk(second, QByteArray(320, '\0'));
    EXPECT_EQ(finished.size(), 0);
    voice.chunk(second, QByteArray(320, '\0'));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().at(0).toInt(), second);
    EXPECT_TRUE(finished.first().at(1).toBool());
    // Once finished, the stream's end finishes nothing more.
    voice.streamEnded(second);
    EXPECT_EQ(finished.size(), 1);
    const int third = voice.begin([](const QByteArray&) { return false; });
    // The third recording never has enough, so only the failure can finish it, which raises the
    // count from 1 to 2.
    voice.streamFailed(third);
    EXPECT_EQ(finished.size(), 2);
}

class PlaceSocialView : public testing::TestWithParam<Look> {
protected:
    ViewHarness harness{{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)}};
};

TEST_P(PlaceSocialView, LaysThePostsInThreeColumnsAndTapsByIndex) {
    const Look look = GetParam();
    PlaceSocialState social;
    social.setWording(look.rtl ? QStringLiteral("fa") : QStringLiteral("en"));
    // Five posts make one full row of three and a second row of two.
    social.setFeed(placeSocialFeed(5));
    QSignalSpy tapped(&social, &PlaceSocialState::postTapped);
    QQuickItem* root = harness.load(
        QStringLiteral("PlaceSocialGrid { objectName: \"view\"; width: 360; social: theSocial }"), {400, 420},
        look, {{QStringLiteral("theSocial"), QVariant::fromValue<QObject*>(&social)}});
    ASSERT_TRUE(root) << harness.errors().toStdString();
    QQuickItem* tiles[5] = {};
    for (int i = 0; i < 5; ++i) {
        tiles[i] = harness.find(QStringLiteral("social-post-p%1").arg(i));
        ASSERT_TRUE(tiles[i]) << i;
    }
    // Layout may settle after loading, so positions are read only once the last tile has a width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tiles[4]->width() > 0; }, 2000));
    // Scene coordinates keep the rows comparable whatever item each tile sits in.
    const auto rowOf = [](QQuickItem* tile) { return tile->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_EQ(rowOf(tiles[0]), rowOf(tiles[2]));
    EXPECT_LT(rowOf(tiles[2]), rowOf(tiles[3]));
    EXPECT_EQ(rowOf(tiles[3]), rowOf(tiles[4]));
    // The three columns share what is left of the width of 360 after 6 pixels: 354 / 3 = 118. The
    // tolerance allows for rounding.
    EXPECT_NEAR(tiles[0]->width(), (360 - 6) / 3.0, 0.5);
    EXPECT_EQ(tiles[0]->width(), tiles[0]->height());
    // A square tile is not enough; its content has to fill the full height too.
    EXPECT_EQ(tiles[0]->property("contentItem").value<QQuickItem*>()->height(), tiles[0]->height());
    // The badge of an image post is hidden, not absent, since find must return an item for it.
    EXPECT_FALSE(harness.find(QStringLiteral("social-post-p0-badge"))->isVisible());
    EXPECT_TRUE(harness.find(QStringLiteral("social-post-p1-badge"))->isVisible());
    // The missing pictures show the placeholder.
    harness.click(tiles[4]);
    ASSERT_EQ(tapped.size(), 1);
    // Indexes run on across rows from 0, so the second tile of the second row is 4, in
    // right-to-left layout as well.
    EXPECT_EQ(tapped.first().first().toInt(), 4);
    QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
    const QString name =
        look.rtl ? QStringLiteral("place_social_fa_rtl")
                 : (look.dark ? QStringLiteral("place_social_dark") : QStringLiteral("place_social_light"));
    EXPECT_TRUE(harness.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' + name +
                                    QStringLiteral(".png")));
}

INSTANTIATE_TEST_SUITE_P(PlaceSocial, PlaceSocialView,
                         testing::Values(Look{false, false}, Look{true, false}, Look{false, true}),
                         [](const auto& named) {
                             // Right-to-left is asked first, so a look with both flags would also
                             // be called PersianRtl and clash with the existing name.
                             return std::string(named.param.rtl ? "PersianRtl"
                                                                : (named.param.dark ? "Dark" : "Light"));
                         });

} // namespace
} // namespace brenvik
