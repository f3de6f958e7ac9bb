#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>

namespace archive {

// Decoder of the .xz container: one or more streams whose blocks use LZMA2, optionally behind the x86
// branch filter. Block checks (CRC-32, CRC-64, SHA-256) are verified.
class XZDecoder {
public:
    static constexpr int64_t defaultMaxPreallocateSize = 4294967296;
    static constexpr int64_t maxDictionarySize = 268435456;

    explicit XZDecoder(int64_t maxPreallocateSize = defaultMaxPreallocateSize);

    // Decodes the whole rest of the input into the output; every failure raises.
    bool decodeStream(InputMemoryStream& input, OutputStream& output);

    int64_t maxPreallocateSize() const { return _maxPreallocateSize; }

private:
    int64_t _maxPreallocateSize = defaultMaxPreallocateSize;
};

} // namespace archive
