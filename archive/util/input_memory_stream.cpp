/*
 * Reads bytes, integers and strings from a view of memory, starting at a current position. The
 * position is not assumed to lie inside the view: single-byte reads, and the integer reads built
 * on them, throw RangeError outside it, while block reads clamp to what is there and may return
 * less than asked. Streams cut from this one point into the same bytes and carry the owner handle
 * along, so nothing is copied and owned bytes stay alive.
 */
#include "archive/util/input_memory_stream.h"

#include "archive/util/archive_exception.h"
#include "archive/util/text.h"

#include <algorithm>
#include <cstring>

namespace archive {

// No owner is recorded here, so the caller must keep the data alive for this stream and those cut
// from it.
InputMemoryStream::InputMemoryStream(ByteSpan data, ByteOrder order, std::optional<int64_t> offset,
                                     std::optional<int64_t> length)
    : byteOrder(order) {
    int64_t start = offset.value_or(0);
    if (start < 0) {
        throw ArgumentError("offset", "Invalid value");
    }
    const auto size = static_cast<int64_t>(data.size());
    start = std::min(start, size);
    const int64_t available = size - start;
    int64_t count = length.value_or(available);
    // A negative or too large length means all that remains: 10 bytes with offset 4 and length 20
    // give 6.
    if (count < 0 || count > available) {
        count = available;
    }
    _data = data.data() + start;
    _length = count;
}

InputMemoryStream::InputMemoryStream(std::shared_ptr<const Bytes> owner, const uint8_t* data, int64_t length,
                                     ByteOrder order)
    : byteOrder(order)
    , _owner(std::move(owner))
    , _data(data)
    , _length(length) {}

InputMemoryStream InputMemoryStream::fromBytes(Bytes bytes, ByteOrder order) {
    return shared(std::make_shared<const Bytes>(std::move(bytes)), order);
}

InputMemoryStream InputMemoryStream::shared(std::shared_ptr<const Bytes> owner, ByteOrder order) {
    // The pointer and size are taken first, because owner may already be emptied by the move when
    // the other arguments are evaluated.
    const uint8_t* data = owner->data();
    const auto size = static_cast<int64_t>(owner->size());
    return InputMemoryStream(std::move(owner), data, size, order);
}

uint8_t InputMemoryStream::operator[](int64_t i) const {
    // The index is relative to position, so a negative i looks back at earlier bytes.
    const int64_t at = position + i;
    if (at < 0 || at >= _length) {
        throw RangeError("Index out of range: " + std::to_string(i));
    }
    return _data[at];
}

uint8_t InputMemoryStream::readByte() {
    if (position < 0 || position >= _length) {
        throw RangeError("Read past the end of the data at " + std::to_string(position));
    }
    return _data[position++];
}

uint16_t InputMemoryStream::readUint16() {
    // Separate statements fix the order of the two reads, which operands of one expression would
    // not. Bytes 34 12 (hex) give 0x1234 in little-endian order and 0x3412 in big-endian.
    const uint16_t a = readByte();
    const uint16_t b = readByte();
    return byteOrder == ByteOrder::littleEndian ? static_cast<uint16_t>(a | b << 8)
                                                : static_cast<uint16_t>(b | a << 8);
}

uint32_t InputMemoryStream::readUint32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // If the data ends partway, the RangeError leaves position after the bytes already read.
        const uint32_t b = readByte();
        value = byteOrder == ByteOrder::littleEndian ? value | b << (8 * i) : value << 8 | b;
    }
    return value;
}

int64_t InputMemoryStream::readUint64() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const uint64_t b = readByte();
        value = byteOrder == ByteOrder::littleEndian ? value | b << (8 * i) : value << 8 | b;
    }
    // Values of 2^63 and above come back negative.
    return static_cast<int64_t>(value);
}

InputMemoryStream InputMemoryStream::peekBytes(int64_t count) const {
    const int64_t start = std::clamp<int64_t>(position, 0, _length);
    const int64_t n = std::clamp<int64_t>(count, 0, _length - start);
    return InputMemoryStream(_owner, _data + start, n, byteOrder);
}

InputMemoryStream InputMemoryStream::readBytes(int64_t count) {
    InputMemoryStream result = peekBytes(count);
    // Moves by what was delivered, not by count: asking for 10 with 3 left advances 3.
    position = std::clamp<int64_t>(position, 0, _length) + result._length;
    return result;
}

void InputMemoryStream::skip(int64_t count) {
    position = std::clamp<int64_t>(position + count, 0, _length);
}

void InputMemoryStream::rewind(int64_t count) {
    position = std::max<int64_t>(position - count, 0);
}

int64_t InputMemoryStream::readInto(uint8_t* target, int64_t count) {
    const int64_t n = std::min(count, length());
    // Also covers a negative count, so memcpy never gets a negative size.
    if (n <= 0) {
        return 0;
    }
    std::memcpy(target, _data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

InputMemoryStream InputMemoryStream::subset(int64_t start, std::optional<int64_t> count) const {
    if (_data == nullptr) {
        return InputMemoryStream();
    }
    // start counts from the beginning of the view, not from position as in peekBytes.
    const int64_t from = std::clamp<int64_t>(start, 0, _length);
    int64_t n = count.value_or(_length - from);
    n = std::clamp<int64_t>(n, 0, _length - from);
    return InputMemoryStream(_owner, _data + from, n, byteOrder);
}

ByteSpan InputMemoryStream::toBytes() const {
    if (_data == nullptr) {
        return {};
    }
    if (position < 0) {
        throw RangeError("position: Invalid value " + std::to_string(position));
    }
    if (position >= _length) {
        return {};
    }
    return ByteSpan(_data + position, static_cast<size_t>(_length - position));
}

std::string InputMemoryStream::readString(int64_t count, bool utf8) {
    // The local stream shares the owner, which keeps owned bytes alive while the span is
    // converted.
    const InputMemoryStream bytes = readBytes(count);
    return codesToString(bytes.toBytes(), utf8);
}

} // namespace archive
