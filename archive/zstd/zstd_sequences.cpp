#include "archive/zstd/zstd_sequences.h"

#include "archive/zstd/zstd_bit_reader.h"
#include "archive/zstd/zstd_exceptions.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace archive {

using namespace zstd_tables;

ZstdSequences::ZstdSequences() {
    for (int kind = 0; kind < 3; ++kind) {
        buildSequenceTable(_tables, predefinedIndex[kind], kind, predefinedCounts(kind),
                           predefinedMaxSymbol(kind), predefinedLog[kind], _spread, _counters);
    }
    reset();
}

void ZstdSequences::reset() {
    for (int kind = 0; kind < 3; ++kind) {
        _repeatable[kind] = 0;
        _first[kind] = 0;
        _log[kind] = 0;
    }
}

size_t ZstdSequences::decodeSection(const uint8_t* data, size_t start, size_t end,
                                    const ZstdLiterals& literals, ZstdWindow& window, uint32_t* repeatOffsets,
                                    size_t blockMaximum) {
    if (start >= end) {
        throw ZstdSequencesException("Sequences section is empty");
    }
    size_t position = start;
    const uint32_t b0 = data[position++];
    size_t count = b0;
    if (b0 >= 128) {
        const size_t extra = b0 == 255 ? 2 : 1;
        if (end - position < extra) {
            throw ZstdSequencesException("Sequence count is truncated");
        }
        if (b0 == 255) {
            count = size_t(data[position]) + (size_t(data[position + 1]) << 8) + 0x7F00;
        } else {
            count = (size_t(b0 - 128) << 8) + data[position];
        }
        position += extra;
    }
    if (count == 0) {
        if (position != end) {
            throw ZstdSequencesException("Extraneous data present in the sequences section");
        }
        if (literals.count > blockMaximum) {
            throw ZstdSequencesException("Block output is larger than a block");
        }
        uint8_t* buffer = window.data();
        const size_t p = window.position;
        std::memcpy(buffer + p, buffer + p + blockMaximum + 64, literals.count);
        return p + literals.count;
    }
    if (position >= end) {
        throw ZstdSequencesException("Compression modes byte is missing");
    }
    const uint32_t modes = data[position++];
    if (modes & 3) {
        throw ZstdSequencesException("Reserved bits in the compression modes");
    }
    position += readTableMode(data, position, end, literalLengths, static_cast<int>(modes >> 6));
    position += readTableMode(data, position, end, offsets, static_cast<int>((modes >> 4) & 3));
    position += readTableMode(data, position, end, matchLengths, static_cast<int>((modes >> 2) & 3));
    if (position >= end) {
        throw ZstdSequencesException("Sequence bitstream is missing");
    }
    return execute(data, position, end - position, literals, window, repeatOffsets, blockMaximum, count);
}

size_t ZstdSequences::readTableMode(const uint8_t* data, size_t position, size_t end, int kind, int mode) {
    switch (mode) {
    case 0:
        _first[kind] = predefinedIndex[kind];
        _log[kind] = predefinedLog[kind];
        _repeatable[kind] = 1;
        return 0;
    case 1: {
        if (position >= end) {
            throw ZstdSequencesException("RLE table symbol is missing");
        }
        const int symbol = data[position];
        if (symbol > maxSymbols[kind]) {
            throw ZstdSequencesException("RLE table symbol " + std::to_string(symbol) + " is too large");
        }
        _tables[firstIndex[kind]] = static_cast<uint64_t>(firstIndex[kind]) | symbolValue(kind, symbol);
        _first[kind] = firstIndex[kind];
        _log[kind] = 0;
        _repeatable[kind] = 1;
        return 1;
    }
    case 2: {
        const ZstdFseDistribution distribution =
            ZstdFseDistribution::read(data, position, end, _counts, maxSymbols[kind], maxLogs[kind]);
        buildSequenceTable(_tables, firstIndex[kind], kind, _counts, distribution.maxSymbol,
                           distribution.accuracyLog, _spread, _counters);
        _first[kind] = firstIndex[kind];
        _log[kind] = distribution.accuracyLog;
        _repeatable[kind] = 1;
        return distribution.size;
    }
    default:
        if (!_repeatable[kind]) {
            throw ZstdSequencesException("Repeat mode with no table to repeat");
        }
        return 0;
    }
}

namespace {

inline void copy8(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 8);
}
inline void copy16(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 16);
}

// Copies a match whose source lies `offset` bytes before its destination, with the result of a byte by
// byte copy; whole units may overrun the end by up to 15 bytes, which the window's gaps absorb.
inline void copyForward(uint8_t* to, const uint8_t* from, uint64_t offset, uint64_t matchLength) {
    if (offset >= 16) {
        for (uint64_t i = 0; i < matchLength; i += 16) {
            copy16(to + i, from + i);
        }
    } else if (offset >= 8) {
        for (uint64_t i = 0; i < matchLength; i += 8) {
            copy8(to + i, from + i);
        }
    } else if (offset == 1) {
        const uint64_t pattern = *from * 0x0101010101010101ull;
        for (uint64_t i = 0; i < matchLength; i += 8) {
            std::memcpy(to + i, &pattern, 8);
        }
    } else {
        // Short offsets: lay down 8 bytes of the repeating pattern one by one, then copy 8-byte units from
        // a whole number of periods (at least 8 bytes) back, which never overlap.
        for (uint64_t i = 0; i < 8; ++i) {
            to[i] = from[i];
        }
        const uint64_t step = (8 + offset - 1) / offset * offset;
        for (uint64_t i = 8; i < matchLength; i += 8) {
            copy8(to + i, to + i - step);
        }
    }
}

} // namespace

size_t ZstdSequences::execute(const uint8_t* data, size_t start, size_t length, const ZstdLiterals& literals,
                              ZstdWindow& window, uint32_t* repeatOffsets, size_t blockMaximum,
                              size_t count) {
    if (data[start + length - 1] == 0) {
        throw ZstdSequencesException("Bitstream ends in a zero byte");
    }
    ZstdBitReader bits;
    bits.start(data, start, length);
    const uint64_t* const tables = _tables;
    const uint32_t llLog = static_cast<uint32_t>(_log[literalLengths]);
    const uint32_t ofLog = static_cast<uint32_t>(_log[offsets]);
    const uint32_t mlLog = static_cast<uint32_t>(_log[matchLengths]);
    const uint32_t logSum = llLog + ofLog + mlLog;
    size_t llState = static_cast<size_t>(_first[literalLengths]) + bits.read(llLog);
    size_t ofState = static_cast<size_t>(_first[offsets]) + bits.read(ofLog);
    size_t mlState = static_cast<size_t>(_first[matchLengths]) + bits.read(mlLog);

    uint8_t* const buffer = window.data();
    const size_t blockStart = window.position;
    const size_t outEnd = blockStart + blockMaximum;
    const size_t literalStart = blockStart + blockMaximum + 64;
    const size_t history = window.historyLength;
    size_t out = blockStart;
    size_t literal = literalStart;
    uint64_t rep0 = repeatOffsets[0], rep1 = repeatOffsets[1], rep2 = repeatOffsets[2];

    for (size_t n = 0; n < count; ++n) {
        bits.refill();
        const uint64_t ofEntry = tables[ofState];
        const uint64_t mlEntry = tables[mlState];
        const uint64_t llEntry = tables[llState];
        const auto ofBits = static_cast<uint32_t>((ofEntry >> 24) & 63);
        const auto mlBits = static_cast<uint32_t>((mlEntry >> 24) & 63);
        const auto llBits = static_cast<uint32_t>((llEntry >> 24) & 63);
        const uint64_t offsetValue = (ofEntry >> 30) + bits.read(ofBits);
        const uint64_t matchLength = (mlEntry >> 30) + bits.read(mlBits);
        if (ofBits + mlBits + llBits + logSum >= 57) {
            bits.refill();
        }
        const uint64_t literalLength = (llEntry >> 30) + bits.read(llBits);
        if (n + 1 < count) {
            llState = (llEntry & 0xFFFF) + bits.read((llEntry >> 16) & 0xFF);
            mlState = (mlEntry & 0xFFFF) + bits.read((mlEntry >> 16) & 0xFF);
            ofState = (ofEntry & 0xFFFF) + bits.read((ofEntry >> 16) & 0xFF);
        }
        uint64_t offset;
        if (offsetValue > 3) {
            offset = offsetValue - 3;
            rep2 = rep1;
            rep1 = rep0;
            rep0 = offset;
        } else {
            const uint64_t index = offsetValue - 1 + (literalLength == 0 ? 1 : 0);
            if (index == 0) {
                offset = rep0;
            } else if (index == 1) {
                offset = rep1;
                rep1 = rep0;
                rep0 = offset;
            } else if (index == 2) {
                offset = rep2;
                rep2 = rep1;
                rep1 = rep0;
                rep0 = offset;
            } else {
                offset = rep0 - 1;
                if (offset == 0) {
                    throw ZstdSequencesException("Repeat offset underflows");
                }
                rep2 = rep1;
                rep1 = rep0;
                rep0 = offset;
            }
        }
        if (literalLength + matchLength > outEnd - out) {
            throw ZstdSequencesException("Sequences ran past the block");
        }
        // Literals: 16 bytes at a time; the overrun stays inside the gap before the literals area.
        {
            uint8_t* to = buffer + out;
            const uint8_t* from = buffer + literal;
            copy16(to, from);
            for (uint64_t i = 16; i < literalLength; i += 16) {
                copy16(to + i, from + i);
            }
            out += literalLength;
            literal += literalLength;
        }
        if (offset > out) {
            if (history == 0 || offset >= history) {
                throw ZstdSequencesException("Match offset " + std::to_string(offset) +
                                             " reaches before the start of the output");
            }
            // The source starts in the previous pass and continues at the start of this one.
            const size_t source = history + out - static_cast<size_t>(offset);
            const uint64_t first = std::min<uint64_t>(matchLength, history - source);
            if (source >= out + first) {
                std::memcpy(buffer + out, buffer + source, first);
            } else {
                for (uint64_t i = 0; i < first; ++i) {
                    buffer[out + i] = buffer[source + i];
                }
            }
            if (matchLength > first) {
                copyForward(buffer + out + first, buffer, out + first, matchLength - first);
            }
        } else {
            copyForward(buffer + out, buffer + out - offset, offset, matchLength);
        }
        out += matchLength;
    }
    const size_t used = literal - literalStart;
    if (used > literals.count) {
        throw ZstdSequencesException("Sequences ran past the block");
    }
    if (!bits.finished()) {
        throw ZstdSequencesException("Sequence bitstream was not fully consumed");
    }
    const size_t rest = literals.count - used;
    if (rest > outEnd - out) {
        throw ZstdSequencesException("Block output is larger than a block");
    }
    std::memcpy(buffer + out, buffer + literal, rest);
    out += rest;
    repeatOffsets[0] = static_cast<uint32_t>(rep0);
    repeatOffsets[1] = static_cast<uint32_t>(rep1);
    repeatOffsets[2] = static_cast<uint32_t>(rep2);
    return out;
}

} // namespace archive
