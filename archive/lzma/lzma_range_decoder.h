#pragma once

#include <cstdint>

namespace archive {

// The range decoder of LZMA, kept in a local of the decode loop. Every method is forced inline: a call
// that stayed out of line would take the fields' address and move them from registers to memory.
//
// Unchecked, it reads input without bounds checks: the caller runs it only while enough real bytes are
// ahead for the longest symbol. Checked, reads at or past `end` give zeros; `ip` still advances, so the
// caller sees how far the decoder ran past its input.
template <bool Checked>
struct LzmaRangeDecoder {
    static constexpr uint32_t topValue = 1u << 24;
    static constexpr uint32_t probabilityBits = 11;
    static constexpr uint32_t moveBits = 5;

    const uint8_t* ip = nullptr;
    const uint8_t* end = nullptr;
    uint32_t range = 0xFFFFFFFFu;
    uint32_t code = 0;

    [[gnu::always_inline]] void normalize() {
        if (range < topValue) {
            range <<= 8;
            if constexpr (Checked) {
                code = code << 8 | (ip < end ? *ip : 0u);
            } else {
                code = code << 8 | *ip;
            }
            ++ip;
        }
    }

    // A bit the caller branches on.
    [[gnu::always_inline]] uint32_t bit(uint16_t* p) {
        normalize();
        const uint32_t v = *p;
        const uint32_t bound = (range >> probabilityBits) * v;
        if (code < bound) {
            range = bound;
            *p = static_cast<uint16_t>(v + (((1u << probabilityBits) - v) >> moveBits));
            return 0;
        }
        range -= bound;
        code -= bound;
        *p = static_cast<uint16_t>(v - (v >> moveBits));
        return 1;
    }

    // A bit without branches on its value, for trees whose bits are hard to predict; `v` is *p, loaded
    // by the caller. Returns all ones for a 1, zero for a 0. Masks rather than conditional expressions
    // keep the compiler from turning the selection back into a branch. The update v + ((2048 - v) >> 5)
    // of a 0 equals v - ((v - 2017) >> 5) with an arithmetic shift, so both updates share one formula.
    [[gnu::always_inline]] uint32_t bitMask(uint16_t* p, uint32_t v) {
        normalize();
        const uint32_t bound = (range >> probabilityBits) * v;
        const uint32_t mask = 0u - static_cast<uint32_t>(code >= bound);
        range = bound + ((range - bound - bound) & mask);
        code -= bound & mask;
        const uint32_t zeroBias = ~mask & 2017u;
        *p = static_cast<uint16_t>(v - static_cast<uint32_t>(static_cast<int32_t>(v - zeroBias) >> moveBits));
        return mask;
    }

    // `bits` bits down a binary tree, highest first.
    [[gnu::always_inline]] uint32_t tree(uint16_t* probs, int bits) {
        uint32_t m = 1;
#pragma GCC unroll 8
        for (int i = 0; i < bits; ++i) {
            m = m << 1 | (bitMask(probs + m, probs[m]) & 1u);
        }
        return m - (1u << bits);
    }

    // `bits` bits down a binary tree, lowest first.
    [[gnu::always_inline]] uint32_t reverseTree(uint16_t* probs, int bits) {
        uint32_t m = 1;
        uint32_t symbol = 0;
#pragma GCC unroll 4
        for (int i = 0; i < bits; ++i) {
            const uint32_t b = bitMask(probs + m, probs[m]) & 1u;
            m = m << 1 | b;
            symbol |= b << i;
        }
        return symbol;
    }

    // `count` bits of fixed probability one half, highest first.
    [[gnu::always_inline]] uint32_t direct(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            normalize();
            range >>= 1;
            code -= range;
            const uint32_t t = 0u - (code >> 31); // all ones when the bit is 0
            code += range & t;
            value = (value << 1) + (t + 1);
        }
        return value;
    }

    // The eight bits of a literal. Both children's probabilities are loaded before a bit is known, which
    // takes the load off the chain from one bit to the next; the last bit loads none, as its children
    // would lie past the 0x300-entry table.
    [[gnu::always_inline]] uint32_t literal(uint16_t* probs) {
        uint32_t symbol = 1;
        uint32_t v = probs[1];
#pragma GCC unroll 7
        for (int i = 0; i < 7; ++i) {
            const uint32_t v0 = probs[2 * symbol];
            const uint32_t v1 = probs[2 * symbol + 1];
            const uint32_t mask = bitMask(probs + symbol, v);
            symbol = 2 * symbol + (mask & 1u);
            v = v0 ^ ((v0 ^ v1) & mask);
        }
        symbol = 2 * symbol + (bitMask(probs + symbol, v) & 1u);
        return symbol & 0xFF;
    }

    // The eight bits of a literal after a match, where the byte at the last match distance predicts the
    // bits until the first one that differs from it.
    [[gnu::always_inline]] uint32_t matchedLiteral(uint16_t* probs, uint32_t matchByte) {
        uint32_t symbol = 1;
        uint32_t offset = 0x100;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            matchByte <<= 1;
            const uint32_t matchBit = matchByte & offset;
            uint16_t* p = probs + offset + matchBit + symbol;
            const uint32_t mask = bitMask(p, *p);
            symbol = symbol << 1 | (mask & 1u);
            // Offset stays 0x100 while the bits agree with the match byte and drops to 0 after that.
            offset &= matchBit ^ ~mask;
        }
        return symbol & 0xFF;
    }
};

} // namespace archive
