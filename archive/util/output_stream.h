#pragma once

#include "archive/util/byte_order.h"
#include "archive/util/input_memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace archive {

// A byte sink written by the decoders.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void writeByte(uint8_t value) = 0;
    virtual void writeBytes(const uint8_t* data, size_t count) = 0;
    void writeBytes(ByteSpan bytes) { writeBytes(bytes.data(), bytes.size()); }
    void writeRange(const uint8_t* data, size_t start, size_t end) {
        if (start < end) {
            writeBytes(data + start, end - start);
        }
    }
    // Bytes written so far.
    virtual int64_t length() const = 0;
    // The bytes still held from `start` on (a negative start counts back from length()). A writer that
    // hands its bytes on holds none.
    virtual InputMemoryStream subset(int64_t /*start*/) const { return {}; }
    // Called at the end of a stream of data.
    virtual void finish() {}

    ByteOrder byteOrder = ByteOrder::littleEndian;
};

// An output that keeps everything in one growing buffer.
class OutputMemoryStream : public OutputStream {
public:
    static constexpr int64_t defaultSize = 32768;
    explicit OutputMemoryStream(int64_t size = defaultSize);
    // Writes into `storage`, reusing its allocation (its contents are overwritten).
    explicit OutputMemoryStream(Bytes&& storage);
    OutputMemoryStream(OutputMemoryStream&& other) noexcept;

    void writeByte(uint8_t value) override {
        if (_length == _buffer.size()) {
            grow(1);
        }
        _buffer[_length++] = value;
    }
    void writeBytes(const uint8_t* data, size_t count) override;
    using OutputStream::writeBytes;
    int64_t length() const override { return static_cast<int64_t>(_length); }

    // A view of what was written; valid until the next write.
    ByteSpan getBytes() const { return ByteSpan(_buffer.data(), _length); }
    // A view from `start` (negative counts back from the end) to the end; valid until the next write.
    InputMemoryStream subset(int64_t start) const override;
    // Appends `count` bytes and returns where they start, for writers that fill the buffer directly.
    uint8_t* extend(size_t count);
    // Room for `count` more bytes after the written ones, for writers that fill the buffer before they
    // commit; returns the start of the buffer, which may have moved. Bytes past the written ones are
    // unspecified.
    uint8_t* prepare(size_t count) {
        if (_buffer.size() - _length < count) {
            grow(count);
        }
        return _buffer.data();
    }
    // Counts `count` bytes filled in after the written ones as written.
    void commit(size_t count);
    // Drops everything after the first `length` bytes.
    void truncate(size_t length) {
        if (length < _length) {
            _length = length;
        }
    }
    // Moves the written bytes out; the stream is empty afterwards.
    Bytes takeBytes();
    size_t capacity() const { return _buffer.size(); }
    // Growth by doubling stops at `maximum` (a write that needs more still gets exactly what it needs).
    void limitGrowth(size_t maximum) { _growthLimit = maximum; }
    // The written bytes, for filters that convert them in place.
    uint8_t* mutableData() { return _buffer.data(); }

private:
    void grow(size_t needed);

    Bytes _buffer;
    size_t _length = 0;
    size_t _growthLimit = SIZE_MAX;
};

// Passes bytes to `inner` until more than `limit` have been offered; the write that would pass the limit
// reaches `inner` not at all and raises ArchiveLimitException.
class LimitedOutputStream : public OutputStream {
public:
    LimitedOutputStream(OutputStream& inner, int64_t limit)
        : _inner(inner)
        , _limit(limit) {}

    void writeByte(uint8_t value) override {
        count(1);
        _inner.writeByte(value);
    }
    void writeBytes(const uint8_t* data, size_t count) override {
        this->count(static_cast<int64_t>(count));
        _inner.writeBytes(data, count);
    }
    using OutputStream::writeBytes;
    int64_t length() const override { return _inner.length(); }
    InputMemoryStream subset(int64_t start) const override { return _inner.subset(start); }
    void finish() override { _inner.finish(); }

    OutputStream& inner() const { return _inner; }
    int64_t limit() const { return _limit; }
    int64_t written() const { return _written; }
    bool exceeded() const { return _exceeded; }
    // Bytes that can still be written without passing the limit.
    int64_t room() const { return _limit - _written; }
    [[noreturn]] void raise() const;
    // Counts bytes that reach the inner stream another way (a decoder filling its buffer in place);
    // raises as a write past the limit would.
    void claim(int64_t n) { count(n); }

private:
    void count(int64_t n) {
        _written += n;
        if (_written > _limit) {
            _exceeded = true;
            raise();
        }
    }

    OutputStream& _inner;
    int64_t _limit = 0;
    int64_t _written = 0;
    bool _exceeded = false;
};

// Returns the bytes, or a fresh copy when the view covers less than half of the buffer it lives in.
Bytes compactBytes(Bytes bytes);

} // namespace archive
