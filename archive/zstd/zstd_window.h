#pragma once

#include "archive/util/output_stream.h"
#include "archive/util/xxhash64.h"

#include <cstdint>
#include <memory>

namespace archive {

// The output side of one Zstandard frame: blocks write at `position` in `data()`, matches copy from the
// bytes before it, and the literals of a compressed block are decoded into a spare area after the
// block's output.
//
// Into a memory output (directly or through a limit) the frame decodes in place: the output's own buffer
// holds the history and each finished block is committed to it, so nothing is copied twice and no
// separate window is allocated. Any other output gets a ring: a buffer of the window plus the room of a
// block, reused from its start once full, the previous pass staying behind as history.
class ZstdWindow {
public:
    // Bytes after the reserved room that copies may overrun into.
    static constexpr size_t slack = 32;

    ZstdWindow(uint64_t size, OutputStream& output, bool hashContent);
    ~ZstdWindow();
    ZstdWindow(const ZstdWindow&) = delete;
    ZstdWindow& operator=(const ZstdWindow&) = delete;

    // Prepares for a frame that declares `contentSize` bytes from `compressedSize` bytes of input (a
    // hint: only a memory output uses it).
    void expect(uint64_t contentSize, uint64_t compressedSize);
    // Makes sure `count` bytes fit after `position`; the buffer may move.
    void ensure(size_t count);
    // Hands the bytes decoded since the last call to the output (through its limit, if any).
    void finishBlock();
    // Writes what the output does not have yet.
    void flush();
    // Bytes this frame has produced.
    uint64_t length() const { return _flushedBytes + position - base; }
    uint8_t* data() { return _data; }
    uint64_t checksum() const { return _hash.digest(); }
    bool inPlace() const { return _memory != nullptr; }

    uint64_t windowSize = 0;
    // Where this frame's bytes start in `data()` (in place: after what the output held before).
    size_t base = 0;
    size_t position = 0;
    // Ring only: length of the previous pass, which matches may reach into.
    size_t historyLength = 0;
    size_t blockReserve = 0;

private:
    void writeRange(size_t from, size_t to);

    OutputStream& _output;
    OutputMemoryStream* _memory = nullptr;
    LimitedOutputStream* _limit = nullptr;
    std::unique_ptr<uint8_t[]> _ring;
    size_t _ringSize = 0;
    size_t _capacity = 0;
    uint8_t* _data = nullptr;
    uint64_t _flushedBytes = 0;
    size_t _finishedMark = 0;
    size_t _writtenMark = 0;
    bool _writeEachBlock = false;
    bool _hashContent = false;
    XxHash64 _hash;
};

} // namespace archive
