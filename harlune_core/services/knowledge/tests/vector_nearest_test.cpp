/*
 * Checks the vector search, which scores rows by small integer codes and must still return the
 * same result as a scan at full float precision. One part tests the codes: each approximate score
 * comes with an error bound, and the true score has to lie within it. The other part compares
 * nearest with a plain scan over all rows, including order, ties and source filters. Random data
 * comes from fixed seeds, so a failure can be repeated.
 */
#include "harlune_core/services/knowledge/tests/vector_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlune::testing {
namespace {

// Fills the index by hand, without a database. The first row sets the length for the whole index,
// and later vectors must have the same one; floats, codes and ids are added together so that row n
// means the same vector in all of them.
void addRow(VectorIndex& index, const QList<float>& vector, qint64 source) {
    if (index.rows() == 0) {
        index.dim = int(vector.size());
        index.codes.reset(index.dim);
    }
    index.matrix.insert(index.matrix.end(), vector.cbegin(), vector.cend());
    index.codes.append(vector.constData());
    index.chunkIds.append(index.rows() + 1);
    index.sourceIds.append(source);
}

// The best `count` rows by dotProduct with every row, best first, the earlier row first between equals.
std::vector<VectorIndex::Near> fullScan(const VectorIndex& index, const QList<float>& question, int count,
                                        const QSet<qint64>* sources = nullptr) {
    std::vector<VectorIndex::Near> all;
    for (qsizetype row = 0; row < index.rows(); ++row) {
        // A null pointer means every source, while an empty set lets no row through.
        if (!sources || sources->contains(index.sourceIds.at(row)))
            all.push_back({row, dotProduct(index.row(row), question.constData(), index.dim)});
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    // A count above the number of rows gives all of them, where a plain resize would add empty
    // entries.
    all.resize(std::min(all.size(), size_t(count)));
    return all;
}

QList<qsizetype> rowsOf(const std::vector<VectorIndex::Near>& found) {
    QList<qsizetype> rows;
    for (const VectorIndex::Near& near : found)
        rows.append(near.row);
    return rows;
}

QList<float> scoresOf(const std::vector<VectorIndex::Near>& found) {
    QList<float> scores;
    for (const VectorIndex::Near& near : found)
        scores.append(near.score);
    return scores;
}

// Each row is scored in two ways, by the 8-bit codes and by the coarse ones, and each score is
// checked against the exact dot product. The lengths and the last three rows are chosen to reach
// the edges of the loops and of the scaling.
TEST(VectorCodesTest, CodeScoresStayWithinTheirBoundOfTheFloatScores) {
    // 3 and 100 leave a part of a line; 150 an odd number of lines after the first two (the coarse loop sums
    // two lines at a time); 768 is the model's length.
    for (int dim : {3, 64, 100, 150, 768}) {
        QRandomGenerator random(static_cast<quint32>(dim));
        VectorIndex index;
        for (int i = 0; i < 300; ++i)
            addRow(index, randomUnit(random, dim), 1);
        // A row of zeros, one with a single large value, and one whose values are all denormal.
        QList<float> zero(dim, 0.0f);
        addRow(index, zero, 1);
        QList<float> spike = randomUnit(random, dim);
        spike[0] = 40.0f;
        addRow(index, spike, 1);
        addRow(index, QList<float>(dim, 1e-42f), 1);
        for (int q = 0; q < 5; ++q) {
            const QList<float> question = randomUnit(random, dim);
            const VectorCodes::Query query = index.codes.encode(question.constData());
            ASSERT_TRUE(query.usable);
            std::vector<std::int32_t> dots(static_cast<size_t>(index.rows()));
            index.codes.dots(query, 0, index.rows(), dots.data());
            std::vector<double> upper(static_cast<size_t>(index.rows()));
            index.codes.upperEnds(query, 0, index.rows(), dots.data(), upper.data());
            std::vector<std::int32_t> coarseDots(static_cast<size_t>(index.rows()));
            index.codes.coarseDots(query, 0, index.rows(), coarseDots.data());
            std::vector<double> coarseUpper(static_cast<size_t>(index.rows()));
            index.codes.coarseUpperEnds(query, 0, index.rows(), coarseDots.data(), coarseUpper.data());
            // Lists all rows in order, so that scoring by a list of rows can be compared one by
            // one with scoring by a range.
            std::vector<qsizetype> every;
            for (qsizetype row = 0; row < index.rows(); ++row)
                every.push_back(row);
            std::vector<std::int32_t> listed(every.size());
            index.codes.dotsOf(query, every.data(), qsizetype(every.size()), listed.data());
            for (qsizetype row = 0; row < index.rows(); ++row) {
                // The processor's loops and the plain ones agree.
                ASSERT_EQ(dots[size_t(row)],
                          portableCodeDot(index.codes.rowCodes(row), query.codes.data(), index.codes.lines()))
                    << dim << " " << row;
                ASSERT_EQ(listed[size_t(row)], dots[size_t(row)]) << dim << " " << row;
                ASSERT_EQ(coarseDots[size_t(row)], portableCoarseDot(index.codes.coarseRow(row),
                                                                     query.codes.data(), index.codes.lines()))
                    << dim << " " << row;
                const double exact = dotProduct(index.row(row), question.constData(), dim);
                const double approximate = index.codes.approximate(row, dots[size_t(row)], query);
                const double bound = index.codes.errorBound(row, query);
                // This is the rule the search rests on: if the true score is never above
                // approximate + bound, a row whose upper end is below the scores already found can
                // be left out without computing its floats.
                EXPECT_LE(std::fabs(exact - approximate), bound) << dim << " " << row;
                // Compared exactly, not nearly: the loop over many rows must give the same double
                // as the sum for a single row.
                EXPECT_EQ(upper[size_t(row)], approximate + bound);
                const double coarse = index.codes.coarseApproximate(row, coarseDots[size_t(row)], query);
                const double coarseBound = index.codes.coarseErrorBound(row, query);
                EXPECT_LE(std::fabs(exact - coarse), coarseBound) << dim << " " << row;
                EXPECT_EQ(coarseUpper[size_t(row)], coarse + coarseBound);
                // Tight enough to leave out rows. Random scores spread by 1 / sqrt(dim): the 8-bit bound is
                // well under that, the coarse one (sixteen levels at the scale that fits best) under 2.1
                // times it, where fifteen levels at the largest value's scale come to 2.24.
                if (row < 300) {
                    // For 64 values 1 / sqrt(dim) is 0.125, so the limits are 0.05 for the 8-bit
                    // bound and 0.2625 for the coarse one. Only the 300 random rows are held to
                    // this; the special rows added after them are not.
                    EXPECT_LT(bound, 0.4 / std::sqrt(dim)) << dim << " " << row;
                    EXPECT_LT(coarseBound, 2.1 / std::sqrt(dim)) << dim << " " << row;
                }
            }
        }
    }
}

// Row 0 is an ordinary vector and keeps a finite bound. The others hold a NaN, an infinity and a
// value of 2e15, and get an infinite bound: it says nothing about the score, so such a row can't
// be ruled out by its codes.
TEST(VectorCodesTest, ValuesThatCannotBeTrustedGetNoFiniteBound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    VectorIndex index;
    addRow(index, {0.6f, 0.8f, 0}, 1);
    addRow(index, {nan, 0.5f, 0}, 1);
    addRow(index, {0.1f, infinity, 0}, 1);
    addRow(index, {2e15f, 0, 0}, 1);
    const QList<float> question{1, 0, 0};
    const VectorCodes::Query query = index.codes.encode(question.constData());
    ASSERT_TRUE(query.usable);
    EXPECT_TRUE(std::isfinite(index.codes.errorBound(0, query)));
    EXPECT_TRUE(std::isfinite(index.codes.coarseErrorBound(0, query)));
    for (qsizetype row : {1, 2, 3}) {
        EXPECT_EQ(index.codes.errorBound(row, query), std::numeric_limits<double>::infinity()) << row;
        EXPECT_EQ(index.codes.coarseErrorBound(row, query), std::numeric_limits<double>::infinity()) << row;
    }
    // A question the codes cannot stand for.
    for (const QList<float>& unusable :
         {QList<float>{nan, 0, 0}, QList<float>{0, 0, 0}, QList<float>{3e15f, 0, 0}})
        EXPECT_FALSE(index.codes.encode(unusable.constData()).usable);
}

TEST(VectorNearestTest, RankingEqualsFullPrecisionWhereTheCodesAloneReorder) {
    QRandomGenerator random(11);
    const int dim = 64;
    const QList<float> question = randomUnit(random, dim);
    VectorIndex index;
    // Far rows in three sources around 40 close ones (source 2), which the codes alone misorder.
    for (int i = 0; i < 3000; ++i)
        addRow(index, randomUnit(random, dim), 1 + i / 1000);
    // These become rows 3000 to 3039. The far rows before them are spread evenly, 1000 to each
    // source, so source 2 holds both far and close rows.
    for (const QList<float>& vector : closeTo(question, 40, random))
        addRow(index, vector, 2);
    // A copy of the best row: the two tie, the earlier first.
    const qsizetype best = fullScan(index, question, 1).front().row;
    // The row is copied into a list of its own first, because addRow grows the matrix and a
    // pointer into it could become invalid. The copy lands at row 3040, behind the original, so
    // the tie must go to the original.
    addRow(index, QList<float>(index.row(best), index.row(best) + dim), 2);

    const QList<qsizetype> exactOrder = rowsOf(fullScan(index, question, 30));
    // Makes sure that the data is hard enough: if the codes alone gave the right order, the
    // comparisons below would pass even without exact scoring.
    ASSERT_NE(codeOrder(index, question).mid(0, 30), exactOrder);

    // The filter for source 2 leaves 1041 rows: 1000 far ones, the 40 close ones and the copy.
    const QSet<qint64> two{2};
    const QSet<qint64> none;
    const struct {
        const char* name;
        int count;
        const QSet<qint64>* sources;
    } cases[] = {
        {"all rows", 30, nullptr}, {"one", 1, nullptr},
        {"one source", 30, &two},  {"more than there are", 5000, nullptr},
        {"no source", 30, &none},
    };
    for (const auto& c : cases) {
        const std::vector<VectorIndex::Near> found = index.nearest(question.constData(), c.count, c.sources);
        const std::vector<VectorIndex::Near> expected = fullScan(index, question, c.count, c.sources);
        EXPECT_EQ(rowsOf(found), rowsOf(expected)) << c.name;
        // The scores must be equal to the last bit, so the search has to return the full float
        // scores and not the approximate ones.
        EXPECT_EQ(scoresOf(found), scoresOf(expected)) << c.name;
    }
}

TEST(VectorNearestTest, QuestionsTheCodesCannotStandForAreScoredInFull) {
    QRandomGenerator random(5);
    VectorIndex index;
    for (int i = 0; i < 50; ++i)
        addRow(index, randomUnit(random, 16), 1);
    // All zero: every score is 0, so the first rows come first.
    const QList<float> zero(16, 0.0f);
    EXPECT_EQ(rowsOf(index.nearest(zero.constData(), 3)), (QList<qsizetype>{0, 1, 2}));
    // One value of 5e15 makes the codes unusable for this question, yet the ranking must still
    // equal the full scan.
    QList<float> large = randomUnit(random, 16);
    large[3] = 5e15f;
    EXPECT_EQ(rowsOf(index.nearest(large.constData(), 10)), rowsOf(fullScan(index, large, 10)));
}

// An index without rows and a count of zero both give an empty result rather than an error. The
// empty index has had no row to set its length from.
TEST(VectorNearestTest, NothingToSearch) {
    VectorIndex empty;
    const QList<float> question{1, 0};
    EXPECT_TRUE(empty.nearest(question.constData(), 5).empty());
    VectorIndex index;
    addRow(index, {1, 0}, 1);
    EXPECT_TRUE(index.nearest(question.constData(), 0).empty());
}

} // namespace
} // namespace harlune::testing
