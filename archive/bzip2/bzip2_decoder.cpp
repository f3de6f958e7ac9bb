/*
 * Turns bzip2 bytes back into the original data. decodeStream runs readStream once per
 * concatenated stream; readStream checks the header and passes each block to readBlock. That
 * rebuilds the Huffman tables, undoes the move-to-front and run coding into _tt, and adds links
 * there for writeBlock to follow. The block CRC travels back to readStream, so a block's bytes
 * reach the output before its CRC is compared. _blockSize100k must be set from the stream header
 * before a block is read, because it bounds _tt.
 */
#include "archive/bzip2/bzip2_decoder.h"

#include "archive/bzip2/bzip2_random_table.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/util/decode_guard.h"

#include <algorithm>
#include <cstring>

namespace archive {
namespace {

[[noreturn]] void invalid() {
    throw ArchiveException("Invalid bzip2 data");
}

// Entries _tt starts with; growTt enlarges it as a block fills, so a small block does not take the
// memory of a full one.
constexpr size_t initialTt = 16384;
constexpr size_t outChunk = 65536;

} // namespace

// Reads most significant bit first from a 64-bit window. Bits past the end read as zero; whether any were
// consumed is known from the consumed count.
struct BZip2Decoder::BitReader {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t next = 0;     // next byte to load
    uint64_t window = 0;   // bits aligned to the top
    int available = 0;     // valid bits in the window
    uint64_t consumed = 0; // bits consumed so far

    void refill() {
        // Loads whole bytes until 57 to 64 bits are valid: 5 valid bits become 61 after seven
        // bytes. The OR relies on zeros below the valid bits, which the left shift in skip keeps.
        while (available <= 56) {
            const uint64_t b = next < size ? data[next] : 0;
            ++next;
            window |= b << (56 - available);
            available += 8;
        }
    }
    uint32_t peek(int n) {
        if (available < n) {
            refill();
        }
        // Shifting a 64-bit value by 64 is undefined, so n == 0 is answered separately. n may be
        // at most 32 for the result to fit.
        return n == 0 ? 0 : static_cast<uint32_t>(window >> (64 - n));
    }
    // The n bits must already be loaded by peek or refill, or available would go negative.
    void skip(int n) {
        window <<= n;
        available -= n;
        consumed += static_cast<uint64_t>(n);
    }
    uint32_t read(int n) {
        const uint32_t v = peek(n);
        if (n > 0) {
            skip(n);
        }
        return v;
    }
    // Consuming exactly the last bit is still valid. Reads themselves never fail, so callers test
    // this after reading.
    bool endOfInput() const { return consumed > size * 8; }
    uint64_t bitsLeft() const { return consumed >= size * 8 ? 0 : size * 8 - consumed; }
};

bool BZip2Decoder::decodeStream(InputMemoryStream& input, OutputStream& output,
                                std::optional<int64_t> maxOutputSize) {
    return withOutputLimit(output, maxOutputSize, [&](OutputStream& out) {
        return guardDecode("bzip2", false, false, [&]() {
            while (true) {
                // The first stream is read unconditionally, so empty input fails on its missing
                // header.
                readStream(input, out);
                if (input.length() <= 0) {
                    return true;
                }
                // Another stream follows only when the next bytes look like a stream header.
                static constexpr uint8_t header[3] = {'B', 'Z', 'h'};
                // A tail shorter than four bytes that matches so far, such as "BZ", goes back to
                // readStream and fails there as a cut header. Other trailing bytes are left unread
                // and the result stays true.
                const int64_t n = std::min<int64_t>(input.length(), 4);
                for (int64_t i = 0; i < n; ++i) {
                    const uint8_t b = input[i];
                    const bool fits = i < 3 ? b == header[i] : (b >= '1' && b <= '9');
                    if (!fits) {
                        return true;
                    }
                }
            }
        });
    });
}

void BZip2Decoder::readStream(InputMemoryStream& input, OutputStream& output) {
    const ByteSpan bytes = input.toBytes();
    BitReader bits;
    bits.data = bytes.data();
    bits.size = bytes.size();
    // Moves the input past the bytes used, counting a partly used byte as whole: 85 bits make 11
    // bytes. The cap is needed because consumed also counts the zero bits supplied past the end.
    // Failures take this path too.
    auto finishPosition = [&]() {
        input.skip(static_cast<int64_t>(std::min<uint64_t>((bits.consumed + 7) / 8, bits.size)));
    };
    if (bits.read(8) != 'B' || bits.read(8) != 'Z' || bits.read(8) != 'h') {
        finishPosition();
        invalid();
    }
    const uint32_t level = bits.read(8);
    if (level < '1' || level > '9' || bits.endOfInput()) {
        finishPosition();
        invalid();
    }
    _blockSize100k = static_cast<int>(level - '0');
    _tt.assign(initialTt, 0);
    static constexpr uint8_t blockMagic[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    static constexpr uint8_t endMagic[6] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    uint32_t combined = 0;
    try {
        while (bits.bitsLeft() > 0) {
            // Both magics are compared in one pass, since the bits cannot be put back; the loop
            // gives up once neither can match.
            bool isBlock = true;
            bool isEnd = true;
            for (int i = 0; i < 6; ++i) {
                const uint32_t b = bits.read(8);
                isBlock = isBlock && b == blockMagic[i];
                isEnd = isEnd && b == endMagic[i];
                if (!isBlock && !isEnd) {
                    invalid();
                }
            }
            if (isBlock) {
                const uint32_t stored = bits.read(32);
                const uint32_t crc = readBlock(bits, output);
                // Tested before the CRC, so that a block running off the end counts as invalid
                // data and not as a checksum mismatch.
                if (bits.endOfInput()) {
                    invalid();
                }
                if (crc != stored) {
                    throw ArchiveChecksumException("bzip2 block CRC does not match");
                }
                // Rotating left by one before the XOR makes the stream CRC depend on the order of
                // the blocks.
                combined = (combined << 1 | combined >> 31) ^ crc;
                continue;
            }
            if (bits.bitsLeft() < 32) {
                invalid();
            }
            const uint32_t storedCombined = bits.read(32);
            if (bits.endOfInput()) {
                invalid();
            }
            if (storedCombined != combined) {
                throw ArchiveChecksumException("bzip2 stream CRC does not match");
            }
            output.finish();
            finishPosition();
            return;
        }
    } catch (...) {
        finishPosition();
        throw;
    }
    // Reached when the data runs out before an end-of-stream magic was seen.
    finishPosition();
    invalid();
}

// Builds a canonical Huffman table. For lengths {2, 1, 2}, perm is {1, 0, 2}, limit[1] = 0,
// limit[2] = 3 and base[2] = 1. Bit 0 then gives perm[0] = symbol 1, and bits 11 (code 3) give
// perm[3 - 1] = symbol 2. Lengths must be 1 to 20, which readBlock ensures, so that the 24-entry
// arrays suffice.
void BZip2Decoder::buildTable(Table& table, const uint8_t* lengths, int alphaSize) {
    int minLen = 32;
    int maxLen = 0;
    for (int i = 0; i < alphaSize; ++i) {
        minLen = std::min<int>(minLen, lengths[i]);
        maxLen = std::max<int>(maxLen, lengths[i]);
    }
    int pp = 0;
    for (int len = minLen; len <= maxLen; ++len) {
        for (int j = 0; j < alphaSize; ++j) {
            if (lengths[j] == len) {
                table.perm[pp++] = j;
            }
        }
    }
    int32_t* base = table.base;
    int32_t* limit = table.limit;
    std::fill(base, base + 24, 0);
    std::fill(limit, limit + 24, 0);
    // Counting one slot up makes base[len], after the running sum, the number of codes shorter
    // than len.
    for (int i = 0; i < alphaSize; ++i) {
        base[lengths[i] + 1]++;
    }
    for (int i = 1; i < 24; ++i) {
        base[i] += base[i - 1];
    }
    // vec is the first code not yet used at the current length, so limit[i] is the largest code of
    // length i.
    int32_t vec = 0;
    for (int i = minLen; i <= maxLen; ++i) {
        vec += base[i + 1] - base[i];
        limit[i] = vec - 1;
        vec <<= 1;
    }
    // Turns base into the amount to subtract from a code of this length to get its index in perm.
    // It needs the finished limit values and the old running sums.
    for (int i = minLen + 1; i <= maxLen; ++i) {
        base[i] = ((limit[i - 1] + 1) << 1) - base[i];
    }
    table.minLen = minLen;
    // The one-step lookup replays the code-length walk above for every prefix of lookupBits bits.
    for (uint32_t prefix = 0; prefix < (1u << lookupBits); ++prefix) {
        uint16_t entry = 0;
        for (int len = minLen; len <= lookupBits; ++len) {
            const int32_t code = static_cast<int32_t>(prefix >> (lookupBits - len));
            if (code <= limit[len]) {
                const int32_t index = code - base[len];
                // Lengths from the data need not form a proper code, so the index can fall outside
                // perm. Symbols stay below 512 and so fit under the length, and a length of at
                // least 1 keeps a real entry distinct from 0.
                entry = index < 0 || index >= 258 ? invalidEntry
                                                  : static_cast<uint16_t>(len << 9 | table.perm[index]);
                break;
            }
        }
        table.lookup[prefix] = entry;
    }
}

// needed must not exceed the block maximum, or the cap would cut below it; readBlock checks that
// first. At level 1 the sizes run 16384, 32768, 65536, 100000.
void BZip2Decoder::growTt(size_t needed) {
    const size_t maximum = static_cast<size_t>(_blockSize100k) * 100000;
    size_t size = std::max(_tt.size() * 2, needed);
    size = std::min(size, maximum);
    _tt.resize(size);
}

uint32_t BZip2Decoder::readBlock(BitReader& bits, OutputStream& output) {
    const bool randomised = bits.read(1) != 0;
    const uint32_t origin = bits.read(24);
    const uint32_t inUse16 = bits.read(16);
    int inUseCount = 0;
    for (int i = 0; i < 16; ++i) {
        // A two-level bitmap: each set bit of the first 16 announces another 16 flags. Bit i = 6
        // with flag j = 1 marks byte 97. The values are collected in ascending order.
        if (inUse16 & (0x8000u >> i)) {
            const uint32_t flags = bits.read(16);
            for (int j = 0; j < 16; ++j) {
                if (flags & (0x8000u >> j)) {
                    _seqToUnseq[inUseCount++] = static_cast<uint8_t>(i * 16 + j);
                }
            }
        }
    }
    if (inUseCount == 0) {
        invalid();
    }
    // Two run symbols, one symbol for each used byte except the first in the list, and the
    // end-of-block symbol.
    const int alphaSize = inUseCount + 2;
    const int groups = static_cast<int>(bits.read(3));
    if (groups < 2 || groups > 6) {
        invalid();
    }
    int selectors = static_cast<int>(bits.read(15));
    if (selectors < 1) {
        invalid();
    }
    for (int i = 0; i < selectors; ++i) {
        int j = 0;
        while (bits.read(1)) {
            ++j;
            if (j >= groups) {
                invalid();
            }
        }
        // Selectors beyond the array are still read, to keep the bit position right, but dropped.
        // 900000 symbols in groups of 50 need 18000.
        if (i < 18002) {
            _selectorMtf[i] = static_cast<uint8_t>(j);
        }
        if (bits.endOfInput()) {
            invalid();
        }
    }
    selectors = std::min(selectors, 18002);
    {
        // Undoes the move-to-front coding of the table numbers: stored values 1, 1 give tables 1,
        // 0.
        uint8_t pos[6] = {0, 1, 2, 3, 4, 5};
        for (int i = 0; i < selectors; ++i) {
            int v = _selectorMtf[i];
            const uint8_t tmp = pos[v];
            for (; v > 0; --v) {
                pos[v] = pos[v - 1];
            }
            pos[0] = tmp;
            _selector[i] = tmp;
        }
    }
    for (int t = 0; t < groups; ++t) {
        int current = static_cast<int>(bits.read(5));
        for (int i = 0; i < alphaSize; ++i) {
            while (true) {
                // Checked before each bit, so a stored length is always 1 to 20. Bit 0 keeps the
                // length, 10 raises it by one and 11 lowers it.
                if (current < 1 || current > 20 || bits.endOfInput()) {
                    invalid();
                }
                if (!bits.read(1)) {
                    break;
                }
                current += bits.read(1) ? -1 : 1;
            }
            _lengths[t][i] = static_cast<uint8_t>(current);
        }
        buildTable(_tables[t], _lengths[t], alphaSize);
    }

    uint8_t mtf[256];
    for (int i = 0; i < 256; ++i) {
        mtf[i] = static_cast<uint8_t>(i);
    }
    std::fill(std::begin(_unzftab), std::end(_unzftab), 0);
    const uint32_t endOfBlock = static_cast<uint32_t>(inUseCount + 1);
    const size_t blockMax = static_cast<size_t>(_blockSize100k) * 100000;
    size_t count = 0;
    int groupNumber = -1;
    int groupLeft = 0;
    const Table* table = nullptr;

    // Decodes one Huffman symbol, switching to the next selected table after every 50 symbols.
    auto nextSymbol = [&]() -> uint32_t {
        if (groupLeft == 0) {
            ++groupNumber;
            if (groupNumber >= selectors) {
                invalid();
            }
            groupLeft = 50;
            table = &_tables[_selector[groupNumber]];
        }
        --groupLeft;
        // The longest code has 20 bits, so one refill here covers the whole symbol.
        if (bits.available < 24) {
            bits.refill();
        }
        const uint16_t entry = table->lookup[bits.window >> (64 - lookupBits)];
        if (entry != 0) {
            if (entry == invalidEntry) {
                invalid();
            }
            bits.skip(entry >> 9);
            return entry & 511u;
        }
        // A zero entry has already ruled out codes of up to 10 bits, so the search resumes at 11
        // or at the table's shortest length.
        int length = std::max(table->minLen, lookupBits + 1);
        int32_t code = static_cast<int32_t>(bits.window >> (64 - length));
        while (true) {
            if (length > 20) {
                invalid();
            }
            if (code <= table->limit[length]) {
                break;
            }
            ++length;
            code = static_cast<int32_t>(bits.window >> (64 - length));
        }
        bits.skip(length);
        const int32_t index = code - table->base[length];
        if (index < 0 || index >= 258) {
            invalid();
        }
        return static_cast<uint32_t>(table->perm[index]);
    };

    uint32_t symbol = nextSymbol();
    while (symbol != endOfBlock) {
        if (bits.endOfInput()) {
            invalid();
        }
        if (symbol <= 1) {
            // Symbols 0 and 1 are the digits of a run length, worth 1 or 2 times a weight that
            // doubles: 0, 1, 0 gives 1 + 4 + 4 = 9.
            uint32_t run = 0;
            uint32_t n = 1;
            do {
                // Bounds the digits so that run cannot overflow.
                if (n >= 2 * 1024 * 1024) {
                    invalid();
                }
                run += symbol == 0 ? n : 2 * n;
                n *= 2;
                symbol = nextSymbol();
            } while (symbol <= 1);
            const uint8_t value = _seqToUnseq[mtf[0]];
            _unzftab[value] += static_cast<int32_t>(run);
            // Comparing against the room left avoids a sum; count never exceeds blockMax.
            if (run > blockMax - count) {
                invalid();
            }
            if (count + run > _tt.size()) {
                growTt(count + run);
            }
            std::fill(_tt.begin() + static_cast<std::ptrdiff_t>(count),
                      _tt.begin() + static_cast<std::ptrdiff_t>(count + run), uint32_t(value));
            count += run;
            // symbol already holds the first symbol after the run.
            continue;
        }
        if (symbol > endOfBlock) {
            invalid();
        }
        if (count >= blockMax) {
            invalid();
        }
        // Symbol 1 belongs to the run digits, so symbol 2 means list position 1. Position 0 never
        // appears, because a repeat of the front byte is coded as a run.
        const uint32_t nn = symbol - 1;
        const uint8_t front = mtf[nn];
        std::memmove(mtf + 1, mtf, nn);
        mtf[0] = front;
        const uint8_t value = _seqToUnseq[front];
        _unzftab[value]++;
        if (count >= _tt.size()) {
            growTt(count + 1);
        }
        // A plain assignment, which also clears any link left in the entry by an earlier block.
        _tt[count++] = value;
        symbol = nextSymbol();
    }
    // Also refuses an empty block, as origin is then never below count.
    if (origin >= count) {
        invalid();
    }
    // cftab[v] is where byte v starts in the sorted block; the checks keep the slots written below
    // inside count.
    int32_t cftab[257];
    cftab[0] = 0;
    for (int i = 0; i < 256; ++i) {
        if (_unzftab[i] < 0 || static_cast<size_t>(_unzftab[i]) > count) {
            invalid();
        }
        cftab[i + 1] = cftab[i] + _unzftab[i];
        if (cftab[i + 1] < cftab[i] || static_cast<size_t>(cftab[i + 1]) > count) {
            invalid();
        }
    }
    uint32_t* tt = _tt.data();
    for (size_t i = 0; i < count; ++i) {
        // The low byte keeps the block's data while the upper 24 bits gain the link, hence the
        // mask. For bytes "ba", entry 1 links to 0 and entry 0 to 1; from origin 0 the walk gives
        // "ab".
        const uint32_t value = tt[i] & 0xFF;
        tt[cftab[value]++] |= static_cast<uint32_t>(i) << 8;
    }
    return writeBlock(origin, static_cast<uint32_t>(count), randomised, output);
}

uint32_t BZip2Decoder::writeBlock(uint32_t origin, uint32_t count, bool randomised, OutputStream& output) {
    // fill is below outChunk before each step and one count byte adds at most 255, so 256 spare
    // bytes are enough.
    if (_outBuffer.size() < outChunk + 256) {
        _outBuffer.resize(outChunk + 256);
    }
    uint8_t* const out = _outBuffer.data();
    const uint32_t* const tt = _tt.data();
    uint32_t crc = 0xFFFFFFFFu;
    size_t fill = 0;
    auto flush = [&]() {
        crc = updateBzip2Crc(crc, out, fill);
        output.writeBytes(out, fill);
        fill = 0;
    };
    uint32_t position = tt[origin] >> 8;
    int32_t randomLeft = 0;
    int randomIndex = 0;
    int last = -1;
    int run = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Every link was stored for a position below count, so the walk stays inside the block.
        const uint32_t entry = tt[position];
        uint32_t value = entry & 0xFF;
        position = entry >> 8;
        // Flips the low bit of one byte per table number: after loading 5, the fourth byte is
        // changed. This precedes the run handling, so count bytes are affected too.
        if (randomised) {
            if (randomLeft == 0) {
                randomLeft = bzip2RandomNumbers[randomIndex];
                randomIndex = (randomIndex + 1) & 511;
            }
            --randomLeft;
            value ^= randomLeft == 1 ? 1u : 0u;
        }
        // Four equal bytes are followed by a count of 0 to 255: "aaaa" and 3 give seven. Clearing
        // last lets the next byte start a new run even if it is the same.
        if (run == 4) {
            // A count byte: that many more copies of the run's byte.
            std::memset(out + fill, last, value);
            fill += value;
            run = 0;
            last = -1;
        } else {
            if (static_cast<int>(value) == last) {
                ++run;
            } else {
                last = static_cast<int>(value);
                run = 1;
            }
            out[fill++] = static_cast<uint8_t>(value);
        }
        if (fill >= outChunk) {
            flush();
        }
    }
    flush();
    return ~crc;
}

} // namespace archive
