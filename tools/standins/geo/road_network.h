#pragma once

#include "tools/standins/geo/geo_fixture.h"

#include <QString>

#include <optional>
#include <vector>

namespace geo_standin {

// The fixture's streets that a car may use, as a graph. Streets join where they share a node or cross,
// and a street that ends within a short gap of another is joined to it there, as the mapped streets of
// the small fixture area stop just short of each other.
class RoadNetwork {
public:
    struct Vertex {
        Point point;
    };
    struct Edge {
        int from = 0;
        int to = 0;
        double metres = 0;
        double seconds = 0;
        QString street;
    };
    // A way through the network: its vertices and the edges between them.
    struct Path {
        std::vector<int> vertices;
        std::vector<int> edges;
    };

    explicit RoadNetwork(const Fixture& fixture);

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<Edge>& edges() const { return _edges; }
    // The vertex nearest to `point`, when one lies within `metres`.
    std::optional<int> nearestVertex(Point point, double metres) const;
    // The quickest path; edges named in `avoid` cost `penalty` times their time (for alternatives).
    std::optional<Path> quickest(int from, int to, const std::vector<int>& avoid = {},
                                 double penalty = 1) const;

private:
    int addVertex(Point point);
    void addEdge(int from, int to, const QString& street, double speedKmh);

    std::vector<Vertex> _vertices;
    std::vector<Edge> _edges;
    // Edge indexes leaving each vertex.
    std::vector<std::vector<int>> _leaving;
};

} // namespace geo_standin
