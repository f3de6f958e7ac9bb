#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <optional>

namespace archive {

// Inflates raw deflate data (no zlib header or trailer) through zlib.
class ZLibDecoder {
public:
    [[nodiscard]] static Bytes decodeBytes(ByteSpan bytes,
                                           std::optional<int64_t> maxOutputSize = std::nullopt);
    // Inflates the rest of the input into the output; failures raise "Invalid zlib data: ...".
    static bool decodeStream(InputMemoryStream& input, OutputStream& output,
                             std::optional<int64_t> maxOutputSize = std::nullopt);
};

// Compresses bytes into the zlib format with zlib's default settings.
Bytes zlibEncodeBytes(ByteSpan bytes);

} // namespace archive
