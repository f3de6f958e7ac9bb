#pragma once

#include "platform/json/json.h"
#include "tools/standins/geo/geo_fixture.h"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

namespace geo_standin {

struct Box {
    double south = 0, west = 0, north = 0, east = 0;
    bool contains(Point p) const {
        return p.lat >= south && p.lat <= north && p.lon >= west && p.lon <= east;
    }
};

struct QlFilter {
    enum class Op { has, hasNot, equals, differs, matches, matchesNot, anyKeyMatches };
    Op op = Op::has;
    QString key;
    QString value;
    QRegularExpression keyPattern;
    QRegularExpression valuePattern;

    bool accepts(const Json& tags) const;
};

struct QlStatement {
    enum class Type { node, way, nwr };
    Type type = Type::nwr;
    struct Around {
        double metres = 0;
        Point point;
    };
    std::optional<Around> around;
    std::optional<Box> box;
    std::vector<QlFilter> filters;
};

struct QlOut {
    // "ids" and "tags" leave out the node lists (and, without a geometry modifier, node coordinates);
    // "skel" and "ids" leave out tags.
    bool withTags = true;
    bool withNodeList = true;
    bool withNodeCoordinates = true;
    bool center = false;
    bool geometry = false;
    bool bounds = false;
    std::optional<Box> geometryBox;
    std::optional<int> limit;
};

// One or more statements (a union in parentheses, or one alone) and the "out" that prints their result.
struct QlBlock {
    std::vector<QlStatement> statements;
    QlOut out;
};

struct QlQuery {
    bool outJson = false;
    std::vector<QlBlock> blocks;
};

// A small part of the Overpass query language: settings, node/way/nwr statements with around, bounding
// boxes and tag filters, unions, and "out" with its verbosity, center, geom (with a box), bb and a count.
// nullopt with `error` set for anything else.
std::optional<QlQuery> parseQl(const QString& text, QString* error);

// The "elements" list the query prints from the fixture, block after block.
Json runQl(const QlQuery& query, const Fixture& fixture);

} // namespace geo_standin
