#pragma once

#include <QList>

#include <vector>

namespace harlune {

class Db;

// Every embedded knowledge chunk in memory: one flat array of floats with the chunk and source id of each
// row beside it, so a meaning search is one pass of dot products.
struct VectorIndex {
    // Ascending, as read.
    QList<qint64> chunkIds;
    QList<qint64> sourceIds;
    // Row i holds the vector of chunkIds[i]: dim floats from i * dim.
    std::vector<float> matrix;
    int dim = 0;
    bool loaded = false;

    qsizetype rows() const { return chunkIds.size(); }
    const float* row(qsizetype i) const { return matrix.data() + i * dim; }

    // Reads every stored chunk vector. The length of the first one decides the index's dim; vectors of
    // another length (from another model) stay out until they are embedded again.
    void load(Db& db);
    // Drops one source's rows in place, keeping the order of the others.
    void dropSource(qint64 sourceId);
};

} // namespace harlune
