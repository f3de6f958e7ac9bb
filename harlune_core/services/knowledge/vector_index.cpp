#include "harlune_core/services/knowledge/vector_index.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/sqlite_rows.h"
#include "harlune_core/services/knowledge/vector_blob.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>

namespace harlune {

namespace {

void appendFloats(std::vector<float>& matrix, const char* bytes, int count) {
    // One copy of the row (swapped on a big-endian host), not a value at a time.
    const size_t at = matrix.size();
    matrix.resize(at + size_t(count));
    qFromLittleEndian<quint32>(bytes, count, matrix.data() + at);
}

} // namespace

void VectorIndex::load(Db& db) {
    // Stepped directly: a hundred thousand blobs copied into rows first would double the memory it takes.
    SqliteRows stored(db, "SELECT id, source_id, vec FROM kn_chunks WHERE vec IS NOT NULL ORDER BY id");
    chunkIds.clear();
    sourceIds.clear();
    matrix.clear();
    codes.reset(0);
    dim = 0;
    loaded = false;
    bool first = true;
    while (stored.next()) {
        int bytes = 0;
        const char* blob = stored.bytes(2, &bytes);
        if (first) {
            first = false;
            dim = bytes / 4;
            const qint64 count = db.count(QStringLiteral("kn_chunks"), {QStringLiteral("vec IS NOT NULL")});
            matrix.reserve(size_t(count) * size_t(dim));
            codes.reset(dim);
            codes.reserve(count);
        }
        if (dim == 0 || bytes != dim * 4 || !blob)
            continue;
        appendFloats(matrix, blob, dim);
        codes.append(row(rows()));
        chunkIds.append(stored.integer(0));
        sourceIds.append(stored.integer(1));
    }
    loaded = true;
}

void VectorIndex::dropSource(qint64 sourceId) {
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows(); ++i) {
        if (sourceIds.at(i) == sourceId)
            continue;
        if (kept != i) {
            chunkIds[kept] = chunkIds.at(i);
            sourceIds[kept] = sourceIds.at(i);
            std::memmove(matrix.data() + kept * dim, row(i), size_t(dim) * sizeof(float));
            codes.moveRow(i, kept);
        }
        ++kept;
    }
    chunkIds.resize(kept);
    sourceIds.resize(kept);
    matrix.resize(size_t(kept) * size_t(dim));
    codes.truncate(kept);
}

std::vector<VectorIndex::Near> VectorIndex::nearest(const float* question, int count,
                                                    const QSet<qint64>* sources) const {
    std::vector<Near> scored;
    if (dim == 0 || count <= 0 || rows() == 0)
        return scored;
    // The rows to score as runs [first, last): a source's chunks mostly follow one another, so a source is
    // looked up once per run rather than once per row.
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    if (!sources) {
        runs.emplace_back(0, rows());
    } else {
        qint64 source = 0;
        bool kept = false;
        for (qsizetype i = 0; i < rows(); ++i) {
            if (i == 0 || sourceIds.at(i) != source) {
                source = sourceIds.at(i);
                kept = sources->contains(source);
            }
            if (!kept)
                continue;
            if (!runs.empty() && runs.back().second == i)
                ++runs.back().second;
            else
                runs.emplace_back(i, i + 1);
        }
    }
    auto exact = [&](qsizetype i) { return Near{i, dotProduct(row(i), question, dim)}; };

    const VectorCodes::Query query = codes.encode(question);
    if (!query.usable) {
        for (const auto& [first, last] : runs)
            for (qsizetype i = first; i < last; ++i)
                scored.push_back(exact(i));
    } else {
        // Each row's score lies within its bound of the codes' score. The count-th highest lower end so far
        // is a floor: that many rows score at least it, so a row whose upper end is below it cannot be among
        // the best. The floor only rises, so the rows kept on the way are checked once more against the last.
        std::vector<double> lowest;
        lowest.reserve(size_t(count));
        double floor = -std::numeric_limits<double>::infinity();
        struct Candidate {
            qsizetype row;
            double upper;
        };
        std::vector<Candidate> candidates;
        constexpr qsizetype kBlock = 256;
        std::array<std::int32_t, kBlock> dots{};
        std::array<double, kBlock> upper{};
        for (const auto& [first, last] : runs) {
            for (qsizetype block = first; block < last; block += kBlock) {
                const qsizetype end = std::min(last, block + kBlock);
                codes.dots(query, block, end, dots.data());
                codes.upperEnds(query, block, end, dots.data(), upper.data());
                for (qsizetype i = block; i < end; ++i) {
                    if (upper[size_t(i - block)] < floor)
                        continue;
                    candidates.push_back({i, upper[size_t(i - block)]});
                    const double low =
                        codes.approximate(i, dots[size_t(i - block)], query) - codes.errorBound(i, query);
                    if (lowest.size() < size_t(count)) {
                        lowest.push_back(low);
                        std::push_heap(lowest.begin(), lowest.end(), std::greater<>());
                    } else if (low > lowest.front()) {
                        std::pop_heap(lowest.begin(), lowest.end(), std::greater<>());
                        lowest.back() = low;
                        std::push_heap(lowest.begin(), lowest.end(), std::greater<>());
                    } else {
                        continue;
                    }
                    if (lowest.size() == size_t(count))
                        floor = lowest.front();
                }
            }
        }
        for (const Candidate& candidate : candidates)
            if (candidate.upper >= floor)
                scored.push_back(exact(candidate.row));
    }
    const size_t keep = std::min(scored.size(), size_t(count));
    std::partial_sort(scored.begin(), scored.begin() + ptrdiff_t(keep), scored.end(),
                      [](const Near& a, const Near& b) {
                          return a.score > b.score || (a.score == b.score && a.row < b.row);
                      });
    scored.resize(keep);
    return scored;
}

} // namespace harlune
