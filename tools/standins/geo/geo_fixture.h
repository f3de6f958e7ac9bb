#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace geo_standin {

struct Point {
    double lat = 0;
    double lon = 0;
};

// Metres between two points on a local flat frame (good to well under a percent over a few kilometres).
double metresBetween(Point a, Point b);
// The point of the polyline nearest to `from` (the polyline's only point when it has one).
Point nearestOnLine(const std::vector<Point>& line, Point from);

struct OsmNode {
    qint64 id = 0;
    Point point;
    Json tags = Json::object();
};

struct OsmWay {
    qint64 id = 0;
    std::vector<qint64> nodeIds;
    std::vector<Point> points;
    Json tags = Json::object();

    bool closed() const { return nodeIds.size() > 2 && nodeIds.front() == nodeIds.back(); }
    // The middle of the way's bounding box.
    Point center() const;
};

struct Area {
    QString district, city, county, state, country, countryCode;
};

struct Postcode {
    QString postcode;
    Point point;
    QString adminDistrict, adminWard, region, country;
};

struct TerminatedPostcode {
    QString postcode;
    Point point;
    int yearTerminated = 0;
    int monthTerminated = 0;
};

struct ForeignPostcode {
    QString postcode;
    Point point;
    QString city, state, country, countryCode;
};

// A town, county, state or country: things with a name and a point but no streets.
struct AreaPlace {
    qint64 id = 0;
    QChar osmType;
    QString key, value, type, name;
    Point point;
};

// What the search services know about: an addressed house, a named business, a named street or an
// area place, each pointing back at the raw element it came from.
struct Feature {
    enum class Kind { house, business, street, place };
    Kind kind = Kind::house;
    QChar osmType; // 'N', 'W' or 'R'
    qint64 id = 0;
    Point point;
    Json tags = Json::object();
    const OsmWay* way = nullptr;      // streets and building ways
    const AreaPlace* place = nullptr; // area places

    QString tag(const char* key) const;
    // The point to report for a request at `from`: streets report their nearest point.
    Point pointNear(Point from) const;
    double metresFrom(Point from) const { return metresBetween(pointNear(from), from); }
};

// Tag keys that make a named element a business, in the order that picks its category.
const std::vector<const char*>& businessKeys();
QString tagOf(const Json& tags, const char* key);

// Features point into the fixture's own lists, so a fixture moves but is never copied.
struct Fixture {
    Fixture() = default;
    Fixture(Fixture&&) = default;
    Fixture& operator=(Fixture&&) = default;
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    Area area;
    std::vector<Postcode> postcodes;
    std::vector<TerminatedPostcode> terminated;
    std::vector<ForeignPostcode> foreign;
    std::vector<AreaPlace> places;
    std::vector<OsmNode> nodes;
    std::vector<OsmWay> ways;
    std::vector<Feature> features;

    // Reads the fixture file's JSON; nullopt with `error` set when it is not a fixture.
    static std::optional<Fixture> parse(const Json& json, QString* error);
    static std::optional<Fixture> load(const QString& path, QString* error);

    const OsmNode* node(qint64 id) const;
    // The postcode the area's streets carry (the first one), empty when there is none.
    QString mainPostcode() const;
    // The nearest named street within `metres` of `from`, or nullptr.
    const Feature* nearestStreet(Point from, double metres) const;

private:
    void deriveFeatures();
};

} // namespace geo_standin
