#pragma once

#include "archive/util/byte_order.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace archive {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// A read cursor over a view of a byte buffer. The view either borrows the caller's bytes (the caller
// keeps them alive) or shares ownership of a buffer through `owner`; sub-streams share the same buffer.
class InputMemoryStream {
public:
    InputMemoryStream() = default;
    // A view of `data` from `offset` for `length` bytes; a negative offset is an ArgumentError, offsets
    // and lengths past the end are cut to what is there.
    explicit InputMemoryStream(ByteSpan data, ByteOrder byteOrder = ByteOrder::littleEndian,
                               std::optional<int64_t> offset = {}, std::optional<int64_t> length = {});
    // Takes ownership of the bytes.
    static InputMemoryStream fromBytes(Bytes bytes, ByteOrder byteOrder = ByteOrder::littleEndian);
    static InputMemoryStream shared(std::shared_ptr<const Bytes> owner,
                                    ByteOrder byteOrder = ByteOrder::littleEndian);

    ByteOrder byteOrder = ByteOrder::littleEndian;
    int64_t position = 0;

    int64_t length() const { return _length - position; }
    bool isEOS() const { return position >= _length; }
    // The byte at position + i; outside the view a RangeError.
    uint8_t operator[](int64_t i) const;

    uint8_t readByte();
    uint16_t readUint16();
    uint32_t readUint32();
    int64_t readUint64();
    InputMemoryStream readBytes(int64_t count);
    InputMemoryStream peekBytes(int64_t count) const;
    void skip(int64_t count);
    void rewind(int64_t count = 1);
    void reset() { position = 0; }
    // Copies up to `count` bytes to target + start; returns how many were copied.
    int64_t readInto(uint8_t* target, int64_t count);
    InputMemoryStream subset(int64_t start, std::optional<int64_t> length = {}) const;
    // The bytes from position to the end, without copying.
    ByteSpan toBytes() const;
    std::string readString(int64_t count, bool utf8 = true);

    // The whole view, regardless of position.
    ByteSpan view() const { return ByteSpan(_data, static_cast<size_t>(_length)); }
    const uint8_t* data() const { return _data; }
    int64_t viewLength() const { return _length; }
    const std::shared_ptr<const Bytes>& owner() const { return _owner; }

private:
    InputMemoryStream(std::shared_ptr<const Bytes> owner, const uint8_t* data, int64_t length,
                      ByteOrder byteOrder);

    std::shared_ptr<const Bytes> _owner;
    const uint8_t* _data = nullptr;
    int64_t _length = 0;
};

} // namespace archive
