/*
 * Decodes the literals of a zstd block into a caller's buffer, from raw, repeated-byte or
 * Huffman-coded form. The section header picks the form; coded literals either bring a tree
 * description, which becomes a flat lookup table, or reuse the table that an earlier section left
 * in the same object. The streams are then read backwards from their last byte, four in lockstep
 * where each has eight bytes or more, otherwise by a slower bit reader that checks before every
 * symbol. Each path ends by requiring that a stream's bits were used up exactly, so wrong lengths
 * surface as exceptions.
 */
#include "archive/zstd/zstd_literals.h"

#include "archive/zstd/zstd_exceptions.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace archive {
namespace {

// Counts the bits up to the highest one set: 1 gives 1, 3 gives 2, 8 gives 4. Zero needs its own
// case because `__builtin_clz(0)` is undefined.
int bitLength(uint32_t v) {
    return v == 0 ? 0 : 32 - __builtin_clz(v);
}

// The copy allows any alignment. On a little-endian machine the byte at p + 7 lands in the top
// bits, which is what lets a stream be read from its end with left shifts.
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// One stream of eight bytes or more, decoded from a 64-bit container without per-symbol checks.
struct FastStream {
    const uint8_t* data;
    size_t first;
    size_t offset;
    uint64_t container;
    uint32_t consumed;

    // Needs a length of at least 8, or the load would begin before the stream, and a nonzero last
    // byte, since the highest set bit there marks the end of the data. That bit and the zeros
    // above it count as used: a last byte of 0x80 gives 1 used bit, 0x01 gives 8.
    void start(const uint8_t* bytes, size_t firstOffset, size_t length) {
        data = bytes;
        first = firstOffset;
        offset = firstOffset + length - 8;
        container = load64(bytes + offset);
        consumed = static_cast<uint32_t>(__builtin_clz(bytes[firstOffset + length - 1]) - 24) + 1;
    }
    // Returns false when the stream ran out (more than 64 bits consumed at its first byte).
    bool refill() {
        // Moves back by whole used bytes and keeps the odd bits. Where fewer bytes are left than
        // that, the window stops at the first byte and the rest stays counted: with 2 bytes left
        // and 30 bits used, 30 - 16 = 14 remain in use. At the first byte the count can thus climb
        // to 64, and past it when the stream is too short.
        const size_t back = consumed / 8;
        if (offset - first >= back) {
            offset -= back;
            consumed &= 7;
        } else {
            consumed -= static_cast<uint32_t>(8 * (offset - first));
            offset = first;
        }
        container = load64(data + offset);
        return consumed <= 64;
    }
    // Meaningful only right after a refill, because decoding advances `consumed` but leaves
    // `offset` where it was.
    bool finished() const { return offset == first && consumed == 64; }
};

[[gnu::always_inline]] inline uint8_t decodeSymbol(FastStream& s, const uint16_t* table, uint32_t shift) {
    // The used bits are shifted out and the top `tableLog` bits become the index. Masking with 63
    // keeps the shift defined once 64 or more bits are used; the symbol is then meaningless but
    // the index is still inside the table, and the next refill reports the overrun.
    const uint16_t entry = table[(s.container << (s.consumed & 63)) >> shift];
    s.consumed += entry & 0xFF;
    return static_cast<uint8_t>(entry >> 8);
}

// All four are refilled before the result is tested, which leaves a single branch per round in the
// loop.
[[gnu::always_inline]] inline void refillFour(FastStream* s) {
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        ok &= s[i].refill();
    }
    if (!ok) {
        throw ZstdHuffmanException("A stream is shorter than its literals");
    }
}

// Decodes the four streams in rounds of `PerRound` symbols each, as long as no stream can run out; returns
// how many symbols each stream produced. A round starts with at most 7 bits of a container used and uses
// at most 63, so it moves a stream back by at most 7 bytes: a stream `7 * r` bytes past its first byte
// has `r` rounds left. Everything a round touches lives in scalars, so that the compiler keeps it in
// registers; the outputs are one pointer and the distances to the other three.
//
// Each stream's unread bits stay at the top of a shifted copy of its container, which an entry's low bits
// (its code length) shift on: a symbol waits for the one before it by a load and a shift only. The copy's
// lowest bit is set as a mark, which a round never shifts out: where it ends up counts the bits used.
template <int PerRound>
[[gnu::always_inline]] inline size_t decodeFourFast(FastStream* s, uint8_t* const* o, size_t last,
                                                    const uint16_t* table, uint32_t shift) {
    const uint8_t* const data = s[0].data;
    const uint8_t* p0 = data + s[0].offset;
    const uint8_t* p1 = data + s[1].offset;
    const uint8_t* p2 = data + s[2].offset;
    const uint8_t* p3 = data + s[3].offset;
    // The mark replaces the container's lowest bit, so this copy serves only for lookups that end
    // before that bit. Shifting by the bits already used puts the mark at that same position, so
    // the count carries over.
    uint64_t b0 = (load64(p0) | 1) << (s[0].consumed & 63);
    uint64_t b1 = (load64(p1) | 1) << (s[1].consumed & 63);
    uint64_t b2 = (load64(p2) | 1) << (s[2].consumed & 63);
    uint64_t b3 = (load64(p3) | 1) << (s[3].consumed & 63);
    uint8_t* out = o[0];
    const auto segment = static_cast<size_t>(o[1] - o[0]);
    const auto third = static_cast<size_t>(o[3] - o[0]);
    const auto symbol = [table, shift](uint64_t& bits) {
        const uint32_t entry = table[bits >> shift];
        // A code length is at most 11, so six bits hold it, and the symbol starting at bit 8 does
        // not disturb the mask.
        bits <<= entry & 63;
        return static_cast<uint8_t>(entry >> 8);
    };
    const auto refill = [](const uint8_t*& p, uint64_t& bits) {
        // The mark's position is the number of bits used: 45 means going back 5 bytes with 5 bits
        // still used. Had the mark been shifted out, the value would be zero and the count
        // undefined.
        const auto used = static_cast<uint32_t>(__builtin_ctzll(bits));
        p -= used >> 3;
        bits = (load64(p) | 1) << (used & 7);
    };
    // A stream just started may have used 8 bits: the first refill brings it to at most 7, moving it back
    // by one byte, for which the first count of rounds leaves room.
    bool started = false;
    // The count of rounds assumes the longest codes. Shorter ones leave room over, so it is worked
    // out again after each run until no full round is certain to fit.
    while (true) {
        size_t rounds = (last - static_cast<size_t>(out - o[0])) / PerRound;
        const size_t room[4] = {
            static_cast<size_t>(p0 - (data + s[0].first)), static_cast<size_t>(p1 - (data + s[1].first)),
            static_cast<size_t>(p2 - (data + s[2].first)), static_cast<size_t>(p3 - (data + s[3].first))};
        for (const size_t r : room) {
            // One byte is held back for the first refill, then 7 are allowed per round: 22 bytes
            // of room give 3 rounds, 7 bytes give none. The inner minimum keeps a room of 0 from
            // wrapping around.
            rounds = std::min(rounds, (r - std::min<size_t>(r, 1)) / 7);
        }
        if (rounds == 0) {
            break;
        }
        if (!started) {
            refill(p0, b0);
            refill(p1, b1);
            refill(p2, b2);
            refill(p3, b3);
            started = true;
        }
        // The end is a whole number of rounds away, so the loop can test for equality.
        uint8_t* const stop = out + rounds * PerRound;
        do {
#pragma GCC unroll 8
            for (int k = 0; k < PerRound; ++k) {
                out[k] = symbol(b0);
                out[segment + static_cast<size_t>(k)] = symbol(b1);
                out[2 * segment + static_cast<size_t>(k)] = symbol(b2);
                out[third + static_cast<size_t>(k)] = symbol(b3);
            }
            refill(p0, b0);
            refill(p1, b1);
            refill(p2, b2);
            refill(p3, b3);
            out += PerRound;
        } while (out != stop);
    }
    const uint8_t* const ps[4] = {p0, p1, p2, p3};
    const uint64_t bs[4] = {b0, b1, b2, b3};
    // Hands the scalars back in the form `decodeSymbol` expects. The container is loaded afresh
    // because the working copy was shifted and had its lowest bit overwritten. If no round ran,
    // the same steps give back the starting offset and count.
    for (int i = 0; i < 4; ++i) {
        s[i].offset = static_cast<size_t>(ps[i] - data);
        s[i].consumed = static_cast<uint32_t>(__builtin_ctzll(bs[i]));
        s[i].container = load64(ps[i]);
    }
    return static_cast<size_t>(out - o[0]);
}

// Decodes the four streams in lockstep up to the length of the shortest (the last); returns how many
// symbols each stream produced. A symbol takes at most `tableLog` bits, so a round holds five symbols of
// 11 bits, six of 9 and seven of 8.
[[gnu::always_inline]] inline size_t decodeFour(FastStream* streams, uint8_t* const* o, size_t last,
                                                const uint16_t* table, uint32_t shift) {
    const uint32_t log = 64 - shift;
    // With up to 7 bits used beforehand, the rounds reach at most 7 + 7 * 8 = 63, 7 + 6 * 9 = 61
    // and 7 + 5 * 11 = 62 bits, so the mark stays inside the container.
    size_t done = log <= 8   ? decodeFourFast<7>(streams, o, last, table, shift)
                  : log <= 9 ? decodeFourFast<6>(streams, o, last, table, shift)
                             : decodeFourFast<5>(streams, o, last, table, shift);
    // Near a stream's first bytes more bits may be in use: counted one symbol at a time.
    FastStream s[4] = {streams[0], streams[1], streams[2], streams[3]};
    uint8_t* out[4] = {o[0], o[1], o[2], o[3]};
    // Five symbols take at most 55 bits, which fits after the up to 8 that a newly started stream
    // has used. Nearer the first byte the count may pass 64, which the refill turns into an
    // exception.
    for (; done + 5 <= last; done += 5) {
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 4; ++i) {
                out[i][done + static_cast<size_t>(k)] = decodeSymbol(s[i], table, shift);
            }
        }
        refillFour(s);
    }
    // Up to four symbols are decoded here with no refill after them, so the caller must refill
    // before it decodes more or asks whether a stream is finished.
    for (; done < last; ++done) {
        for (int i = 0; i < 4; ++i) {
            out[i][done] = decodeSymbol(s[i], table, shift);
        }
    }
    for (int i = 0; i < 4; ++i) {
        streams[i] = s[i];
    }
    return done;
}

// The same loop built for processors with BMI2 (shifts by a register without flags), chosen at run time.
__attribute__((target("bmi2"))) size_t decodeFourWithBmi2(FastStream* s, uint8_t* const* o, size_t last,
                                                          const uint16_t* table, uint32_t shift) {
    return decodeFour(s, o, last, table, shift);
}

// Because `decodeFour` is forced inline, this wrapper and the one above each get their own copy,
// compiled for their own instruction set.
size_t decodeFourPlain(FastStream* s, uint8_t* const* o, size_t last, const uint16_t* table, uint32_t shift) {
    return decodeFour(s, o, last, table, shift);
}

const bool hasBmi2 = __builtin_cpu_supports("bmi2");

} // namespace

// The first byte selects the form: below 128 it is the byte length of FSE-compressed weights,
// otherwise it gives the number of weights stored directly as 4-bit values. Both forms end in
// `build`, which derives the last symbol's weight, as that one is not stored.
size_t ZstdHuffmanTable::readDescription(const uint8_t* data, size_t start, size_t end) {
    if (start >= end) {
        throw ZstdHuffmanException("Tree description is empty");
    }
    const size_t header = data[start];
    if (header < 128) {
        if (end - start - 1 < header) {
            throw ZstdHuffmanException("Compressed weights are truncated");
        }
        const size_t weightsEnd = start + 1 + header;
        const ZstdFseDistribution distribution =
            ZstdFseDistribution::read(data, start + 1, weightsEnd, _counts, 255, 6);
        _fse.build(_counts, distribution.maxSymbol, distribution.accuracyLog, _spread, _counters);
        ZstdBitReader bits;
        const size_t streamStart = start + 1 + distribution.size;
        // The first test must come before the second, where the length is a subtraction that would
        // wrap if the distribution had used up all the bytes.
        if (streamStart >= weightsEnd || !bits.start(data, streamStart, weightsEnd - streamStart)) {
            throw ZstdHuffmanException("Weight bitstream is empty or unterminated");
        }
        const auto log = static_cast<uint32_t>(distribution.accuracyLog);
        // Two states take turns over one bitstream, so the order of these reads matters: the first
        // yields weights 0, 2, 4 and so on, the second those in between.
        uint32_t state1 = static_cast<uint32_t>(bits.read(log));
        uint32_t state2 = static_cast<uint32_t>(bits.read(log));
        if (bits.consumed > bits.valid) {
            throw ZstdHuffmanException("Weight bitstream lacks its two initial states");
        }
        int count = 0;
        // The weight written after the stream runs out is the 255th at most, so only the others are checked.
        auto put = [&](uint32_t state, bool final) {
            // A checked weight goes to index 253 at most and the final one to 254. That makes 255
            // weights, the most `build` accepts with one more to derive.
            if (!final && count >= 254) {
                throw ZstdHuffmanException("Too many weights");
            }
            _weights[count++] = static_cast<uint8_t>(_fse.entries[state]);
        };
        auto advance = [&](uint32_t& state) {
            // An entry packs the symbol in its low byte, the number of bits to read in the next
            // and the base of the following state above them.
            const uint32_t entry = _fse.entries[state];
            state = (entry >> 16) + static_cast<uint32_t>(bits.read((entry >> 8) & 0xFF));
            bits.refill();
        };
        while (true) {
            put(state1, false);
            advance(state1);
            // When updating one state exhausts the stream, the other state still holds a symbol
            // that has not been written. It is put out as the last weight, without a further
            // update.
            if (bits.overflow) {
                put(state2, true);
                break;
            }
            put(state2, false);
            advance(state2);
            if (bits.overflow) {
                put(state1, true);
                break;
            }
        }
        build(_weights, count);
        return header + 1;
    }
    // A first byte of 130 means 3 weights in 2 bytes, so 3 bytes are used in total. An odd count
    // leaves the low half of the last byte unread.
    const int count = static_cast<int>(header) - 127;
    const size_t bytes = (static_cast<size_t>(count) + 1) / 2;
    if (end - start - 1 < bytes) {
        throw ZstdHuffmanException("Direct weights are truncated");
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t b = data[start + 1 + static_cast<size_t>(i / 2)];
        _weights[i] = i % 2 == 0 ? b >> 4 : b & 15;
    }
    build(_weights, count);
    return 1 + bytes;
}

// A symbol of weight w > 0 has a code of log + 1 - w bits and fills 2^(w-1) table entries; weight
// 0 means the symbol does not occur. All checks come before the first entry is written, so a throw
// leaves the previous table and `tableLog` intact.
void ZstdHuffmanTable::build(const uint8_t* weightsIn, int count) {
    if (count < 1 || count > 255) {
        throw ZstdHuffmanException("Weight count " + std::to_string(count) + " is out of range");
    }
    // One slot more than the largest count, for the derived weight.
    uint8_t weights[256];
    std::memcpy(weights, weightsIn, static_cast<size_t>(count));
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i) {
        if (weights[i] > 11) {
            throw ZstdHuffmanException("Weight " + std::to_string(weights[i]) +
                                       " exceeds the longest code allowed");
        }
        if (weights[i] > 0) {
            sum += 1u << (weights[i] - 1);
        }
    }
    if (sum == 0) {
        throw ZstdHuffmanException("Every weight is zero");
    }
    // Picks the power of two strictly above the sum, so something is left for the last symbol even
    // if the sum is itself a power of two. Weights 2 and 1 sum to 2 + 1 = 3, giving log 2 and a
    // rest of 1; a sum of 4 gives log 3 and a rest of 4.
    const int log = bitLength(sum);
    if (log > 11) {
        throw ZstdHuffmanException("Table log " + std::to_string(log) + " is too large");
    }
    const uint32_t rest = (1u << log) - sum;
    // A single symbol must fill the rest, and a symbol's share is a power of two. A sum of 5
    // leaves 3 out of 8 and is refused.
    if ((rest & (rest - 1)) != 0) {
        throw ZstdHuffmanException("Weights do not complete a Huffman tree");
    }
    weights[count] = static_cast<uint8_t>(bitLength(rest));
    const int symbols = count + 1;
    uint32_t perWeight[13] = {};
    for (int i = 0; i < symbols; ++i) {
        perWeight[weights[i]]++;
    }
    // The deepest leaves of a complete tree come in pairs. One stored weight of 2 derives another
    // 2 and fills the table of 4, yet has no code as long as the table log, and is refused here.
    if (perWeight[1] < 2 || perWeight[1] % 2 != 0) {
        throw ZstdHuffmanException("A complete tree needs an even count of two or more longest codes, not " +
                                   std::to_string(perWeight[1]));
    }
    uint32_t total = 0;
    for (int w = 1; w <= 12; ++w) {
        total += perWeight[w] << (w - 1);
    }
    if (total != (1u << log)) {
        throw ZstdHuffmanException("Weights do not fill the table exactly");
    }
    // The table holds the symbols by weight, then in order: list them so, then fill each one's entries
    // eight at a time, the last ones spilling over into the entries of those that follow, which overwrite
    // them (and past the end, into the spare room).
    uint8_t order[256];
    uint32_t start[13] = {};
    // A counting sort: `start[w]` is where weight w begins in `order`. Taking the symbols in
    // ascending order keeps equal weights in symbol order, which the code assignment depends on.
    for (int w = 1; w <= 12; ++w) {
        start[w] = start[w - 1] + perWeight[w - 1];
    }
    for (int s = 0; s < symbols; ++s) {
        order[start[weights[s]]++] = static_cast<uint8_t>(s);
    }
    uint16_t* at = entries;
    // Symbols of weight 0 are sorted first and have no code, so they are skipped. The longest
    // codes follow and take the lowest table indexes.
    for (uint32_t k = perWeight[0]; k < static_cast<uint32_t>(symbols); ++k) {
        const int s = order[k];
        const int w = weights[s];
        // The multiplication repeats the 16-bit entry in four lanes. With log 11, weight 1 gets
        // length 11 and weight 11 gets length 1.
        const uint64_t four = uint64_t(static_cast<uint16_t>((log + 1 - w) | s << 8)) * 0x0001000100010001ull;
        const uint32_t span = 1u << (w - 1);
        uint32_t i = 0;
        do {
            std::memcpy(at + i, &four, 8);
            std::memcpy(at + i + 4, &four, 8);
            i += 8;
        } while (i < span);
        at += span;
    }
    tableLog = log;
}

// The low two bits of the first byte give the type: 0 raw, 1 one repeated byte, 2 coded with a new
// tree, 3 coded with the earlier tree. `out` needs room for `blockMaximum` bytes, and sizes are
// held to that before anything is written. `count` changes only on success.
size_t ZstdLiterals::decodeSection(const uint8_t* data, size_t start, size_t end, size_t blockMaximum,
                                   uint8_t* out) {
    if (start >= end) {
        throw ZstdLiteralsException("Literals section is empty");
    }
    const uint32_t b0 = data[start];
    const uint32_t type = b0 & 3;
    const uint32_t sizeFormat = (b0 >> 2) & 3;
    if (type <= 1) {
        // A clear low format bit means a one-byte header, whose size field then starts at bit 3
        // and takes in the other format bit. Longer headers start it at bit 4: bytes 0x35 0x02 are
        // type 1, format 1, size 3 + (2 << 4) = 35.
        const size_t header = (sizeFormat & 1) == 0 ? 1 : sizeFormat == 1 ? 2 : 3;
        if (end - start < header) {
            throw ZstdLiteralsException("Literals header is truncated");
        }
        size_t size = b0 >> 3;
        if (header == 2) {
            size = (b0 >> 4) + (size_t(data[start + 1]) << 4);
        } else if (header == 3) {
            size = (b0 >> 4) + (size_t(data[start + 1]) << 4) + (size_t(data[start + 2]) << 12);
        }
        if (size > blockMaximum) {
            throw ZstdLiteralsException("Literals are larger than a block");
        }
        if (type == 1) {
            if (end - start <= header) {
                throw ZstdLiteralsException("RLE literal byte is missing");
            }
            std::memset(out, data[start + header], size);
            count = size;
            return header + 1;
        }
        // The header is known to fit by now, so the subtraction cannot wrap, whatever size was
        // declared.
        if (end - start - header < size) {
            throw ZstdLiteralsException("Raw literals are truncated");
        }
        std::memcpy(out, data + start + header, size);
        count = size;
        return header + size;
    }
    // Four bits of type and format precede two sizes of equal width: 4 + 2 * 10 = 24 bits, 4 + 2 *
    // 14 = 32 or 4 + 2 * 18 = 40, hence 3, 4 or 5 bytes. Format 0 means a single stream, the
    // others four.
    const size_t header = sizeFormat <= 1 ? 3 : sizeFormat == 2 ? 4 : 5;
    if (end - start < header) {
        throw ZstdLiteralsException("Literals header is truncated");
    }
    uint64_t value = 0;
    for (size_t i = 0; i < header; ++i) {
        value |= uint64_t(data[start + i]) << (8 * i);
    }
    const int sizeBits = sizeFormat <= 1 ? 10 : sizeFormat == 2 ? 14 : 18;
    const uint64_t mask = (uint64_t(1) << sizeBits) - 1;
    const size_t regenerated = static_cast<size_t>((value >> 4) & mask);
    const size_t compressed = static_cast<size_t>((value >> (4 + sizeBits)) & mask);
    if (regenerated > blockMaximum) {
        throw ZstdLiteralsException("Literals are larger than a block");
    }
    // The compressed size covers the tree description, if there is one, as well as the streams and
    // their jump table.
    if (compressed == 0 || compressed > end - start - header) {
        throw ZstdLiteralsException("Coded literals are truncated");
    }
    size_t streams = start + header;
    const size_t streamsEnd = streams + compressed;
    if (type == 2) {
        streams += _table.readDescription(data, streams, streamsEnd);
        // Set only once the description has been accepted, so that later treeless sections can
        // rely on the table.
        hasTree = true;
    } else if (!hasTree) {
        throw ZstdLiteralsException("Treeless literals without an earlier tree");
    }
    if (streams >= streamsEnd) {
        throw ZstdLiteralsException("Literal streams are missing");
    }
    decodeStreams(data, streams, streamsEnd - streams, regenerated, sizeFormat != 0, out);
    count = regenerated;
    return header + compressed;
}

void ZstdLiterals::decodeStreams(const uint8_t* data, size_t start, size_t size, size_t n, bool fourStreams,
                                 uint8_t* out) {
    if (!fourStreams) {
        decodeOneStream(data, start, size, n, out);
        return;
    }
    // Six bytes of jump table plus at least one for each stream. The table stores three 16-bit
    // sizes, and the fourth is what remains.
    if (size < 10) {
        throw ZstdLiteralsException("Four streams need at least ten bytes");
    }
    if (n < 6) {
        throw ZstdLiteralsException("Four streams need at least six literals");
    }
    size_t sizes[4];
    for (int i = 0; i < 3; ++i) {
        sizes[i] = size_t(data[start + 2 * i]) | size_t(data[start + 2 * i + 1]) << 8;
        if (sizes[i] == 0) {
            throw ZstdLiteralsException("Jump table declares an empty stream");
        }
    }
    // Equality is refused too, since it would leave the fourth stream without a byte.
    if (6 + sizes[0] + sizes[1] + sizes[2] >= size) {
        throw ZstdLiteralsException("Jump table overruns the streams");
    }
    sizes[3] = size - 6 - sizes[0] - sizes[1] - sizes[2];
    // The first three streams get the rounded-up quarter: 10 literals split into 3, 3, 3 and 1.
    // The fourth share is therefore the shortest, which is what lets it bound the lockstep loop.
    const size_t segment = (n + 3) >> 2;
    if (3 * segment > n || n - 3 * segment > segment) {
        throw ZstdHuffmanException("Stream split does not add up");
    }
    const size_t shares[4] = {segment, segment, segment, n - 3 * segment};
    size_t starts[4];
    starts[0] = start + 6;
    for (int i = 1; i < 4; ++i) {
        starts[i] = starts[i - 1] + sizes[i - 1];
    }
    // One short stream sends all four down the checked path, because the fast loop advances them
    // together and loads eight bytes from each.
    if (sizes[0] < 8 || sizes[1] < 8 || sizes[2] < 8 || sizes[3] < 8) {
        for (int i = 0; i < 4; ++i) {
            decodeCheckedStream(data, starts[i], sizes[i], shares[i], out + static_cast<size_t>(i) * segment);
        }
        return;
    }
    FastStream s[4];
    for (int i = 0; i < 4; ++i) {
        // Without a set bit in the last byte there is no end mark, and `start` would count the
        // leading zeros of 0.
        if (data[starts[i] + sizes[i] - 1] == 0) {
            throw ZstdHuffmanException("Stream ends in a zero byte");
        }
        s[i].start(data, starts[i], sizes[i]);
    }
    const uint16_t* table = _table.entries;
    const uint32_t shift = static_cast<uint32_t>(64 - _table.tableLog);
    uint8_t* o[4] = {out, out + segment, out + 2 * segment, out + 3 * segment};
    const size_t last = shares[3];
    const size_t done =
        hasBmi2 ? decodeFourWithBmi2(s, o, last, table, shift) : decodeFourPlain(s, o, last, table, shift);
    // Accounts for the symbols the lockstep loop decoded after its last refill, and leaves the
    // fourth stream ready for the final check.
    refillFour(s);
    // Rounding up leaves each of the first three streams at most three literals more than the
    // fourth: 9 literals split into 3, 3, 3 and 0.
    for (int i = 0; i < 3; ++i) {
        size_t k = done;
        while (k < segment) {
            const size_t stop = std::min(segment, k + 4);
            for (; k < stop; ++k) {
                o[i][k] = decodeSymbol(s[i], table, shift);
            }
            if (!s[i].refill()) {
                throw ZstdHuffmanException("A stream is shorter than its literals");
            }
        }
    }
    for (const auto& stream : s) {
        if (!stream.finished()) {
            throw ZstdHuffmanException("A stream was not consumed to its end");
        }
    }
}

void ZstdLiterals::decodeOneStream(const uint8_t* data, size_t start, size_t size, size_t n, uint8_t* out) {
    if (n == 0 || size < 8) {
        decodeCheckedStream(data, start, size, n, out);
        return;
    }
    if (data[start + size - 1] == 0) {
        throw ZstdHuffmanException("Stream ends in a zero byte");
    }
    FastStream s;
    s.start(data, start, size);
    const uint16_t* table = _table.entries;
    const uint32_t shift = static_cast<uint32_t>(64 - _table.tableLog);
    size_t i = 0;
    // A new stream may have 8 bits used; this moves it back a byte if it has one to spare. Four
    // symbols then need at most 44 bits, so one refill per group is enough.
    if (!s.refill()) {
        throw ZstdHuffmanException("Stream is shorter than its literals");
    }
    for (; i + 4 <= n; i += 4) {
        out[i] = decodeSymbol(s, table, shift);
        out[i + 1] = decodeSymbol(s, table, shift);
        out[i + 2] = decodeSymbol(s, table, shift);
        out[i + 3] = decodeSymbol(s, table, shift);
        if (!s.refill()) {
            throw ZstdHuffmanException("Stream is shorter than its literals");
        }
    }
    for (; i < n; ++i) {
        out[i] = decodeSymbol(s, table, shift);
    }
    // The refill must run first: it accounts for the last symbols and moves the window to the
    // first byte, without which `finished` could not hold.
    if (!s.refill() || !s.finished()) {
        throw ZstdHuffmanException("Stream length does not match its literals");
    }
}

// Handles streams under eight bytes and those that owe no literals, refilling after each symbol so
// that no wide load is needed here.
void ZstdLiterals::decodeCheckedStream(const uint8_t* data, size_t start, size_t size, size_t n,
                                       uint8_t* out) {
    ZstdBitReader bits;
    const bool started = bits.start(data, start, size);
    // A stream that owes nothing must still have its end mark, with no data bits below it.
    if (n == 0) {
        if (!started || !bits.finished()) {
            throw ZstdHuffmanException("Stream owes no symbol but carries bits");
        }
        return;
    }
    if (!started) {
        throw ZstdHuffmanException("Stream is empty or unterminated");
    }
    const auto log = static_cast<uint32_t>(_table.tableLog);
    for (size_t i = 0; i < n; ++i) {
        if (bits.overflow || bits.consumed > bits.valid) {
            throw ZstdHuffmanException("Stream is shorter than its literals");
        }
        // The lookup peeks at the full `tableLog` bits but only the code's own length is counted
        // as used, so a short code near the end is still accepted.
        const uint16_t entry = _table.entries[bits.peek(log)];
        out[i] = static_cast<uint8_t>(entry >> 8);
        bits.consumed += entry & 0xFF;
        bits.refill();
    }
    // Leftover bits mean that the declared size and the literal count disagree, even though every
    // symbol was decoded.
    if (!bits.finished()) {
        throw ZstdHuffmanException("Stream length does not match its literals");
    }
}

} // namespace archive
