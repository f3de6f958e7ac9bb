#include "archive/zstd/zstd_window.h"

#include <algorithm>
#include <cstring>

namespace archive {
namespace {

// The last ring buffer of this thread, kept for the next frame so that decoding many frames does not
// allocate and fault in fresh pages each time. Only modest buffers are kept.
constexpr size_t keptBufferLimit = size_t(32) << 20;
thread_local std::unique_ptr<uint8_t[]> keptBuffer;
thread_local size_t keptBufferSize = 0;

} // namespace

ZstdWindow::ZstdWindow(uint64_t size, OutputStream& output, bool hashContent)
    : windowSize(size)
    , _output(output)
    , _hashContent(hashContent) {
    _limit = dynamic_cast<LimitedOutputStream*>(&output);
    _memory = dynamic_cast<OutputMemoryStream*>(_limit ? &_limit->inner() : &output);
    if (_memory) {
        base = static_cast<size_t>(_memory->length());
        position = base;
        _finishedMark = base;
        _data = _memory->prepare(slack);
        return;
    }
    // A limited output learns of every block as soon as it is decoded.
    _writeEachBlock = _limit != nullptr;
    _ring = std::move(keptBuffer);
    _ringSize = keptBufferSize;
    keptBufferSize = 0;
    _data = _ring.get();
}

ZstdWindow::~ZstdWindow() {
    if (_ring && _ringSize <= keptBufferLimit && _ringSize > keptBufferSize) {
        keptBuffer = std::move(_ring);
        keptBufferSize = _ringSize;
    }
}

void ZstdWindow::expect(uint64_t contentSize, uint64_t compressedSize) {
    if (!_memory) {
        return;
    }
    // The declared size comes from the input: believe it only as far as the data could plausibly
    // expand, and never past the limit. Beyond that the output grows as blocks arrive.
    uint64_t room = std::min(contentSize, compressedSize * 16 + (uint64_t(1) << 20));
    if (_limit) {
        room = std::min<uint64_t>(room, static_cast<uint64_t>(std::max<int64_t>(_limit->room(), 0)));
    }
    _data = _memory->prepare(static_cast<size_t>(room) + blockReserve + slack);
}

void ZstdWindow::ensure(size_t count) {
    if (_memory) {
        _data = _memory->prepare(position - _finishedMark + count + slack);
        return;
    }
    if (position + count <= _capacity) {
        return;
    }
    if (count == blockReserve && position >= windowSize + blockReserve) {
        writeRange(_writtenMark, position);
        _flushedBytes += position;
        historyLength = position;
        position = 0;
        _finishedMark = 0;
        _writtenMark = 0;
        return;
    }
    const uint64_t needed = position + count;
    const uint64_t upper = windowSize + 2 * uint64_t(count);
    uint64_t length = _capacity == 0 ? needed : _capacity;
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
    // (a buffer kept from an earlier frame), in which case the bytes stay where they are. New storage
    // is not zeroed: only bytes written by this frame are ever read.
    if (_ringSize < length + slack) {
        const size_t size = static_cast<size_t>(length) + slack;
        std::unique_ptr<uint8_t[]> grown(new uint8_t[size]);
        if (position > 0) {
            std::memcpy(grown.get(), _ring.get(), position);
        }
        _ring = std::move(grown);
        _ringSize = size;
        _data = _ring.get();
    }
    _capacity = static_cast<size_t>(length);
}

void ZstdWindow::finishBlock() {
    const size_t from = _finishedMark;
    if (position <= from) {
        return;
    }
    // Hashed while the block is still in the cache.
    if (_hashContent) {
        _hash.update(_data + from, position - from);
    }
    _finishedMark = position;
    if (_memory) {
        if (_limit) {
            _limit->claim(static_cast<int64_t>(position - from));
        }
        _memory->commit(position - from);
    } else if (_writeEachBlock) {
        writeRange(_writtenMark, position);
        _writtenMark = position;
    }
}

void ZstdWindow::writeRange(size_t from, size_t to) {
    while (from < to) {
        const size_t piece = std::min<size_t>(to - from, 1048576);
        _output.writeBytes(_data + from, piece);
        from += piece;
    }
}

void ZstdWindow::flush() {
    if (_memory || position == 0) {
        return;
    }
    writeRange(_writtenMark, position);
    _flushedBytes += position;
    position = 0;
    historyLength = 0;
    _finishedMark = 0;
    _writtenMark = 0;
}

} // namespace archive
