#include "archive/zstd/zstd_sequence_execution.h"

#include "archive/zstd/zstd_bit_reader.h"
#include "archive/zstd/zstd_exceptions.h"
#include "archive/zstd/zstd_fse.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace archive {
namespace {

using namespace zstd_tables;

// Windows above this size make far matches miss the caches often enough that fetching their sources
// ahead pays for the extra bookkeeping.
constexpr uint64_t prefetchWindow = uint64_t(4) << 20;
// Sequences decoded ahead of the one being written, so that their sources arrive in time.
constexpr size_t prefetchDistance = 8;

struct Sequence {
    uint64_t literalLength = 0;
    uint64_t matchLength = 0;
    uint64_t offset = 0;
};

// Reads sequences from the bitstream, keeping the three FSE states and the repeat offsets.
struct SequenceReader {
    ZstdBitReader bits;
    const uint64_t* tables = nullptr;
    uint32_t logSum = 0;
    size_t llState = 0;
    size_t ofState = 0;
    size_t mlState = 0;
    uint64_t rep0 = 0;
    uint64_t rep1 = 0;
    uint64_t rep2 = 0;

    [[gnu::always_inline]] inline Sequence next(bool last) {
        bits.refill();
        const uint64_t ofEntry = tables[ofState];
        const uint64_t mlEntry = tables[mlState];
        const uint64_t llEntry = tables[llState];
        const auto ofBits = static_cast<uint32_t>((ofEntry >> 24) & 63);
        const auto mlBits = static_cast<uint32_t>((mlEntry >> 24) & 63);
        const auto llBits = static_cast<uint32_t>((llEntry >> 24) & 63);
        Sequence s;
        const uint64_t offsetValue = (ofEntry >> 30) + bits.read(ofBits);
        s.matchLength = (mlEntry >> 30) + bits.read(mlBits);
        if (ofBits + mlBits + llBits + logSum >= 57) {
            bits.refill();
        }
        s.literalLength = (llEntry >> 30) + bits.read(llBits);
        if (!last) {
            llState = (llEntry & 0xFFFF) + bits.read((llEntry >> 16) & 0xFF);
            mlState = (mlEntry & 0xFFFF) + bits.read((mlEntry >> 16) & 0xFF);
            ofState = (ofEntry & 0xFFFF) + bits.read((ofEntry >> 16) & 0xFF);
        }
        if (offsetValue > 3) {
            s.offset = offsetValue - 3;
            rep2 = rep1;
            rep1 = rep0;
            rep0 = s.offset;
            return s;
        }
        // Scalars and branches rather than an indexed array, which would live in memory.
        const uint64_t index = offsetValue - 1 + (s.literalLength == 0 ? 1 : 0);
        if (index == 0) {
            s.offset = rep0;
            return s;
        }
        if (index == 1) {
            s.offset = rep1;
        } else {
            s.offset = index == 2 ? rep2 : rep0 - 1;
            if (s.offset == 0) {
                throw ZstdSequencesException("Repeat offset underflows");
            }
            rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = s.offset;
        return s;
    }
};

inline void copy8(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 8);
}
inline void copy16(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 16);
}
// Only for sources at least 32 bytes behind.
inline void copy32(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 32);
}

// Copies a match whose source lies `offset` bytes before its destination, with the result of a byte by
// byte copy; whole units may overrun the end by up to 31 bytes, which the window's gaps absorb.
[[gnu::always_inline]] inline void copyForward(uint8_t* to, const uint8_t* from, uint64_t offset,
                                               uint64_t matchLength) {
    if (offset >= 32) {
        copy16(to, from);
        for (uint64_t i = 16; i < matchLength; i += 32) {
            copy32(to + i, from + i);
        }
    } else if (offset >= 16) {
        for (uint64_t i = 0; i < matchLength; i += 16) {
            copy16(to + i, from + i);
        }
    } else if (offset >= 8) {
        for (uint64_t i = 0; i < matchLength; i += 8) {
            copy8(to + i, from + i);
        }
    } else if (offset == 1) {
        const uint64_t pattern = *from * 0x0101010101010101ull;
        for (uint64_t i = 0; i < matchLength; i += 8) {
            std::memcpy(to + i, &pattern, 8);
        }
    } else {
        // Short offsets: lay down 8 bytes of the repeating pattern one by one, then copy 8-byte units from
        // a whole number of periods (at least 8 bytes) back, which never overlap.
        for (uint64_t i = 0; i < 8; ++i) {
            to[i] = from[i];
        }
        const uint64_t step = (8 + offset - 1) / offset * offset;
        for (uint64_t i = 8; i < matchLength; i += 8) {
            copy8(to + i, to + i - step);
        }
    }
}

// A match whose source starts in the ring's previous pass (`history` bytes long) and may continue at
// the start of this one. Kept out of line, away from the state of the hot loop.
[[gnu::noinline]] void writeFromHistory(uint8_t* buffer, size_t out, size_t history, Sequence s) {
    if (history == 0 || s.offset >= history) {
        throw ZstdSequencesException("Match offset " + std::to_string(s.offset) +
                                     " reaches before the start of the output");
    }
    const size_t source = history + out - static_cast<size_t>(s.offset);
    const uint64_t first = std::min<uint64_t>(s.matchLength, history - source);
    if (source >= out + first) {
        std::memcpy(buffer + out, buffer + source, first);
    } else {
        for (uint64_t i = 0; i < first; ++i) {
            buffer[out + i] = buffer[source + i];
        }
    }
    if (s.matchLength > first) {
        copyForward(buffer + out + first, buffer, out + first, s.matchLength - first);
    }
}

// Writes sequences into the window: the block's output grows at `out`, literals are taken at `literal`.
struct SequenceWriter {
    uint8_t* buffer = nullptr;
    size_t out = 0;
    size_t outEnd = 0;
    size_t literal = 0;
    size_t frameStart = 0;
    size_t history = 0;

    [[gnu::always_inline]] inline void write(const Sequence& s) {
        if (s.literalLength + s.matchLength > outEnd - out) {
            throw ZstdSequencesException("Sequences ran past the block");
        }
        // Literals: 16 then 32 bytes at a time; the overrun stays inside the gap before the literals area.
        uint8_t* to = buffer + out;
        const uint8_t* from = buffer + literal;
        copy16(to, from);
        for (uint64_t i = 16; i < s.literalLength; i += 32) {
            copy32(to + i, from + i);
        }
        out += s.literalLength;
        literal += s.literalLength;
        if (s.offset > out - frameStart) [[unlikely]] {
            writeFromHistory(buffer, out, history, s);
        } else {
            copyForward(buffer + out, buffer + out - s.offset, s.offset, s.matchLength);
        }
        out += s.matchLength;
    }

    // Asks for the source of a match that will be written at `at` to be brought into the cache.
    [[gnu::always_inline]] inline void prefetch(size_t at, uint64_t offset) const {
        size_t source;
        if (offset <= at - frameStart) {
            source = at - static_cast<size_t>(offset);
        } else if (offset < history) {
            source = history + at - static_cast<size_t>(offset);
        } else {
            return;
        }
        __builtin_prefetch(buffer + source);
        __builtin_prefetch(buffer + source + 63);
    }
};

// Decodes the next sequence and requests its match source; `at` follows where its match will be written.
[[gnu::always_inline]] inline Sequence decodeAhead(SequenceReader& reader, const SequenceWriter& writer,
                                                   size_t& at, bool last) {
    const Sequence s = reader.next(last);
    at += s.literalLength;
    if (at <= writer.outEnd) {
        writer.prefetch(at, s.offset);
    }
    at += s.matchLength;
    return s;
}

template <bool Prefetch>
[[gnu::always_inline]] inline void runSequences(SequenceReader& readerState, SequenceWriter& writerState,
                                                size_t count) {
    // Local copies, so that the compiler keeps the hot state in registers.
    SequenceReader reader = readerState;
    SequenceWriter writer = writerState;
    if constexpr (!Prefetch) {
        for (size_t n = 0; n < count; ++n) {
            writer.write(reader.next(n + 1 == count));
        }
    } else {
        // Each sequence is decoded `prefetchDistance` sequences before it is written; its source is
        // requested as soon as its place in the output is known.
        Sequence queue[prefetchDistance];
        size_t decoded = 0;
        size_t at = writer.out;
        const size_t ahead = std::min(count, prefetchDistance);
        for (; decoded < ahead; ++decoded) {
            queue[decoded] = decodeAhead(reader, writer, at, decoded + 1 == count);
        }
        for (size_t n = 0; n < count; ++n) {
            Sequence& slot = queue[n % prefetchDistance];
            writer.write(slot);
            if (decoded < count) {
                slot = decodeAhead(reader, writer, at, decoded + 1 == count);
                ++decoded;
            }
        }
    }
    readerState = reader;
    writerState = writer;
}

// The same loops built for processors with BMI2 (variable shifts without flags), chosen at run time.
__attribute__((target("bmi2,avx2"))) void runWithBmi2(SequenceReader& reader, SequenceWriter& writer,
                                                      size_t count, bool prefetch) {
    if (prefetch) {
        runSequences<true>(reader, writer, count);
    } else {
        runSequences<false>(reader, writer, count);
    }
}

void runPlain(SequenceReader& reader, SequenceWriter& writer, size_t count, bool prefetch) {
    if (prefetch) {
        runSequences<true>(reader, writer, count);
    } else {
        runSequences<false>(reader, writer, count);
    }
}

const bool hasBmi2 = __builtin_cpu_supports("bmi2");

} // namespace

size_t executeZstdSequences(const ZstdSequenceStream& stream, const ZstdLiterals& literals,
                            ZstdWindow& window, uint32_t* repeatOffsets, size_t blockMaximum) {
    if (stream.data[stream.start + stream.length - 1] == 0) {
        throw ZstdSequencesException("Bitstream ends in a zero byte");
    }
    SequenceReader reader;
    reader.bits.start(stream.data, stream.start, stream.length);
    reader.tables = stream.tables;
    const auto llLog = static_cast<uint32_t>(stream.log[literalLengths]);
    const auto ofLog = static_cast<uint32_t>(stream.log[offsets]);
    const auto mlLog = static_cast<uint32_t>(stream.log[matchLengths]);
    reader.logSum = llLog + ofLog + mlLog;
    reader.llState = static_cast<size_t>(stream.first[literalLengths]) + reader.bits.read(llLog);
    reader.ofState = static_cast<size_t>(stream.first[offsets]) + reader.bits.read(ofLog);
    reader.mlState = static_cast<size_t>(stream.first[matchLengths]) + reader.bits.read(mlLog);
    reader.rep0 = repeatOffsets[0];
    reader.rep1 = repeatOffsets[1];
    reader.rep2 = repeatOffsets[2];

    SequenceWriter writer;
    writer.buffer = window.data();
    writer.out = window.position;
    writer.outEnd = window.position + blockMaximum;
    const size_t literalStart = window.position + blockMaximum + 64;
    writer.literal = literalStart;
    writer.frameStart = window.base;
    writer.history = window.historyLength;

    const bool prefetch = window.windowSize > prefetchWindow;
    if (hasBmi2) {
        runWithBmi2(reader, writer, stream.count, prefetch);
    } else {
        runPlain(reader, writer, stream.count, prefetch);
    }

    const size_t used = writer.literal - literalStart;
    if (used > literals.count) {
        throw ZstdSequencesException("Sequences ran past the block");
    }
    if (!reader.bits.finished()) {
        throw ZstdSequencesException("Sequence bitstream was not fully consumed");
    }
    const size_t rest = literals.count - used;
    if (rest > writer.outEnd - writer.out) {
        throw ZstdSequencesException("Block output is larger than a block");
    }
    std::memcpy(writer.buffer + writer.out, writer.buffer + writer.literal, rest);
    repeatOffsets[0] = static_cast<uint32_t>(reader.rep0);
    repeatOffsets[1] = static_cast<uint32_t>(reader.rep1);
    repeatOffsets[2] = static_cast<uint32_t>(reader.rep2);
    return writer.out + rest;
}

} // namespace archive
