#pragma once

#include "harlune_core/services/knowledge/vector_codes.h"

#include <QList>
#include <QSet>

#include <vector>

namespace harlune {

class Db;

// Every embedded knowledge chunk in memory: one flat array of floats with the chunk and source id of each
// row beside it, and the same rows as 4-bit and 8-bit codes, so a meaning search is one pass over an eighth
// of the memory, the 8-bit codes of the rows that pass, and full dot products for the few that can be among
// the best.
struct VectorIndex {
    struct Near {
        qsizetype row = 0;
        float score = 0;
    };

    // Ascending, as read.
    QList<qint64> chunkIds;
    QList<qint64> sourceIds;
    // Row i holds the vector of chunkIds[i]: dim floats from i * dim.
    std::vector<float> matrix;
    // Row i of the matrix as codes, kept in step with it.
    VectorCodes codes;
    int dim = 0;
    bool loaded = false;

    qsizetype rows() const { return chunkIds.size(); }
    const float* row(qsizetype i) const { return matrix.data() + i * dim; }

    // Reads every stored chunk vector. The length of the first one decides the index's dim; vectors of
    // another length (from another model) stay out until they are embedded again.
    void load(Db& db);
    // Drops one source's rows in place, keeping the order of the others.
    void dropSource(qint64 sourceId);

    // The `count` rows with the largest dot products with `question` (dim floats), of the given sources only
    // when there are some, best first and the earlier row first between equal scores: the rows and scores
    // that dotProduct with every row gives.
    std::vector<Near> nearest(const float* question, int count, const QSet<qint64>* sources = nullptr) const;
};

} // namespace harlune
