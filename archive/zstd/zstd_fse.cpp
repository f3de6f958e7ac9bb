/*
 * Turns compact FSE table descriptions into decoding tables for Huffman weights and for sequence
 * codes. ZstdFseDistribution::read unpacks a description into counts per symbol, where -1 marks a
 * symbol that gets one state at the top of the table. zstdSpreadSymbols deals the symbols to
 * states and sets their starting counters; ZstdFseTable::build and buildSequenceTable call it
 * first, then use up those counters while walking the states in order. The spread and counters
 * arrays are scratch space supplied by the caller, and counts must fill the table exactly.
 */
#include "archive/zstd/zstd_fse.h"

#include "archive/zstd/zstd_exceptions.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace archive {
namespace {

// Reads bits least significant first; bytes at or past the end read as zero.
struct ForwardBits {
    const uint8_t* data;
    size_t start;
    size_t end;
    size_t bitPosition = 0; // relative to start

    // Peeking past the end is no error here, so read can look ahead freely and check the total
    // length once at the end. Near the end five bytes are gathered singly: 40 bits less a shift of
    // up to 7 leave at least 33, more than any field read here.
    uint32_t peek(int n) const {
        uint64_t value = 0;
        const size_t byte = start + bitPosition / 8;
        if (byte + 8 <= end) {
            std::memcpy(&value, data + byte, 8);
        } else {
            for (int i = 0; i < 5; ++i) {
                const size_t at = byte + static_cast<size_t>(i);
                const uint64_t b = at < end ? data[at] : 0;
                value |= b << (8 * i);
            }
        }
        value >>= bitPosition % 8;
        return static_cast<uint32_t>(value & ((uint64_t(1) << n) - 1));
    }
    void skip(int n) { bitPosition += static_cast<size_t>(n); }
    uint32_t read(int n) {
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
};

// A length is the baseline of its code plus the value of its extra bits. Code 25 has baseline 64
// and 6 extra bits, so it covers 64 to 127, and code 26 starts at 128. The two arrays must stay in
// step for the ranges to join.
constexpr uint32_t literalLengthBaseline[36] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,   12,   13,   14,   15,    16,    18,
    20, 22, 24, 28, 32, 40, 48, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
constexpr uint8_t literalLengthExtra[36] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  1,  1,
                                            1, 1, 2, 2, 3, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Matches start at length 3. Code 43 has baseline 131 and 7 extra bits: 131 to 258.
constexpr uint32_t matchLengthBaseline[53] = {
    3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,   14,   15,   16,   17,    18,    19,   20,
    21, 22, 23, 24, 25, 26, 27, 28,  29,  30,  31,   32,   33,   34,   35,    37,    39,   41,
    43, 47, 51, 59, 67, 83, 99, 131, 259, 515, 1027, 2051, 4099, 8195, 16387, 32771, 65539};
constexpr uint8_t matchLengthExtra[53] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  1,  1,  1, 1,
                                          2, 2, 3, 3, 4, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Counting each -1 as one state, these add up to 64, the size of a table with accuracy log 6, as
// do the match lengths below; the offsets add up to 32 for log 5.
constexpr int16_t predefinedLiteralLength[36] = {4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1,  1,  2,  2,
                                                 2, 2, 2, 2, 2, 2, 2, 3, 2, 1, 1, 1, 1, 1, -1, -1, -1, -1};
constexpr int16_t predefinedMatchLength[53] = {1, 4, 3, 2, 2, 2, 2, 2, 2, 1, 1,  1,  1,  1,  1,  1,  1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1,  1,  1,  1,  1,  1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1};
constexpr int16_t predefinedOffset[29] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 1,  1,  1,  1,  1, 1,
                                          1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1};

// Entry i is the position of the highest set bit of i, found from its half: t[5] = t[2] + 1 = 2.
// Counters stay below twice the table size, at most 1024 for log 9, so 2048 entries suffice.
constexpr std::array<uint8_t, 2048> highBitTable() {
    std::array<uint8_t, 2048> t{};
    for (uint32_t i = 2; i < 2048; ++i) {
        t[i] = static_cast<uint8_t>(t[i / 2] + 1);
    }
    return t;
}
constexpr auto highBits = highBitTable();

// Number of bits needed to write v: 3 for 5, and 0 for 0.
int bitLength(uint32_t v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

} // namespace

// Each count is coded in as few bits as the states still unassigned allow. `counts` needs
// maxAllowedSymbol + 1 slots; all are cleared first, so symbols skipped or not reached stay at
// zero.
ZstdFseDistribution ZstdFseDistribution::read(const uint8_t* data, size_t position, size_t end,
                                              int16_t* counts, int maxAllowedSymbol, int maxAllowedLog) {
    if (position >= end) {
        throw ZstdFseException("Table description is empty");
    }
    for (int s = 0; s <= maxAllowedSymbol; ++s) {
        counts[s] = 0;
    }
    const int log = (data[position] & 15) + 5;
    if (log > maxAllowedLog) {
        throw ZstdFseException("Accuracy log " + std::to_string(log) + " exceeds the " +
                               std::to_string(maxAllowedLog) + " allowed here");
    }
    ForwardBits bits{data, position, end};
    bits.skip(4);
    const int32_t tableSize = 1 << log;
    // One more than the states left to assign, so a complete distribution ends at exactly 1.
    int32_t remaining = tableSize + 1;
    int32_t threshold = tableSize;
    int bitCount = log + 1;
    int symbol = 0;
    bool previousZero = false;
    while (remaining > 1 && symbol <= maxAllowedSymbol) {
        if (previousZero) {
            // A zero count is followed by two-bit numbers of further zero symbols, and a 3 means
            // another number follows: 3, 3, 1 skips seven symbols.
            uint32_t repeat;
            do {
                repeat = bits.read(2);
                symbol += static_cast<int>(repeat);
            } while (repeat == 3 && symbol <= maxAllowedSymbol + 1);
            if (symbol > maxAllowedSymbol + 1) {
                throw ZstdFseException("Zero run runs past the last symbol");
            }
            if (symbol == maxAllowedSymbol + 1) {
                break;
            }
        }
        // How many values fit in one bit less. With log 5 at the start, remaining is 33, threshold
        // 32 and bitCount 6, so max is 30: values 0 to 29 take five bits. Others take six, and a
        // raw 63 becomes 63 - 30 = 33, the largest value possible.
        const int32_t max = 2 * threshold - 1 - remaining;
        int32_t value;
        const auto low = static_cast<int32_t>(bits.peek(bitCount - 1));
        if (low < max) {
            value = low;
            bits.skip(bitCount - 1);
        } else {
            value = static_cast<int32_t>(bits.peek(bitCount));
            if (value >= threshold) {
                value -= max;
            }
            bits.skip(bitCount);
        }
        // Stored values are shifted by one, so 0 means -1 and 1 means zero. A count of -1 still
        // takes a state, hence the absolute value below.
        const int32_t count = value - 1;
        remaining -= std::abs(count);
        if (remaining < 0) {
            throw ZstdFseException("Probabilities overshoot the table size");
        }
        counts[symbol++] = static_cast<int16_t>(count);
        previousZero = count == 0;
        if (remaining < threshold) {
            if (remaining < 2) {
                break;
            }
            // Fewer states left need fewer bits: if remaining falls from 33 to 13, bitCount
            // becomes 4 and threshold 8.
            bitCount = bitLength(static_cast<uint32_t>(remaining));
            threshold = 1 << (bitCount - 1);
        }
    }
    // The loop also stops when symbols run out, which leaves remaining above 1.
    if (remaining != 1) {
        throw ZstdFseException("Probabilities do not add up to the table size");
    }
    // Descriptions end on a whole byte. Bits past the end were read as zeros, so a description cut
    // short is noticed here.
    const size_t size = (bits.bitPosition + 7) / 8;
    if (size > end - position) {
        throw ZstdFseException("Table description is truncated");
    }
    return ZstdFseDistribution{symbol - 1, log, size};
}

// `spread` needs 1 << accuracyLog slots and `counters` maxSymbol + 1. The log may be at most 9,
// the size of the local buffer.
void zstdSpreadSymbols(const int16_t* counts, int maxSymbol, int accuracyLog, uint8_t* spread,
                       uint16_t* counters) {
    const uint32_t size = 1u << accuracyLog;
    uint32_t high = size - 1;
    for (int s = 0; s <= maxSymbol; ++s) {
        if (counts[s] == -1) {
            spread[high--] = static_cast<uint8_t>(s);
            counters[s] = 1;
        } else {
            counters[s] = static_cast<uint16_t>(counts[s] < 0 ? 0 : counts[s]);
        }
    }
    // For 64 states the step is 32 + 8 + 3 = 43. Being odd, it shares no factor with the
    // power-of-two size.
    const uint32_t step = (size >> 1) + (size >> 3) + 3;
    const uint32_t mask = size - 1;
    // Lay the symbols out in order, eight bytes at a time, then deal them to their states, with no branch
    // per symbol.
    uint8_t linear[512 + 8];
    uint32_t laid = 0;
    for (int s = 0; s <= maxSymbol && laid <= size; ++s) {
        const uint64_t eight = static_cast<uint8_t>(s) * 0x0101010101010101ull;
        // Copies may run past a symbol's count: a count of 3 writes eight bytes but advances
        // three, and the next symbol overwrites the rest. The buffer's eight spare bytes take the
        // last overrun.
        for (int i = 0; i < counts[s] && laid + static_cast<uint32_t>(i) < size; i += 8) {
            std::memcpy(linear + laid + i, &eight, 8);
        }
        laid += static_cast<uint32_t>(counts[s] < 0 ? 0 : counts[s]);
    }
    uint32_t position = 0;
    // high + 1 states are left below the "less than 1" symbols: none when those fill the table.
    if (laid == high + 1) {
        // With every state taken by a -1 symbol, `high` has wrapped below zero and high + 1 is 0,
        // so nothing is left to deal.
        if (laid == 0) {
            return;
        }
        if (high == mask) {
            for (uint32_t i = 0; i < size; ++i) {
                spread[position] = linear[i];
                position = (position + step) & mask;
            }
            return;
        }
        // The states above `high` hold the "less than 1" symbols. The step is odd, so its walk visits every
        // state once before it returns to the start: the next symbol goes to each state it meets below
        // them, and nowhere (into `sink`) at the others.
        linear[laid] = 0;
        // After the last symbol is dealt, `next` equals `laid` and that slot is still read on
        // visits above `high`, so it has to hold a value.
        uint8_t sink = 0;
        uint32_t next = 0;
        for (uint32_t i = 0; i < size; ++i) {
            const bool below = position <= high;
            *(below ? spread + position : &sink) = linear[next];
            next += below ? 1 : 0;
            position = (position + step) & mask;
        }
        return;
    }
    // Reached when the counts do not fill the table. A full walk ends back at state 0, which the
    // check after it relies on.
    for (int s = 0; s <= maxSymbol; ++s) {
        for (int i = 0; i < counts[s]; ++i) {
            spread[position] = static_cast<uint8_t>(s);
            do {
                position = (position + step) & mask;
            } while (position > high);
        }
    }
    if (position != 0) {
        throw ZstdFseException("Table spread did not return to its start");
    }
}

// A symbol with count c has its counter run from c to 2c - 1 over its states. With log 5 and count
// 3, counters 3, 4 and 5 read 4, 3 and 3 bits from bases 16, 0 and 8, so together they reach all
// 32 states once. The log may be at most 6, as there are 64 entries.
void ZstdFseTable::build(const int16_t* counts, int maxSymbol, int log, uint8_t* spread, uint16_t* counters) {
    zstdSpreadSymbols(counts, maxSymbol, log, spread, counters);
    const uint32_t size = 1u << log;
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t s = spread[i];
        const uint32_t x = counters[s]++;
        const uint32_t bits = static_cast<uint32_t>(log) - highBits[x];
        const uint32_t base = (x << bits) - size;
        entries[i] = s | bits << 8 | base << 16;
    }
    accuracyLog = log;
}

namespace zstd_tables {

uint8_t highBit(uint32_t value) {
    // The mask keeps the index inside the table; results are exact for values below 2048.
    return highBits[value & 2047];
}

// The symbol is not checked here and must be within the limit of its kind. Offsets need no table:
// code 5 has baseline 32 and 5 extra bits, covering 32 to 63.
ZstdSequenceEntry symbolValue(int kind, int symbol) {
    uint32_t baseline = 0;
    uint32_t extra = 0;
    if (kind == literalLengths) {
        baseline = literalLengthBaseline[symbol];
        extra = literalLengthExtra[symbol];
    } else if (kind == matchLengths) {
        baseline = matchLengthBaseline[symbol];
        extra = matchLengthExtra[symbol];
    } else {
        baseline = uint32_t(1) << symbol;
        extra = static_cast<uint32_t>(symbol);
    }
    ZstdSequenceEntry entry;
    entry.extraBits = static_cast<uint8_t>(extra);
    entry.baseline = baseline;
    return entry;
}

const int16_t* predefinedCounts(int kind) {
    return kind == literalLengths ? predefinedLiteralLength
           : kind == offsets      ? predefinedOffset
                                  : predefinedMatchLength;
}

int predefinedMaxSymbol(int kind) {
    return kind == literalLengths ? 35 : kind == offsets ? 28 : 52;
}

// Uses the same state arithmetic as ZstdFseTable::build, but `next` includes `first`, making it an
// index into the shared array: in a table at 512, base 16 is stored as 528. Adding the bits read
// gives the next entry directly.
void buildSequenceTable(ZstdSequenceEntry* tables, int first, int kind, const int16_t* counts, int maxSymbol,
                        int accuracyLog, uint8_t* spread, uint16_t* counters) {
    zstdSpreadSymbols(counts, maxSymbol, accuracyLog, spread, counters);
    // Sized for match lengths, the kind with the most symbols; working out each value once lets
    // the states copy it.
    ZstdSequenceEntry values[53];
    for (int s = 0; s <= maxSymbol; ++s) {
        values[s] = symbolValue(kind, s);
    }
    const uint32_t size = 1u << accuracyLog;
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t s = spread[i];
        const uint32_t x = counters[s]++;
        const uint32_t bits = static_cast<uint32_t>(accuracyLog) - highBits[x];
        ZstdSequenceEntry entry = values[s];
        entry.next = static_cast<uint16_t>(static_cast<uint32_t>(first) + ((x << bits) - size));
        entry.stateBits = static_cast<uint8_t>(bits);
        tables[first + static_cast<int>(i)] = entry;
    }
}

} // namespace zstd_tables
} // namespace archive
