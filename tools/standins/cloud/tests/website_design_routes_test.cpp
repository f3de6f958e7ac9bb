#include "harlune_model/apps/restaurant_theme.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using harlune::RestaurantTheme;
using platform::testing::CloudStandin;

const QString kDesign = QStringLiteral("/api/t/biz_bakery/sites/7/design");

// The helpers use cloud and calls, and calls is built from the URL of cloud, so cloud has to stay
// declared first.
class CloudStandinWebsiteDesignTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer put(const QString& path, const Json& body, const QString& token) {
        return calls.call("PUT", path, body, token);
    }
    // The raw bytes, so that a body of any shape reaches the route.
    Answer putRaw(const QString& path, const QByteArray& body, const QString& token) {
        // The authorization header is put together by hand here, because this call takes its
        // headers as given instead of a token.
        return calls.raw("PUT", path, body, {{"authorization", "Bearer " + token.toLatin1()}});
    }
    // Leaving the token out makes an anonymous call, which is how the preview pages are fetched
    // and how the 401 case is made.
    Answer get(const QString& path, const QString& token = {}) {
        return calls.call("GET", path, std::nullopt, token);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinWebsiteDesignTest, ASavedDesignIsAnsweredForItsOwnSiteOnly) {
    const QString owner = access("acct_owner");
    // Before the first save the theme is null but the palette is already 1, and the preview path
    // is known.
    const Json unsaved{{"theme", nullptr}, {"palette", 1}, {"previewPath", "/preview/olivias-bakery/7"}};
    EXPECT_EQ(get(kDesign, owner).json, unsaved);

    const Answer saved = put(kDesign, Json{{"theme", 203}, {"palette", 2}}, owner);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    EXPECT_EQ(get(kDesign, owner).json,
              (Json{{"theme", 203}, {"palette", 2}, {"previewPath", "/preview/olivias-bakery/7"}}));
    // A classic theme replaces it.
    ASSERT_EQ(put(kDesign, Json{{"theme", 42}, {"palette", 6}}, owner).status, 200);
    EXPECT_EQ(get(kDesign, owner).json["theme"], 42);
    EXPECT_EQ(get(kDesign, owner).json["palette"], 6);

    // Site 8 of the same business and site 7 of another one are both still unsaved, so a design
    // belongs to the business and the site number together.
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_bakery/sites/8/design"), owner).json["theme"], nullptr);
    const Json cafe = get(QStringLiteral("/api/t/biz_cafe/sites/7/design"), owner).json;
    EXPECT_EQ(cafe["theme"], nullptr);
    EXPECT_EQ(cafe["previewPath"], "/preview/harbour-cafe/7");
    // Members read what the owner saved.
    EXPECT_EQ(get(kDesign, access("acct_admin")).json["theme"], 42);
}

TEST_F(CloudStandinWebsiteDesignTest, RefusesWhatIsNoDesignInTheCloudsForm) {
    const QString owner = access("acct_owner");
    // The body is kept as text and not as Json, so that spellings such as 203.0 reach the route
    // untouched.
    struct Case {
        const char* name;
        const char* body;
        const char* field;
    };
    // A theme must be written as a whole number: 203 is accepted elsewhere, but 203.0 is not.
    // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 if forced
    // into a signed one. The palette limit depends on the theme: 208 accepts 2 but not 3, and a
    // classic theme such as 42 accepts 6, while 7 is refused for theme 1.
    const Case cases[] = {
        {"theme as text", R"({"theme": "203", "palette": 1})", "theme"},
        {"theme with a fraction", R"({"theme": 203.5, "palette": 1})", "theme"},
        {"theme written as a real", R"({"theme": 203.0, "palette": 1})", "theme"},
        {"theme null", R"({"theme": null, "palette": 1})", "theme"},
        {"theme beyond any number", R"({"theme": 18446744073709551615, "palette": 1})", "theme"},
        {"palette as text", R"({"theme": 203, "palette": "2"})", "palette"},
        {"palette true", R"({"theme": 203, "palette": true})", "palette"},
        {"unknown theme", R"({"theme": 150, "palette": 1})", "theme"},
        {"theme zero", R"({"theme": 0, "palette": 1})", "theme"},
        {"negative theme", R"({"theme": -3, "palette": 1})", "theme"},
        {"palette zero", R"({"theme": 203, "palette": 0})", "palette"},
        {"palette past the design's", R"({"theme": 208, "palette": 3})", "palette"},
        {"palette past a classic theme's", R"({"theme": 1, "palette": 7})", "palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = putRaw(kDesign, QByteArray(c.body), owner);
        EXPECT_EQ(refused.status, 400) << refused.body.constData();
        EXPECT_EQ(refused.code(), QStringLiteral("invalid_request"));
        // Falls back to an empty string when the member is absent, so a missing field fails the
        // comparison instead of throwing.
        EXPECT_EQ(refused.json["error"].value("field", std::string()), c.field);
        EXPECT_FALSE(platform::stringOf(refused.json["error"].value("message", Json())).isEmpty());
    }
    // Nothing of it was kept.
    EXPECT_EQ(get(kDesign, owner).json["theme"], nullptr);
}

TEST_F(CloudStandinWebsiteDesignTest, OnlyTheOwnerChangesTheDesign) {
    // An empty token gives 401, whereas the known accounts below get 403 for lacking the right.
    // Clients can tell "sign in" from "not allowed" by that.
    EXPECT_EQ(put(kDesign, Json{{"theme", 203}, {"palette", 1}}, QString()).status, 401);
    // An admin is refused just like a viewer: changing the design is kept to the owner, though an
    // admin may read it.
    for (const char* account : {"acct_admin", "acct_section", "acct_viewer"}) {
        SCOPED_TRACE(account);
        const Answer refused = put(kDesign, Json{{"theme", 203}, {"palette", 1}}, access(account));
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.code(), QStringLiteral("forbidden"));
    }
    EXPECT_EQ(get(kDesign, QString()).status, 401);
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_cafe/sites/7/design"), access("acct_section")).status, 403);
    const QString owner = access("acct_owner");
    // The owner's token is used so that the 404 can come only from the site number and not from a
    // lack of access.
    for (const char* site : {"0", "07", "x", "-1"}) {
        SCOPED_TRACE(site);
        EXPECT_EQ(
            get(QStringLiteral("/api/t/biz_bakery/sites/") + QLatin1String(site) + QStringLiteral("/design"),
                owner)
                .status,
            404);
    }
}

TEST_F(CloudStandinWebsiteDesignTest, PreviewPagesWearTheThemeInThePaletteAsked) {
    struct Case {
        int theme;
        int palette;
        const char* query;
    };
    // The first case sends no query and expects palette 1, so that is the palette of a page asked
    // for without one.
    const Case cases[] = {
        {203, 1, ""},         {203, 2, "?palette=2"}, {208, 2, "?palette=2"},
        {1, 1, "?palette=1"}, {42, 6, "?palette=6"},
    };
    for (const Case& c : cases) {
        // Packs both numbers into one label: theme 42 with palette 6 shows as 426. This stays
        // readable because the palettes here have one digit.
        SCOPED_TRACE(c.theme * 10 + c.palette);
        // No token: a web view opens them.
        const Answer page = get(QStringLiteral("/preview/olivias-bakery/7/") + QString::number(c.theme) +
                                QLatin1String(c.query));
        ASSERT_EQ(page.status, 200);
        EXPECT_TRUE(page.contentType.startsWith("text/html"));
        EXPECT_EQ(page.header("cache-control"), "no-store");
        // The expected colours come from the theme model itself, so the page is held to the same
        // tokens and no colour is typed into the test. The ASSERT below guards the dereferences
        // that follow.
        const std::optional<RestaurantTheme> theme = RestaurantTheme::pick(c.theme, c.palette);
        ASSERT_TRUE(theme);
        const QString html = QString::fromUtf8(page.body);
        // The palette's own colours are the page's.
        const QString colours =
            QStringLiteral(":root{--bg:") + QString::fromStdString(theme->tokens()["bg"].get<std::string>());
        // Because the text begins with ":root{", the background has to be the first property of
        // that rule. The accent may stand anywhere in the page.
        EXPECT_TRUE(html.contains(colours)) << colours.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("--accent:") +
                                  QString::fromStdString(theme->tokens()["accent"].get<std::string>())));
        EXPECT_TRUE(html.contains(QStringLiteral("data-palette=\"%1\"").arg(c.palette)));
        // The apostrophe in the business name must arrive as an entity, and the next check makes
        // sure the bare form appears nowhere else in the page.
        EXPECT_TRUE(html.contains(QStringLiteral("<h1>Olivia&#39;s Bakery</h1>")));
        EXPECT_FALSE(html.contains(QStringLiteral("Olivia's Bakery")));
    }
    // Two palettes of one design are two different pages.
    EXPECT_NE(get(QStringLiteral("/preview/olivias-bakery/7/203?palette=1")).body,
              get(QStringLiteral("/preview/olivias-bakery/7/203?palette=2")).body);
    // Here a palette that does not exist gives 404, where saving one gives 400. The site is
    // addressed by its public name, so the business id "biz_bakery" finds nothing, and "0203" is
    // not taken for 203.
    for (const char* path :
         {"/preview/olivias-bakery/7/150", "/preview/olivias-bakery/7/203?palette=9",
          "/preview/olivias-bakery/7/203?palette=0", "/preview/olivias-bakery/7/203?palette=two",
          "/preview/olivias-bakery/7/0203", "/preview/olivias-bakery/x/203", "/preview/nobody/7/203",
          "/preview/biz_bakery/7/203"}) {
        SCOPED_TRACE(path);
        const Answer missing = get(QLatin1String(path));
        EXPECT_EQ(missing.status, 404);
        // The error is a page too, since whoever opens a preview expects HTML and not a JSON
        // answer.
        EXPECT_TRUE(missing.contentType.startsWith("text/html"));
    }
}

} // namespace
