#pragma once

#include "archive/zstd/zstd_fse.h"
#include "archive/zstd/zstd_literals.h"
#include "archive/zstd/zstd_window.h"

#include <cstddef>
#include <cstdint>

namespace archive {

// The sequences bitstream of one block and the decoding tables chosen for it.
struct ZstdSequenceStream {
    const uint8_t* data = nullptr;
    size_t start = 0;
    size_t length = 0;
    size_t count = 0;
    const ZstdSequenceEntry* tables = nullptr;
    int first[3] = {};
    int log[3] = {};
};

// Decodes the sequences and writes the block: literals from where the literals decoder put them,
// matches from the window's history. Updates the repeat offsets; returns the window position after the
// block's output.
size_t executeZstdSequences(const ZstdSequenceStream& stream, const ZstdLiterals& literals,
                            ZstdWindow& window, uint32_t* repeatOffsets, size_t blockMaximum);

} // namespace archive
