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
// Sequences decoded ahead of the ones being written, so that their sources arrive in time.
constexpr size_t prefetchDistance = 32;

struct Sequence {
    uint64_t literalLength = 0;
    uint64_t matchLength = 0;
    uint64_t offset = 0;
};

// The match offset an offset value stands for, updating the three repeat offsets. Scalars and branches
// rather than an indexed array, which would live in memory. An offset of 0 (the first repeat offset minus
// one) is refused by the caller.
[[gnu::always_inline]] inline uint64_t repeatedOffset(uint64_t offsetValue, uint64_t literalLength,
                                                      uint64_t& rep0, uint64_t& rep1, uint64_t& rep2) {
    uint64_t offset;
    if (offsetValue > 3) [[likely]] {
        offset = offsetValue - 3;
        rep2 = rep1;
        rep1 = rep0;
        rep0 = offset;
        return offset;
    }
    const uint64_t index = offsetValue - 1 + (literalLength == 0 ? 1 : 0);
    if (index == 0) {
        return rep0;
    }
    if (index == 1) {
        offset = rep1;
    } else {
        offset = index == 2 ? rep2 : rep0 - 1;
        rep2 = rep1;
    }
    rep1 = rep0;
    rep0 = offset;
    return offset;
}

// Reads sequences from the bitstream, keeping the three FSE states and the repeat offsets.
struct SequenceReader {
    ZstdBitReader bits;
    const ZstdSequenceEntry* tables = nullptr;
    uint32_t logSum = 0;
    size_t llState = 0;
    size_t ofState = 0;
    size_t mlState = 0;
    uint64_t rep0 = 0;
    uint64_t rep1 = 0;
    uint64_t rep2 = 0;

    // The last sequence of a block leaves the states as they are. Offset 0 in the result marks a repeat
    // offset that underflowed.
    template <bool Last>
    [[gnu::always_inline]] inline Sequence next() {
        bits.refill();
        const ZstdSequenceEntry* of = tables + ofState;
        const ZstdSequenceEntry* ml = tables + mlState;
        const ZstdSequenceEntry* ll = tables + llState;
        const uint32_t ofBits = of->extraBits;
        const uint32_t mlBits = ml->extraBits;
        const uint32_t llBits = ll->extraBits;
        Sequence s;
        const uint64_t offsetValue = of->baseline + bits.read(ofBits);
        s.matchLength = ml->baseline + bits.read(mlBits);
        if (ofBits + mlBits + llBits + logSum >= 57) {
            bits.refill();
        }
        s.literalLength = ll->baseline + bits.read(llBits);
        if constexpr (!Last) {
            llState = ll->next + bits.read(ll->stateBits);
            mlState = ml->next + bits.read(ml->stateBits);
            ofState = of->next + bits.read(of->stateBits);
        }
        s.offset = repeatedOffset(offsetValue, s.literalLength, rep0, rep1, rep2);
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
    if (offset >= 16) [[likely]] {
        copy16(to, from);
        if (matchLength <= 16) [[likely]] {
            return;
        }
        if (offset >= 32) {
            for (uint64_t i = 16; i < matchLength; i += 32) {
                copy32(to + i, from + i);
            }
        } else {
            for (uint64_t i = 16; i < matchLength; i += 16) {
                copy16(to + i, from + i);
            }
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
[[gnu::noinline]] void writeFromHistory(uint8_t* buffer, size_t out, size_t history, uint64_t offset,
                                        uint64_t matchLength) {
    if (history == 0 || offset >= history) {
        throw ZstdSequencesException("Match offset " + std::to_string(offset) +
                                     " reaches before the start of the output");
    }
    const size_t source = history + out - static_cast<size_t>(offset);
    const uint64_t first = std::min<uint64_t>(matchLength, history - source);
    if (source >= out + first) {
        std::memcpy(buffer + out, buffer + source, first);
    } else {
        for (uint64_t i = 0; i < first; ++i) {
            buffer[out + i] = buffer[source + i];
        }
    }
    if (matchLength > first) {
        copyForward(buffer + out + first, buffer, out + first, matchLength - first);
    }
}

// Writes sequences into the window: the block's output grows at `out`, literals are taken at `literal`.
// Pointers rather than indexes into `buffer`, so that the hot loop needs fewer registers.
struct SequenceWriter {
    uint8_t* buffer = nullptr;
    uint8_t* out = nullptr;
    uint8_t* outEnd = nullptr;
    const uint8_t* literal = nullptr;
    const uint8_t* frameStart = nullptr;
    size_t history = 0;

    [[gnu::always_inline]] inline void write(const Sequence& s) {
        write(s.literalLength, s.matchLength, s.offset);
    }

    [[gnu::always_inline]] inline void write(uint64_t literalLength, uint64_t matchLength, uint64_t offset) {
        if (literalLength + matchLength > static_cast<uint64_t>(outEnd - out)) [[unlikely]] {
            throw ZstdSequencesException("Sequences ran past the block");
        }
        // Literals: 16 then 32 bytes at a time; the overrun stays inside the gap before the literals area.
        uint8_t* to = out;
        const uint8_t* from = literal;
        copy16(to, from);
        if (literalLength > 16) [[unlikely]] {
            for (uint64_t i = 16; i < literalLength; i += 32) {
                copy32(to + i, from + i);
            }
        }
        out += literalLength;
        literal += literalLength;
        if (offset > static_cast<uint64_t>(out - frameStart)) [[unlikely]] {
            writeFromHistory(buffer, static_cast<size_t>(out - buffer), history, offset, matchLength);
        } else {
            copyForward(out, out - offset, offset, matchLength);
        }
        out += matchLength;
    }
};

[[noreturn]] void repeatOffsetUnderflows() {
    throw ZstdSequencesException("Repeat offset underflows");
}

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Every sequence is written as soon as it is decoded; `count` is at least one.
//
// Away from the bitstream's first bytes, all but the last sequence are read with fewer steps than the
// reader takes, and with shorter waits: each value is taken straight from the container at the count of
// bits used so far, which the entries' bit counts alone advance, so that the next load's address is known
// as soon as the entries are, before any value of the sequence has been read. A sequence starts with at
// most 7 bits of its container used and uses at most 56 more, or, when its extra bits and every state's
// could pass that (a second load, as the reader makes), at most 47 before the second load and 42 after it:
// no value reaches past the container. Runs of sequences stay far enough from the first byte that every
// load is one the reader would make in the same way, so the values, and the errors, are the reader's.
[[gnu::always_inline]] inline void runDirect(SequenceReader& readerState, SequenceWriter& writerState,
                                             size_t count) {
    // Local copies, so that the compiler keeps the hot state in registers.
    SequenceReader reader = readerState;
    SequenceWriter writer = writerState;
    size_t remaining = count;
    const uint8_t* const first = reader.bits.limit - 8;
    if (remaining > 1 && static_cast<size_t>(reader.bits.at - first) >= 21) {
        const ZstdSequenceEntry* const tables = reader.tables;
        const uint32_t refillAt = 57 - reader.logSum;
        const uint8_t* at = reader.bits.at;
        uint32_t used = reader.bits.consumed;
        size_t llState = reader.llState;
        size_t mlState = reader.mlState;
        size_t ofState = reader.ofState;
        uint64_t rep0 = reader.rep0;
        uint64_t rep1 = reader.rep1;
        uint64_t rep2 = reader.rep2;
        // The n bits (none for 0) below the top `position` bits. Shifts count modulo 64: 63 - n is ~n.
        const auto peek = [](uint64_t container, uint32_t position, uint32_t n) {
            return ((container << position) >> 1) >> (~n & 63);
        };
        while (true) {
            // A run of k sequences starts with at most 63 bits used, and each sequence uses at most 89, 47
            // of them before its second load: the run loads at most (63 + 89 (k - 1) + 47) / 8 bytes before
            // where it starts, which 21 + 12 (k - 1) bytes of room cover.
            const auto room = static_cast<size_t>(at - first);
            if (room < 21) {
                break;
            }
            size_t run = std::min(remaining - 1, (room - 21) / 12 + 1);
            if (run == 0) {
                break;
            }
            remaining -= run;
            do {
                at -= used >> 3;
                used &= 7;
                uint64_t container = load64(at);
                const ZstdSequenceEntry* const of = tables + ofState;
                const ZstdSequenceEntry* const ml = tables + mlState;
                const ZstdSequenceEntry* const ll = tables + llState;
                const uint32_t ofBits = of->extraBits;
                const uint32_t mlBits = ml->extraBits;
                const uint32_t llBits = ll->extraBits;
                const uint64_t offsetValue = of->baseline + peek(container, used, ofBits);
                used += ofBits;
                const uint64_t matchLength = ml->baseline + peek(container, used, mlBits);
                used += mlBits;
                if (ofBits + mlBits + llBits >= refillAt) [[unlikely]] {
                    at -= used >> 3;
                    used &= 7;
                    container = load64(at);
                }
                const uint64_t literalLength = ll->baseline + peek(container, used, llBits);
                used += llBits;
                llState = ll->next + peek(container, used, ll->stateBits);
                used += ll->stateBits;
                mlState = ml->next + peek(container, used, ml->stateBits);
                used += ml->stateBits;
                ofState = of->next + peek(container, used, of->stateBits);
                used += of->stateBits;
                const uint64_t offset = repeatedOffset(offsetValue, literalLength, rep0, rep1, rep2);
                if (offset == 0) [[unlikely]] {
                    repeatOffsetUnderflows();
                }
                writer.write(literalLength, matchLength, offset);
            } while (--run > 0);
        }
        reader.bits.at = at;
        reader.bits.consumed = used;
        reader.bits.container = load64(at);
        reader.llState = llState;
        reader.mlState = mlState;
        reader.ofState = ofState;
        reader.rep0 = rep0;
        reader.rep1 = rep1;
        reader.rep2 = rep2;
    }
    for (; remaining > 1; --remaining) {
        const Sequence s = reader.next<false>();
        if (s.offset == 0) [[unlikely]] {
            repeatOffsetUnderflows();
        }
        writer.write(s);
    }
    const Sequence s = reader.next<true>();
    if (s.offset == 0) [[unlikely]] {
        repeatOffsetUnderflows();
    }
    writer.write(s);
    readerState = reader;
    writerState = writer;
}

// Sequences decoded in a batch before the batch is written.
struct SequenceBatch {
    uint64_t literalLength[prefetchDistance];
    uint64_t matchLength[prefetchDistance];
    uint64_t offset[prefetchDistance];
};

// Decodes up to `n` sequences into the batch, asking for each match source to be brought into the cache;
// returns how many were decoded, fewer when a repeat offset underflowed. `at` follows where the next
// match will be written, as an address only: it is never dereferenced, and a hint to a wrong address
// (after hostile lengths) costs nothing but the hint. A source before the frame's start lies in the
// ring's previous pass, `history` bytes further on (none in place).
template <bool LastBatch>
[[gnu::always_inline]] inline size_t decodeBatch(SequenceReader& reader, SequenceBatch& batch, size_t n,
                                                 uintptr_t& at, uintptr_t frameStart, uintptr_t history) {
    for (size_t k = 0; k < n; ++k) {
        const Sequence s = LastBatch && k + 1 == n ? reader.next<true>() : reader.next<false>();
        if (s.offset == 0) [[unlikely]] {
            return k;
        }
        at += s.literalLength;
        const uintptr_t source = at - s.offset + (s.offset > at - frameStart ? history : 0);
        __builtin_prefetch(reinterpret_cast<const void*>(source));
        at += s.matchLength;
        batch.literalLength[k] = s.literalLength;
        batch.matchLength[k] = s.matchLength;
        batch.offset[k] = s.offset;
    }
    return n;
}

// Sequences are decoded a batch of `prefetchDistance` at a time and then written, so that their sources
// have been asked for well before they are copied; decoding and writing, each in a loop of its own, need
// fewer registers than one loop doing both. Errors come in the order of one sequence at a time: the
// sequences before an underflowing repeat offset are written first. `count` is at least one.
[[gnu::always_inline]] inline void runAhead(SequenceReader& readerState, SequenceWriter& writerState,
                                            size_t count) {
    SequenceReader reader = readerState;
    SequenceWriter writer = writerState;
    SequenceBatch batch;
    auto at = reinterpret_cast<uintptr_t>(writer.out);
    const auto frameStart = reinterpret_cast<uintptr_t>(writer.frameStart);
    const uintptr_t history = writer.history;
    size_t remaining = count;
    while (remaining > 0) {
        const bool lastBatch = remaining <= prefetchDistance;
        const size_t n = lastBatch ? remaining : prefetchDistance;
        const size_t decoded = lastBatch ? decodeBatch<true>(reader, batch, n, at, frameStart, history)
                                         : decodeBatch<false>(reader, batch, n, at, frameStart, history);
        for (size_t k = 0; k < decoded; ++k) {
            writer.write(Sequence{batch.literalLength[k], batch.matchLength[k], batch.offset[k]});
        }
        if (decoded < n) {
            repeatOffsetUnderflows();
        }
        remaining -= n;
    }
    readerState = reader;
    writerState = writer;
}

// The same loops built for processors with BMI2 (variable shifts without flags), chosen at run time; each
// loop in a function of its own, so that neither's registers are planned around the other.
[[gnu::noinline]] __attribute__((target("bmi2,avx2"))) void
runDirectBmi2(SequenceReader& reader, SequenceWriter& writer, size_t count) {
    runDirect(reader, writer, count);
}
[[gnu::noinline]] __attribute__((target("bmi2,avx2"))) void
runAheadBmi2(SequenceReader& reader, SequenceWriter& writer, size_t count) {
    runAhead(reader, writer, count);
}
[[gnu::noinline]] void runDirectPlain(SequenceReader& reader, SequenceWriter& writer, size_t count) {
    runDirect(reader, writer, count);
}
[[gnu::noinline]] void runAheadPlain(SequenceReader& reader, SequenceWriter& writer, size_t count) {
    runAhead(reader, writer, count);
}

const bool hasBmi2 = __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx2");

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
    uint8_t* const buffer = window.data();
    writer.buffer = buffer;
    writer.out = buffer + window.position;
    writer.outEnd = buffer + window.position + blockMaximum;
    const uint8_t* const literalStart = buffer + window.position + blockMaximum + 64;
    writer.literal = literalStart;
    writer.frameStart = buffer + window.base;
    writer.history = window.historyLength;

    const bool prefetch = window.windowSize > prefetchWindow;
    if (hasBmi2) {
        prefetch ? runAheadBmi2(reader, writer, stream.count) : runDirectBmi2(reader, writer, stream.count);
    } else {
        prefetch ? runAheadPlain(reader, writer, stream.count) : runDirectPlain(reader, writer, stream.count);
    }

    const size_t used = static_cast<size_t>(writer.literal - literalStart);
    if (used > literals.count) {
        throw ZstdSequencesException("Sequences ran past the block");
    }
    if (!reader.bits.finished()) {
        throw ZstdSequencesException("Sequence bitstream was not fully consumed");
    }
    const size_t rest = literals.count - used;
    if (rest > static_cast<size_t>(writer.outEnd - writer.out)) {
        throw ZstdSequencesException("Block output is larger than a block");
    }
    std::memcpy(writer.out, writer.literal, rest);
    repeatOffsets[0] = static_cast<uint32_t>(reader.rep0);
    repeatOffsets[1] = static_cast<uint32_t>(reader.rep1);
    repeatOffsets[2] = static_cast<uint32_t>(reader.rep2);
    return static_cast<size_t>(writer.out - buffer) + rest;
}

} // namespace archive
