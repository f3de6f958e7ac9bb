#pragma once

#include "harlune_ui/ui/address_picker/geo_services.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace harlune::ui::testing {

/**
 * The geo stand-in on a free loopback port, with every address look-up pointed at it for the test's
 * lifetime; reads its request log and sets its faults.
 */
class GeoPeer {
public:
    static constexpr const char* website = "https://shop.example";

    // The settings are saved before anything can fail, so the destructor has valid values to
    // restore even after the early return below.
    GeoPeer()
        : _savedGeo(geoServices())
        , _savedMap(mapServices()) {
        // Port 0 lets the system choose a free port; the real one is read from the program's
        // output below.
        _peer.start(platform::testing::buildPath(QStringLiteral(GEO_STANDIN_PATH)),
                    {QStringLiteral("--port"), QStringLiteral("0")});
        if (!_peer.waitFor("listening on 127.0.0.1:")) {
            ADD_FAILURE() << "the geo stand-in did not start: " << _peer.output().toStdString();
            // ADD_FAILURE does not stop the test: the object still exists, with port 0 and the
            // service settings untouched.
            return;
        }
        static const QRegularExpression line(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        _port = line.match(QString::fromUtf8(_peer.output())).captured(1).toInt();
        GeoServices geo;
        geo.photon = base("photon");
        geo.overpass = base("overpass");
        geo.postcodes = base("postcodes.io");
        setGeoServices(geo);
        // Starts from the saved settings, so the map fields not set here keep their values; the
        // geo settings above start from a default object instead.
        MapServices map = _savedMap;
        map.nominatim = base("nominatim");
        map.tiles = base("tiles").toString() + QStringLiteral("/{z}/{x}/{y}.png");
        map.website = QString::fromLatin1(website);
        setMapServices(map);
    }
    ~GeoPeer() {
        setGeoServices(_savedGeo);
        setMapServices(_savedMap);
    }
    GeoPeer(const GeoPeer&) = delete;
    GeoPeer& operator=(const GeoPeer&) = delete;

    int port() const { return _port; }
    QUrl base(const char* prefix) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(_port).arg(QString::fromLatin1(prefix)));
    }

    /** Every request served since the last clear, oldest first. */
    Json requests() { return call("GET", "/_geo/requests"); }
    /** The served requests whose path starts with `prefix`. */
    std::vector<Json> requestsTo(const std::string& prefix) {
        std::vector<Json> out;
        for (const Json& request : requests()) {
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test.
            if (request.value("path", std::string()).rfind(prefix, 0) == 0)
                out.push_back(request);
        }
        return out;
    }
    void clearRequests() { call("DELETE", "/_geo/requests"); }
    void fault(Json fault) { call("POST", "/_geo/faults", fault); }
    void reset() { call("POST", "/_geo/reset"); }

private:
    Json call(const QByteArray& method, const char* path, const Json& body = Json()) {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(QString::fromLatin1(path)));
        // A null value means no body; an empty object is still sent, as "{}".
        if (!body.is_null())
            request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.timeout = std::chrono::seconds(5);
        // Runs the coroutine to its result, so the helpers above can be called as plain functions
        // from a test.
        return platform::testing::runTask(_client.sendJson(std::move(request)));
    }

    platform::testing::ProgramPeer _peer;
    platform::http::HttpClient _client;
    int _port{0};
    GeoServices _savedGeo;
    MapServices _savedMap;
};

} // namespace harlune::ui::testing
