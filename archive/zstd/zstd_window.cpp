#include "archive/zstd/zstd_window.h"

#include <algorithm>
#include <cstring>

namespace archive {
namespace {

// The last window buffer of this thread, kept for the next frame so that decoding many frames does not
// allocate and fault in fresh pages each time. Only modest buffers are kept.
constexpr size_t keptBufferLimit = size_t(32) << 20;
thread_local std::vector<uint8_t> keptBuffer;

} // namespace

ZstdWindow::ZstdWindow(uint64_t windowSize, OutputStream& output, bool writeEachBlock)
    : windowSize(windowSize)
    , writeEachBlock(writeEachBlock)
    , _output(output) {
    _buffer = std::move(keptBuffer);
    keptBuffer = std::vector<uint8_t>();
}

ZstdWindow::~ZstdWindow() {
    if (_buffer.size() <= keptBufferLimit && _buffer.size() > keptBuffer.size()) {
        keptBuffer = std::move(_buffer);
    }
}

void ZstdWindow::ensure(size_t count) {
    if (position + count <= capacity) {
        return;
    }
    if (count == blockReserve && position >= windowSize + blockReserve) {
        writeRange(writtenMark, position);
        flushedBytes += position;
        historyLength = position;
        position = 0;
        writtenMark = 0;
        return;
    }
    const uint64_t needed = position + count;
    const uint64_t upper = windowSize + 2 * uint64_t(count);
    uint64_t length = capacity == 0 ? needed : capacity;
    while (length < needed) {
        if (2 * length >= 33554432) {
            length = upper;
            break;
        }
        length *= 2;
    }
    length = std::min(length, upper);
    length = std::max(length, needed);
    // The usable capacity follows the growth rule above; the storage behind it may already be larger
    // (a buffer kept from an earlier frame), in which case the bytes stay where they are.
    if (_buffer.size() < length + slack) {
        std::vector<uint8_t> grown(static_cast<size_t>(length) + slack);
        if (position > 0) {
            std::memcpy(grown.data(), _buffer.data(), position);
        }
        _buffer = std::move(grown);
    }
    capacity = static_cast<size_t>(length);
}

void ZstdWindow::writeRange(size_t from, size_t to) {
    while (from < to) {
        const size_t piece = std::min<size_t>(to - from, 1048576);
        _hash.update(_buffer.data() + from, piece);
        _output.writeBytes(_buffer.data() + from, piece);
        from += piece;
    }
}

void ZstdWindow::flush() {
    if (position == 0) {
        return;
    }
    writeRange(writtenMark, position);
    flushedBytes += position;
    position = 0;
    historyLength = 0;
    writtenMark = 0;
}

} // namespace archive
