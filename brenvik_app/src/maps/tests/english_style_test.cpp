/*
 * Loads styles from a loopback server through loadEnglishStyle and checks the resulting MapStyle
 * or the error thrown. A test first puts its documents into the peer and then loads; a path
 * without a document answers 404. The peer also records requests, which lets tests prove that
 * something was not fetched. Faults in a document or its HTTP status arrive as MapStyleError,
 * while a document over the size cap arrives as the HTTP client's own ClientError.
 */
#include "brenvik_app/src/maps/english_style.h"
#include "brenvik_app/src/maps/map_style_error.h"
#include "brenvik_app/src/maps/tests/style_peer.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using platform::testing::runTask;
using testing::plainStyle;
using testing::stylePath;
using testing::StylePeer;

class EnglishStyle : public ::testing::Test {
protected:
    MapStyle load(StyleFetchOptions options = {}) {
        return runTask(loadEnglishStyle(peer.url(stylePath), options));
    }

    // The message of the load's failure; empty when it loaded.
    QString failure(StyleFetchOptions options = {}) {
        // Only MapStyleError is turned into a message. Any other exception, such as the
        // ClientError for an oversize document, leaves this method and fails the test.
        try {
            load(options);
        } catch (const MapStyleError& error) {
            return error.message();
        }
        // A load that succeeds gives an empty text, which cannot equal the filled message a
        // failure case expects.
        return {};
    }

    // GoogleTest builds a new fixture for each test, so documents and request counts start empty.
    StylePeer peer;
};

TEST_F(EnglishStyle, LoadsVectorRasterAndRasterDemSourcesAndSkipsTheOthers) {
    Json style = plainStyle();
    style["name"] = "Liberty";
    // Each source tries one rule. A url wins over tiles given beside it, so "ignored" must not
    // turn up; geojson and image are kinds that are left out; shade has a fitting type but an
    // empty tile list, so it is dropped too.
    style["sources"] = {
        {"openmaptiles", {{"type", "vector"}, {"url", "/data/v3.json"}, {"tiles", Json::array({"ignored"})}}},
        {"points", {{"type", "geojson"}, {"data", Json{{"type", "FeatureCollection"}}}}},
        {"terrain",
         {{"type", "raster-dem"}, {"tiles", Json::array({"https://dem.example/{z}/{x}/{y}.png", "b"})}}},
        {"photo", {{"type", "image"}, {"url", "/never.json"}}},
        {"shade", {{"type", "raster"}, {"tiles", Json::array()}}},
        {"relief",
         {{"type", "raster"},
          {"tiles", Json::array({"https://relief.example/{z}/{x}/{y}.png"})},
          {"minzoom", 3},
          {"maxzoom", 9}}},
    };
    style["layers"] = Json::array({Json{{"id", "place"}, {"layout", {{"text-field", "{name}"}}}}});
    peer.json(stylePath, style);
    peer.json("/data/v3.json", {{"tilejson", "3.0.0"},
                                {"tiles", Json::array({"https://tiles.example/planet/{z}/{x}/{y}.pbf"})},
                                {"minzoom", 0},
                                {"maxzoom", 15}});

    const MapStyle loaded = load();

    EXPECT_EQ(loaded.name, QStringLiteral("Liberty"));
    // The keys are expected in alphabetical order, so relief comes before terrain although the
    // style declares it later.
    ASSERT_EQ(loaded.tileSources.keys(), (QStringList{QStringLiteral("openmaptiles"),
                                                      QStringLiteral("relief"), QStringLiteral("terrain")}));
    // The address and the zooms 0 and 15 come from the TileJSON, whose url "/data/v3.json" was
    // resolved against the style's own address.
    EXPECT_EQ(loaded.tileSources[QStringLiteral("openmaptiles")],
              (TileSource{QStringLiteral("vector"),
                          QStringLiteral("https://tiles.example/planet/{z}/{x}/{y}.pbf"), 0, 15, 0}));
    // This source gives no zooms, so the defaults 1 and 14 apply, and only the first of its two
    // tile addresses is used.
    EXPECT_EQ(loaded.tileSources[QStringLiteral("terrain")],
              (TileSource{QStringLiteral("raster-dem"), QStringLiteral("https://dem.example/{z}/{x}/{y}.png"),
                          1, 14, 0}));
    EXPECT_EQ(loaded.tileSources[QStringLiteral("relief")],
              (TileSource{QStringLiteral("raster"), QStringLiteral("https://relief.example/{z}/{x}/{y}.png"),
                          3, 9, 0}));
    EXPECT_EQ(peer.count(stylePath), 1);
    EXPECT_EQ(peer.count("/data/v3.json"), 1);
    // A source of an unused kind must be passed over before its url is requested.
    EXPECT_EQ(peer.count("/never.json"), 0);
    EXPECT_FALSE(loaded.sprites);
    // The renderer is handed the rewritten document.
    ASSERT_TRUE(loaded.theme);
    // The template "{name}" was a text; after the rewrite the field is a list whose item 0 is the
    // operator.
    EXPECT_EQ(loaded.theme->document()["layers"][0]["layout"]["text-field"][0], "coalesce");
    // The theme keeps the sources as the style gave them, including those left out of tileSources.
    EXPECT_EQ(loaded.theme->document()["sources"], style["sources"]);
}

TEST_F(EnglishStyle, AStyleWithoutANameHasNone) {
    Json style = plainStyle();
    style.erase("name");
    peer.json(stylePath, style);
    EXPECT_FALSE(load().name.has_value());
}

struct FailureCase {
    const char* name;
    // Fills the peer with what this case needs; serving nothing makes the style itself a 404.
    std::function<void(StylePeer&)> serve;
    QString message;
};

TEST_F(EnglishStyle, FailsTheWholeLoadWithTheFirstErrorMet) {
    // The sources are captured by value because the returned function runs after this call's
    // parameter is gone.
    const auto withSources = [](Json sources) {
        return [sources](StylePeer& server) {
            Json style = plainStyle();
            style["sources"] = sources;
            server.json(stylePath, style);
        };
    };
    // Each message is compared in full. A 204 is an HTTP success, yet it must fail here as well,
    // so the load cannot accept every 2xx status.
    const FailureCase cases[] = {
        {"style not found", [](StylePeer&) {}, QStringLiteral("HTTP 404")},
        {"style answered 503", [](StylePeer& server) { server.json(stylePath, plainStyle(), 503); },
         QStringLiteral("HTTP 503")},
        {"style answered 204", [](StylePeer& server) { server.raw(stylePath, {}, "application/json", 204); },
         QStringLiteral("HTTP 204")},
        {"TileJSON answered 500",
         [](StylePeer& server) {
             Json style = plainStyle();
             // Assigning to base replaces the plain source with its inline tiles, so the load
             // depends on the TileJSON request.
             style["sources"]["base"] = {{"type", "vector"}, {"url", "/tiles.json"}};
             server.json(stylePath, style);
             server.json("/tiles.json", Json::object(), 500);
         },
         QStringLiteral("HTTP 500")},
        {"no sources", withSources(Json::object()), QStringLiteral("Map style has no tile sources")},
        {"sources absent",
         [](StylePeer& server) {
             Json style = plainStyle();
             style.erase("sources");
             server.json(stylePath, style);
         },
         QStringLiteral("Map style has no tile sources")},
        {"only GeoJSON and empty tiles",
         withSources(
             {{"points", {{"type", "geojson"}}}, {"base", {{"type", "vector"}, {"tiles", Json::array()}}}}),
         QStringLiteral("Map style has no tile sources")},
        {"document is a list", [](StylePeer& server) { server.json(stylePath, Json::array({plainStyle()})); },
         QStringLiteral("The map document is not a JSON object.")},
        {"document is not JSON",
         [](StylePeer& server) { server.raw(stylePath, "{\"version\":", "application/json"); },
         QStringLiteral("The map document is not JSON.")},
        {"TileJSON is a number",
         [](StylePeer& server) {
             Json style = plainStyle();
             style["sources"]["base"] = {{"type", "vector"}, {"url", "/tiles.json"}};
             server.json(stylePath, style);
             // A bare 7 is valid JSON, so it gets past parsing and is stopped by the check for an
             // object.
             server.json("/tiles.json", 7);
         },
         QStringLiteral("The map document is not a JSON object.")},
        {"sources is a list", withSources(Json::array({plainStyle()["sources"]["base"]})),
         QStringLiteral("The map style's sources are not an object.")},
        {"layers is an object",
         [](StylePeer& server) {
             Json style = plainStyle();
             style["layers"] = Json::object();
             server.json(stylePath, style);
         },
         QStringLiteral("The map style's layers are not a list.")},
        {"maxzoom not whole",
         withSources({{"base", {{"type", "vector"}, {"tiles", Json::array({"t"})}, {"maxzoom", 14.5}}}}),
         QStringLiteral("The map source base has a maxzoom that is not a whole number.")},
        {"minzoom a text",
         withSources({{"base", {{"type", "vector"}, {"tiles", Json::array({"t"})}, {"minzoom", "2"}}}}),
         QStringLiteral("The map source base has a minzoom that is not a whole number.")},
        {"first tile not text", withSources({{"base", {{"type", "vector"}, {"tiles", Json::array({3})}}}}),
         QStringLiteral("The map source base has a tile address that is not text.")},
        {"tiles a text", withSources({{"base", {{"type", "vector"}, {"tiles", "t"}}}}),
         QStringLiteral("The map source base has tiles that are not a list.")},
        {"sprite index not found",
         [](StylePeer& server) {
             Json style = plainStyle();
             // No index is served at this address. The 404 must fail the whole load even though
             // the tile source is usable.
             style["sprite"] = "/sprites/ofm";
             server.json(stylePath, style);
         },
         QStringLiteral("HTTP 404")},
        {"sprite outside the web",
         [](StylePeer& server) {
             Json style = plainStyle();
             // An absolute address replaces the style's address when resolved, so the file scheme
             // survives and has to be refused.
             style["sprite"] = "file:///etc/hostname";
             server.json(stylePath, style);
         },
         QStringLiteral("The map address is not a web address.")},
        {"unknown character set",
         [](StylePeer& server) {
             // The body is a valid style; only the declared character set makes this case fail.
             server.raw(stylePath, QByteArray::fromStdString(plainStyle().dump()),
                        "application/json; charset=x-no-such-set");
         },
         QStringLiteral("The map document has an unknown character set.")},
        {"broken UTF-8",
         [](StylePeer& server) { server.raw(stylePath, "{\"name\":\"Caf\xE9\"}", "application/json"); },
         QStringLiteral("The map document is not valid text.")},
    };
    for (const FailureCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Without this, documents from the previous case would still be served, and a case that
        // relies on a 404 could load.
        peer.documents.clear();
        item.serve(peer);
        EXPECT_EQ(failure(), item.message);
    }
}

TEST_F(EnglishStyle, AnHttpFailureCarriesTheAddress) {
    // The error is caught by hand because its address is checked along with its message. FAIL
    // returns from the test if nothing was thrown.
    try {
        load();
        FAIL() << "the load did not fail";
    } catch (const MapStyleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("HTTP 404"));
        EXPECT_EQ(error.uri(), peer.url(stylePath));
    }
}

TEST_F(EnglishStyle, DecodesTheBodyByItsDeclaredCharacterSet) {
    struct CharsetCase {
        const char* name;
        QByteArray type;
        QByteArray nameBytes;
    };
    // The same é is the two bytes C3 A9 in UTF-8 and the single byte E9 in Latin-1, so choosing
    // the wrong set gives another name or a failed load.
    const CharsetCase cases[] = {
        {"JSON without a set is UTF-8", "application/json", "Caf\xC3\xA9"},
        {"another type without a set is Latin-1", "text/plain", "Caf\xE9"},
        {"a declared UTF-8", "text/plain; charset=utf-8", "Caf\xC3\xA9"},
        {"a declared Latin-1 in quotes", "application/json; charset=\"ISO-8859-1\"", "Caf\xE9"},
    };
    for (const CharsetCase& item : cases) {
        SCOPED_TRACE(item.name);
        Json style = plainStyle();
        // A placeholder is dumped first and swapped for raw bytes afterwards, because the JSON
        // writer expects UTF-8 strings and a lone E9 is not one. The quotes are part of the
        // search, so only the whole value "@" is replaced.
        style["name"] = "@";
        QByteArray body = QByteArray::fromStdString(style.dump());
        body.replace("\"@\"", "\"" + item.nameBytes + "\"");
        peer.raw(stylePath, body, item.type);
        EXPECT_EQ(load().name, QStringLiteral("Café"));
    }
}

TEST_F(EnglishStyle, ADocumentLongerThanTheCapFailsTheLoad) {
    StyleFetchOptions options;
    // The padding of 4096 characters is twice this cap, while an unpadded style stays far below
    // it. In the TileJSON and sprite cases the style therefore passes and the second document is
    // the one that fails.
    options.maxDocumentBytes = 2048;
    const Json padding = std::string(4096, 'x');
    struct OversizeCase {
        const char* name;
        std::function<void(StylePeer&)> serve;
    };
    // These functions hold references to locals of this test, so they must not be used after it
    // returns.
    const OversizeCase cases[] = {
        {"style",
         [&](StylePeer& server) {
             Json style = plainStyle();
             style["metadata"] = padding;
             server.json(stylePath, style);
         }},
        {"TileJSON",
         [&](StylePeer& server) {
             Json style = plainStyle();
             style["sources"]["base"] = {{"type", "vector"}, {"url", "/tiles.json"}};
             server.json(stylePath, style);
             server.json("/tiles.json", {{"tiles", Json::array({"t"})}, {"description", padding}});
         }},
        {"sprite index",
         [&](StylePeer& server) {
             Json style = plainStyle();
             style["sprite"] = "/sprites/ofm";
             server.json(stylePath, style);
             server.json("/sprites/ofm.json", {{"icon", {{"x", 0}}}, {"padding", padding}});
         }},
    };
    for (const OversizeCase& item : cases) {
        SCOPED_TRACE(item.name);
        peer.documents.clear();
        item.serve(peer);
        try {
            load(options);
            ADD_FAILURE() << "an oversize document loaded";
        } catch (const platform::http::ClientError& error) {
            // The client's error must reach the caller as it is, not wrapped in a MapStyleError.
            EXPECT_EQ(error.kind(), platform::http::ClientFailure::tooLarge);
        }
    }
    // The same documents under the default cap load.
    EXPECT_NO_THROW(load());
}

TEST_F(EnglishStyle, FetchesTheSpriteIndexAtOnceAndTheImageOnlyWhenAsked) {
    Json style = plainStyle();
    // Resolved against /styles/liberty, this gives /sprites/ofm. The load then adds .json for the
    // index and .png for the image.
    style["sprite"] = "../sprites/ofm";
    peer.json(stylePath, style);
    const Json index = {{"airport", {{"x", 0}, {"y", 0}, {"width", 21}, {"height", 21}, {"pixelRatio", 1}}}};
    peer.json("/sprites/ofm.json", index);
    peer.raw("/sprites/ofm.png", "\x89PNG-bytes", "image/png");

    const MapStyle loaded = load();

    ASSERT_TRUE(loaded.sprites);
    ASSERT_TRUE(loaded.sprites->index);
    EXPECT_EQ(loaded.sprites->index->index(), index);
    EXPECT_EQ(peer.count("/sprites/ofm.json"), 1);
    EXPECT_EQ(peer.count("/sprites/ofm.png"), 0);

    // The bytes are not a real picture and still come back unchanged, so loadImage hands over the
    // body without decoding it.
    EXPECT_EQ(runTask(loaded.sprites->loadImage()), QByteArray("\x89PNG-bytes"));
    EXPECT_EQ(peer.count("/sprites/ofm.png"), 1);

    // Changing the answer after the first image was loaded shows that a second loadImage asks the
    // server again, and that its HTTP errors are reported like those of the load.
    peer.raw("/sprites/ofm.png", "gone", "text/plain", 410);
    try {
        runTask(loaded.sprites->loadImage());
        FAIL() << "the image loaded";
    } catch (const MapStyleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("HTTP 410"));
    }
}

TEST_F(EnglishStyle, ASpriteThatIsNotAFilledTextGivesNoSprites) {
    const Json sprites[] = {"", Json::array({Json{{"id", "default"}, {"url", "/sprites/ofm"}}}), nullptr, 5};
    // An index is ready at the address named in the list case, so a mistaken request would succeed
    // and show up in the count below, not as a failed load.
    peer.json("/sprites/ofm.json", Json::object());
    for (const Json& sprite : sprites) {
        SCOPED_TRACE(sprite.dump());
        Json style = plainStyle();
        style["sprite"] = sprite;
        peer.json(stylePath, style);
        EXPECT_FALSE(load().sprites);
    }
    // The peer keeps its record across all the loads above, so one check covers every case.
    EXPECT_EQ(peer.count("/sprites/ofm.json"), 0);
}

TEST_F(EnglishStyle, UsesTheClientItIsGiven) {
    peer.json(stylePath, plainStyle());
    platform::http::HttpClient client;
    StyleFetchOptions options;
    // The options hold a plain pointer, so the client has to live until the load has finished.
    options.client = &client;
    EXPECT_EQ(load(options).tileSources.size(), 1);
    // The given client stays usable afterwards: the load does not close it.
    platform::http::ClientRequest request;
    request.url = peer.url(stylePath);
    const platform::http::ClientResponse answer = runTask(client.send(request));
    EXPECT_EQ(answer.status, 200);
}

} // namespace
} // namespace brenvik
