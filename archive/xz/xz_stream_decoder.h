#pragma once

#include "archive/lzma/lzma_decoder.h"
#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace archive {

// A format fault of an xz stream; the message is what follows "Invalid XZ archive: ".
class XzFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The working state of one xz decode: streams, blocks, LZMA2 chunks, index and footer.
class XZStreamDecoder {
public:
    explicit XZStreamDecoder(int64_t maxDictionarySize)
        : _maxDictionarySize(maxDictionarySize) {}

    void decode(InputMemoryStream& input, OutputStream& output);

private:
    struct BlockSize {
        uint64_t unpaddedSize = 0;
        uint64_t uncompressedSize = 0;
    };

    void readStream(InputMemoryStream& input, OutputStream& output);
    void readStreamHeader(InputMemoryStream& input);
    void readBlockHeader(InputMemoryStream& input);
    void decodeBlock(InputMemoryStream& input, OutputStream& output);
    void decodeLzma2(InputMemoryStream& input, OutputStream& output);
    [[nodiscard]] bool decodeLzma2Chunk(InputMemoryStream& input, OutputStream& output);
    void readIndex(InputMemoryStream& input);
    void readStreamFooter(InputMemoryStream& input);

    LzmaDecoder _lzma;
    std::vector<BlockSize> _blocks;
    int64_t _streamStart = 0;
    uint8_t _streamFlags = 0;
    std::optional<uint64_t> _compressedSize;
    std::optional<uint64_t> _uncompressedSize;
    uint64_t _dictionarySize = 0;
    bool _hasX86 = false;
    uint32_t _x86Start = 0;
    bool _firstChunk = true;
    bool _needProperties = true;
    int64_t _indexSize = 0;
    int64_t _maxDictionarySize = 0;
};

// Variable-length integer of the xz format, or nothing when it is invalid.
[[nodiscard]] std::optional<uint64_t> readXzVli(InputMemoryStream& input);

} // namespace archive
