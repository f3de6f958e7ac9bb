#pragma once

#include "archive/zstd/zstd_bit_reader.h"
#include "archive/zstd/zstd_fse.h"

#include <cstddef>
#include <cstdint>

namespace archive {

// Huffman decoding table: entry = code length | symbol << 8, indexed by the next `tableLog` bits. The
// length sits in the low bits so that an entry can serve as a shift count as it is.
struct ZstdHuffmanTable {
    // Eight spare entries: the table is built eight entries at a time, past the last symbol's.
    uint16_t entries[2048 + 8] = {};
    int tableLog = 0;

    // Reads a tree description at data[start..end); returns the bytes it occupied.
    size_t readDescription(const uint8_t* data, size_t start, size_t end);
    void build(const uint8_t* weights, int count);

private:
    uint8_t _weights[256] = {};
    int16_t _counts[256] = {};
    uint8_t _spread[64] = {};
    uint16_t _counters[256] = {};
    ZstdFseTable _fse;
};

// Decodes the literals section of a compressed block into the window buffer.
class ZstdLiterals {
public:
    // Returns the section's size; the literals land at out[0..count).
    size_t decodeSection(const uint8_t* data, size_t start, size_t end, size_t blockMaximum, uint8_t* out);
    void reset() {
        hasTree = false;
        count = 0;
    }

    size_t count = 0;
    bool hasTree = false;

private:
    void decodeStreams(const uint8_t* data, size_t start, size_t size, size_t regenerated, bool fourStreams,
                       uint8_t* out);
    void decodeOneStream(const uint8_t* data, size_t start, size_t size, size_t n, uint8_t* out);
    void decodeCheckedStream(const uint8_t* data, size_t start, size_t size, size_t n, uint8_t* out);

    ZstdHuffmanTable _table;
};

} // namespace archive
