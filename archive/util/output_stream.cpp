/*
 * Collects decoded bytes in one growing buffer and reports output that passes a limit. The
 * buffer's size() serves as the capacity and _length marks how much of it is written, so _length
 * must not exceed size(): the room checks subtract the two as unsigned numbers. Writers either
 * have bytes copied in or fill the room themselves through extend or prepare; after prepare,
 * commit must follow to count the bytes.
 */
#include "archive/util/output_stream.h"

#include "archive/util/archive_exception.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace archive {

OutputMemoryStream::OutputMemoryStream(int64_t size) {
    _buffer.resize(static_cast<size_t>(size > 0 ? size : defaultSize));
}

OutputMemoryStream::OutputMemoryStream(OutputMemoryStream&& other) noexcept
    : OutputStream(other)
    , _buffer(std::move(other._buffer))
    , _length(other._length)
    , _growthLimit(other._growthLimit) {
    // The moved-from buffer is empty, so its length must drop to zero as well, or its next room
    // check would wrap around.
    other._length = 0;
}

OutputMemoryStream::OutputMemoryStream(Bytes&& storage)
    : _buffer(std::move(storage)) {
    _buffer.resize(std::max<size_t>(_buffer.capacity(), 1));
}

void OutputMemoryStream::grow(size_t needed) {
    const size_t current = _buffer.size();
    size_t capacity = current == 0 ? size_t(32768) : current * 2;
    capacity = std::min(capacity, std::max(_growthLimit, current));
    // Doubling comes first, then the growth limit, then the real need: with 32768 bytes full and
    // 40000 needed, 65536 is raised to 72768.
    capacity = std::max(capacity, _length + needed);
    // resize keeps the bytes and zero-fills the rest; no view of the old storage survives a write.
    _buffer.resize(capacity);
}

void OutputMemoryStream::writeBytes(const uint8_t* data, size_t count) {
    if (count == 0) {
        return;
    }
    if (_buffer.size() - _length < count) {
        grow(count);
    }
    std::memcpy(_buffer.data() + _length, data, count);
    _length += count;
}

uint8_t* OutputMemoryStream::extend(size_t count) {
    if (_buffer.size() - _length < count) {
        grow(count);
    }
    uint8_t* at = _buffer.data() + _length;
    _length += count;
    return at;
}

void OutputMemoryStream::commit(size_t count) {
    if (_buffer.size() - _length < count) {
        throw std::out_of_range("commit past the prepared room");
    }
    _length += count;
}

InputMemoryStream OutputMemoryStream::subset(int64_t start) const {
    int64_t from = start < 0 ? static_cast<int64_t>(_length) + start : start;
    // With 4 bytes written, a start of -10 gives -6 and is raised to 0.
    from = std::clamp<int64_t>(from, 0, static_cast<int64_t>(_length));
    return InputMemoryStream(ByteSpan(_buffer.data() + from, _length - static_cast<size_t>(from)));
}

Bytes OutputMemoryStream::takeBytes() {
    // Cuts off the unused room, which would otherwise be returned as data.
    _buffer.resize(_length);
    Bytes out = std::move(_buffer);
    _buffer = Bytes();
    _length = 0;
    return out;
}

void LimitedOutputStream::raise() const {
    throw ArchiveLimitException("The decoded data is larger than the " + std::to_string(_limit) +
                                " bytes allowed");
}

Bytes compactBytes(Bytes bytes) {
    if (bytes.size() < bytes.capacity() / 2) {
        bytes.shrink_to_fit();
    }
    return bytes;
}

} // namespace archive
