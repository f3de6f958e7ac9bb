/*
 * Parses the header of a block's sequences section, settles a decoding table for each of the three
 * kinds, and hands the remaining bytes as a bitstream to executeZstdSequences. Predefined tables
 * are built once in the constructor; a table sent with a block is written at its kind's firstIndex
 * in the same array. Which table each kind used last carries over to the next block, so blocks
 * must be decoded in order, with reset() before a new frame.
 */
#include "archive/zstd/zstd_sequences.h"

#include "archive/zstd/zstd_exceptions.h"
#include "archive/zstd/zstd_sequence_execution.h"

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
    // Table contents stay in place. Clearing _repeatable is what makes repeat mode throw until the
    // kind has been given a table again.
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
    // With b0 = 130 and a next byte of 5, the count is (2 << 8) + 5 = 517. Two bytes reach at most
    // (126 << 8) + 255 = 32511, and the three-byte form continues from 0x7F00 = 32512.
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
        // The literals lie blockMaximum + 64 bytes past p, so the size check above also keeps the
        // two memcpy ranges from overlapping. window.position is not moved here; the caller gets
        // the new position as the result.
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
    // Each call returns the bytes it consumed, so this order is the order of the tables in the
    // data. For modes = 0x90, literal lengths use mode 2, offsets mode 1 and match lengths mode 0.
    position += readTableMode(data, position, end, literalLengths, static_cast<int>(modes >> 6));
    position += readTableMode(data, position, end, offsets, static_cast<int>((modes >> 4) & 3));
    position += readTableMode(data, position, end, matchLengths, static_cast<int>((modes >> 2) & 3));
    if (position >= end) {
        throw ZstdSequencesException("Sequence bitstream is missing");
    }
    ZstdSequenceStream stream;
    stream.data = data;
    stream.start = position;
    stream.length = end - position;
    stream.count = count;
    stream.tables = _tables;
    for (int kind = 0; kind < 3; ++kind) {
        stream.first[kind] = _first[kind];
        stream.log[kind] = _log[kind];
    }
    return executeZstdSequences(stream, literals, window, repeatOffsets, blockMaximum);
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
        // A single entry whose next state is itself, with a log of 0: every sequence decodes to
        // the same symbol.
        _tables[firstIndex[kind]] = symbolValue(kind, symbol);
        _tables[firstIndex[kind]].next = static_cast<uint16_t>(firstIndex[kind]);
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
        // _first and _log still describe the kind's last table, which may also be a predefined or
        // RLE one, so nothing is read.
        if (!_repeatable[kind]) {
            throw ZstdSequencesException("Repeat mode with no table to repeat");
        }
        return 0;
    }
}

} // namespace archive
