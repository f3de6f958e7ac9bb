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
// magnitude, times 127, rounded. The lengths are measured against the scale as stored, so they hold however
// the rounding went.
Coded codeValues(const float* vector, int dim, std::int8_t* out) {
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
    const double inverse = 127.0 / double(largest);
    coded.scale = float(double(largest) / 127.0);
    const double scale = coded.scale;
    // Four sums of each, so that an addition need not wait for the one before.
    double norms[4] = {};
    double errors[4] = {};
    for (int i = 0; i < dim; ++i) {
        const double scaled = double(vector[i]) * inverse;
        // Half away from zero, without a call per value.
        const int code = std::clamp(int(scaled + std::copysign(0.5, scaled)), -127, 127);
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
// `stored` rows from `rows` on exist, of which the first `count` are summed.
__attribute__((target("avx2"))) void avx2Dots(const std::int8_t* rows, qsizetype count, qsizetype stored,
                                                qsizetype lines, const std::int8_t* query, std::int32_t* out) {
    // Rows this far ahead are asked for while this one is summed: the pass is bound by memory, and the
    // hardware alone does not ask early enough.
    constexpr qsizetype kAhead = 32;
    const qsizetype stride = lines * kLineCodes;
    const __m256i ones = _mm256_set1_epi16(1);
    for (qsizetype r = 0; r < count; ++r) {
        const std::int8_t* row = rows + r * stride;
        if (r + kAhead < stored) {
            const char* later = reinterpret_cast<const char*>(row + kAhead * stride);
            for (qsizetype at = 0; at < stride; at += kLineCodes)
                _mm_prefetch(later + at, _MM_HINT_T0);
        }
        __m256i sum = _mm256_setzero_si256();
        for (qsizetype at = 0; at < stride; at += 32) {
            const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(row + at));
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(query + at));
            // |x| times q with x's sign: unsigned by signed bytes, pairs added into 16 bits (at most
            // 2 * 127 * 127, so never saturated), then into 32.
            const __m256i pairs = _mm256_maddubs_epi16(_mm256_sign_epi8(x, x), _mm256_sign_epi8(q, x));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pairs, ones));
        }
        __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4e));
        half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0xb1));
        out[r] = _mm_cvtsi128_si32(half);
    }
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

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

void VectorCodes::reset(int dim) {
    _dim = std::max(dim, 0);
    _lines = (_dim + kLineCodes - 1) / kLineCodes;
    _codes.clear();
    _scales.clear();
    _norms.clear();
    _errors.clear();
}

void VectorCodes::reserve(qsizetype rows) {
    _codes.reserve(size_t(rows * _lines));
#ifdef __linux__
    // Huge pages where the system gives them on request: a pass then misses the address cache once per 2 MB
    // rather than once per 4 KB, a fifth of its time. Only whole pages inside the block are advised.
    const auto start = (reinterpret_cast<std::uintptr_t>(_codes.data()) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(_codes.data() + _codes.capacity())) & ~(kPage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
    _scales.reserve(size_t(rows));
    _norms.reserve(size_t(rows));
    _errors.reserve(size_t(rows));
}

void VectorCodes::append(const float* vector) {
    const size_t first = _codes.size();
    _codes.resize(first + size_t(_lines), Line{});
    const Coded coded = codeValues(vector, _dim, _codes[first].codes);
    _scales.push_back(coded.scale);
    _norms.push_back(floatAtOrAbove(coded.norm));
    _errors.push_back(coded.finite ? floatAtOrAbove(coded.error) : std::numeric_limits<float>::infinity());
}

void VectorCodes::moveRow(qsizetype from, qsizetype to) {
    std::copy_n(_codes.begin() + ptrdiff_t(from * _lines), _lines, _codes.begin() + ptrdiff_t(to * _lines));
    _scales[size_t(to)] = _scales[size_t(from)];
    _norms[size_t(to)] = _norms[size_t(from)];
    _errors[size_t(to)] = _errors[size_t(from)];
}

void VectorCodes::truncate(qsizetype rows) {
    _codes.resize(size_t(rows * _lines));
    _scales.resize(size_t(rows));
    _norms.resize(size_t(rows));
    _errors.resize(size_t(rows));
}

VectorCodes::Query VectorCodes::encode(const float* vector) const {
    Query query;
    query.codes.assign(size_t(_lines * kLineCodes), 0);
    const Coded coded = codeValues(vector, _dim, query.codes.data());
    query.scale = coded.scale;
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
    // The sums of approximate() and errorBound() in the same order, in a loop without branches.
    const float* scales = _scales.data() + first;
    const float* errors = _errors.data() + first;
    const float* norms = _norms.data() + first;
    for (qsizetype i = 0; i < last - first; ++i)
        out[i] = double(dots[i]) * double(scales[i]) * query.scale +
                 (query.errorWeight * double(errors[i]) + query.normWeight * double(norms[i]) + query.underflow);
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
