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

// Sequence decoding tables share one array; an entry holds the next-state base index (bits 0-15), the
// state bits (16-23), the value's extra bits (24-29) and its baseline (30-63).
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

// Baseline << 30 | extra bits << 24 for each symbol of a kind.
uint64_t symbolValue(int kind, int symbol);
const int16_t* predefinedCounts(int kind);
int predefinedMaxSymbol(int kind);
uint8_t highBit(uint32_t value);

// Builds a kind's table at `first` in `tables`.
void buildSequenceTable(uint64_t* tables, int first, int kind, const int16_t* counts, int maxSymbol,
                        int accuracyLog, uint8_t* spread, uint16_t* counters);

} // namespace zstd_tables
} // namespace archive
