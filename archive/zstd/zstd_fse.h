#pragma once

#include <cstddef>
#include <cstdint>

namespace archive {

// A normalized-count distribution read from an FSE table description.
struct ZstdFseDistribution {
    int maxSymbol = 0; // largest symbol read
    int accuracyLog = 0;
    size_t size = 0; // bytes the description occupied

    // Reads a description at data[position..end) into `counts` (-1 stands for "less than 1").
    static ZstdFseDistribution read(const uint8_t* data, size_t position, size_t end, int16_t* counts,
                                    int maxAllowedSymbol, int maxAllowedLog);
};

// Spreads the symbols over the states; `counters` receive each symbol's first state counter.
void zstdSpreadSymbols(const int16_t* counts, int maxSymbol, int accuracyLog, uint8_t* spread,
                       uint16_t* counters);

// The decoding table of Huffman weights: entry = symbol | bits << 8 | nextBase << 16.
struct ZstdFseTable {
    uint32_t entries[64] = {};
    int accuracyLog = 0;
    void build(const int16_t* counts, int maxSymbol, int accuracyLog, uint8_t* spread, uint16_t* counters);
};

// One state of a sequence decoding table. Fields of their own, so that the decoding loop loads each
// straight from memory instead of shifting and masking a packed word.
struct ZstdSequenceEntry {
    uint16_t next = 0;     // base index of the next state in the shared array
    uint8_t stateBits = 0; // bits read for the next state
    uint8_t extraBits = 0; // bits read for the value
    uint32_t baseline = 0;
};

// Sequence decoding tables share one array of entries.
namespace zstd_tables {

constexpr int literalLengths = 0;
constexpr int offsets = 1;
constexpr int matchLengths = 2;
constexpr int tableCount = 1440;
constexpr int maxSymbols[3] = {35, 31, 52};
constexpr int maxLogs[3] = {9, 8, 9};
constexpr int firstIndex[3] = {0, 512, 768};
constexpr int predefinedIndex[3] = {1280, 1344, 1376};
constexpr int predefinedLog[3] = {6, 5, 6};

// The baseline and extra bits of a symbol of a kind (with no next state).
ZstdSequenceEntry symbolValue(int kind, int symbol);
const int16_t* predefinedCounts(int kind);
int predefinedMaxSymbol(int kind);
uint8_t highBit(uint32_t value);

// Builds a kind's table at `first` in `tables`.
void buildSequenceTable(ZstdSequenceEntry* tables, int first, int kind, const int16_t* counts, int maxSymbol,
                        int accuracyLog, uint8_t* spread, uint16_t* counters);

} // namespace zstd_tables
} // namespace archive
