#pragma once

#include "archive/util/output_stream.h"
#include "archive/util/xxhash64.h"

#include <cstdint>
#include <vector>

namespace archive {

// The output side of one Zstandard frame: blocks write into `buffer`, matches copy from it, and the
// literals of a compressed block are decoded into a spare area after the block's output. Once the
// buffer holds the window plus the room of a block, it is reused from its start and the previous pass
// stays behind as history. Every byte written to the output also feeds the content checksum.
class ZstdWindow {
public:
    // Bytes after `capacity` that copies may overrun into.
    static constexpr size_t slack = 32;

    ZstdWindow(uint64_t windowSize, OutputStream& output, bool writeEachBlock);
    ~ZstdWindow();
    ZstdWindow(const ZstdWindow&) = delete;
    ZstdWindow& operator=(const ZstdWindow&) = delete;

    // Makes sure `count` bytes fit after `position`, wrapping or growing the buffer.
    void ensure(size_t count);
    void writeRange(size_t from, size_t to);
    // Writes what the output does not have yet and empties the window.
    void flush();
    uint64_t length() const { return flushedBytes + position; }
    uint8_t* data() { return _buffer.data(); }
    uint64_t checksum() const { return _hash.digest(); }

    uint64_t windowSize = 0;
    size_t capacity = 0;
    size_t position = 0;
    uint64_t flushedBytes = 0;
    size_t historyLength = 0;
    size_t blockReserve = 0;
    size_t writtenMark = 0;
    bool writeEachBlock = false;

private:
    OutputStream& _output;
    std::vector<uint8_t> _buffer;
    XxHash64 _hash;
};

} // namespace archive
