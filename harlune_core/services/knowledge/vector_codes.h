#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace harlune {

// The dot product of two rows of codes, lines * 64 long, in plain C++: what VectorCodes::dots gives where
// the processor has no AVX2.
std::int32_t portableCodeDot(const std::int8_t* a, const std::int8_t* b, qsizetype lines);
// The same for a coarse row (VectorCodes::coarseRow) and a question's codes, `groups` times 64 values.
std::int32_t portableCoarseDot(const std::uint8_t* packed, const std::int8_t* question, qsizetype groups);

// Vectors held as 8-bit codes, a quarter of the floats' size, and as 4-bit coarse codes, an eighth, so a pass
// over a hundred thousand of them reads little memory. Each row is a scale times its codes (its largest
// magnitude / 127; for the coarse codes, odd numbers from -15 to 15, the scale of a few tried that leaves the
// least error), and keeps how far that is from the floats it came from, so a score from the codes comes with
// a bound on its error.
class VectorCodes {
public:
    // A question's codes, and the sizes its bound needs.
    struct Query {
        std::vector<std::int8_t> codes;
        // The same codes in the order the 512-bit coarse loop reads them.
        std::vector<std::int8_t> pairedCodes;
        std::int32_t codeSum = 0;
        double scale = 0;
        // What a row's error and length weigh in its bound (errorBound).
        double errorWeight = 0;
        double normWeight = 0;
        // What float products that fall below the normal range can lose, in all.
        double underflow = 0;
        // False when a value is not finite or beyond 1e15, or all are 0: then the codes tell nothing.
        bool usable = false;
    };

    // Empties the codes, for vectors of `dim` values.
    void reset(int dim);
    // Adds one row from `dim` floats.
    void append(const float* vector);
    // Row `from` takes the place of row `to` (to < from), as the floats do when a source leaves.
    void moveRow(qsizetype from, qsizetype to);
    void truncate(qsizetype rows);
    void reserve(qsizetype rows);
    qsizetype rows() const { return qsizetype(_scales.size()); }
    // A row's codes: lines() * 64 of them, zero past dim.
    const std::int8_t* rowCodes(qsizetype row) const { return _codes[size_t(row * _lines)].codes; }
    qsizetype lines() const { return _lines; }
    // A row's coarse codes: lines() groups of 32 bytes (see portableCoarseDot).
    const std::uint8_t* coarseRow(qsizetype row) const {
        return reinterpret_cast<const std::uint8_t*>(_coarse[size_t(row * _coarseLines)].codes);
    }

    Query encode(const float* vector) const;
    // Code dot products of rows [first, last) with the question, into out[0 .. last - first).
    void dots(const Query& query, qsizetype first, qsizetype last, std::int32_t* out) const;
    // The score the codes give a row, from its dot product.
    double approximate(qsizetype row, std::int32_t dot, const Query& query) const {
        return double(dot) * double(_scales[size_t(row)]) * query.scale;
    }
    // Dot products of the listed rows' codes with the question's, into out[0 .. count).
    void dotsOf(const Query& query, const qsizetype* rows, qsizetype count, std::int32_t* out) const;

    // The same three for the coarse codes.
    void coarseDots(const Query& query, qsizetype first, qsizetype last, std::int32_t* out) const;
    double coarseApproximate(qsizetype row, std::int32_t dot, const Query& query) const {
        return double(dot) * double(_coarseScales[size_t(row)]) * query.scale;
    }
    void coarseUpperEnds(const Query& query, qsizetype first, qsizetype last, const std::int32_t* dots,
                         double* out) const;
    double coarseErrorBound(qsizetype row, const Query& query) const {
        return query.errorWeight * double(_coarseErrors[size_t(row)]) +
               query.normWeight * double(_coarseNorms[size_t(row)]) + query.underflow;
    }

    // approximate() + errorBound() of rows [first, last), from their code dot products dots[0 .. last -
    // first).
    void upperEnds(const Query& query, qsizetype first, qsizetype last, const std::int32_t* dots,
                   double* out) const;
    // The most that a float dot product of row and a usable question (as dotProduct computes it) can differ
    // from approximate(); infinite for a row holding a value that is not finite or beyond 1e15.
    double errorBound(qsizetype row, const Query& query) const {
        return query.errorWeight * double(_errors[size_t(row)]) +
               query.normWeight * double(_norms[size_t(row)]) + query.underflow;
    }

private:
    // 64 codes, so that each row starts on a cache line and the loops need no remainder.
    struct alignas(64) Line {
        std::int8_t codes[64];
    };

    int _dim = 0;
    qsizetype _lines = 0;
    std::vector<Line> _codes;
    std::vector<float> _scales;
    // Per row, rounded up: the length of the codes' vector, and of the floats less that vector.
    std::vector<float> _norms;
    std::vector<float> _errors;
    qsizetype _coarseLines = 0;
    std::vector<Line> _coarse;
    std::vector<float> _coarseScales;
    std::vector<float> _coarseNorms;
    std::vector<float> _coarseErrors;
};

} // namespace harlune
