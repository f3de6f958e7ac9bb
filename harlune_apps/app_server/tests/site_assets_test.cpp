/*
 * Drives the built-in texts, fonts and icons of a site through a real HTTP exchange and checks
 * status, headers and bytes. The fixture's server hands each request to a small dispatcher, which
 * tries the unguarded answers, then the guarded scripts, then a plain 404. Tests steer it through
 * one flag that stands in for the guards. Expected values come from independent places: tags are
 * recomputed from the received body, fonts are read from the source checkout and scripts from
 * their owning library or Qt resource. The font lookup is also called directly, to separate its
 * own matching from what URL decoding does before it.
 */
#include "harlune_apps/app_server/site_assets.h"

#include "harlune_apps/app_server/site_fonts.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/tests/site_test_server.h"
#include "harlune_apps/qr_cards/qr_paint_script.h"
#include "platform/testing/checkout_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::site_assets_test {
namespace {

// Each name becomes both a URL, "/fonts/restaurant/lora.woff2", and a committed file,
// "restaurant/lora.woff2", so the spelling must match both. The 30 names plus the one Inter file
// give the 31 that the font test expects in two places; a new family means raising both counts.
const std::vector<const char*> kRestaurantFamilies = {
    "amiri",
    "archivo-black",
    "barlow-condensed",
    "bodoni-moda",
    "bowlby-one-sc",
    "bricolage-grotesque",
    "caveat",
    "comfortaa",
    "cormorant-garamond",
    "crimson-pro",
    "dm-sans",
    "fraunces",
    "ibm-plex-mono",
    "italiana",
    "karla",
    "lora",
    "manrope",
    "nunito",
    "oswald",
    "outfit",
    "patrick-hand",
    "playfair-display",
    "quicksand",
    "rubik",
    "sora",
    "space-grotesk",
    "space-mono",
    "spectral",
    "syne",
    "zen-kaku-gothic-new",
};

// A file that won't open is recorded as a failure but doesn't stop the test here, because an
// ASSERT can't be used in a function that returns a value. The caller then gets empty bytes, and
// its check for the "wOF2" signature ends the test.
QByteArray committedFont(const QString& relative) {
    QFile file(QDir(platform::testing::sourcePath(QStringLiteral(APP_SERVER_FONTS))).filePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

// The tag is the first 20 hex digits of the body's SHA-256, so 80 bits of it, inside double
// quotes. The quotes belong to the ETag value in HTTP, and leaving them out would make every
// comparison fail.
QByteArray tagOf(const QByteArray& body) {
    return '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(20) + '"';
}

// A site whose dispatcher is only the built-in texts: first those served before any guard, then those after
// them, then "Not found", as the server ends.
class SiteAssetsTest : public ::testing::Test {
protected:
    // The first sender that returns true has answered, so the coroutine must end there; going on
    // would answer the same request a second time. With guardsPassed false the && skips the
    // guarded scripts altogether, and their paths drop through to the 404.
    QCoro::Task<void> serve(platform::http::Request request, SiteReply reply) {
        if (sendBuiltIn(request, reply, spec, assets, icons))
            co_return;
        if (guardsPassed && sendGuardedScript(request, reply, assets))
            co_return;
        sendPage(reply, 404, QStringLiteral("Not found"), QByteArrayLiteral("text/plain"));
    }

    WireAnswer get(const QByteArray& target, const QList<QPair<QByteArray, QByteArray>>& fields = {}) {
        return exchange(server.port(), target, "GET", fields);
    }

    AppSpec spec = AppSpec::fromJson(Json{{"name", "Bella Pizza"}, {"summary", "Wood-fired pizza."}});
    SiteAssetWriter assets;
    SiteIcons icons{QString()};
    // Read anew for each request, so a test may change it before its first exchange or between
    // two.
    bool guardsPassed = true;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the spec,
    // assets, icons and flag that the lambda reaches through this exist before the server starts
    // and outlive it.
    SiteTestServer server{[this](platform::http::Request request, SiteReply reply) {
        return serve(std::move(request), std::move(reply));
    }};
};

TEST_F(SiteAssetsTest, EveryTextRouteHasItsTypeAndAnEntityTag) {
    struct Case {
        const char* path;
        const char* type;
    };
    // Types are compared as whole strings, charset included. The design script is the one sent as
    // text/javascript; the other scripts use application/javascript.
    for (const Case& c : {Case{"/app.css", "text/css; charset=utf-8"},
                          Case{"/app.js", "application/javascript; charset=utf-8"},
                          Case{"/screen.js", "application/javascript; charset=utf-8"},
                          Case{"/table-chat.js", "application/javascript; charset=utf-8"},
                          Case{"/qr-paint.js", "application/javascript; charset=utf-8"},
                          Case{"/qr-studio.js", "application/javascript; charset=utf-8"},
                          Case{"/restaurant-design.js", "text/javascript; charset=utf-8"}}) {
        SCOPED_TRACE(c.path);
        const WireAnswer answer = get(c.path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), c.type);
        EXPECT_EQ(answer.header("Cache-Control"), "no-cache");
        EXPECT_FALSE(answer.body.isEmpty());
        // The tag is worked out again from the bytes that arrived, so it fails if the server
        // hashes anything other than what it sends, such as a template before its values are
        // filled in.
        EXPECT_EQ(answer.header("ETag"), tagOf(answer.body));
        EXPECT_EQ(answer.header("Permissions-Policy"), "camera=(), microphone=(), geolocation=()");
        EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
    }
    // The QR card painter is the cards library's own script, byte for byte.
    EXPECT_EQ(get("/qr-paint.js").body, qrPaintScript());
    // The design assembly is the site pages model's module, byte for byte.
    QFile assembly(QStringLiteral(":/harlune_site_pages/web/restaurant_design.js"));
    // Must stop the test: an unopened file reads as empty, and the comparison below would then
    // blame the route for a missing resource.
    ASSERT_TRUE(assembly.open(QIODevice::ReadOnly));
    EXPECT_EQ(get("/restaurant-design.js").body, assembly.readAll());
}

TEST_F(SiteAssetsTest, ScriptsOfTheGuardedStepsAreNotServedBeforeTheGuards) {
    guardsPassed = false;
    for (const char* path : {"/table-chat.js", "/qr-paint.js", "/qr-studio.js"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(get(path).status, 404);
    }
    // With the guards closed only sendBuiltIn can answer, so a 200 here proves that these four
    // texts belong to the first step.
    for (const char* path : {"/app.css", "/app.js", "/screen.js", "/restaurant-design.js"})
        EXPECT_EQ(get(path).status, 200) << path;
}

TEST_F(SiteAssetsTest, AMatchingTagIsAnsweredNotModified) {
    const WireAnswer first = get("/app.js");
    // Without a 200 there may be no tag to send back, and the checks below would say nothing about
    // revalidation.
    ASSERT_EQ(first.status, 200);
    const QByteArray tag = first.header("ETag");

    // Sending the tag back unchanged is what a browser does when it revalidates under "no-cache".
    // The 304 carries no body but repeats the tag and the cache rule, so the stored copy stays
    // usable under the same terms.
    const WireAnswer again = get("/app.js", {{"If-None-Match", tag}});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.isEmpty());
    EXPECT_EQ(again.header("ETag"), tag);
    EXPECT_EQ(again.header("Cache-Control"), "no-cache");

    // Only the exact tag counts: another file's, a weak form or a list of tags get the text again.
    for (const QByteArray& other :
         {get("/app.css").header("ETag"), "W/" + tag, tag + ", \"x\"", QByteArray("*")}) {
        SCOPED_TRACE(other.toStdString());
        // A full 200 is still correct for the client in these cases; it only costs sending the
        // body again.
        const WireAnswer answer = get("/app.js", {{"If-None-Match", other}});
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, first.body);
    }
}

TEST_F(SiteAssetsTest, ServiceWorkerIsThreeLinesNeverCached) {
    const WireAnswer answer = get("/sw.js");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "application/javascript; charset=utf-8");
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
    EXPECT_FALSE(answer.has("ETag"));
    // The text is fixed to the byte. skipWaiting lets a new worker activate without waiting for
    // old pages to close, and clients.claim makes it take over pages already open. The fetch
    // handler does nothing, so requests go to the network as usual.
    EXPECT_EQ(answer.body, "self.addEventListener('install', () => self.skipWaiting());\n"
                           "self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));\n"
                           "self.addEventListener('fetch', () => {});\n");
}

// Only the exact value "1" selects the manager's manifest; "true" and an empty value get the
// site's own.
TEST_F(SiteAssetsTest, ManifestIsTheManagersOnlyForManageOne) {
    struct Case {
        const char* target;
        const char* id;
    };
    for (const Case& c :
         {Case{"/manifest.webmanifest", "/"}, Case{"/manifest.webmanifest?manage=1", "/manage"},
          Case{"/manifest.webmanifest?manage=true", "/"}, Case{"/manifest.webmanifest?manage=", "/"}}) {
        SCOPED_TRACE(c.target);
        const WireAnswer answer = get(c.target);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), "application/manifest+json; charset=utf-8");
        EXPECT_EQ(answer.header("Cache-Control"), "no-store");
        const Json body = Json::parse(answer.body.toStdString());
        // The id tells browsers which installed app a manifest describes, so "/" and "/manage" can
        // be installed side by side. Each app must also open at its own start page, hence the same
        // value is expected for both fields.
        EXPECT_EQ(body["id"], c.id);
        EXPECT_EQ(body["start_url"], c.id);
    }
}

TEST_F(SiteAssetsTest, EveryFontIsServedByteExactForAYear) {
    std::vector<std::pair<QString, QString>> fonts; // path, committed file
    for (const char* family : kRestaurantFamilies) {
        const QString name = QString::fromLatin1(family) + QStringLiteral(".woff2");
        fonts.emplace_back(QStringLiteral("/fonts/restaurant/") + name, QStringLiteral("restaurant/") + name);
    }
    fonts.emplace_back(QStringLiteral("/fonts/inter-5.3.0.woff2"), QStringLiteral("inter-5.3.0.woff2"));
    // 30 restaurant families and one Inter file. This catches a name added to or lost from the
    // list before the loop runs.
    ASSERT_EQ(fonts.size(), 31u);

    QSet<QByteArray> distinct;
    for (const auto& [path, file] : fonts) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray expected = committedFont(file);
        // Every WOFF2 file starts with these four bytes. An empty read, or a text file sitting in
        // the font's place, stops here rather than being compared as if it were a font.
        ASSERT_TRUE(expected.startsWith("wOF2"));
        // The direct lookup and the HTTP answer are both held against the committed file, so a
        // failure shows which of the two changed the bytes.
        EXPECT_EQ(fontBytes(path), expected);
        const WireAnswer answer = get(path.toLatin1());
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), "font/woff2");
        // 31536000 seconds is 365 days, and "immutable" tells browsers not to revalidate
        // meanwhile. Changed bytes under an old name would therefore not reach browsers that
        // already hold the file.
        EXPECT_EQ(answer.header("Cache-Control"), "public, max-age=31536000, immutable");
        EXPECT_EQ(answer.header("Strict-Transport-Security"), "max-age=31536000; includeSubDomains");
        EXPECT_EQ(answer.body, expected);
        // The set drops equal bodies, so two paths answering with the same font would leave 30
        // entries and fail the count below.
        distinct.insert(answer.body);
    }
    // Each path serves its own family.
    EXPECT_EQ(distinct.size(), 31);
}

TEST(SiteFonts, OnlyTheExactNamesAreKnown) {
    // The paths go straight to the lookup with no URL decoding, so "%6c" stays three characters
    // and does not become "l". The two NUL cases pass their length explicitly:
    // "/fonts/restaurant/" is 18 characters and "lora.woff2" is 10, so 29 keeps the NUL that would
    // otherwise cut the string short.
    for (const QString& path : {QStringLiteral("/fonts/restaurant/Lora.woff2"),
                                QStringLiteral("/fonts/restaurant/lora.WOFF2"),
                                QStringLiteral("/FONTS/restaurant/lora.woff2"),
                                QStringLiteral("/fonts/Restaurant/lora.woff2"),
                                QStringLiteral("/fonts/restaurant/../restaurant/lora.woff2"),
                                QStringLiteral("/fonts/restaurant/./lora.woff2"),
                                QStringLiteral("/fonts/restaurant/x/lora.woff2"),
                                QStringLiteral("/fonts/restaurant/lora/lora.woff2"),
                                QStringLiteral("/fonts/restaurant\\lora.woff2"),
                                QStringLiteral("/fonts/restaurant/\\lora.woff2"),
                                QString::fromUtf8("/fonts/restaurant/lora.woff2\0", 29),
                                QString::fromUtf8("/fonts/restaurant/lo\0ra.woff2", 29),
                                QStringLiteral("/fonts/restaurant/lora.woff2/"),
                                QStringLiteral("/fonts/restaurant/lora.woff2 "),
                                QStringLiteral("/fonts/restaurant/lora"),
                                QStringLiteral("/fonts/restaurant/lora.ttf"),
                                QStringLiteral("/fonts/restaurant/.woff2"),
                                QStringLiteral("/fonts/restaurant/"),
                                QStringLiteral("/fonts/restaurant/roboto.woff2"),
                                QStringLiteral("/fonts/restaurant/inter-5.3.0.woff2"),
                                QStringLiteral("/fonts/inter.woff2"),
                                QStringLiteral("/fonts/lora.woff2"),
                                QStringLiteral("//fonts/restaurant/lora.woff2"),
                                QStringLiteral("/fonts/restaurant//lora.woff2"),
                                QStringLiteral("fonts/restaurant/lora.woff2"),
                                QStringLiteral("/fonts/restaurant/lora.woff2%00"),
                                QStringLiteral("/fonts/restaurant/%6cora.woff2"),
                                QStringLiteral("/fonts/restaurant/lora.woff2.woff2"),
                                QString()}) {
        EXPECT_FALSE(fontBytes(path)) << path.toStdString();
    }
}

// Here the names pass through the HTTP server and its decoding first, so an escaped slash, dot,
// backslash or NUL may turn into the real character before the lookup sees it.
TEST_F(SiteAssetsTest, HostileFontPathsNeverReachAFile) {
    for (const char* target :
         {"/fonts/restaurant/Lora.woff2", "/fonts/restaurant/%2e%2e/restaurant/lora.woff2",
          "/fonts/restaurant/..%2flora.woff2", "/fonts/restaurant/x%2flora.woff2",
          "/fonts/restaurant/lora.woff2%00", "/fonts/restaurant/%5clora.woff2",
          "/fonts/restaurant/lora.woff2%2f", "/fonts/restaurant/lora%2ewoff2%2e",
          "/fonts/restaurant/../../etc/passwd", "/fonts/restaurant/%2e%2e%2f%2e%2e%2fetc%2fpasswd",
          "/fonts/restaurant/ZEN-KAKU-GOTHIC-NEW.woff2"}) {
        SCOPED_TRACE(target);
        const WireAnswer answer = get(target);
        // Either refusal will do, since a target may be turned down as malformed or simply not be
        // found. What matters is the next check, that no font bytes come back.
        EXPECT_TRUE(answer.status == 400 || answer.status == 404) << answer.status;
        EXPECT_FALSE(answer.body.contains("wOF2"));
    }
    // The query is not part of the name.
    EXPECT_EQ(get("/fonts/restaurant/lora.woff2?x=1/../../").status, 200);
}

TEST_F(SiteAssetsTest, IconRoutesHaveTheirSizes) {
    struct Case {
        const char* path;
        int size;
    };
    for (const Case& c :
         {Case{"/icon-192.png", 192}, Case{"/icon-512.png", 512}, Case{"/apple-touch-icon.png", 180}}) {
        SCOPED_TRACE(c.path);
        const WireAnswer answer = get(c.path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), "image/png");
        // The size is measured on the decoded picture. Bytes that are not a PNG give a null image
        // of width 0, so they fail the size checks as well.
        const QImage image = QImage::fromData(answer.body, "PNG");
        EXPECT_EQ(image.width(), c.size);
        EXPECT_EQ(image.height(), c.size);
    }
    // The 180-pixel icon exists only under its apple-touch name; sizes are not built from the
    // number in the path.
    EXPECT_EQ(get("/icon-180.png").status, 404);
}

} // namespace
} // namespace harlune::testing::site_assets_test
