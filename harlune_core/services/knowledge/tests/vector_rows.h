#pragma once

#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/services/knowledge/vector_index.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>

namespace harlune::testing {

inline QList<float> randomUnit(QRandomGenerator& random, int dim) {
    QList<float> vector(dim);
    for (float& value : vector)
        value = float(random.generateDouble() * 2 - 1);
    scaleToUnitLength(vector);
    return vector;
}

// `count` unit vectors a little way from `centre`: their scores with it differ by far less than the codes'
// error, so the codes alone rank them in another order.
inline QList<QList<float>> closeTo(const QList<float>& centre, int count, QRandomGenerator& random) {
    QList<QList<float>> vectors;
    for (int i = 0; i < count; ++i) {
        QList<float> vector = centre;
        for (float& value : vector)
            value += float((random.generateDouble() * 2 - 1) * 0.01);
        scaleToUnitLength(vector);
        vectors.append(vector);
    }
    return vectors;
}

// The index's rows in the order their codes alone rank them for the question.
inline QList<qsizetype> codeOrder(const VectorIndex& index, const QList<float>& question) {
    const VectorCodes::Query query = index.codes.encode(question.constData());
    std::vector<std::int32_t> dots(static_cast<size_t>(index.rows()));
    index.codes.dots(query, 0, index.rows(), dots.data());
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < index.rows(); ++row)
        rows.append(row);
    std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
        return index.codes.approximate(a, dots[size_t(a)], query) >
               index.codes.approximate(b, dots[size_t(b)], query);
    });
    return rows;
}

} // namespace harlune::testing
