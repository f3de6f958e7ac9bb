/*
 * Drives the QR studio's routes over real HTTP on a loopback server, with a pizzeria whose menu,
 * orders and pictures are stored anew for each test. A request goes through the fixture's router
 * to a handler that strips the prefix, builds a context from the fixture's current settings and
 * passes it to the studio. By default the real scan checker judges the cards; a flag swaps in a
 * scripted one, so that a test can choose the verdict and see which formats were checked. Tests
 * change the fixture before a call, then compare the status, the JSON body and the design left in
 * the settings.
 */
#include "harlune_apps/qr_cards/qr_studio_routes.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_studio_routes_test {
namespace {

using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;

// A pizzeria with a red theme, a logo of its red and a blue, a cover picture, three dishes with photos and
// orders of them (one line with a quantity that is no number).
const char* const kPizzeria = R"({"name": "Casa Pizzeria", "summary": "Wood-fired pizza.", "theme": "#CC0000",
  "site": {"logo": "/files/logo.png", "hero": "/files/hero.png", "cuisine": "Neapolitan pizza"},
  "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"},
     {"id": "photo", "type": "image"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done", "Cancelled"]}]}
]})";

// Parsed before comparison, so the spacing of this text does not matter.
const char* const kNotFound = R"({"error": "Not found"})";
const QString kMenuUrl = QStringLiteral("https://casa.example/menu");

QrLink table(const QString& number) {
    return QrLink{.number = number, .url = QStringLiteral("https://casa.example/t/") + number};
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A checker that answers from a script and remembers the format and URL of every card it was shown.
class ScriptedChecker : public QrScanChecker {
public:
    // The document is taken by value, so it belongs to the coroutine for as long as that runs. It
    // is noted before the answer is worked out, which means refused cards are listed as well.
    QCoro::Task<QrCheckResult> check(QrCardDoc doc) override {
        formats.push_back(doc.format().id);
        urls.push_back(doc.url());
        co_return answer(doc);
    }

    // Passes every card until a test puts its own function here.
    std::function<QrCheckResult(const QrCardDoc&)> answer = [](const QrCardDoc&) { return QrCheckResult{}; };
    // Kept in the order of the checks and not cleared between requests, so a test that compares
    // the whole list must do so before it causes more checks.
    std::vector<QString> formats;
    std::vector<QString> urls;
};

struct Reply {
    // Stays 0 if no HTTP status arrived, which matches no expected status.
    int status = 0;
    Json body;
};

// The studio served under "/api/_qrstudio" on a loopback server, as the app server hands it requests.
class QrStudioRoutesTest : public AppDataTest {
protected:
    // The base fixture is set up first because the rows stored below need its database.
    void SetUp() override {
        AppDataTest::SetUp();
        QImage logo(48, 48, QImage::Format_RGB32);
        logo.fill(qRgb(0xCC, 0, 0));
        // Rows 30 to 47 turn blue: 18 of the 48 rows, leaving 30 red. Red is therefore the larger
        // colour, and it is also the theme's.
        for (int y = 30; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                logo.setPixel(x, y, qRgb(0, 0x44, 0xAA));
        writeFile("logo.png", pngOf(logo));
        QImage hero(64, 40, QImage::Format_RGB32);
        hero.fill(qRgb(120, 90, 60));
        writeFile("hero.png", pngOf(hero));

        // The dish rows carry references only; no d1.png to d3.png is written to the folder. The
        // ids returned are kept because the orders link to them.
        margherita = store("menu", {{"name", "Margherita"}, {"price", 9}, {"photo", "/files/d1.png"}});
        diavola = store("menu", {{"name", "Diavola"}, {"price", 11}, {"photo", "/files/d2.png"}});
        marinara = store("menu", {{"name", "Marinara"}, {"price", 8}, {"photo", "/files/d3.png"}});
        // Ann's order gives Diavola 3. Her Margherita line has the word "two" as its quantity, so
        // it adds nothing to that dish.
        store("orders", {{"name", "Ann"},
                         {"status", "Done"},
                         {"items", Json::array({Json{{"id", diavola}, {"qty", 3}},
                                                Json{{"id", margherita}, {"qty", "two"}}})}});
        // Bo's line has no quantity and counts as one, which is why the state shows 1 order for
        // Margherita. The order is still New, so it need not be done to count.
        store("orders",
              {{"name", "Bo"}, {"status", "New"}, {"items", Json::array({Json{{"id", margherita}}})}});

        Router router;
        // Each method gets the same catch-all path, so deciding which routes exist is left to the
        // studio's own code.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"})
            router.add(method, QStringLiteral("/{path...}"),
                       [this](Request request) { return answer(std::move(request)); });
        server = std::make_unique<HttpServer>(std::move(router));
        // Port 0 lets the system pick a free one; call() asks the server which it got.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0)) << server->errorString().toStdString();
    }

    // An assertion that fails in here ends this helper and not the test that called it. The file
    // is closed when the function returns, so its bytes are on disk before the next request.
    void writeFile(const char* name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QCoro::Task<Response> answer(Request request) {
        const QString prefix = QStringLiteral("/api/_qrstudio");
        QString path = request.path();
        // A status that the tests never expect, so a request sent outside the prefix cannot pass
        // for the studio's own 404.
        if (!path.startsWith(prefix))
            co_return Response::json(Json{{"error", "outside the studio"}}, 418);
        // The studio sees just the rest: "/api/_qrstudio/cards" becomes "/cards", and the bare
        // prefix becomes an empty path, which is the state route.
        path = path.mid(prefix.size());
        // A request without a body is handed on as an empty object, while a body that does not
        // parse becomes null.
        Json body = Json::object();
        if (!request.body().isEmpty())
            body = platform::parseJson(request.body()).value_or(Json());
        // Built afresh for each request, so a test can change the links or flags between two calls
        // and the next one follows them.
        QrStudioContext context{.links = links,
                                .data = dataOf(kPizzeria),
                                .filesDir = dir.path(),
                                .siteLine = QStringLiteral("casa.example"),
                                .on = on,
                                .tablesHere = tablesHere};
        QString method = QString::fromLatin1(request.method());
        QrStudioReply reply;
        if (scripted)
            reply = co_await serveScripted(std::move(context), std::move(method), std::move(path),
                                           std::move(body));
        else
            reply = co_await serveQrStudio(std::move(context), std::move(method), std::move(path),
                                           std::move(body));
        co_return Response::json(reply.body, reply.status);
    }

    // The same routes over the scripted checker.
    QCoro::Task<QrStudioReply> serveScripted(QrStudioContext context, QString method, QString path,
                                             Json body) {
        // The studio and its routes work on the objects declared before them, so all of these stay
        // in this coroutine's frame until the request is answered.
        QrRestaurant restaurant(context.data, context.filesDir, context.siteLine);
        QrDesignStore designs(context.data.db(), context.data.appId());
        QrStudio studio(restaurant, designs, checker);
        QrStudioRoutes routes(studio, context.links, context.on, context.tablesHere, context.forms);
        // Awaited here rather than handed back as a task, because the routes and the objects they
        // use end with this function.
        co_return co_await routes.handle(std::move(method), std::move(path), std::move(body));
    }

    // The path is empty for the state or starts with a slash. A null body sends none at all,
    // whereas an empty object is sent as "{}".
    Reply call(const QByteArray& method, const QString& path, const Json& body = Json()) {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/api/_qrstudio%2").arg(server->port()).arg(path)));
        QByteArray data;
        if (!body.is_null()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            data = QByteArray::fromStdString(body.dump());
        }
        std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, data));
        // Waiting this way keeps the event loop turning, which the network reply needs to make
        // progress. Running out of time records a failure and the call still returns, normally
        // with status 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 120'000));
        const QByteArray text = reply->readAll();
        // A body that is not JSON is kept as a JSON string, so a failing test can still print what
        // the server said.
        return Reply{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     platform::parseJson(text).value_or(Json(text.toStdString()))};
    }

    // Reads the stored text straight from the settings of app 1, without going through the studio.
    // An empty optional means that nothing was saved.
    std::optional<QString> saved() { return db->getSetting(QStringLiteral("app.1.qr_design")); }

    // The keys come in the object's own order, and the tests compare them as a list. A key that is
    // added, lost or moved therefore fails the comparison.
    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object.items())
            keys.push_back(key);
        return keys;
    }

    QTemporaryDir dir;
    qint64 margherita = 0;
    qint64 diavola = 0;
    qint64 marinara = 0;
    // The menu link has no number, and its card is expected to carry null there.
    QrLinkSet links{.menu = QrLink{.url = kMenuUrl}, .tables = {table("1"), table("2"), table("3")}};
    bool on = false;
    bool tablesHere = true;
    bool scripted = false;
    ScriptedChecker checker;
    QNetworkAccessManager nam;
    // Declared last, so it is destroyed first: its routes hold a pointer to this fixture and use
    // the members above.
    std::unique_ptr<HttpServer> server;
};

TEST_F(QrStudioRoutesTest, StateWithoutASavedDesign) {
    // The empty path asks for the studio's whole state.
    const Reply reply = call("GET", QString());
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    const Json& state = reply.body;
    EXPECT_EQ(keysOf(state),
              (std::vector<std::string>{"on", "tables_here", "forms", "name", "kicker", "accent", "colours",
                                        "photos", "formats", "templates", "layouts", "brand", "design",
                                        "menu", "collection", "tables", "ai"}));
    EXPECT_EQ(state["on"], false);
    EXPECT_EQ(state["tables_here"], true);
    EXPECT_EQ(state["forms"], true);
    EXPECT_EQ(state["name"], "Casa Pizzeria");
    EXPECT_EQ(state["kicker"], "Neapolitan pizza");
    EXPECT_EQ(state["accent"], "#CC0000");
    // The logo's red is the accent: offered once.
    EXPECT_EQ(state["colours"], Json::parse(R"(["#CC0000", "#0044AA"])"));
    // Margherita's line with a quantity that is no number is left out of its count.
    EXPECT_EQ(state["photos"],
              Json::parse(R"({"logo": "/files/logo.png", "cover": "/files/hero.png", "dishes": [
        {"name": "Diavola", "photo": "/files/d2.png", "orders": 3},
        {"name": "Margherita", "photo": "/files/d1.png", "orders": 1},
        {"name": "Marinara", "photo": "/files/d3.png", "orders": 0}]})"));

    std::vector<std::string> formatIds;
    for (const Json& format : state["formats"])
        formatIds.push_back(format["id"]);
    EXPECT_EQ(formatIds,
              (std::vector<std::string>{"tent_a6", "tent_a5", "sticker_round", "sticker_square", "window_a5",
                                        "poster_a4", "insert_a7", "social", "custom"}));
    EXPECT_EQ(state["formats"][0], QrFormat::byId(QStringLiteral("tent_a6"))->toJson());
    // The own size is the ninth and last format. With no sides chosen yet it is offered as 100 by
    // 150.
    EXPECT_EQ(state["formats"][8]["w"], 100);
    EXPECT_EQ(state["formats"][8]["h"], 150);

    std::vector<std::string> templateIds;
    for (const Json& entry : state["templates"]) {
        EXPECT_EQ(keysOf(entry), (std::vector<std::string>{"id", "name", "about"}));
        templateIds.push_back(entry["id"]);
    }
    EXPECT_EQ(templateIds, (std::vector<std::string>{"clean", "mono", "bold", "fresh", "elegant", "night",
                                                     "bistro", "street", "cafe"}));
    std::vector<std::string> layoutIds;
    for (const Json& entry : state["layouts"])
        layoutIds.push_back(entry["id"]);
    EXPECT_EQ(layoutIds, (std::vector<std::string>{"one", "split", "ribbon", "compact"}));

    EXPECT_EQ(state["brand"], nullptr);
    // With nothing saved, the template offered here is bistro. A stored design that merely leaves
    // its template out reads as clean instead, as the next test shows.
    EXPECT_EQ(state["design"], Json::parse(R"({"template": "bistro", "format": "tent_a6", "layout": "one",
        "accent": "", "cta": "", "offer": "", "font": "template", "photos": true, "centre_logo": false, "wish": ""})"));
    EXPECT_EQ(state["menu"], Json::parse(R"({"url": "https://casa.example/menu"})"));
    EXPECT_EQ(state["collection"], nullptr);
    EXPECT_EQ(state["tables"], Json::parse(R"([{"number": "1", "url": "https://casa.example/t/1"},
        {"number": "2", "url": "https://casa.example/t/2"}, {"number": "3", "url": "https://casa.example/t/3"}])"));
    EXPECT_EQ(state["ai"], nullptr);
    // Looking is not saving.
    EXPECT_EQ(saved(), std::nullopt);
}

TEST_F(QrStudioRoutesTest, StateFollowsTheSavedDesign) {
    struct Case {
        const char* name;
        const char* stored;
        Json design;
        // The sides shown for the own size in the list of formats, which can differ from those in
        // the design itself.
        double ownWidth;
        double ownHeight;
    };
    // In the second case the design keeps its unusable sides as 0 and 0, while the list of formats
    // falls back to 100 by 150. The page thus has a size to offer without the stored choice being
    // altered.
    const std::vector<Case> cases{
        {"own size", R"({"template": "night", "format": "custom", "width": 200, "height": 300})",
         Json::parse(
             R"({"template": "night", "format": "custom", "layout": "one", "width": 200, "height": 300,
             "accent": "", "cta": "", "offer": "", "font": "template", "photos": true, "centre_logo": false,
             "wish": ""})"),
         200, 300},
        {"own size without sides", R"({"format": "custom", "width": 0})",
         Json::parse(R"({"template": "clean", "format": "custom", "layout": "one", "width": 0, "height": 0,
             "accent": "", "cta": "", "offer": "", "font": "template", "photos": true, "centre_logo": false,
             "wish": ""})"),
         100, 150},
        // A stored value that is no design reads as the default one instead of failing the page.
        {"not an object", "[1, 2]", QrDesign{}.toJson(), 100, 150},
        {"not JSON", "{\"template\": ", QrDesign{}.toJson(), 100, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the value left by the previous case, so each round starts from its own stored
        // text.
        db->setSetting(QStringLiteral("app.1.qr_design"), QString::fromUtf8(c.stored));
        const Reply reply = call("GET", QString());
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        EXPECT_EQ(reply.body["design"], c.design);
        EXPECT_EQ(reply.body["formats"][8]["w"], c.ownWidth);
        EXPECT_EQ(reply.body["formats"][8]["h"], c.ownHeight);
    }
}

TEST_F(QrStudioRoutesTest, StateOfAnAppWithoutTablesOrLogo) {
    // Changed before the call, because the context is built when the request arrives.
    links.tables.clear();
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("logo.png"))));
    const Reply reply = call("GET", QString());
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["tables"], Json::array());
    // The blue came from the logo's pixels alone, so without the file just the theme's red is
    // left.
    EXPECT_EQ(reply.body["colours"], Json::parse(R"(["#CC0000"])"));
    // The reference stays: only its colours need the file.
    EXPECT_EQ(reply.body["photos"]["logo"], "/files/logo.png");
}

TEST_F(QrStudioRoutesTest, UnknownRoutesAreNotFoundAndAiIsUnavailable) {
    struct Case {
        const char* method;
        const char* path;
    };
    // A trailing slash makes a different path: the empty path answers GET, but "/" does not, and
    // "/cards/" is not "/cards". A known path with the wrong method is also answered with 404.
    for (const Case& c : std::vector<Case>{{"GET", "/"},
                                           {"GET", "/cards"},
                                           {"POST", ""},
                                           {"PUT", "/cards"},
                                           {"GET", "/design"},
                                           {"DELETE", "/design"},
                                           {"POST", "/cards/"},
                                           {"GET", "/ai"}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // Methods other than GET send an empty object, so the 404 is down to the route and not to
        // an absent body.
        const Reply reply = call(c.method, QString::fromLatin1(c.path),
                                 c.method == std::string("GET") ? Json() : Json::object());
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body, Json::parse(kNotFound));
    }
    // The AI route does exist for POST and says that it is unavailable, while a GET on the same
    // path above is not found.
    const Reply ai = call("POST", QStringLiteral("/ai"), Json{{"wish", "sunny"}});
    EXPECT_EQ(ai.status, 503);
    EXPECT_EQ(ai.body, Json::parse(R"({"error": "Designing with AI isn’t available here."})"));
}

TEST_F(QrStudioRoutesTest, CardsGoToTheLinksTheFormatAndWhichAskFor) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<Json> numbers; // null: the menu card
        const char* format;
        bool tables = true;
    };
    // A null value, which stands in the lists below for the menu card and its missing number.
    const Json menu;
    // A table that does not exist falls back to the first one. Social, poster and window cards
    // lead to the menu whatever "which" asks for, as does every card when there are no tables. An
    // unknown format becomes tent_a6, and so does an own size that has a width of 200 but no
    // height.
    const std::vector<Case> cases{
        {"every table by default", R"({"design": {}})", {"1", "2", "3"}, "tent_a6"},
        {"all", R"({"design": {}, "which": "all"})", {"1", "2", "3"}, "tent_a6"},
        {"one table", R"({"design": {}, "which": "2"})", {"2"}, "tent_a6"},
        {"a table by number", R"({"design": {}, "which": 2})", {"2"}, "tent_a6"},
        {"a table that is not there", R"({"design": {}, "which": "7"})", {"1"}, "tent_a6"},
        {"menu", R"({"design": {}, "which": "menu"})", {menu}, "tent_a6"},
        {"null which",
         R"({"design": {}, "which": null, "format": "sticker_round"})",
         {"1", "2", "3"},
         "sticker_round"},
        {"social", R"({"design": {}, "which": "2", "format": "social"})", {menu}, "social"},
        {"poster", R"({"design": {}, "which": "all", "format": "poster_a4"})", {menu}, "poster_a4"},
        {"window", R"({"design": {}, "which": "1", "format": "window_a5"})", {menu}, "window_a5"},
        {"unknown format", R"({"design": {}, "which": "2", "format": "neon"})", {"2"}, "tent_a6"},
        {"the design's format", R"({"design": {"format": "poster_a4"}})", {menu}, "poster_a4"},
        {"own size without sides",
         R"({"design": {"format": "custom", "width": 200}, "format": "custom",
            "which": "3"})",
         {"3"},
         "tent_a6"},
        {"own size",
         R"({"design": {"format": "custom", "width": 200, "height": 120}, "format": "custom",
            "which": "3"})",
         {"3"},
         "custom"},
        {"no tables", R"({"design": {}, "which": "all"})", {menu}, "tent_a6", false},
    };
    // Kept so that each case can start from the full set, since the last one clears the tables.
    const QrLinkSet all = links;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        links = all;
        if (!c.tables)
            links.tables.clear();
        Json body = Json::parse(c.body);
        // Turns the scan check off, since this test is about links and formats. The reply still
        // carries a check block, filled in as passing.
        body["check"] = false;
        const Reply reply = call("POST", QStringLiteral("/cards"), body);
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        EXPECT_EQ(keysOf(reply.body), (std::vector<std::string>{"cards", "check", "fixed"}));
        EXPECT_EQ(reply.body["check"],
                  Json::parse(R"({"ok": true, "problems": [], "print": true, "phone": true})"));
        EXPECT_EQ(reply.body["fixed"], false);
        ASSERT_EQ(reply.body["cards"].size(), c.numbers.size());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            const Json& card = reply.body["cards"][i];
            EXPECT_EQ(keysOf(card), (std::vector<std::string>{"number", "url", "doc"}));
            EXPECT_EQ(card["number"], c.numbers[i]);
            // The address must match the number in both places it appears: on the card's entry and
            // inside its document.
            const std::string url = c.numbers[i].is_null()
                                        ? kMenuUrl.toStdString()
                                        : "https://casa.example/t/" + c.numbers[i].get<std::string>();
            EXPECT_EQ(card["url"], url);
            EXPECT_EQ(card["doc"]["url"], url);
            EXPECT_EQ(card["doc"]["format"], c.format);
        }
    }
    // The own size's sides reach the card.
    const Reply own = call("POST", QStringLiteral("/cards"),
                           Json::parse(R"({"design": {"format": "custom", "width": 200, "height": 120},
                               "format": "custom", "check": false})"));
    // The request names no table, so the first card is that of table 1; every card has the same
    // sides.
    ASSERT_EQ(own.status, 200) << own.body.dump();
    EXPECT_EQ(own.body["cards"][0]["doc"]["w"], 200);
    EXPECT_EQ(own.body["cards"][0]["doc"]["h"], 120);
}

TEST_F(QrStudioRoutesTest, CardsOfATentPassTheRealCheck) {
    const Reply reply =
        call("POST", QStringLiteral("/cards"), Json::parse(R"({"design": {}, "which": "all"})"));
    // The scripted flag is off here, so this reply comes from the real checker for all three
    // tables.
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["check"],
              Json::parse(R"({"ok": true, "problems": [], "print": true, "phone": true})"));
    EXPECT_EQ(reply.body["fixed"], false);
    EXPECT_EQ(reply.body["cards"].size(), 3u);
}

TEST_F(QrStudioRoutesTest, CardsThatWouldNotScanAreRefusedByTheRealCheck) {
    // A link this long needs a code whose squares are far too small for a table tent.
    links.tables = {
        QrLink{.number = QStringLiteral("1"),
               .url = QStringLiteral("https://casa.example/t/1?") + QString(2200, QLatin1Char('x'))}};
    // The link has 25 + 2200 = 2225 characters, which still fits in the largest QR symbols at the
    // lower correction levels. The card can therefore be built, and it is the check that refuses
    // it with 422, unlike a link too long to encode, which gets 400.
    const Reply reply = call("POST", QStringLiteral("/cards"), Json::parse(R"({"design": {}})"));
    ASSERT_EQ(reply.status, 422) << reply.body.dump();
    EXPECT_EQ(keysOf(reply.body), (std::vector<std::string>{"error", "check"}));
    const Json& check = reply.body["check"];
    EXPECT_EQ(check["ok"], false);
    ASSERT_FALSE(check["problems"].empty());
    // The message is put together again from the problems in the same reply: an opening, each
    // problem in order, then the advice. The test thus holds without fixing how many problems
    // there are.
    std::string expected = "These cards wouldn’t scan reliably, so they can’t be printed.";
    for (const Json& problem : check["problems"])
        expected += " " + problem.get<std::string>();
    expected += " Try another template, a bigger code or a shorter offer.";
    EXPECT_EQ(reply.body["error"], expected);
    // Searching backwards from position 0 is a test for how the text begins, so the measurements
    // that may follow are left open.
    EXPECT_EQ(check["problems"][0].get<std::string>().rfind("The code is too small to scan from a table", 0),
              0u)
        << check.dump();
}

TEST_F(QrStudioRoutesTest, RefusedCardsNameTheirProblems) {
    scripted = true;
    struct Case {
        const char* name;
        QrCheckResult result;
        const char* body;
    };
    // The second case has no problem sentence at all, yet a failed read-back alone is enough to
    // refuse the cards. Its message goes straight from the opening to the advice.
    const std::vector<Case> cases{
        {"rule problems",
         QrCheckResult{.problems = {QStringLiteral("The code is too close to the edge."),
                                    QStringLiteral("Something is drawn over the code.")},
                       .print = false},
         R"({"error": "These cards wouldn’t scan reliably, so they can’t be printed. The code is too close to the edge. Something is drawn over the code. Try another template, a bigger code or a shorter offer.",
             "check": {"ok": false, "problems": ["The code is too close to the edge.", "Something is drawn over the code."], "print": false, "phone": true}})"},
        {"only the phone read", QrCheckResult{.phone = false},
         R"({"error": "These cards wouldn’t scan reliably, so they can’t be printed. Try another template, a bigger code or a shorter offer.",
             "check": {"ok": false, "problems": [], "print": true, "phone": false}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refers to the current case, so it is good for this round only and is set again in the
        // next.
        checker.answer = [&](const QrCardDoc&) { return c.result; };
        const Reply reply = call("POST", QStringLiteral("/cards"), Json::parse(R"({"design": {}})"));
        EXPECT_EQ(reply.status, 422);
        EXPECT_EQ(reply.body, Json::parse(c.body));
    }
}

TEST_F(QrStudioRoutesTest, RequestsTheCardsCannotMeetAreRefusedWithASentence) {
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json body;
        std::string error;
        // When set, replaces the menu link for that case alone.
        std::optional<QString> menuUrl{};
    };
    // A size must be a JSON number: the text "40" and the flag true are both refused, and turning
    // the check off does not avoid that. The last link has 26 + 3000 = 3026 characters, more than
    // the 2953 bytes the largest QR symbol holds, so no card can be made from it.
    const std::vector<Case> cases{
        {"code size as text", "POST", "/cards", Json::parse(R"({"design": {"qr_mm": "40"}, "check": false})"),
         "The code size must be a number of millimetres."},
        {"height as a flag", "POST", "/cards", Json::parse(R"({"design": {"height": true}})"),
         "The card’s height must be a number of millimetres."},
        {"width as text on save", "PUT", "/design",
         Json::parse(R"({"design": {"format": "custom", "width": "wide", "height": 100}})"),
         "The card’s width must be a number of millimetres."},
        {"a link too long for any code", "POST", "/cards",
         Json::parse(R"({"design": {}, "which": "menu", "check": false})"),
         "That link is too long for a QR code: shorten it and try again.",
         QStringLiteral("https://casa.example/menu?") + QString(3000, QLatin1Char('m'))},
    };
    const QrLinkSet all = links;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        links = all;
        if (c.menuUrl)
            links.menu.url = *c.menuUrl;
        const Reply reply = call(c.method, QString::fromLatin1(c.path), c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body, (Json{{"error", c.error}}));
        // Matters most for the PUT row, where a refused size must leave no design behind.
        EXPECT_EQ(saved(), std::nullopt);
    }
}

TEST_F(QrStudioRoutesTest, SavingChecksEveryFormatForRealAndKeepsTheNormalisedDesign) {
    const Json asked =
        Json::parse(R"({"design": {"template": "neon", "format": "sticker_round", "layout": "wide",
        "qr_mm": 8, "accent": "#aa3300", "cta": "<b>Order</b>\n now", "offer": "", "kicker": "", "font": "web",
        "photos": 0, "centre_logo": "yes", "art": "/files/old.gif", "wish": "  a   sunny  day ", "extra": 1}})");
    // Unknown choices fall back: neon to clean, wide to one, web to template. The 8 mm code is
    // raised to 15. In the call to action the angle brackets turn into spaces and runs of white
    // space into one, so "<b>Order</b>\n now" ends as "b Order /b now". The 0 and "yes" are not
    // flags, so the defaults true and false stand, and the .gif picture and the extra key are
    // dropped.
    const Json normalised = Json::parse(R"({"template": "clean", "format": "sticker_round", "layout": "one",
        "qr_mm": 15, "accent": "#AA3300", "cta": "b Order /b now", "offer": "", "kicker": "", "font": "template",
        "photos": true, "centre_logo": false, "wish": "a sunny day"})");
    const Reply reply = call("PUT", QStringLiteral("/design"), asked);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    // A save that passes answers with a bare ok, not with the full check block that the cards
    // route gives.
    EXPECT_EQ(reply.body, (Json{{"design", normalised}, {"check", Json{{"ok", true}}}}));
    // Read back through the state route, which shows that the normalised design was stored and not
    // the one that was sent.
    EXPECT_EQ(call("GET", QString()).body["design"], normalised);
}

// The compact layout leaves an 8 cm sticker too little room for a code phones read from a table.
TEST_F(QrStudioRoutesTest, SavingADesignThatFailsTheRealCheckSavesNothing) {
    // The design names no format, and a save tries them all, so the stickers are tested although
    // nobody asked for one.
    const Reply reply =
        call("PUT", QStringLiteral("/design"), Json::parse(R"({"design": {"layout": "compact"}})"));
    ASSERT_EQ(reply.status, 422) << reply.body.dump();
    EXPECT_EQ(keysOf(reply.body), (std::vector<std::string>{"error", "problems"}));
    const Json& problems = reply.body["problems"];
    // Just the two stickers fail; the other formats have room enough for the compact layout.
    ASSERT_EQ(problems.size(), 2u) << reply.body.dump();
    // Each problem starts with the format's display name, which tells the user the card that
    // failed. The measurements after it are not compared.
    EXPECT_EQ(problems[0].get<std::string>().rfind("Round table sticker: The code is ", 0), 0u);
    EXPECT_EQ(problems[1].get<std::string>().rfind("Square table sticker: The code is ", 0), 0u);
    EXPECT_EQ(reply.body["error"], "This design wouldn’t scan on every card: " +
                                       problems[0].get<std::string>() + " " + problems[1].get<std::string>());
    EXPECT_EQ(saved(), std::nullopt);
}

TEST_F(QrStudioRoutesTest, SavingTestsTheOwnSizeLastAndSavesNothingThatFails) {
    scripted = true;
    const Json custom = Json::parse(R"({"design": {"format": "custom", "width": 200, "height": 120}})");
    const Reply passing = call("PUT", QStringLiteral("/design"), custom);
    ASSERT_EQ(passing.status, 200) << passing.body.dump();
    // The eight fixed formats are checked in the order of the list. The own size joins at the end
    // because this design has both its sides.
    EXPECT_EQ(checker.formats,
              (std::vector<QString>{"tent_a6", "tent_a5", "sticker_round", "sticker_square", "window_a5",
                                    "poster_a4", "insert_a7", "social", "custom"}));
    ASSERT_TRUE(saved());
    // What is stored is the same design that the reply returned.
    EXPECT_EQ(platform::parseJson(*saved()).value_or(Json()), passing.body["design"]);

    // A known earlier design, so that the failing save below can be shown to leave it untouched.
    db->setSetting(QStringLiteral("app.1.qr_design"), QStringLiteral("{\"template\": \"mono\"}"));
    // Two formats fail in different ways: the poster by a rule, with a sentence of its own, and
    // the social card by the phone read-back alone. The reply has to supply the words for the
    // second.
    checker.answer = [](const QrCardDoc& doc) {
        if (doc.format().id == QLatin1String("poster_a4"))
            return QrCheckResult{.problems = {QStringLiteral("The code is too close to the edge.")}};
        if (doc.format().id == QLatin1String("social"))
            return QrCheckResult{.phone = false};
        return QrCheckResult{};
    };
    const Reply failing =
        call("PUT", QStringLiteral("/design"), Json::parse(R"({"design": {"template": "night"}})"));
    EXPECT_EQ(failing.status, 422);
    EXPECT_EQ(
        failing.body,
        Json::parse(
            R"({"error": "This design wouldn’t scan on every card: Poster (A4): The code is too close to the edge. Instagram post: the code couldn’t be read back from a phone’s distance.",
        "problems": ["Poster (A4): The code is too close to the edge.", "Instagram post: the code couldn’t be read back from a phone’s distance."]})"));
    // The stored text is compared character for character, so writing the old design back in
    // another form would fail as well.
    EXPECT_EQ(saved(), QStringLiteral("{\"template\": \"mono\"}"));
}

TEST_F(QrStudioRoutesTest, SavingADesignWhosePictureIsGoneIsRefused) {
    scripted = true;
    // Only art1.png exists in the folder, so the reference to art2.png below leads nowhere.
    writeFile("art1.png", pngOf(QImage(8, 8, QImage::Format_RGB32)));
    const Reply gone =
        call("PUT", QStringLiteral("/design"), Json::parse(R"({"design": {"art": "/files/art2.png"}})"));
    EXPECT_EQ(gone.status, 400);
    EXPECT_EQ(gone.body, Json::parse(R"({"error": "That design’s picture is gone. Choose another."})"));
    // The missing picture is found before any card is checked, so the checker was shown nothing.
    EXPECT_TRUE(checker.formats.empty());
    EXPECT_EQ(saved(), std::nullopt);

    // The same request with a picture that does exist, which shows that the refusal depended on
    // the file and not on having a picture.
    const Reply kept =
        call("PUT", QStringLiteral("/design"), Json::parse(R"({"design": {"art": "/files/art1.png"}})"));
    ASSERT_EQ(kept.status, 200) << kept.body.dump();
    EXPECT_EQ(kept.body["design"]["art"], "/files/art1.png");
    ASSERT_TRUE(saved());
    EXPECT_EQ(platform::parseJson(*saved()).value_or(Json())["art"], "/files/art1.png");
}

} // namespace
} // namespace harlune::testing::qr_studio_routes_test
