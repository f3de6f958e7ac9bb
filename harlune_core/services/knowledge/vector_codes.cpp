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

// The largest magnitude of `dim` floats; NaN when one is NaN, so that no comparison with a limit holds.
float largestMagnitude(const float* vector, int dim) {
    float largest = 0;
    bool number = true;
    for (int i = 0; i < dim; ++i) {
        const float magnitude = std::fabs(vector[i]);
        number = number && magnitude == magnitude;
        largest = std::max(largest, magnitude);
    }
    return number ? largest : std::numeric_limits<float>::quiet_NaN();
}

// Writes the codes that `code` gives each of `dim` floats times `inverse` to `out` (which the caller zeroed).
// The lengths are measured against the scale as stored, so they hold however the rounding went.
template <typename Code>
Coded measuredCodes(const float* vector, int dim, float scale, double inverse, Code code, std::int8_t* out) {
    Coded coded;
    coded.scale = scale;
    // Four sums of each, so that an addition need not wait for the one before.
    double norms[4] = {};
    double errors[4] = {};
    for (int i = 0; i < dim; ++i) {
        const int chosen = code(double(vector[i]) * inverse);
        out[i] = std::int8_t(chosen);
        const double value = double(scale) * double(chosen);
        const double left = double(vector[i]) - value;
        norms[i % 4] += value * value;
        errors[i % 4] += left * left;
    }
    coded.norm = std::sqrt((norms[0] + norms[1]) + (norms[2] + norms[3]));
    coded.error = std::sqrt((errors[0] + errors[1]) + (errors[2] + errors[3]));
    return coded;
}

// Each value over its row's largest magnitude, times `levels`, rounded.
Coded codeValues(const float* vector, int dim, int levels, std::int8_t* out) {
    const float largest = largestMagnitude(vector, dim);
    if (!(largest <= kLargestTrusted))
        return {0, 0, 0, false};
    if (largest == 0)
        return {};
    // In double: 127 over a denormal largest value does not fit a float.
    return measuredCodes(
        vector, dim, float(double(largest) / double(levels)), double(levels) / double(largest),
        [levels](double scaled) {
            // Half away from zero, without a call per value.
            return std::clamp(int(scaled + std::copysign(0.5, scaled)), -levels, levels);
        },
        out);
}

// Coarse codes are the odd numbers from -15 to 15: sixteen levels, all a nibble holds, none spent on an exact
// zero. The scale is the one of a few that leaves the least error, refitted to the codes it gives: the
// smaller that error, the fewer rows whose coarse bound reaches the floor of a search.
constexpr int kCoarseLevels = 15;
constexpr double kCoarseTries[] = {1.0, 0.9, 0.8};

// The odd number nearest `scaled`, within the levels. `scaled` is at most 20 from zero (the smallest try), so
// the floor of its half is a cast from above zero rather than a call to floor().
int oddCode(double scaled) {
    return std::clamp(2 * (int(scaled * 0.5 + 32) - 32) + 1, -kCoarseLevels, kCoarseLevels);
}

// Writes the odd codes of `dim` floats to `out`; the lengths are measured against the scale as stored.
Coded coarseValues(const float* vector, int dim, std::int8_t* out) {
    const float largest = largestMagnitude(vector, dim);
    if (!(largest <= kLargestTrusted))
        return {0, 0, 0, false};
    if (largest == 0)
        return {};
    // Each try's codes with the scale that fits them best, x.c / c.c, which leaves |x|^2 - (x.c)^2 / c.c.
    double squares = 0;
    for (int i = 0; i < dim; ++i)
        squares += double(vector[i]) * double(vector[i]);
    double fitted = 0;
    double inverse = 0;
    double least = std::numeric_limits<double>::infinity();
    for (double share : kCoarseTries) {
        const double tried = double(kCoarseLevels + 1) / (double(largest) * share);
        // The codes are chosen in double, as they will be stored; their fit is summed in float, in eight
        // sums of their own, as it only ranks the tries (the error is measured in double after).
        float alongSums[8] = {};
        float lengthSums[8] = {};
        int i = 0;
        for (; i + 8 <= dim; i += 8) {
            for (int lane = 0; lane < 8; ++lane) {
                const float code = float(oddCode(double(vector[i + lane]) * tried));
                alongSums[lane] += vector[i + lane] * code;
                lengthSums[lane] += code * code;
            }
        }
        for (; i < dim; ++i) {
            const float code = float(oddCode(double(vector[i]) * tried));
            alongSums[0] += vector[i] * code;
            lengthSums[0] += code * code;
        }
        double along = 0;
        double length = 0;
        for (int lane = 0; lane < 8; ++lane) {
            along += alongSums[lane];
            length += lengthSums[lane];
        }
        if (const double left = squares - along * along / length; left < least) {
            least = left;
            fitted = along / length;
            inverse = tried;
        }
    }
    // Scales below the floats' range (rows of denormals) keep the plain one.
    auto scale = float(fitted);
    if (!(scale > 0)) {
        scale = float(double(largest) / double(kCoarseLevels));
        inverse = double(kCoarseLevels) / double(largest);
    }
    return measuredCodes(vector, dim, scale, inverse, oddCode, out);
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
// others, each (code + 15) / 2. The sums are of those halves, so a row's dot product is twice its sum less
// `offset` (15 times the sum of the question's codes).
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
        out[r] = 2 * avx2Total(sum) - offset;
    }
}

// The same with 512-bit registers and the byte dot product instruction, two groups (64 bytes) at a time:
// `paired` holds the question's codes in the order of the halves of those bytes (Query::pairedCodes). An odd
// last group is summed as above.
__attribute__((target("avx512f,avx512bw,avx512vnni"))) void
avx512CoarseDots(const std::uint8_t* rows, qsizetype count, qsizetype stored, qsizetype stride,
                 qsizetype groups, const std::int8_t* paired, const std::int8_t* query, std::int32_t offset,
                 std::int32_t* out) {
    const __m512i low = _mm512_set1_epi8(0x0f);
    const __m256i lastLow = _mm256_set1_epi8(0x0f);
    const __m256i ones = _mm256_set1_epi16(1);
    const qsizetype pairs = groups / 2;
    for (qsizetype r = 0; r < count; ++r) {
        const std::uint8_t* row = rows + r * stride;
        if (r + kAhead < stored)
            avx2Prefetch(row + kAhead * stride, stride);
        // Two sums, so that each product waits for only half the others.
        __m512i first = _mm512_setzero_si512();
        __m512i second = _mm512_setzero_si512();
        for (qsizetype pair = 0; pair < pairs; ++pair) {
            const __m512i x = _mm512_loadu_si512(row + pair * 64);
            first =
                _mm512_dpbusd_epi32(first, _mm512_and_si512(x, low), _mm512_loadu_si512(paired + pair * 128));
            second = _mm512_dpbusd_epi32(second, _mm512_and_si512(_mm512_srli_epi16(x, 4), low),
                                         _mm512_loadu_si512(paired + pair * 128 + 64));
        }
        // The halves taken out with a zero mask: g++ 12's own reduction starts from an undefined register,
        // which -Werror refuses.
        const __m512i both = _mm512_add_epi32(first, second);
        std::int32_t sum = avx2Total(_mm256_add_epi32(_mm512_maskz_extracti64x4_epi64(0x0f, both, 0),
                                                      _mm512_maskz_extracti64x4_epi64(0x0f, both, 1)));
        if (groups % 2 != 0) {
            const qsizetype group = groups - 1;
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + group * 32));
            const __m256i pairsSum = _mm256_add_epi16(
                _mm256_maddubs_epi16(
                    _mm256_and_si256(x, lastLow),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query + group * 64))),
                _mm256_maddubs_epi16(
                    _mm256_and_si256(_mm256_srli_epi16(x, 4), lastLow),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query + group * 64 + 32))));
            sum += avx2Total(_mm256_madd_epi16(pairsSum, ones));
        }
        out[r] = 2 * sum - offset;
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

bool hasAvx512Vnni() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vnni");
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

#ifdef HARLUNE_VECTOR_CODES_AVX2
// Four rows at a time with the same operations in the same order (no fused multiply-add), so the sums are
// those of the plain loop to the last bit.
__attribute__((target("avx2"))) qsizetype avx2UpperEnds(const VectorCodes::Query& query, const float* scales,
                                                        const float* errors, const float* norms,
                                                        qsizetype count, const std::int32_t* dots,
                                                        double* out) {
    const __m256d scale = _mm256_set1_pd(query.scale);
    const __m256d errorWeight = _mm256_set1_pd(query.errorWeight);
    const __m256d normWeight = _mm256_set1_pd(query.normWeight);
    const __m256d underflow = _mm256_set1_pd(query.underflow);
    qsizetype i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d dot = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dots + i)));
        const __m256d approximate =
            _mm256_mul_pd(_mm256_mul_pd(dot, _mm256_cvtps_pd(_mm_loadu_ps(scales + i))), scale);
        const __m256d bound =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(errorWeight, _mm256_cvtps_pd(_mm_loadu_ps(errors + i))),
                                        _mm256_mul_pd(normWeight, _mm256_cvtps_pd(_mm_loadu_ps(norms + i)))),
                          underflow);
        _mm256_storeu_pd(out + i, _mm256_add_pd(approximate, bound));
    }
    return i;
}
#endif

// The sums of approximate() and errorBound() (or their coarse forms) in the same order, in a loop without
// branches.
void sumUpperEnds(const VectorCodes::Query& query, const float* scales, const float* errors,
                  const float* norms, qsizetype count, const std::int32_t* dots, double* out) {
    qsizetype i = 0;
#ifdef HARLUNE_VECTOR_CODES_AVX2
    if (hasAvx2())
        i = avx2UpperEnds(query, scales, errors, norms, count, dots, out);
#endif
    for (; i < count; ++i)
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
            part += (2 * std::int32_t(bytes[i] & 0x0f) - 15) * codes[i] +
                    (2 * std::int32_t(bytes[i] >> 4) - 15) * codes[32 + i];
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
    const Coded coarse = coarseValues(vector, _dim, codes.data());
    const size_t coarseFirst = _coarse.size();
    _coarse.resize(coarseFirst + size_t(_coarseLines), Line{});
    auto* packed = reinterpret_cast<std::uint8_t*>(_coarse[coarseFirst].codes);
    for (qsizetype group = 0; group < _lines; ++group) {
        for (int i = 0; i < 32; ++i)
            packed[group * 32 + i] = std::uint8_t(((codes[size_t(group * 64 + i)] + 15) / 2) |
                                                  (((codes[size_t(group * 64 + 32 + i)] + 15) / 2) << 4));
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
    // Per 128 values: the codes of the low halves of two coarse groups' bytes, then of the high halves.
    query.pairedCodes.assign(query.codes.size(), 0);
    for (qsizetype pair = 0; pair + 1 < _lines; pair += 2) {
        const std::int8_t* from = query.codes.data() + pair * kLineCodes;
        std::int8_t* to = query.pairedCodes.data() + pair * kLineCodes;
        std::copy_n(from, 32, to);
        std::copy_n(from + 64, 32, to + 32);
        std::copy_n(from + 32, 32, to + 64);
        std::copy_n(from + 96, 32, to + 96);
    }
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
    if (hasAvx512Vnni()) {
        avx512CoarseDots(coarseRow(first), last - first, rows() - first, _coarseLines * kLineCodes, _lines,
                         query.pairedCodes.data(), query.codes.data(), kCoarseLevels * query.codeSum, out);
        return;
    }
    if (hasAvx2()) {
        avx2CoarseDots(coarseRow(first), last - first, rows() - first, _coarseLines * kLineCodes, _lines,
                       query.codes.data(), kCoarseLevels * query.codeSum, out);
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
