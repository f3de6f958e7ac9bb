#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

// Sets just the two members that choosing a link depends on. The default link serves as the
// general one that channels fall back to.
KitPlace placeWith(QMap<QString, QString> links, QString link = QStringLiteral("https://o.test/r/a")) {
    KitPlace place;
    place.link = std::move(link);
    place.links = std::move(links);
    return place;
}

// An unexpected shape never throws: a member that can't be read keeps its empty value, and an
// answer that is no object gives an empty place.
TEST(KitPlaceReader, ReadsEachMemberLenientlyWhateverItsShape) {
    KitPlace full;
    full.placeId = QStringLiteral("p1");
    full.name = QStringLiteral("Olive Kitchen");
    full.code = QStringLiteral("OLIVE1");
    full.link = QStringLiteral("https://o.test/r/olive");
    full.links = {{QStringLiteral("sms"), QStringLiteral("https://o.test/r/olive?ch=sms")}};
    full.shareText = QStringLiteral("Come and eat");
    full.referralConditions = QStringLiteral("First order only");
    full.appLink = QStringLiteral("https://food.test/p/olive");
    full.appAdded = 12;

    // What the second row must become: 42, true and 7.5 turn into their texts, and a count of 3.9
    // is cut to 3, not rounded to 4.
    KitPlace numbers;
    numbers.placeId = QStringLiteral("42");
    numbers.name = QStringLiteral("true");
    numbers.code = QStringLiteral("7.5");
    // A null link keeps its channel in the map with an empty text and isn't dropped.
    numbers.links = {{QStringLiteral("table"), QStringLiteral("3")}, {QStringLiteral("sms"), QString()}};
    numbers.appAdded = 3;

    const struct {
        const char* name;
        Json json;
        KitPlace expected;
    } cases[] = {
        {"every member",
         Json{{"place_id", "p1"},
              {"name", "Olive Kitchen"},
              {"code", "OLIVE1"},
              {"link", "https://o.test/r/olive"},
              {"links", {{"sms", "https://o.test/r/olive?ch=sms"}}},
              {"share_text", "Come and eat"},
              {"referral_conditions", "First order only"},
              {"app_link", "https://food.test/p/olive"},
              {"app_added", 12}},
         full},
        {"texts of other JSON types, link values as text, a fraction of a count cut",
         Json{{"place_id", 42},
              {"name", true},
              {"code", 7.5},
              {"links", {{"table", 3}, {"sms", nullptr}}},
              {"app_added", 3.9}},
         numbers},
        {"links that are no object and a count given as text",
         Json{{"links", Json::array({"a"})}, {"app_added", "5"}}, KitPlace{}},
        {"an empty object", Json::object(), KitPlace{}},
        {"a text", Json("place"), KitPlace{}},
        {"a list", Json::array({Json{{"place_id", "p1"}}}), KitPlace{}},
        {"null", Json(), KitPlace{}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Compares the whole place, so a member that was filled by mistake fails the row too.
        EXPECT_EQ(KitPlace::fromJson(item.json), item.expected);
    }
}

// "flyer" is a channel without a link here and "nonsense" is no channel at all; both get the
// general link, so a caller always has something to show for this place.
TEST(KitLinks, AChannelWithoutALinkOfItsOwnUsesTheGeneralLink) {
    const KitPlace place = placeWith({{QStringLiteral("table"), QStringLiteral("https://o.test/t")},
                                      {QStringLiteral("sms"), QStringLiteral("https://o.test/s")}});
    EXPECT_EQ(kitLinkFor(place, QStringLiteral("table")), "https://o.test/t");
    EXPECT_EQ(kitLinkFor(place, QStringLiteral("sms")), "https://o.test/s");
    EXPECT_EQ(kitLinkFor(place, QStringLiteral("flyer")), "https://o.test/r/a");
    EXPECT_EQ(kitLinkFor(place, QStringLiteral("nonsense")), "https://o.test/r/a");
    EXPECT_EQ(kitLinkFor(placeWith({}), QStringLiteral("sms")), "https://o.test/r/a");
}

TEST(KitLinks, TheChoiceOffersTheChannelsWithLinksInChannelOrderOrAllNine) {
    // The channels' fixed order. The offered ones follow it, whatever order the links came in.
    const QStringList all{"flyer",    "counter", "table",   "packaging", "social",
                          "whatsapp", "sms",     "website", "direct"};
    const struct {
        const char* name;
        // All nine are offered just when this map is empty. If it holds nothing but unknown words,
        // the offer is empty and doesn't fall back to all.
        QMap<QString, QString> links;
        QStringList offered;
    } cases[] = {
        {"no links", {}, all},
        {"table and sms, whatever order they came in",
         {{QStringLiteral("sms"), QStringLiteral("s")}, {QStringLiteral("table"), QStringLiteral("t")}},
         {"table", "sms"}},
        {"a word that is no channel is never offered",
         {{QStringLiteral("fax"), QStringLiteral("f")}, {QStringLiteral("direct"), QStringLiteral("d")}},
         {"direct"}},
        {"only unknown words", {{QStringLiteral("fax"), QStringLiteral("f")}}, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(kitChannelsOffered(placeWith(item.links)), item.offered);
    }
    EXPECT_EQ(kitChannels(), all);
}

TEST(KitLinks, ChannelLabelsInBothLanguagesAndUnknownWordsAsThemselves) {
    const struct {
        const char* channel;
        const char16_t* english;
        const char16_t* persian;
    } cases[] = {
        {"flyer", u"Flyers", u"تراکت‌ها"},
        {"packaging", u"Bags and packaging", u"کیسه‌ها و بسته‌بندی"},
        {"sms", u"Text messages", u"پیامک"},
        {"direct", u"Anywhere else", u"جاهای دیگر"},
        {"fax", u"fax", u"fax"},
    };
    // Both Persian wordings share the same labels. A word that is no channel comes back unchanged
    // in each wording, so "fax" stays "fax".
    for (const auto& item : cases) {
        SCOPED_TRACE(item.channel);
        const QString channel = QString::fromLatin1(item.channel);
        EXPECT_EQ(kitChannelLabel(QStringLiteral("en"), channel), QString::fromUtf16(item.english));
        EXPECT_EQ(kitChannelLabel(QStringLiteral("fa"), channel), QString::fromUtf16(item.persian));
        EXPECT_EQ(kitChannelLabel(QStringLiteral("faDigits"), channel), QString::fromUtf16(item.persian));
    }
}

// The host comes without its port, so "localhost:8080" gives "localhost". A bare code has no host
// and a host with a space isn't valid; both give an empty text and no error.
TEST(KitLinks, TheHostOfALinkOrNothing) {
    const struct {
        QString link;
        QString host;
    } cases[] = {
        {QStringLiteral("https://order.brenvik.test/r/olive?ch=sms"), QStringLiteral("order.brenvik.test")},
        {QStringLiteral("http://localhost:8080/x"), QStringLiteral("localhost")},
        {QStringLiteral("OLIVE1"), QString()},
        {QStringLiteral("https://bad host/x"), QString()},
        {QString(), QString()},
    };
    for (const auto& item : cases)
        EXPECT_EQ(linkHost(item.link), item.host) << item.link.toStdString();
}

TEST(GrowthPath, TheTenantIsOneEncodedSegment) {
    EXPECT_EQ(growthPath(QStringLiteral("biz_bakery")), "/api/t/biz_bakery/growth");
    // An unencoded slash would split the tenant into two segments and a question mark would start
    // the query, so each request would go to a different path.
    EXPECT_EQ(growthPath(QStringLiteral("a b/c?d")), "/api/t/a%20b%2Fc%3Fd/growth");
}

class GrowFetchers : public session_testing::SessionTest {
protected:
    // The fetchers go through the session's api, so each test needs a signed-in workspace before
    // its first fetch.
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery")); }

    void layKit(const Json& kit) {
        cloud->control("POST", QStringLiteral("/_standin/growth"),
                       Json{{"business", "biz_bakery"}, {"kit", kit}});
    }
};

TEST_F(GrowFetchers, KitPlacesComeInTheAnswersOrderWithNonObjectsAsEmptyPlaces) {
    // The 7 in the middle is no object. It becomes an empty place and isn't skipped, so the places
    // after it keep their positions.
    layKit(Json{{"places", Json::array({Json{{"place_id", "b"}, {"name", "Second"}}, 7,
                                        Json{{"place_id", "a"}, {"app_link", "https://food.test/p/a"}}})}});
    const std::vector<KitPlace> places =
        runTask(fetchKitPlaces(session->api(), QStringLiteral("biz_bakery")));
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].placeId, "b");
    EXPECT_EQ(places[0].name, "Second");
    EXPECT_EQ(places[1], KitPlace{});
    EXPECT_EQ(places[2].appLink, "https://food.test/p/a");
    const std::vector<std::string> asked = requestLines();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "GET /api/t/biz_bakery/growth/kit");
}

TEST_F(GrowFetchers, PlacesThatAreNoListGiveNone) {
    // A text, an object and null in turn: each is read as no places, without an exception.
    for (const Json& places : {Json("p1"), Json::object(), Json()}) {
        SCOPED_TRACE(places.dump());
        layKit(Json{{"places", places}});
        EXPECT_TRUE(runTask(fetchKitPlaces(session->api(), QStringLiteral("biz_bakery"))).empty());
    }
}

TEST_F(GrowFetchers, TheSeededKitIsTheBusinessItself) {
    const std::vector<KitPlace> places =
        runTask(fetchKitPlaces(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].name, "Olivia's Bakery");
    EXPECT_EQ(places[0].links.size(), 9);
    EXPECT_EQ(kitLinkFor(places[0], QStringLiteral("sms")),
              "https://order.brenvik.test/r/olivias-bakery?ch=sms");
}

TEST_F(GrowFetchers, MetricsAreTheAnswerAsItCame) {
    // Mixes objects, an empty object and a text, so that any reshaping or dropping on the way
    // would show in the comparison.
    const Json metrics{{"funnel", {{"qr_scans", 3}}}, {"rates", Json::object()}, {"confirmed", "none"}};
    cloud->control("POST", QStringLiteral("/_standin/growth"),
                   Json{{"business", "biz_bakery"}, {"metrics", metrics}});
    EXPECT_EQ(runTask(fetchGrowthMetrics(session->api(), QStringLiteral("biz_bakery"))), metrics);
    const std::vector<std::string> asked = requestLines();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "GET /api/t/biz_bakery/growth/metrics");
}

TEST_F(GrowFetchers, TheServicesRefusalComesOutAsItsApiException) {
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/growth/metrics"), 403,
                            Json{{"error", {{"code", "forbidden"}, {"message", "Not for you."}}}}));
    // Caught by hand, not with EXPECT_THROW, because the status inside the exception is checked as
    // well. FAIL() is reached only if the fetch returns normally.
    try {
        runTask(fetchGrowthMetrics(session->api(), QStringLiteral("biz_bakery")));
        FAIL() << "the refusal was not thrown";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 403);
    }
    // A business that is not there.
    EXPECT_THROW(runTask(fetchKitPlaces(session->api(), QStringLiteral("biz_nowhere"))), ApiException);
}

} // namespace
} // namespace brenvik
