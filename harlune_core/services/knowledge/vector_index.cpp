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
        // Each row's score lies within its bound of what its codes give. The rows the coarse codes rank best
        // are scored in full first: the count-th best of those scores is a floor, as that many rows reach it.
        // A row whose coarse upper end is below the floor cannot be among the best; the 8-bit codes of the
        // others tell which of them still can, and those are scored in full too.
        // Kept from one search to the next (one per thread): a fresh array of the index's size would be new
        // pages from the system, zeroed, on every search.
        thread_local std::vector<double> coarseUpper;
        coarseUpper.resize(static_cast<size_t>(rows()));
        struct Likely {
            double approximate;
            qsizetype row;
        };
        const auto better = [](const Likely& a, const Likely& b) { return a.approximate > b.approximate; };
        // Twice as many as wanted, for the rows the coarse codes rank a little too low.
        const size_t likelyCount = size_t(count) * 2;
        std::vector<Likely> likely;
        likely.reserve(likelyCount);
        constexpr qsizetype kBlock = 256;
        std::array<std::int32_t, kBlock> dots{};
        // What a row's coarse score must pass to join the likely ones: any score until they are as many as
        // wanted, then the least of theirs.
        double entry = -std::numeric_limits<double>::infinity();
        for (const auto& [first, last] : runs) {
            for (qsizetype block = first; block < last; block += kBlock) {
                const qsizetype end = std::min(last, block + kBlock);
                codes.coarseDots(query, block, end, dots.data());
                codes.coarseUpperEnds(query, block, end, dots.data(), coarseUpper.data() + block);
                for (qsizetype i = block; i < end; ++i) {
                    const Likely next{codes.coarseApproximate(i, dots[size_t(i - block)], query), i};
                    // Most rows stop here, at one comparison with a value held in a register.
                    if (!(next.approximate > entry))
                        continue;
                    if (likely.size() < likelyCount) {
                        likely.push_back(next);
                        std::push_heap(likely.begin(), likely.end(), better);
                    } else {
                        std::pop_heap(likely.begin(), likely.end(), better);
                        likely.back() = next;
                        std::push_heap(likely.begin(), likely.end(), better);
                    }
                    if (likely.size() == likelyCount)
                        entry = likely.front().approximate;
                }
            }
        }
        // The likely rows are scored now, and their upper ends made NaN, which reaches no floor, so that they
        // are not scored again below.
        for (const Likely& row : likely) {
            scored.push_back(exact(row.row));
            coarseUpper[size_t(row.row)] = std::numeric_limits<double>::quiet_NaN();
        }
        double floor = -std::numeric_limits<double>::infinity();
        if (scored.size() >= size_t(count)) {
            std::vector<float> scores;
            for (const Near& near : scored)
                scores.push_back(near.score);
            std::nth_element(scores.begin(), scores.begin() + (count - 1), scores.end(), std::greater<>());
            floor = scores[size_t(count - 1)];
        }
        std::vector<qsizetype> open;
        std::array<qsizetype, kBlock> found{};
        for (const auto& [first, last] : runs) {
            for (qsizetype block = first; block < last; block += kBlock) {
                // Every row written, the count moved on only for those that reach the floor: a few rows in a
                // hundred do, at no place a branch could foresee.
                size_t reaching = 0;
                for (qsizetype i = block; i < std::min(last, block + kBlock); ++i) {
                    found[reaching] = i;
                    reaching += size_t(coarseUpper[size_t(i)] >= floor);
                }
                open.insert(open.end(), found.cbegin(), found.cbegin() + ptrdiff_t(reaching));
            }
        }
        std::vector<std::int32_t> fine(open.size());
        codes.dotsOf(query, open.data(), qsizetype(open.size()), fine.data());
        for (size_t k = 0; k < open.size(); ++k)
            if (codes.approximate(open[k], fine[k], query) + codes.errorBound(open[k], query) >= floor)
                scored.push_back(exact(open[k]));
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
