/*
 * Runs a real app server on a loopback port and checks what it answers over the wire: routing,
 * pausing, previews, themes, origin and content-type checks, failures, and how long pages and
 * lists are kept. The fixture turns a JSON layout into app data, starts a server on it, sends each
 * request with the curl program and parses the raw output into a status, headers and body. Tests
 * also steer the running server directly, by setting its pause flag, draft, change counter, hooks
 * or route handlers between two requests. The server works on the fixture's data object, so it has
 * to be stopped and destroyed before that data is replaced or torn down.
 */
#include "harlune_apps/app_server/app_server.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/qr_cards/qr_svg.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace harlune::testing::app_server_test {
namespace {

using platform::testing::runTask;

// Written unescaped into a page, this name would end the title element and start a script. The
// layout tests use it as the business name, so a page that forgets to escape shows up by its
// markup.
constexpr char kHostileName[] = "Tom</title><script>alert(1)</script> & Co";

// An answer with status 0 is one that could not be parsed, since no real HTTP status is 0.
struct Wire {
    int status = 0;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header names match in any letter case, as HTTP requires, and the first of several equal
    // names wins.
    QByteArray one(const QByteArray& name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        // An absent header and one with an empty value both come back empty, so isEmpty() on the
        // result cannot tell them apart.
        return {};
    }
};

// Cuts at the first blank line: status line and headers before it, body after it. Output without a
// blank line keeps status 0 and no headers, so the test fails on its status expectation instead of
// on an index.
Wire parseWire(const QByteArray& raw) {
    Wire wire;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return wire;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    // "HTTP/1.1 " is nine characters, so in "HTTP/1.1 404 Not Found" the three characters from
    // index 9 are "404". This counts on a version written with three characters, as in 1.1.
    wire.status = lines.first().mid(9, 3).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting on the line feed leaves a carriage return at the end of each line, and
        // trimming removes it.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or with nothing before it, is skipped. Only the first colon
        // divides, so a value that holds colons itself, such as an address with a port, stays
        // whole.
        if (colon > 0)
            wire.headers.emplace_back(line.left(colon), line.mid(colon + 1).trimmed());
    }
    wire.body = raw.mid(end + 4);
    return wire;
}

// The smallest layout the tests share: one table "items" with a "title" field and one page "home".
// Paths such as /api/t/items and /p/home in the tests depend on those ids. Lists of one element
// are wrapped in Json::array because a bare brace list of string-led pairs would be read as an
// object.
Json layoutWith(bool website, const std::string& phone = "07700 900123") {
    return Json{
        {"name", kHostileName},
        {"site", {{"phone", phone}}},
        {"features", {{"website", website}}},
        {"tables", Json::array({Json{{"id", "items"}, {"fields", Json::array({Json{{"id", "title"}}})}}})},
        {"pages", Json::array({Json{{"id", "home"}, {"title", "Home"}}})}};
}

// Each test starts with a running server whose website is switched on. A test that needs another
// layout calls useLayout() first and sets its hooks and flags afterwards, because the call builds
// a new server.
class AppServerTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        useLayout(layoutWith(true));
    }
    // The server goes before the data it was built on, and the base fixture's own set-up goes
    // last. The check on server covers a set-up that failed before one was made.
    void TearDown() override {
        if (server)
            server->stop();
        server.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    // Replaces data and server together. The old server is destroyed first because emplace()
    // destroys the old AppData in place, under anything that still refers to it. Hooks, draft,
    // pause flag and route handlers set on the old server are gone afterwards, and the port may
    // differ, while the lines in logged stay.
    void useLayout(const Json& layout) {
        if (server)
            server->stop();
        server.reset();
        data.emplace(dataOf(layout.dump().c_str()));
        // "4321" is the manager's PIN that tests send as x-key, and "tool-key" is what they send
        // as x-tool-key. The 43-letter string is the secret that serverSecret() is expected to
        // return.
        server = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')), files.path(), clock);
        server->log = [this](const QString& line) { logged.push_back(line); };
        // Port 0 lets the system pick a free port, so test runs side by side do not collide. Tests
        // must ask httpServer for the port and not assume one.
        server->start(0, QHostAddress::LocalHost);
        // A failed ASSERT leaves only this function. During SetUp, GoogleTest then skips the test
        // body, but when a test calls useLayout() itself the body carries on.
        ASSERT_TRUE(server->httpServer);
    }

    // One request through curl, sent as written; a body goes as JSON, as the site's scripts send it, unless
    // the headers name its type.
    Wire get(const QString& target, const QStringList& headers = {}, const QByteArray& method = "GET",
             const QByteArray& body = {}) {
        // -i puts the headers into the output, which parseWire() needs. -g stops curl from
        // expanding brackets and braces in the address, and --path-as-is keeps ".." segments that
        // curl would otherwise resolve before sending. The 15-second limit is shorter than the 20
        // seconds given to the process, so a hanging request normally ends with curl's own error
        // message.
        QStringList arguments{QStringLiteral("-sS"),        QStringLiteral("-i"),
                              QStringLiteral("-g"),         QStringLiteral("--path-as-is"),
                              QStringLiteral("--max-time"), QStringLiteral("15"),
                              QStringLiteral("-X"),         QString::fromLatin1(method)};
        for (const QString& header : headers)
            arguments << QStringLiteral("-H") << header;
        if (!body.isEmpty()) {
            // Left alone, curl would label the body as a form, which the JSON routes refuse with
            // 415. A header given as "Content-Type:" also counts as naming the type: no default is
            // added, and curl then sends no such header at all.
            if (!headers.join(u'\n').contains(QStringLiteral("content-type:"), Qt::CaseInsensitive))
                arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json");
            // The body travels through a file, so a body of 262'145 bytes need not fit on a
            // command line, and --data-binary sends its bytes unchanged. Opening for writing only
            // truncates, so nothing of a longer earlier body remains. The file object closes, and
            // so flushes, at the end of this block, before curl starts.
            QFile file(bodies.filePath(QStringLiteral("body")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(body) == body.size());
            arguments << QStringLiteral("--data-binary") << QStringLiteral("@") + file.fileName();
        }
        arguments << QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) + target;
        platform::ProcessCommand command;
        command.program = QStringLiteral("curl");
        command.arguments = arguments;
        const platform::CapturedRun run = runTask(platform::runAndCapture(command, std::chrono::seconds(20)));
        // Tells whether curl itself ran and got an answer. A 404 or 500 still counts as success
        // here, because curl is not asked to fail on HTTP errors.
        EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
        return parseWire(run.standardOutput);
    }

    // Parsing runs with exceptions off: a body that is not JSON gives a discarded value, which
    // compares unequal to the expected object, so the test reports a plain mismatch.
    static Json json(const Wire& wire) { return Json::parse(wire.body.toStdString(), nullptr, false); }

    // The folder the server is given for its files. Request bodies go to a folder of their own, so
    // they never appear among what it may serve.
    QTemporaryDir files;
    QTemporaryDir bodies;
    // Declared before server, so that even without TearDown() members are destroyed in the right
    // order: last declared, first destroyed.
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    // Filled by the server's log callback. Tests check it for being empty as well, since expected
    // refusals must not leave a log line.
    std::vector<QString> logged;
};

TEST_F(AppServerTest, StartTwiceKeepsTheBindingAndStopForgetsIt) {
    const quint16 port = server->httpServer->port();
    // A second start that bound again would ask for port 0 again and most likely land on another
    // port, so an equal port shows that the first binding was kept.
    server->start(0, QHostAddress::LocalHost);
    EXPECT_EQ(server->httpServer->port(), port);
    server->stop();
    EXPECT_FALSE(server->httpServer);
    // After stop() the same server object can start again. get() reads the port on each call, so
    // it finds the new binding.
    server->start(0, QHostAddress::LocalHost);
    EXPECT_EQ(get(QStringLiteral("/api/_live")).status, 200);
}

// Pins status and exact content type per path. The type of a "not found" depends on where it
// happens: JSON under /api/, HTML under /p/ and /t/, plain text for a path no route claims.
TEST_F(AppServerTest, EachPathReachesItsAnswer) {
    struct Case {
        const char* path;
        int status;
        const char* type;
    };
    const Case cases[] = {
        {"/app.css", 200, "text/css; charset=utf-8"},
        {"/app.js", 200, "application/javascript; charset=utf-8"},
        {"/screen.js", 200, "application/javascript; charset=utf-8"},
        {"/fonts/inter-5.3.0.woff2", 200, "font/woff2"},
        {"/manifest.webmanifest", 200, "application/manifest+json; charset=utf-8"},
        {"/sw.js", 200, "application/javascript; charset=utf-8"},
        {"/icon-192.png", 200, "image/png"},
        {"/table-chat.js", 200, "application/javascript; charset=utf-8"},
        {"/api/_live", 200, "application/json; charset=utf-8"},
        {"/api/no_such_route", 404, "application/json; charset=utf-8"},
        {"/robots.txt", 200, "text/plain; charset=utf-8"},
        {"/sitemap.xml", 200, "application/xml; charset=utf-8"},
        {"/llms.txt", 200, "text/plain; charset=utf-8"},
        {"/manage", 200, "text/html; charset=utf-8"},
        {"/screen", 200, "text/html; charset=utf-8"},
        {"/", 200, "text/html; charset=utf-8"},
        {"/p/home", 200, "text/html; charset=utf-8"},
        {"/p/nothing", 404, "text/html; charset=utf-8"},
        {"/nothing-here", 404, "text/plain; charset=utf-8"},
        {"/mcp", 401, "application/json; charset=utf-8"},
        {"/t/1", 404, "text/html; charset=utf-8"},
    };
    for (const Case& each : cases) {
        const Wire wire = get(QString::fromLatin1(each.path));
        EXPECT_EQ(wire.status, each.status) << each.path;
        EXPECT_EQ(wire.one("Content-Type"), QByteArray(each.type)) << each.path;
    }
    // The live answer carries the server's change counter, the same one that later tests raise by
    // hand to announce a change.
    EXPECT_EQ(json(get(QStringLiteral("/api/_live")))["rev"], server->rev);
    EXPECT_EQ(json(get(QStringLiteral("/api/no_such_route"))), (Json{{"error", "Not found"}}));
    EXPECT_EQ(get(QStringLiteral("/nothing-here")).body, "Not found");
    EXPECT_TRUE(logged.empty());
}

TEST_F(AppServerTest, HostileNameIsEscapedOnEveryPage) {
    // The four paths cover the public page, the manager page, the screen and the not-found page,
    // each of which has a title of its own to escape.
    for (const char* path : {"/", "/manage", "/screen", "/p/nothing"}) {
        const Wire wire = get(QString::fromLatin1(path));
        // The check looks for the script with its payload and not for "<script" alone, because
        // pages may carry scripts of their own.
        EXPECT_FALSE(wire.body.contains("<script>alert(1)")) << path;
        EXPECT_FALSE(wire.body.contains("Tom</title>")) << path;
        EXPECT_EQ(wire.body.count("<title>"), 1) << path;
        EXPECT_TRUE(wire.body.contains("<title>Tom&lt;/title&gt;&lt;script&gt;")) << path;
        EXPECT_TRUE(wire.body.contains("name=\"viewport\"")) << path;
    }
    // The paused page is a separate answer with status 503, so its escaping is checked separately.
    server->paused = true;
    const Wire paused = get(QStringLiteral("/"));
    EXPECT_EQ(paused.status, 503);
    EXPECT_TRUE(paused.body.contains("Tom&lt;/title&gt;&lt;script&gt;"));
}

TEST_F(AppServerTest, PausedAppAnswersAssetsAndLiveButPausesTheRest) {
    server->paused = true;
    EXPECT_EQ(get(QStringLiteral("/app.css")).status, 200);
    EXPECT_EQ(get(QStringLiteral("/api/_live")).status, 200);
    // No draft is set, so the preview route answers its own 404. That it is not 503 shows this
    // route is let through the pause too.
    EXPECT_EQ(get(QStringLiteral("/api/_preview")).status, 404);
    const Wire page = get(QStringLiteral("/manage"));
    EXPECT_EQ(page.status, 503);
    EXPECT_EQ(page.one("Content-Type"), "text/html; charset=utf-8");
    const Wire api = get(QStringLiteral("/api/no_such_route"));
    EXPECT_EQ(api.status, 503);
    EXPECT_EQ(json(api), (Json{{"error", "This app is paused right now."}}));
    // The right PIN passes the pause, and the unknown route then gives its ordinary 404. A wrong
    // PIN gets no further than a request without one and sees 503.
    EXPECT_EQ(get(QStringLiteral("/api/no_such_route"), {QStringLiteral("x-key: 4321")}).status, 404);
    EXPECT_EQ(get(QStringLiteral("/api/no_such_route"), {QStringLiteral("x-key: 1234")}).status, 503);
}

TEST_F(AppServerTest, NoWebsiteAnswersSitePathsButKeepsTheRest) {
    // The phone number goes both into a tel: link and into text, so it carries a tag to break the
    // text and a quotation mark to break out of the attribute.
    useLayout(layoutWith(false, "<b>0</b>\"onclick=x"));
    const Wire robots = get(QStringLiteral("/robots.txt"));
    EXPECT_EQ(robots.status, 200);
    // Without a website robots.txt still answers 200, but it asks every crawler to stay away from
    // the whole site.
    EXPECT_EQ(robots.body, "User-agent: *\nDisallow: /\n");
    const Wire chat = get(QStringLiteral("/api/_chat"));
    EXPECT_EQ(chat.status, 404);
    EXPECT_EQ(json(chat), (Json{{"error", "This business has no website."}}));
    const Wire home = get(QStringLiteral("/"));
    EXPECT_EQ(home.status, 404);
    EXPECT_TRUE(home.body.contains("<meta name=\"robots\" content=\"noindex\">"));
    EXPECT_TRUE(home.body.contains("This business has no website. Call <a href=\"tel:"));
    EXPECT_FALSE(home.body.contains("<b>0"));
    EXPECT_FALSE(home.body.contains("\"onclick"));
    EXPECT_FALSE(home.body.contains("<script>alert"));
    EXPECT_EQ(get(QStringLiteral("/manage")).status, 200);
    EXPECT_EQ(get(QStringLiteral("/screen")).status, 200);
    EXPECT_EQ(get(QStringLiteral("/api/_live")).status, 200);

    // With no phone number the page must leave out the whole "Call" sentence and not show an empty
    // link.
    useLayout(layoutWith(false, ""));
    EXPECT_FALSE(get(QStringLiteral("/p/x")).body.contains("Call"));
}

TEST_F(AppServerTest, PreviewTokenInHeaderOrQuery) {
    // The revision 7 belongs to the draft. The preview route must report it in place of the
    // server's own counter.
    AppDraft draft{AppSpec::fromJson(layoutWith(true)), QStringLiteral("draft-token"), 7};
    draft.spec.name = "Draft name";
    server->draft = draft;
    for (const auto& [target, headers] : std::vector<std::pair<QString, QStringList>>{
             {QStringLiteral("/api/_preview"), {QStringLiteral("x-preview: draft-token")}},
             {QStringLiteral("/api/_preview?preview=draft-token"), {}}}) {
        const Wire wire = get(target, headers);
        EXPECT_EQ(wire.status, 200) << target.toStdString();
        EXPECT_EQ(json(wire), (Json{{"rev", 7}}));
    }
    // A token that matches no draft gets the same message as a preview that is over.
    EXPECT_EQ(json(get(QStringLiteral("/api/_preview?preview=wrong"))),
              (Json{{"error", "This preview has ended."}}));
    const Wire page = get(QStringLiteral("/manage?preview=draft-token"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("Draft name"));
    // A preview is meant to be shown inside a frame on another origin. For that the policy has to
    // allow any ancestor and X-Frame-Options has to be absent, since that header would still make
    // a browser refuse the frame.
    EXPECT_TRUE(page.one("Content-Security-Policy").endsWith("frame-ancestors *"));
    EXPECT_TRUE(page.one("X-Frame-Options").isEmpty());
    // The write is refused because it carries the preview token, and the answer says so instead of
    // asking for a PIN.
    const Wire write =
        get(QStringLiteral("/api/items"),
            {QStringLiteral("x-preview: draft-token"), QStringLiteral("x-visitor: v1")}, "POST");
    EXPECT_EQ(write.status, 403);
    const Json previewRefusal{
        {"error", "This is a preview: nothing is saved here. Confirm the changes to make them live."}};
    EXPECT_EQ(json(write), previewRefusal);
    // Signing in is not a change, so it reaches the API router.
    const Wire login =
        get(QStringLiteral("/api/_login"),
            {QStringLiteral("x-preview: draft-token"), QStringLiteral("x-visitor: v1")}, "POST");
    // Only the difference from the preview refusal is pinned. What the sign-in route answers to
    // this request without a body is left open.
    EXPECT_NE(json(login), previewRefusal);
    // The same path without the token still shows the live name, so setting a draft does not touch
    // the running app.
    EXPECT_FALSE(get(QStringLiteral("/manage")).body.contains("Draft name"));
}

// The page answers are the model's shells: a restaurant wears the theme its headers ask for on its public
// pages only, a preview carries its draft, and a paused app answers the paused page.
TEST_F(AppServerTest, PagesAreTheSiteShellsWithTheirThemeSeoAndPreview) {
    // No field of this layout states the kind of business. Only the name and summary speak of a
    // restaurant, and that is enough here for the themes to apply.
    useLayout(Json{{"name", "Rosa's Trattoria"},
                   {"summary", "An Italian restaurant with a wood-fired oven"},
                   {"features", {{"website", true}}},
                   {"pages", Json::array({Json{{"id", "home"}, {"title", "Home"}}})}});
    const QStringList design{QStringLiteral("x-hl-site-theme: 215")};
    const Wire plain = get(QStringLiteral("/"));
    ASSERT_EQ(plain.status, 200);
    EXPECT_TRUE(plain.body.startsWith("<!doctype html>\n<html lang=\"en\"><head>"));
    // The search-engine block: its title and head, and the snapshot in place of the spinner.
    EXPECT_TRUE(plain.body.contains("<title>Rosa's Trattoria"));
    EXPECT_TRUE(plain.body.contains("<link rel=\"canonical\""));
    // The spinner would mean the page arrives empty and is filled by script. Its absence shows
    // that the content is already in the HTML.
    EXPECT_FALSE(plain.body.contains("<div class=\"spinner\">"));
    EXPECT_FALSE(plain.body.contains("data-restaurant-theme"));

    const Wire themed = get(QStringLiteral("/"), design);
    EXPECT_EQ(themed.status, 200);
    // The whole body tag is compared. Theme 215 brings the extra classes rd and rd-215, while
    // theme 7 further down wears only rt, and its accepted palette 2 leaves no mark in the tag.
    EXPECT_TRUE(themed.body.contains("<body class=\"rt rd rd-215\" data-restaurant-theme=\"215\">"));
    EXPECT_TRUE(themed.body.contains("<link rel=\"preload\" href=\"/fonts/restaurant/"));
    const Wire older = get(QStringLiteral("/p/home"),
                           {QStringLiteral("x-hl-site-theme: 7"), QStringLiteral("x-hl-site-palette: 2")});
    EXPECT_TRUE(older.body.contains("<body class=\"rt\" data-restaurant-theme=\"7\">"));
    // An unknown theme or palette wears nothing, and the manager page never wears one.
    for (const QStringList& headers :
         {QStringList{QStringLiteral("x-hl-site-theme: 150")},
          QStringList{QStringLiteral("x-hl-site-theme: 215"), QStringLiteral("x-hl-site-palette: 9")}}) {
        // The second pair combines the known theme 215 with an unknown palette 9: the request is
        // dropped as a whole, not shown as theme 215 with a default palette.
        EXPECT_FALSE(get(QStringLiteral("/"), headers).body.contains("data-restaurant-theme"));
    }
    const Wire manager = get(QStringLiteral("/manage"), design);
    EXPECT_FALSE(manager.body.contains("data-restaurant-theme"));
    EXPECT_TRUE(manager.body.contains(" is-admin\""));
    EXPECT_TRUE(manager.body.contains("<meta name=\"robots\" content=\"noindex,nofollow\">"));

    // Another kind of business wears no restaurant theme whatever it asks for.
    useLayout(layoutWith(true));
    EXPECT_FALSE(get(QStringLiteral("/"), design).body.contains("data-restaurant-theme"));

    AppDraft draft{AppSpec::fromJson(layoutWith(true)), QStringLiteral("draft-token"), 7};
    server->draft = draft;
    for (const char* path : {"/?preview=draft-token", "/manage?preview=draft-token"}) {
        const Wire preview = get(QString::fromLatin1(path));
        EXPECT_EQ(preview.status, 200) << path;
        EXPECT_TRUE(preview.body.contains("<meta name=\"robots\" content=\"noindex\">")) << path;
        // Compared as text, so both the order of the keys, token before rev, and the lack of
        // spaces matter.
        EXPECT_TRUE(preview.body.contains(R"("preview":{"token":"draft-token","rev":7})")) << path;
    }

    server->paused = true;
    // The draft is still set, but this request carries no token, so it gets the paused page like
    // any visitor.
    const Wire paused = get(QStringLiteral("/p/home"));
    EXPECT_EQ(paused.status, 503);
    EXPECT_TRUE(paused.body.contains(
        "<div class=\"paused\"><div class=\"paused-card\"><div class=\"monogram lg\">T</div>"));
    EXPECT_TRUE(paused.body.contains("We\u2019re taking a short break right now. Please check back soon."));
    // The paused page has no script of any kind, so here the bare opening tag can be searched for.
    // That also covers the script in the business name.
    EXPECT_FALSE(paused.body.contains("<script"));
}

TEST_F(AppServerTest, AssetsGoToAnyHostButNothingElseDoes) {
    const QString host = QStringLiteral("Host: evil.example");
    EXPECT_EQ(get(QStringLiteral("/app.css"), {host}).status, 200);
    EXPECT_EQ(get(QStringLiteral("/icon-512.png"), {host}).status, 200);
    // No file a.png was written, so 403 where a lookup would give 404 shows that the host is
    // checked before the file is looked for. The refusal is JSON even for the HTML page /manage.
    for (const char* path : {"/files/a.png", "/manage", "/api/_live"}) {
        const Wire wire = get(QString::fromLatin1(path), {host});
        EXPECT_EQ(wire.status, 403) << path;
        EXPECT_EQ(json(wire), (Json{{"error", "Not allowed."}})) << path;
    }
}

// One request and its expected status. The headers may hold placeholders, because the port is
// known only once the server runs.
struct WriteCase {
    const char* name;
    QByteArray method;
    const char* path;
    QStringList headers;
    int status;
};

// A manager's write with the right PIN and JSON, from the origins a browser may name. "{port}" is the
// server's port and "{own}" its own origin as curl reaches it.
TEST_F(AppServerTest, WritesNamingAnotherOriginAreRefusedAndOwnPagesAndProgramsPass) {
    const QString port = QString::number(server->httpServer->port());
    const QString own = QStringLiteral("http://127.0.0.1:") + port;
    const QString pin = QStringLiteral("X-Key: 4321");
    const QString asJson = QStringLiteral("Content-Type: application/json");
    const QString add = QStringLiteral("/api/t/items");
    const WriteCase cases[] = {
        {"no Origin, as a program sends", "POST", "/api/t/items", {}, 200},
        {"the site's own origin", "POST", "/api/t/items", {"Origin: {own}"}, 200},
        {"the own origin in capitals", "POST", "/api/t/items", {"Origin: HTTP://127.0.0.1:{port}"}, 200},
        {"own origin, same-origin fetch",
         "POST",
         "/api/t/items",
         {"Origin: {own}", "Sec-Fetch-Site: same-origin"},
         200},
        {"under the name it was reached by",
         "POST",
         "/api/t/items",
         {"Host: localhost:{port}", "Origin: http://localhost:{port}"},
         200},
        {"the public host a front relays",
         "POST",
         "/api/t/items",
         {"X-HL-Host: shop.example", "Origin: https://shop.example"},
         200},
        {"another site", "POST", "/api/t/items", {"Origin: http://evil.example"}, 403},
        {"an opaque origin", "POST", "/api/t/items", {"Origin: null"}, 403},
        {"an empty Origin", "POST", "/api/t/items", {"Origin;"}, 403},
        {"a look-alike host", "POST", "/api/t/items", {"Origin: http://127.0.0.1.evil.example:{port}"}, 403},
        {"a look-alike port", "POST", "/api/t/items", {"Origin: {own}.evil"}, 403},
        {"a look-alike name",
         "POST",
         "/api/t/items",
         {"Host: localhost:{port}", "Origin: http://localhost:{port}.evil"},
         403},
        {"the own host on another port", "POST", "/api/t/items", {"Origin: http://127.0.0.1:1"}, 403},
        {"the own host by https", "POST", "/api/t/items", {"Origin: https://127.0.0.1:{port}"}, 403},
        {"the own origin with a path", "POST", "/api/t/items", {"Origin: {own}/"}, 403},
        {"another name of this computer", "POST", "/api/t/items", {"Origin: http://localhost:{port}"}, 403},
        {"a fetch from another site", "POST", "/api/t/items", {"Sec-Fetch-Site: cross-site"}, 403},
        {"own origin said to be cross-site",
         "POST",
         "/api/t/items",
         {"Origin: {own}", "Sec-Fetch-Site: cross-site"},
         403},
        {"the front's host by another site",
         "POST",
         "/api/t/items",
         {"X-HL-Host: shop.example", "Origin: https://shop.example.evil"},
         403},
        {"PUT from another site", "PUT", "/api/t/items/1", {"Origin: http://evil.example"}, 403},
        {"PATCH from another site", "PATCH", "/api/t/items/1", {"Origin: http://evil.example"}, 403},
        {"DELETE from another site", "DELETE", "/api/t/items/1", {"Origin: http://evil.example"}, 403},
        {"the PIN sign-in from another site", "POST", "/api/_login", {"Origin: http://evil.example"}, 403},
        {"the table chat from another site", "POST", "/api/_chat", {"Origin: http://evil.example"}, 403},
        {"the assistant endpoint from another site",
         "POST",
         "/mcp",
         {"x-tool-key: tool-key", "Origin: http://evil.example"},
         403},
        {"a read from another site", "GET", "/api/t/items", {"Origin: http://evil.example"}, 200},
    };
    bool chatReached = false;
    // Stands in for the chat so that a request slipping past the origin check would be noticed.
    // The refused chat case must leave chatReached false.
    server->chatRoutes = [&chatReached](platform::http::Request, SiteReply reply,
                                        QString) -> QCoro::Task<void> {
        chatReached = true;
        sendJson(reply, 200, Json::object());
        co_return;
    };
    // Counts the records through the API as the manager. It is asked anew for each case because
    // the accepted writes add records along the way.
    const auto items = [&] { return json(get(add, {pin})).size(); };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case carries the right PIN and a JSON type, so a 403 can only come from what the
        // origin headers say.
        QStringList headers{pin, asJson};
        // Taken by value because replace() edits the string in place and the case list is const.
        for (QString header : c.headers)
            headers << header.replace(QStringLiteral("{own}"), own).replace(QStringLiteral("{port}"), port);
        const std::size_t before = items();
        // One body serves all the writing routes: "title" for the items table and "pin" for the
        // sign-in. GET is sent without a body.
        const Wire wire =
            get(QString::fromLatin1(c.path), headers, c.method,
                c.method == "GET" ? QByteArray() : QByteArray(R"({"title":"Soup","pin":"4321"})"));
        EXPECT_EQ(wire.status, c.status) << wire.body.toStdString();
        if (c.status == 403) {
            EXPECT_EQ(json(wire), (Json{{"error", "Changes can only be made from this site’s own pages."}}));
            // The status alone would not show a write that was carried out and then answered with
            // 403, so the number of records is compared as well.
            EXPECT_EQ(items(), before) << "nothing was changed";
        }
    }
    EXPECT_FALSE(chatReached);
    EXPECT_TRUE(logged.empty());
}

// JSON routes take JSON only when it is declared so: another site's form can post text/plain that reads as
// a JSON object.
TEST_F(AppServerTest, JsonRoutesTakeOnlyBodiesSentAsJson) {
    struct TypeCase {
        const char* name;
        QStringList headers;
        QByteArray path;
        QByteArray body;
        int status;
    };
    const QByteArray record = R"({"title":"Soup"})";
    // "application/jsonx" catches a check that only compares the beginning. "Content-Type:" makes
    // curl leave the header out. The blank body is two spaces, not an empty string, because get()
    // sends no body at all for an empty one.
    const TypeCase cases[] = {
        {"application/json", {"Content-Type: application/json"}, "/api/t/items", record, 200},
        {"with its charset", {"Content-Type: application/json; charset=utf-8"}, "/api/t/items", record, 200},
        {"in capitals", {"Content-Type: Application/JSON"}, "/api/t/items", record, 200},
        {"text/plain", {"Content-Type: text/plain"}, "/api/t/items", record, 415},
        {"text/plain with a charset",
         {"Content-Type: text/plain;charset=UTF-8"},
         "/api/t/items",
         record,
         415},
        {"a form", {"Content-Type: application/x-www-form-urlencoded"}, "/api/t/items", record, 415},
        {"a multipart form", {"Content-Type: multipart/form-data; boundary=x"}, "/api/t/items", record, 415},
        {"a longer type", {"Content-Type: application/jsonx"}, "/api/t/items", record, 415},
        {"no type at all", {"Content-Type:"}, "/api/t/items", record, 415},
        {"the PIN sign-in as text",
         {"Content-Type: text/plain", "X-Visitor: 1"},
         "/api/_login",
         R"({"pin":"4321"})",
         415},
        {"a blank body needs no type", {"Content-Type: text/plain"}, "/api/t/items", "  ", 200},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList headers = c.headers;
        headers << QStringLiteral("X-Key: 4321");
        const std::size_t before =
            json(get(QStringLiteral("/api/t/items"), {QStringLiteral("X-Key: 4321")})).size();
        const Wire wire = get(QString::fromLatin1(c.path), headers, "POST", c.body);
        EXPECT_EQ(wire.status, c.status) << wire.body.toStdString();
        const std::size_t after =
            json(get(QStringLiteral("/api/t/items"), {QStringLiteral("X-Key: 4321")})).size();
        // An accepted post adds exactly one record, and the blank body does so too. A refused one
        // adds none, and the sign-in path is left out of the count by its path.
        EXPECT_EQ(after, before + (c.status == 200 && c.path == "/api/t/items" ? 1 : 0));
        if (c.status == 415) {
            EXPECT_EQ(json(wire), (Json{{"error", "Send this as JSON (Content-Type: application/json)."}}));
        }
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(AppServerTest, AssetTagsAndCompression) {
    const Wire first = get(QStringLiteral("/app.css"));
    ASSERT_FALSE(first.one("ETag").isEmpty());
    // Sending back the tag just received means the stylesheet is unchanged for the client, so a
    // bare 304 suffices. A different tag gets the full answer again.
    const Wire again =
        get(QStringLiteral("/app.css"), {QStringLiteral("If-None-Match: ") + first.one("ETag")});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.isEmpty());
    EXPECT_EQ(get(QStringLiteral("/app.css"), {QStringLiteral("If-None-Match: \"other\"")}).status, 200);

    // 20000 equal letters compress extremely well, so the size comparison below has plenty of
    // room: from just over 20000 bytes the zipped body must get under about 2000.
    server->managerMcp = [](platform::http::Request, SiteReply reply, bool) -> QCoro::Task<void> {
        sendJson(reply, 200, Json{{"text", std::string(20000, 'a')}});
        co_return;
    };
    const QString key = QStringLiteral("x-tool-key: tool-key");
    const Wire plain = get(QStringLiteral("/mcp"), {key});
    // curl is not told to decompress, so the body it hands over is still gzip and its size is the
    // size on the wire.
    const Wire zipped = get(QStringLiteral("/mcp"), {key, QStringLiteral("Accept-Encoding: gzip")});
    EXPECT_TRUE(plain.one("Content-Encoding").isEmpty());
    EXPECT_EQ(zipped.one("Content-Encoding"), "gzip");
    EXPECT_LT(zipped.body.size(), plain.body.size() / 10);
}

TEST_F(AppServerTest, ToolKeyOpensTheManagerEndpoint) {
    std::vector<bool> calls;
    // Records the manager flag of each call that gets through. It refers to a local variable,
    // which holds because no request is sent after the test body ends.
    server->managerMcp = [&calls](platform::http::Request, SiteReply reply,
                                  bool manager) -> QCoro::Task<void> {
        calls.push_back(manager);
        sendJson(reply, 200, Json::object());
        co_return;
    };
    EXPECT_EQ(get(QStringLiteral("/mcp/manager"), {QStringLiteral("x-tool-key: tool-key")}).status, 200);
    EXPECT_EQ(get(QStringLiteral("/mcp"), {QStringLiteral("x-tool-key: tool-key")}).status, 200);
    EXPECT_EQ(get(QStringLiteral("/mcp"), {QStringLiteral("x-tool-key: other")}).status, 401);
    // The key is right, but x-hl-host marks the request as relayed for a public host, and there
    // the tool key does not open the endpoint.
    EXPECT_EQ(get(QStringLiteral("/mcp"),
                  {QStringLiteral("x-tool-key: tool-key"), QStringLiteral("x-hl-host: a.example")})
                  .status,
              401);
    // /mcp/manager arrives with true and /mcp with false. Exactly two entries also show that
    // neither 401 request reached the handler.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(AppServerTest, FailuresAnswer400Or500WithOneLogLine) {
    server->chatRoutes = [](platform::http::Request, SiteReply, QString routePath) -> QCoro::Task<void> {
        // The handler gets the path without its /api/ prefix, so /api/_chat/data arrives as
        // "_chat/data".
        if (routePath == QLatin1String("_chat/data"))
            throw AppDataError(QStringLiteral("That table is gone."));
        throw std::runtime_error("disk on fire");
        // Never reached, but it makes the lambda a coroutine. The exceptions are then held in the
        // task and surface where it is awaited, as they would from a real route.
        co_return;
    };
    const Wire refused = get(QStringLiteral("/api/_chat/data"));
    EXPECT_EQ(refused.status, 400);
    // The text of an AppDataError is meant for the user and goes out as it is with 400. Any other
    // exception answers 500 with a general sentence, and its own text appears only in the log.
    EXPECT_EQ(json(refused), (Json{{"error", "That table is gone."}}));
    EXPECT_TRUE(logged.empty());
    const Wire failed = get(QStringLiteral("/api/_chat/other"));
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(json(failed), (Json{{"error", "Something went wrong."}}));
    ASSERT_EQ(logged.size(), 1u);
    // The log line holds the business name raw, without HTML escaping, followed by the full
    // request path.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("app ") + QString::fromUtf8(kHostileName) +
                                     QStringLiteral(": /api/_chat/other failed: ")));
    EXPECT_TRUE(logged[0].contains(QStringLiteral("disk on fire")));
}

TEST_F(AppServerTest, HostilePathsFindNothing) {
    // A picture in a folder of the files folder is never served either.
    ASSERT_TRUE(QDir(files.path()).mkpath(QStringLiteral("sub")));
    // This file really exists, so a 404 for sub/a.png comes from the shape of the path and not
    // from a missing file.
    QFile picture(files.filePath(QStringLiteral("sub/a.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly) && picture.write("png") == 3);
    picture.close();
    // The list mixes plain and percent-encoded dots, slashes, backslashes and a null byte, in both
    // letter cases of the encoding. "HOME" is there because the page id is "home": under /p/ it
    // must not match in another case.
    const char* rests[] = {"../secret", "%2e%2e/secret", "%2E%2E/secret", "a%00b",     "a%2fb",
                           "a\\b",      "HOME",          "..%5csecret",   "sub/a.png", "sub%2fa.png"};
    for (const char* prefix : {"/files/", "/p/", "/t/"}) {
        for (const char* rest : rests) {
            const QString target = QString::fromLatin1(prefix) + QString::fromLatin1(rest);
            EXPECT_EQ(get(target).status, 404) << target.toStdString();
        }
    }
}

TEST_F(AppServerTest, ScreenShowsTheMenuLinkOfTheAddressItIsSeenUnder) {
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port());
    const Wire screen = get(QStringLiteral("/screen"));
    EXPECT_EQ(screen.status, 200);
    // The code drawn for the exact address curl used must appear in the page byte for byte, so a
    // QR made for any other host, port or path would fail.
    EXPECT_TRUE(screen.body.contains(qrSvg(origin + QStringLiteral("/")).toUtf8()));
}

TEST_F(AppServerTest, ManagerEditsTheSiteAndTheStoreKeepsIt) {
    std::vector<AppSpec> stored;
    // Takes the place of permanent storage and keeps each layout it is handed, so the test can
    // count the saves and look at their content.
    server->hooks.saveSiteSpec = [&stored](AppSpec spec) -> QCoro::Task<void> {
        stored.push_back(std::move(spec));
        co_return;
    };
    const QStringList manager{QStringLiteral("x-key: 4321"),
                              QStringLiteral("Content-Type: application/json")};
    const Wire saved =
        get(QStringLiteral("/api/_site"), manager, "PUT", R"({"site": {"tagline": "Fresh daily"}})");
    EXPECT_EQ(saved.status, 200);
    EXPECT_EQ(json(saved), (Json{{"ok", true}}));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(*stored[0].siteValue("tagline"), "Fresh daily");
    // The running app must have the new tagline as well, not only the stored copy.
    EXPECT_EQ(*data->spec().siteValue("tagline"), "Fresh daily");

    const Wire visitor = get(QStringLiteral("/api/_site"), {QStringLiteral("x-visitor: 1")}, "PUT",
                             R"({"site": {"tagline": "Defaced"}})");
    // The visitor's edit is turned away before it is saved: at the end of the test stored still
    // holds one layout.
    EXPECT_EQ(visitor.status, 403);
    EXPECT_EQ(json(visitor), (Json{{"error", "Only the manager can do that."}}));

    // The body is read by the route under its own limit: one byte over is refused with the route's sentence.
    const QByteArray over = "{\"site\": {\"tagline\": \"" + QByteArray(262'144 - 24, 'x') + "\"}}";
    // The JSON around the text takes 25 bytes and the filler 262'144 - 24 = 262'120, which makes
    // 262'145, one more than the limit of 262'144.
    ASSERT_EQ(over.size(), 262'145);
    const Wire tooBig = get(QStringLiteral("/api/_site"), manager, "PUT", over);
    EXPECT_EQ(tooBig.status, 400);
    EXPECT_EQ(json(tooBig), (Json{{"error", "That’s too much to send at once."}}));

    // With nowhere to store it the edit fails and the live layout is what it was.
    server->hooks.saveSiteSpec = nullptr;
    const Wire unstored =
        get(QStringLiteral("/api/_site"), manager, "PUT", R"({"site": {"tagline": "Lost"}})");
    EXPECT_EQ(unstored.status, 500);
    EXPECT_EQ(*data->spec().siteValue("tagline"), "Fresh daily");
    // Only the failed save is logged. The visitor's 403 and the oversized body were expected
    // refusals and left no line.
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(AppServerTest, SwitchingAnAudienceOffWithdrawsItsGrants) {
    // Saving has to succeed for the switch to take effect, since an edit with no save hook fails
    // with 500.
    server->hooks.saveSiteSpec = [](AppSpec) -> QCoro::Task<void> { co_return; };
    SqliteOAuthStore grants(*db);
    // The two grants differ only in the team flag, so that flag alone must decide which one is
    // withdrawn.
    const QString staffGrant = QStringLiteral(R"({"client":"mcp_a","team":true})");
    const QString customerGrant = QStringLiteral(R"({"client":"mcp_a","team":false})");
    grants.put(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("s")), staffGrant, 1e13);
    grants.put(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("c")), customerGrant,
               1e13);
    const QStringList manager{QStringLiteral("x-key: 4321")};
    EXPECT_EQ(get(QStringLiteral("/api/_site"), manager, "PUT", R"({"site": {"mcp": "customers"}})").status,
              200);
    // Setting the value to "customers" leaves the team out, so the team's grant is gone while the
    // customer's remains.
    EXPECT_FALSE(grants.find(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("s")), 0));
    EXPECT_TRUE(grants.find(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("c")), 0));

    // The apps manager, when it is there, does the switching itself.
    std::vector<std::pair<bool, bool>> told;
    server->hooks.setOnlineTools = [&told](bool customers, bool team) -> QCoro::Task<void> {
        told.emplace_back(customers, team);
        co_return;
    };
    EXPECT_EQ(get(QStringLiteral("/api/_site"), manager, "PUT", R"({"site": {"mcp": ""}})").status, 200);
    EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{false, false}}));
    // Both audiences are now off, yet the grant is still there: with setOnlineTools in place the
    // server only reports the switch, and this hook withdraws nothing.
    EXPECT_TRUE(grants.find(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("c")), 0));
}

TEST_F(AppServerTest, VisitorGetsThePublicSetUp) {
    const Wire setUp = get(QStringLiteral("/api/_spec"), {QStringLiteral("x-visitor: 1")});
    EXPECT_EQ(setUp.status, 200);
    const Json answer = json(setUp);
    EXPECT_EQ(answer.value("name", std::string()), kHostileName);
    // The fallback is the opposite of what is expected, so an answer without the "manager" key
    // fails as well. The manager's check below does the same with false.
    EXPECT_EQ(answer.value("manager", true), false);
    EXPECT_FALSE(answer.contains("screen"));
    EXPECT_EQ(
        json(get(QStringLiteral("/api/_spec"), {QStringLiteral("x-key: 4321")})).value("manager", false),
        true);
}

TEST_F(AppServerTest, SessionsAreKeyedByTheTableSecretElseTheToolKeyElseAKeyOfItsOwn) {
    // The fixture's server has both a table secret and a tool key, so this shows that the table
    // secret comes first.
    EXPECT_EQ(server->serverSecret(), QString(43, QLatin1Char('s')));
    AppServer toolKeyed(*data, QString(), QStringLiteral("tool-key"), QString(), files.path(), clock);
    EXPECT_EQ(toolKeyed.serverSecret(), QStringLiteral("tool-key"));
    // With neither secret given, each server makes its own. Two servers must not share one, and a
    // server must return the same one on every call, or sessions it signed would stop matching.
    AppServer first(*data, QString(), QString(), QString(), files.path(), clock);
    AppServer second(*data, QString(), QString(), QString(), files.path(), clock);
    EXPECT_EQ(first.serverSecret().size(), 43);
    EXPECT_NE(first.serverSecret(), second.serverSecret());
    EXPECT_EQ(first.serverSecret(), first.serverSecret());
}

TEST_F(AppServerTest, SitePagesAreKeptUntilTheAppChanges) {
    useLayout(Json{
        {"name", "Rosa's"},
        {"features", {{"website", true}}},
        {"tables", Json::array({Json{{"id", "menu_items"},
                                     {"fields", Json::array({Json{{"id", "name"}},
                                                             Json{{"id", "price"}, {"type", "money"}}})}}})},
        {"pages", Json::array({Json{{"id", "home"}, {"title", "Home"}}})}});
    server->hooks.saveSiteSpec = [](AppSpec) -> QCoro::Task<void> { co_return; };
    const Wire first = get(QStringLiteral("/"));
    ASSERT_EQ(first.status, 200);
    // A dish written behind the server's back shows only once the server is told of a change.
    store(QStringLiteral("menu_items"), Json{{"name", "Saffron rice"}, {"price", 4.5}});
    // store() writes straight to the data, so the server's counter does not move and the page kept
    // from the first request is served again.
    EXPECT_EQ(get(QStringLiteral("/")).body, first.body);
    // Raising the counter is how the server learns of a change; pages kept under the old value are
    // no longer used.
    ++server->rev;
    const Wire told = get(QStringLiteral("/"));
    EXPECT_TRUE(told.body.contains("Saffron rice"));
    // A new layout shows at once.
    ASSERT_EQ(get(QStringLiteral("/api/_site"), {QStringLiteral("x-key: 4321")}, "PUT",
                  R"({"site": {"tagline": "Fresh every morning"}})")
                  .status,
              200);
    // The test does not raise the counter here: saving the layout through the API is enough to
    // renew the page.
    EXPECT_TRUE(get(QStringLiteral("/")).body.contains("Fresh every morning"));
    // Each origin and each restaurant theme asked for is its own page.
    EXPECT_TRUE(get(QStringLiteral("/"), {QStringLiteral("Host: 192.168.1.20:8080")})
                    .body.contains("http://192.168.1.20:8080/"));

    // A visitor's page set-up is kept the same way; the manager's never.
    const Json visitorSetUp = json(get(QStringLiteral("/api/_spec"), {QStringLiteral("x-visitor: 1")}));
    EXPECT_EQ(visitorSetUp.value("manager", true), false);
    // The manager's read sits between two visitor reads on purpose. If its answer were kept for
    // visitors, the last comparison would receive the manager's set-up.
    EXPECT_EQ(
        json(get(QStringLiteral("/api/_spec"), {QStringLiteral("x-key: 4321")})).value("manager", false),
        true);
    EXPECT_EQ(json(get(QStringLiteral("/api/_spec"), {QStringLiteral("x-visitor: 1")})), visitorSetUp);
}

TEST_F(AppServerTest, VisitorsRecordListsAreKeptUntilTheRecordsOrTheMinuteChange) {
    // The access value "see" lets a visitor read the table, which the lists in this test depend
    // on.
    useLayout(Json{
        {"name", "Rosa's"},
        {"features", {{"website", true}}},
        {"tables",
         Json::array({Json{
             {"id", "menu_items"},
             {"access", "see"},
             {"fields", Json::array({Json{{"id", "name"}}, Json{{"id", "available"}, {"type", "bool"}}})}}})},
        {"pages", Json::array({Json{{"id", "home"}, {"title", "Home"}}})}});
    const QStringList visitor{QStringLiteral("x-visitor: 1")};
    // 30 * 60'000 ms is half an hour on the test's own clock, so the end of the hold depends on
    // clock.advance() and not on real time.
    const QString heldUntil =
        QDateTime::fromMSecsSinceEpoch(clock.nowMs() + 30 * 60'000, QTimeZone::utc()).toString(Qt::ISODate);
    store(QStringLiteral("menu_items"),
          Json{{"name", "Saffron rice"},
               {"available", true},
               {"_hold", {{"kind", "until"}, {"until", heldUntil.toStdString()}}}});
    const Wire first = get(QStringLiteral("/api/t/menu_items"), visitor);
    ASSERT_EQ(first.status, 200);
    ASSERT_TRUE(json(first).at(0).contains("_unavailable"));

    // A dish written behind the server's back shows once the server is told of a change.
    store(QStringLiteral("menu_items"), Json{{"name", "Lamb shank"}, {"available", true}});
    // The second dish is in the database but the counter has not moved, so the visitor still gets
    // the kept list with one dish.
    EXPECT_EQ(get(QStringLiteral("/api/t/menu_items"), visitor).body, first.body);
    // Searches, single records and the manager's reads are never kept.
    EXPECT_EQ(json(get(QStringLiteral("/api/t/menu_items?q=lamb"), visitor)).size(), 1u);
    // Two records at the same moment the visitor's kept list shows one: the manager reads the
    // current data.
    EXPECT_EQ(json(get(QStringLiteral("/api/t/menu_items"), {QStringLiteral("x-key: 4321")})).size(), 2u);
    ++server->rev;
    const Json told = json(get(QStringLiteral("/api/t/menu_items"), visitor));
    ASSERT_EQ(told.size(), 2u);
    // The renewed list still marks the held dish, which comes first, so the hold is worked out
    // afresh and not lost.
    EXPECT_TRUE(told.at(0).contains("_unavailable"));

    // The hold ends with no record changing: the next minute's answer has the dish back.
    clock.advance(std::chrono::minutes(31));
    const Json later = json(get(QStringLiteral("/api/t/menu_items"), visitor));
    ASSERT_EQ(later.size(), 2u);
    EXPECT_FALSE(later.at(0).contains("_unavailable"));
    // The dish itself was stored as available all along. The hold only added the "_unavailable"
    // mark, which is absent again.
    EXPECT_EQ(later.at(0).value("available", false), true);
}

} // namespace
} // namespace harlune::testing::app_server_test
