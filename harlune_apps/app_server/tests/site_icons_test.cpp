/*
 * Checks what an app's site answers when asked for its icon and for its web manifest. The specs
 * come from siteNamed, and withLogo adds a logo to one afterwards. SiteIcons::sendIcon then either
 * redirects to a picture or draws a letter into a SiteReply, whose status, headers and body the
 * tests read directly; one test sends the same answer through a server to see its raw bytes. A
 * SiteIcons object keeps the icons it has drawn, so tests that count them depend on the order of
 * their calls. The manifest tests need no such object and compare the JSON that manifest()
 * returns.
 */
#include "harlune_apps/app_server/site_icons.h"

#include "harlune_apps/app_server/app_icons.h"
#include "harlune_apps/app_server/tests/site_test_server.h"
#include "harlune_model/apps/look/site_look.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <string>

namespace harlune::testing::site_icons_test {
namespace {

// Only the name and the site object vary. The fixed summary is what the manifest test expects as
// the description when the tagline is blank.
AppSpec siteNamed(const std::string& name, const Json& site = Json::object()) {
    return AppSpec::fromJson(
        Json{{"name", name}, {"summary", "Fresh food."}, {"theme", "#1A5C3A"}, {"site", site}});
}

// A spec with a logo written in directly, as no cleaning would let it through.
AppSpec withLogo(const std::string& logo) {
    AppSpec spec = siteNamed("Bella Pizza");
    // Added after fromJson has run, so sendIcon meets the text exactly as the test wrote it, line
    // breaks included.
    spec.site.emplace_back("logo", logo);
    return spec;
}

// Bytes that are no PNG give a null image of size 0x0, so a caller's size check fails on them.
// RGB32 has no transparency, which lets pixels be compared with QColor::rgb(), whose alpha is
// always 255.
QImage imageOf(const QByteArray& png) {
    QImage image = QImage::fromData(png, "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

// The number of colours shows whether a letter was drawn: a plain field has exactly one, a letter
// adds at least its own. An image that failed to decode has none, so expecting one colour also
// proves that there is a picture.
QSet<QRgb> coloursOf(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

// Each case walks the same order of choice: the logo if it is usable, else the default icon, else
// a drawn letter. An http logo with an https default icon redirects to the default; an http
// default icon with no logo ends in a drawn icon. In the last case é is the UTF-8 bytes C3 A9, so
// it becomes %C3%A9, and the space becomes %20.
TEST(SiteIcons, LogosAndTheDefaultIconRedirectForAnHour) {
    struct Case {
        std::string logo;
        const char* defaultIcon;
        const char* location; // nullptr: drawn
    };
    const Case cases[] = {
        {"/files/ab12.png", "", "/files/ab12.png"},
        {"  /files/ab12.png \t", "", "/files/ab12.png"},
        {"https://cdn.example/logo.png", "https://icons.example/i.png", "https://cdn.example/logo.png"},
        {"", "https://icons.example/i.png", "https://icons.example/i.png"},
        {"http://cdn.example/logo.png", "https://icons.example/i.png", "https://icons.example/i.png"},
        {"files/ab12.png", "", nullptr},
        {"", "http://icons.example/i.png", nullptr},
        {"", "  ", nullptr},
        // A path a browser would take to another host is no picture of this site.
        {"//evil.example/logo.png", "", nullptr},
        {"/\\evil.example/logo.png", "", nullptr},
        // Control characters would split the header; the logo is then not used at all.
        {"/files/ab12.png\r\nSet-Cookie: hl_staff=x", "", nullptr},
        {"https://cdn.example/a.png\nX-Evil: 1", "https://icons.example/i.png",
         "https://icons.example/i.png"},
        {"/files/a\x01.png", "", nullptr},
        {"", "https://icons.example/i.png\r\nSet-Cookie: a=1", nullptr},
        // What a header cannot carry raw is percent-encoded.
        {"/files/café menu.png", "", "/files/caf%C3%A9%20menu.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logo + " | " + c.defaultIcon);
        // A new object for each case, so that the count of cached icons below speaks for this case
        // alone.
        SiteIcons icons(QString::fromUtf8(c.defaultIcon));
        SiteReply reply;
        // An empty logo in the table means a spec with no logo entry at all, not an entry holding
        // an empty text.
        icons.sendIcon(reply, c.logo.empty() ? siteNamed("Bella Pizza") : withLogo(c.logo), 192);
        const auto& response = reply.response();
        EXPECT_TRUE(reply.sent());
        EXPECT_EQ(response.header("Cache-Control"), "public, max-age=3600");
        if (c.location) {
            EXPECT_EQ(response.status(), 302);
            EXPECT_EQ(response.header("Location"), c.location);
            EXPECT_TRUE(response.body().isEmpty());
            // A redirect must not draw or keep an icon on the way.
            EXPECT_EQ(icons.cachedIcons(), 0);
        } else {
            EXPECT_EQ(response.status(), 200);
            EXPECT_TRUE(response.header("Location").isEmpty());
            EXPECT_EQ(response.header("Content-Type"), "image/png");
            EXPECT_EQ(imageOf(response.body()).size(), QSize(192, 192));
        }
        // Goes through all the headers rather than just Location, since a line break in any of
        // them would start a new header line.
        for (const auto& field : response.headers()) {
            EXPECT_FALSE(field.second.contains('\r') || field.second.contains('\n') ||
                         field.second.contains('\0'))
                << field.first.toStdString();
        }
    }
}

// The name starts with two spaces and a small letter: the icon must be the one for "b", not for a
// blank.
TEST(SiteIcons, TheDrawnIconIsTheFirstLetterOnTheAccentWithoutSecurityHeaders) {
    SiteIcons icons{QString()};
    const AppSpec spec = siteNamed("  bella Pizza");
    const QString accent = QString::fromStdString(spec.siteLook().palette.accent);
    for (const int size : {192, 512, 180}) {
        SCOPED_TRACE(size);
        SiteReply reply;
        icons.sendIcon(reply, spec, size);
        const auto& response = reply.response();
        EXPECT_EQ(response.status(), 200);
        EXPECT_EQ(response.body(), AppIcons::letterIcon(size, accent, QStringLiteral("b")));
        // The corner lies outside the letter, so it shows the background, which must be the accent
        // itself.
        EXPECT_EQ(imageOf(response.body()).pixel(0, 0), QColor(accent).rgb());
        EXPECT_TRUE(response.header("Strict-Transport-Security").isEmpty());
        EXPECT_TRUE(response.header("Permissions-Policy").isEmpty());
    }
    // A name of no letters the font has, and a blank name, still give an icon.
    for (const std::string& name : {std::string("کافه رز"), std::string("   ")}) {
        SiteReply reply;
        AppSpec unnamed = siteNamed("Bella Pizza");
        // Set on the finished spec, so the blank name reaches sendIcon as it is, whatever fromJson
        // does with names.
        unnamed.name = name;
        icons.sendIcon(reply, unnamed, 192);
        EXPECT_EQ(reply.response().status(), 200);
        // One colour means a plain field with no letter on it, not even a box for a missing glyph.
        EXPECT_EQ(coloursOf(imageOf(reply.response().body())).size(), 1);
    }
}

TEST(SiteIcons, TheCacheNeverHoldsMoreThanThirtyTwo) {
    SiteIcons icons{QString()};
    auto draw = [&](int size, const std::string& name) {
        SiteReply reply;
        icons.sendIcon(reply, siteNamed(name), size);
        return reply.response().body();
    };
    const QByteArray first = draw(100, "A");
    // The second call must be served from the cache: the bytes are equal and the count stays at 1.
    EXPECT_EQ(draw(100, "A"), first);
    EXPECT_EQ(icons.cachedIcons(), 1);
    // Sizes 101 to 131 add 31 icons to the one of size 100, which makes exactly 32.
    for (int i = 1; i < 32; ++i)
        draw(100 + i, "A");
    EXPECT_EQ(icons.cachedIcons(), 32);
    // Full: the next look-up, even of a kept icon, starts again from empty.
    EXPECT_EQ(draw(100, "A"), first);
    // The full cache was emptied first and then took this one icon again, hence 1 and not 32.
    EXPECT_EQ(icons.cachedIcons(), 1);
    // The sizes run from 40 to 89 and then repeat. As 50 is even, a size meets the same name again
    // on the second round, so there are 50 different icons, enough to pass the limit.
    for (int i = 0; i < 80; ++i) {
        draw(40 + i % 50, i % 2 ? "Zed" : "Yew");
        EXPECT_LE(icons.cachedIcons(), 32);
    }
    // The key has the letter and the colour: another letter at the same size is another icon.
    EXPECT_NE(draw(64, "A"), draw(64, "B"));
}

TEST(SiteIcons, AHostileLogoNeverSplitsTheAnswerOnTheWire) {
    SiteIcons icons{QString()};
    const AppSpec spec =
        withLogo("/files/a.png\r\nSet-Cookie: hl_staff=stolen\r\n\r\n<script>alert(1)</script>");
    // The handler uses icons and spec by reference. Both are declared before the server, so they
    // outlive it.
    SiteTestServer server([&](platform::http::Request, SiteReply reply) {
        icons.sendIcon(reply, spec, 192);
        return finishedSiteTest();
    });
    const WireAnswer answer = exchange(server.port(), "/icon-192.png");
    EXPECT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.has("Set-Cookie"));
    EXPECT_FALSE(answer.has("Location"));
    EXPECT_EQ(answer.header("Content-Type"), "image/png");
    // Percent-encoding would leave hl_staff readable, so this also rules out that the logo was
    // sent in an encoded form.
    EXPECT_FALSE(answer.raw.contains("hl_staff"));
}

// The full name, with " Manager" added for the manager app, is its own short name up to 14
// characters. Beyond that the manager app is called "Manager" and the site takes its first word,
// however long. "Fourteen Chars" is 8+1+5 = 14 and stays; "Fifteen  Chars!" is 7+2+6 = 15 and
// becomes "Fifteen". "کافه رز Manager" has 15 characters and is cut, while "کافه Manager" has 12.
TEST(SiteManifest, ShortNamesKeepFourteenCharacters) {
    struct Case {
        std::string name;
        bool manager;
        const char* fullName;
        const char* shortName;
    };
    const Case cases[] = {
        {"Bella Pizza", false, "Bella Pizza", "Bella Pizza"},
        {"Bella Pizza", true, "Bella Pizza Manager", "Manager"},
        {"The Old Harbour Fish Kitchen", false, "The Old Harbour Fish Kitchen", "The"},
        {"The Old Harbour Fish Kitchen", true, "The Old Harbour Fish Kitchen Manager", "Manager"},
        {"Fourteen Chars", false, "Fourteen Chars", "Fourteen Chars"},
        {"Fifteen  Chars!", false, "Fifteen  Chars!", "Fifteen"},
        {"Cafe", true, "Cafe Manager", "Cafe Manager"},
        {"Abcdefghijklmnopq", false, "Abcdefghijklmnopq", "Abcdefghijklmnopq"},
        // Persian counts its letters as written, not its bytes.
        {"رستوران دریا", false, "رستوران دریا", "رستوران دریا"},
        {"کافه رز", true, "کافه رز Manager", "Manager"},
        {"کافه", true, "کافه Manager", "کافه Manager"},
        {"رستوران ماهی بندر قدیم", false, "رستوران ماهی بندر قدیم", "رستوران"},
        {"رستوران ماهی بندر قدیم", true, "رستوران ماهی بندر قدیم Manager", "Manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.manager ? " (manager)" : ""));
        const Json json = manifest(siteNamed(c.name), c.manager);
        EXPECT_EQ(json["name"], c.fullName);
        EXPECT_EQ(json["short_name"], c.shortName);
    }
}

TEST(SiteManifest, TheWholeManifestInItsOrder) {
    const AppSpec spec = siteNamed("The Old Harbour Fish Kitchen", Json{{"tagline", "Fish by the harbour"}});
    const std::string bg = spec.siteLook().palette.bg;
    // The 512 icon is listed twice because one entry serves as the ordinary icon and the other as
    // the maskable one.
    const std::string icons =
        R"([{"src":"/icon-192.png","sizes":"192x192","type":"image/png"},)"
        R"({"src":"/icon-512.png","sizes":"512x512","type":"image/png"},)"
        R"({"src":"/icon-512.png","sizes":"512x512","type":"image/png","purpose":"maskable"}])";
    // Comparing the dumped text, not the parsed object, also fixes the order of the keys.
    EXPECT_EQ(
        manifest(spec, false).dump(),
        R"({"id":"/","name":"The Old Harbour Fish Kitchen","short_name":"The","description":"Fish by the harbour",)"
        R"("start_url":"/","scope":"/","display":"standalone","background_color":")" +
            bg + R"(","theme_color":")" + bg + R"(","icons":)" + icons + "}");
    // Without a tagline the summary describes the app.
    const AppSpec pizza = siteNamed("Bella Pizza", Json{{"tagline", " "}});
    const std::string pizzaBg = pizza.siteLook().palette.bg;
    EXPECT_EQ(
        manifest(pizza, true).dump(),
        R"({"id":"/manage","name":"Bella Pizza Manager","short_name":"Manager","description":"Fresh food.",)"
        R"("start_url":"/manage","scope":"/","display":"standalone","background_color":")" +
            pizzaBg + R"(","theme_color":")" + pizzaBg + R"(","icons":)" + icons + "}");
    // The expected texts above are built from the same palette, so an empty colour would match
    // there unnoticed; this catches it.
    EXPECT_TRUE(QString::fromStdString(bg).startsWith(u'#'));
    // Persian stays as written in the JSON text, neither escaped nor cut inside a letter.
    const std::string persian = manifest(siteNamed("رستوران ماهی بندر قدیم"), false).dump();
    EXPECT_NE(persian.find(R"("name":"رستوران ماهی بندر قدیم","short_name":"رستوران",)"), std::string::npos)
        << persian;
}

} // namespace
} // namespace harlune::testing::site_icons_test
