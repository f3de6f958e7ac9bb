#include "harlune_core/services/knowledge/vector_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HARLUNE_VECTOR_CODES_AVX2 1
#include <immintrin.h>
#endif

namespace harlune {

namespace {

constexpr qsizetype kLineCodes = 64;
#ifdef __linux__
constexpr std::uintptr_t kPage = 4096;
#endif
// Past this magnitude a float dot product may overflow where the exact one does not, which no bound here
// covers: such vectors are scored in full every time.
constexpr float kLargestTrusted = 1e15f;

// The nearest float at or above `value`, for lengths that bound an error and must not shrink.
float floatAtOrAbove(double value) {
    float rounded = float(value);
    if (double(rounded) < value)
        rounded = std::nextafter(rounded, std::numeric_limits<float>::infinity());
    return rounded;
}

struct Coded {
    float scale = 0;
    double norm = 0;
    double error = 0;
    // False for a value that is not finite or too large to trust.
    bool finite = true;
};

// Writes the codes of `dim` floats to `out` (which the caller zeroed): each value over its row's largest
// magnitude, times `levels`, rounded. The lengths are measured against the scale as stored, so they hold
// however the rounding went.
Coded codeValues(const float* vector, int dim, int levels, std::int8_t* out) {
    float largest = 0;
    bool trusted = true;
    for (int i = 0; i < dim; ++i) {
        const float magnitude = std::fabs(vector[i]);
        // False for NaN too.
        trusted = trusted && magnitude <= kLargestTrusted;
        largest = std::max(largest, magnitude);
    }
    Coded coded;
    if (!trusted)
        return {0, 0, 0, false};
    if (largest == 0)
        return coded;
    // In double: 127 over a denormal largest value does not fit a float.
    const double inverse = double(levels) / double(largest);
    coded.scale = float(double(largest) / double(levels));
    const double scale = coded.scale;
    // Four sums of each, so that an addition need not wait for the one before.
    double norms[4] = {};
    double errors[4] = {};
    for (int i = 0; i < dim; ++i) {
        const double scaled = double(vector[i]) * inverse;
        // Half away from zero, without a call per value.
        const int code = std::clamp(int(scaled + std::copysign(0.5, scaled)), -levels, levels);
        out[i] = std::int8_t(code);
        const double value = scale * double(code);
        const double left = double(vector[i]) - value;
        norms[i % 4] += value * value;
        errors[i % 4] += left * left;
    }
    const double norm = (norms[0] + norms[1]) + (norms[2] + norms[3]);
    const double error = (errors[0] + errors[1]) + (errors[2] + errors[3]);
    coded.norm = std::sqrt(norm);
    coded.error = std::sqrt(error);
    return coded;
}

#ifdef HARLUNE_VECTOR_CODES_AVX2
__attribute__((target("avx2"), always_inline)) inline std::int32_t avx2Total(__m256i sum) {
    __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4e));
    half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0xb1));
    return _mm_cvtsi128_si32(half);
}

__attribute__((target("avx2"), always_inline)) inline std::int32_t
avx2RowDot(const std::int8_t* row, const std::int8_t* query, qsizetype stride) {
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i sum = _mm256_setzero_si256();
    for (qsizetype at = 0; at < stride; at += 32) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(row + at));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query + at));
        // |x| times q with x's sign: unsigned by signed bytes, pairs added into 16 bits (at most
        // 2 * 127 * 127, so never saturated), then into 32.
        const __m256i pairs = _mm256_maddubs_epi16(_mm256_sign_epi8(x, x), _mm256_sign_epi8(q, x));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pairs, ones));
    }
    return avx2Total(sum);
}

__attribute__((target("avx2"), always_inline)) inline void avx2Prefetch(const void* row, qsizetype stride) {
    for (qsizetype at = 0; at < stride; at += kLineCodes)
        _mm_prefetch(static_cast<const char*>(row) + at, _MM_HINT_T0);
}

// Rows this far ahead are asked for while one is summed: the pass is bound by memory, and the hardware alone
// does not ask early enough.
constexpr qsizetype kAhead = 32;

// `stored` rows from `rows` on exist, of which the first `count` are summed.
__attribute__((target("avx2"))) void avx2Dots(const std::int8_t* rows, qsizetype count, qsizetype stored,
                                              qsizetype lines, const std::int8_t* query, std::int32_t* out) {
    const qsizetype stride = lines * kLineCodes;
    for (qsizetype r = 0; r < count; ++r) {
        if (r + kAhead < stored)
            avx2Prefetch(rows + (r + kAhead) * stride, stride);
        out[r] = avx2RowDot(rows + r * stride, query, stride);
    }
}

// Coarse rows: 32 bytes per 64 values, the low halves of the bytes the first 32 of them, the high halves the
// others, each its code plus 8. The sums count the 8s, which `offset` (8 times the sum of the question's
// codes) takes off again.
__attribute__((target("avx2"))) void avx2CoarseDots(const std::uint8_t* rows, qsizetype count,
                                                    qsizetype stored, qsizetype stride, qsizetype groups,
                                                    const std::int8_t* query, std::int32_t offset,
                                                    std::int32_t* out) {
    const __m256i low = _mm256_set1_epi8(0x0f);
    const __m256i ones = _mm256_set1_epi16(1);
    for (qsizetype r = 0; r < count; ++r) {
        const std::uint8_t* row = rows + r * stride;
        if (r + kAhead < stored)
            avx2Prefetch(row + kAhead * stride, stride);
        __m256i sum = _mm256_setzero_si256();
        for (qsizetype group = 0; group < groups; ++group) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + group * 32));
            const __m256i first = _mm256_and_si256(x, low);
            const __m256i second = _mm256_and_si256(_mm256_srli_epi16(x, 4), low);
            // Unsigned halves by signed question codes: pairs at most 2 * 15 * 127, two of them added.
            const __m256i pairs = _mm256_add_epi16(
                _mm256_maddubs_epi16(
                    first, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query + group * 64))),
                _mm256_maddubs_epi16(
                    second, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query + group * 64 + 32))));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pairs, ones));
        }
        out[r] = avx2Total(sum) - offset;
    }
}

// Dot products of scattered rows, each asked for a few rows before it is summed.
__attribute__((target("avx2"))) void avx2DotsOf(const VectorCodes& codes, const qsizetype* rows,
                                                qsizetype count, const std::int8_t* query,
                                                std::int32_t* out) {
    constexpr qsizetype kListAhead = 8;
    const qsizetype stride = codes.lines() * kLineCodes;
    for (qsizetype r = 0; r < count; ++r) {
        if (r + kListAhead < count)
            avx2Prefetch(codes.rowCodes(rows[r + kListAhead]), stride);
        out[r] = avx2RowDot(codes.rowCodes(rows[r]), query, stride);
    }
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Huge pages where the system gives them on request: a pass then misses the address cache once per 2 MB
// rather than once per 4 KB, a fifth of its time. Only whole pages inside the block are advised.
template <typename Line>
void adviseHugePages([[maybe_unused]] const Line* lines, [[maybe_unused]] size_t count) {
#ifdef __linux__
    const auto start = (reinterpret_cast<std::uintptr_t>(lines) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(lines + count)) & ~(kPage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

// The sums of approximate() and errorBound() (or their coarse forms) in the same order, in a loop without
// branches.
void sumUpperEnds(const VectorCodes::Query& query, const float* scales, const float* errors,
                  const float* norms, qsizetype count, const std::int32_t* dots, double* out) {
    for (qsizetype i = 0; i < count; ++i)
        out[i] =
            double(dots[i]) * double(scales[i]) * query.scale +
            (query.errorWeight * double(errors[i]) + query.normWeight * double(norms[i]) + query.underflow);
}

} // namespace

std::int32_t portableCodeDot(const std::int8_t* a, const std::int8_t* b, qsizetype lines) {
    std::int32_t sum = 0;
    for (qsizetype at = 0; at < lines * kLineCodes; at += kLineCodes) {
        // A fixed count per line: a loop the compiler turns into vector code where it can.
        std::int32_t part = 0;
        for (qsizetype i = 0; i < kLineCodes; ++i)
            part += std::int32_t(a[at + i]) * std::int32_t(b[at + i]);
        sum += part;
    }
    return sum;
}

std::int32_t portableCoarseDot(const std::uint8_t* packed, const std::int8_t* question, qsizetype groups) {
    std::int32_t sum = 0;
    for (qsizetype group = 0; group < groups; ++group) {
        const std::uint8_t* bytes = packed + group * 32;
        const std::int8_t* codes = question + group * 64;
        std::int32_t part = 0;
        for (int i = 0; i < 32; ++i)
            part += (std::int32_t(bytes[i] & 0x0f) - 8) * codes[i] +
                    (std::int32_t(bytes[i] >> 4) - 8) * codes[32 + i];
        sum += part;
    }
    return sum;
}

void VectorCodes::reset(int dim) {
    _dim = std::max(dim, 0);
    _lines = (_dim + kLineCodes - 1) / kLineCodes;
    _coarseLines = (_lines + 1) / 2;
    _codes.clear();
    _scales.clear();
    _norms.clear();
    _errors.clear();
    _coarse.clear();
    _coarseScales.clear();
    _coarseNorms.clear();
    _coarseErrors.clear();
}

void VectorCodes::reserve(qsizetype rows) {
    _codes.reserve(size_t(rows * _lines));
    _coarse.reserve(size_t(rows * _coarseLines));
    adviseHugePages(_codes.data(), _codes.capacity());
    adviseHugePages(_coarse.data(), _coarse.capacity());
    for (auto* sizes : {&_scales, &_norms, &_errors, &_coarseScales, &_coarseNorms, &_coarseErrors})
        sizes->reserve(size_t(rows));
}

void VectorCodes::append(const float* vector) {
    const size_t first = _codes.size();
    _codes.resize(first + size_t(_lines), Line{});
    const Coded coded = codeValues(vector, _dim, 127, _codes[first].codes);
    _scales.push_back(coded.scale);
    _norms.push_back(floatAtOrAbove(coded.norm));
    _errors.push_back(coded.finite ? floatAtOrAbove(coded.error) : std::numeric_limits<float>::infinity());

    std::vector<std::int8_t> codes(size_t(_lines * kLineCodes), 0);
    const Coded coarse = codeValues(vector, _dim, 7, codes.data());
    const size_t coarseFirst = _coarse.size();
    _coarse.resize(coarseFirst + size_t(_coarseLines), Line{});
    auto* packed = reinterpret_cast<std::uint8_t*>(_coarse[coarseFirst].codes);
    for (qsizetype group = 0; group < _lines; ++group) {
        for (int i = 0; i < 32; ++i)
            packed[group * 32 + i] = std::uint8_t((codes[size_t(group * 64 + i)] + 8) |
                                                  ((codes[size_t(group * 64 + 32 + i)] + 8) << 4));
    }
    _coarseScales.push_back(coarse.scale);
    _coarseNorms.push_back(floatAtOrAbove(coarse.norm));
    _coarseErrors.push_back(coarse.finite ? floatAtOrAbove(coarse.error)
                                          : std::numeric_limits<float>::infinity());
}

void VectorCodes::moveRow(qsizetype from, qsizetype to) {
    std::copy_n(_codes.begin() + ptrdiff_t(from * _lines), _lines, _codes.begin() + ptrdiff_t(to * _lines));
    std::copy_n(_coarse.begin() + ptrdiff_t(from * _coarseLines), _coarseLines,
                _coarse.begin() + ptrdiff_t(to * _coarseLines));
    for (auto* sizes : {&_scales, &_norms, &_errors, &_coarseScales, &_coarseNorms, &_coarseErrors})
        (*sizes)[size_t(to)] = (*sizes)[size_t(from)];
}

void VectorCodes::truncate(qsizetype rows) {
    _codes.resize(size_t(rows * _lines));
    _coarse.resize(size_t(rows * _coarseLines));
    for (auto* sizes : {&_scales, &_norms, &_errors, &_coarseScales, &_coarseNorms, &_coarseErrors})
        sizes->resize(size_t(rows));
}

VectorCodes::Query VectorCodes::encode(const float* vector) const {
    Query query;
    query.codes.assign(size_t(_lines * kLineCodes), 0);
    const Coded coded = codeValues(vector, _dim, 127, query.codes.data());
    query.scale = coded.scale;
    for (std::int8_t code : query.codes)
        query.codeSum += code;
    double squares = 0;
    for (int i = 0; i < _dim; ++i)
        squares += double(vector[i]) * double(vector[i]);
    const double norm = std::sqrt(squares);
    query.usable = coded.finite && norm > 0;
    // Row x, question q, their codes' vectors x' and q': x.q - x'.q' = (x - x').q + x'.(q - q'), at most
    // |x - x'| |q| + |x'| |q - q'|. The float sums of dotProduct against the exact x.q: at most
    // gamma |x| |q| for dim terms, where |x| <= |x'| + |x - x'|, and half the least denormal per product
    // that underflows. Both are taken twice over, which also covers rounding the bounds themselves in double.
    const double gamma = 2.0 * double(_dim + 2) * std::ldexp(1.0, -24);
    query.errorWeight = norm * (1 + gamma);
    query.normWeight = coded.error + gamma * norm;
    query.underflow = double(_dim) * std::ldexp(1.0, -149);
    return query;
}

void VectorCodes::upperEnds(const Query& query, qsizetype first, qsizetype last, const std::int32_t* dots,
                            double* out) const {
    sumUpperEnds(query, _scales.data() + first, _errors.data() + first, _norms.data() + first, last - first,
                 dots, out);
}

void VectorCodes::coarseUpperEnds(const Query& query, qsizetype first, qsizetype last,
                                  const std::int32_t* dots, double* out) const {
    sumUpperEnds(query, _coarseScales.data() + first, _coarseErrors.data() + first,
                 _coarseNorms.data() + first, last - first, dots, out);
}

void VectorCodes::coarseDots(const Query& query, qsizetype first, qsizetype last, std::int32_t* out) const {
    if (last <= first || _lines == 0)
        return;
#ifdef HARLUNE_VECTOR_CODES_AVX2
    if (hasAvx2()) {
        avx2CoarseDots(coarseRow(first), last - first, rows() - first, _coarseLines * kLineCodes, _lines,
                       query.codes.data(), 8 * query.codeSum, out);
        return;
    }
#endif
    for (qsizetype row = first; row < last; ++row)
        out[row - first] = portableCoarseDot(coarseRow(row), query.codes.data(), _lines);
}

void VectorCodes::dotsOf(const Query& query, const qsizetype* rows, qsizetype count,
                         std::int32_t* out) const {
    if (count <= 0 || _lines == 0)
        return;
#ifdef HARLUNE_VECTOR_CODES_AVX2
    if (hasAvx2()) {
        avx2DotsOf(*this, rows, count, query.codes.data(), out);
        return;
    }
#endif
    for (qsizetype i = 0; i < count; ++i)
        out[i] = portableCodeDot(rowCodes(rows[i]), query.codes.data(), _lines);
}

void VectorCodes::dots(const Query& query, qsizetype first, qsizetype last, std::int32_t* out) const {
    if (last <= first || _lines == 0)
        return;
#ifdef HARLUNE_VECTOR_CODES_AVX2
    if (hasAvx2()) {
        avx2Dots(rowCodes(first), last - first, rows() - first, _lines, query.codes.data(), out);
        return;
    }
#endif
    for (qsizetype row = first; row < last; ++row)
        out[row - first] = portableCodeDot(rowCodes(row), query.codes.data(), _lines);
}

} // namespace harlune
