#pragma once

#include "archive/util/output_stream.h"

#include <cstdint>
#include <vector>

namespace archive {

// The x86 branch-conversion filter of the xz format, decoding direction: turns the absolute addresses
// of CALL and JMP instructions back into relative ones.
class BcjX86Decoder {
public:
    explicit BcjX86Decoder(uint32_t startOffset = 0)
        : _position(startOffset)
        , _previousPosition(startOffset - 5) {}

    // Converts `buffer` in place and returns how many bytes are finished (the last four may need bytes
    // not yet received and are left for the next call).
    size_t decode(uint8_t* buffer, size_t size);

private:
    uint32_t _position = 0;
    uint32_t _previousMask = 0;
    uint32_t _previousPosition = 0;
};

// Converts a whole buffer from a fresh filter state; the last unfinished bytes stay as they are.
void bcjX86DecodeBuffer(uint8_t* buffer, size_t size, uint32_t startOffset);

// An output stream that converts what passes through it before handing it on.
class BcjX86OutputStream : public OutputStream {
public:
    BcjX86OutputStream(OutputStream& downstream, uint32_t startOffset)
        : _downstream(downstream)
        , _decoder(startOffset) {}

    void writeByte(uint8_t value) override { writeBytes(&value, 1); }
    void writeBytes(const uint8_t* data, size_t count) override;
    using OutputStream::writeBytes;
    int64_t length() const override { return _length; }
    // Passed straight on; the pending bytes stay pending.
    void finish() override { _downstream.finish(); }
    // Passes the pending bytes on unconverted.
    void flush();

private:
    OutputStream& _downstream;
    BcjX86Decoder _decoder;
    std::vector<uint8_t> _pending;
    int64_t _length = 0;
};

} // namespace archive
