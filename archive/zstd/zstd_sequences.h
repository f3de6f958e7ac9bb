#pragma once

#include "archive/zstd/zstd_fse.h"
#include "archive/zstd/zstd_literals.h"
#include "archive/zstd/zstd_window.h"

#include <cstddef>
#include <cstdint>

namespace archive {

// Reads the sequences section of a compressed block (count and decoding tables, which carry from block
// to block) and has its sequences executed into the window.
class ZstdSequences {
public:
    ZstdSequences();

    // Start of a frame: no table may be repeated.
    void reset();
    // Returns the window position after the block's output.
    size_t decodeSection(const uint8_t* data, size_t start, size_t end, const ZstdLiterals& literals,
                         ZstdWindow& window, uint32_t* repeatOffsets, size_t blockMaximum);

private:
    size_t readTableMode(const uint8_t* data, size_t position, size_t end, int kind, int mode);

    ZstdSequenceEntry _tables[zstd_tables::tableCount] = {};
    int _first[3] = {};
    int _log[3] = {};
    int _repeatable[3] = {};
    int16_t _counts[53] = {};
    uint8_t _spread[512] = {};
    uint16_t _counters[53] = {};
};

} // namespace archive
