/*
 * Rewrites the operands of 0xE8 and 0xE9 opcodes in x86 code, either in place in a buffer or on
 * the way through an output stream. An operand can straddle two writes, so decode reports how far
 * it got, and the stream keeps the rest in _pending and offers it again in front of the next
 * bytes. The decoder's position advances by finished bytes only, which keeps addresses right when
 * bytes are offered twice.
 */
#include "archive/xz/bcj_x86.h"

namespace archive {
namespace {

inline bool isMsByte(uint8_t b) {
    return b == 0 || b == 0xFF;
}

} // namespace

size_t BcjX86Decoder::decode(uint8_t* buffer, size_t size) {
    static constexpr bool maskToAllowed[8] = {true, true, true, false, true, false, false, false};
    static constexpr uint32_t maskToBit[8] = {0, 1, 2, 2, 3, 3, 3, 3};
    if (size < 5) {
        return 0;
    }
    uint32_t previousMask = _previousMask;
    uint32_t previousPosition = _previousPosition;
    const uint32_t now = _position;
    // Caps the distance to the last opcode at five. The subtraction is modulo 2^32, so it also
    // holds when the position has wrapped.
    if (now - previousPosition > 5) {
        previousPosition = now - 5;
    }
    const size_t limit = size - 5;
    size_t i = 0;
    while (i <= limit) {
        uint8_t b = buffer[i];
        if (b != 0xE8 && b != 0xE9) {
            ++i;
            continue;
        }
        const uint32_t offset = now + static_cast<uint32_t>(i) - previousPosition;
        previousPosition = now + static_cast<uint32_t>(i);
        if (offset > 5) {
            previousMask = 0;
        } else {
            for (uint32_t k = 0; k < offset; ++k) {
                // Ages the history by one byte per step; dropping bits 3 and 7 first keeps marks
                // in the low half from sliding into the high half.
                previousMask &= 0x77;
                previousMask <<= 1;
            }
        }
        b = buffer[i + 4];
        if (isMsByte(b) && maskToAllowed[(previousMask >> 1) & 7] && (previousMask >> 1) < 0x10) {
            uint32_t source = uint32_t(b) << 24 | uint32_t(buffer[i + 3]) << 16 |
                              uint32_t(buffer[i + 2]) << 8 | buffer[i + 1];
            uint32_t destination;
            while (true) {
                // Subtracts the address of the next instruction: at position 0 with i = 0x10, the
                // operand 0x1015 becomes 0x1000.
                destination = source - (now + static_cast<uint32_t>(i) + 5);
                if (previousMask == 0) {
                    break;
                }
                const uint32_t index = maskToBit[previousMask >> 1];
                b = static_cast<uint8_t>(destination >> (24 - index * 8));
                if (!isMsByte(b)) {
                    break;
                }
                source = destination ^ ((1u << (32 - index * 8)) - 1);
            }
            // Spreads bit 24 over the whole top byte, giving 00 or FF.
            buffer[i + 4] = static_cast<uint8_t>(~(((destination >> 24) & 1) - 1));
            buffer[i + 3] = static_cast<uint8_t>(destination >> 16);
            buffer[i + 2] = static_cast<uint8_t>(destination >> 8);
            buffer[i + 1] = static_cast<uint8_t>(destination);
            i += 5;
            previousMask = 0;
        } else {
            ++i;
            // The opcode stays unconverted: bit 0 records it, and bit 4 that its operand's top
            // byte was 00 or FF.
            previousMask |= 1;
            if (isMsByte(b)) {
                previousMask |= 0x10;
            }
        }
    }
    _previousMask = previousMask;
    _previousPosition = previousPosition;
    _position += static_cast<uint32_t>(i);
    return i;
}

void bcjX86DecodeBuffer(uint8_t* buffer, size_t size, uint32_t startOffset) {
    BcjX86Decoder decoder(startOffset);
    decoder.decode(buffer, size);
}

void BcjX86OutputStream::writeBytes(const uint8_t* data, size_t count) {
    if (count == 0) {
        return;
    }
    _length += static_cast<int64_t>(count);
    _pending.insert(_pending.end(), data, data + count);
    const size_t done = _decoder.decode(_pending.data(), _pending.size());
    _downstream.writeBytes(_pending.data(), done);
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(done));
}

// Needed after the last write, since up to four bytes can still be held back.
void BcjX86OutputStream::flush() {
    _downstream.writeBytes(_pending.data(), _pending.size());
    _pending.clear();
}

} // namespace archive
