#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
#include <optional>

namespace archive {

// The header of one Zstandard frame, after its magic number.
struct ZstdFrameHeader {
    size_t headerSize = 0;
    uint64_t windowSize = 0;
    std::optional<uint64_t> contentSize;
    uint32_t dictionaryId = 0;
    bool hasChecksum = false;

    // `bytes` start with the magic number; at most 18 are looked at.
    [[nodiscard]] static ZstdFrameHeader parse(const uint8_t* bytes, size_t count, uint64_t maxWindowSize);
};

// Decoder of Zstandard data: any sequence of frames and skippable frames, without dictionaries. Content
// checksums are verified.
class ZstdDecoder {
public:
    static constexpr uint64_t defaultMaxWindowSize = 134217728;

    // Decodes every frame up to the end of the input; every failure raises.
    bool decodeStream(InputMemoryStream& input, OutputStream& output);

    uint64_t maxWindowSize = defaultMaxWindowSize;
};

} // namespace archive
