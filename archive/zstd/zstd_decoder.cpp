/*
 * Decodes a run of Zstandard frames from memory into an output stream. ZstdDecoder::decodeStream
 * reads the magic number at the front, steps over skippable frames, and otherwise hands the bytes
 * to ZstdFrameHeader::parse, builds a window from the result and calls decodeFrame. That loop cuts
 * one block at a time from the input and has ZstdBlockDecoder append its output at the window's
 * position. Repeat offsets and entropy tables carry from block to block but start afresh with the
 * next frame, so blocks must be decoded in order. The content checksum is compared last, once the
 * window has been flushed.
 */
#include "archive/zstd/zstd_decoder.h"

#include "archive/util/decode_guard.h"
#include "archive/zstd/zstd_exceptions.h"
#include "archive/zstd/zstd_literals.h"
#include "archive/zstd/zstd_sequences.h"
#include "archive/zstd/zstd_window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace archive {
namespace {

constexpr uint32_t frameMagic = 0xFD2FB528u;
// The format's cap of 128 KiB on a block; decodeFrame lowers it to the window size for frames with
// a smaller window.
constexpr size_t largestBlock = 131072;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Literals and sequences state of one frame; tables and the Huffman tree carry from block to block.
class ZstdBlockDecoder {
public:
    // One decoder object serves all frames of a stream, so without this a frame could pick up
    // tables left by the frame before it.
    void reset() {
        _literals.reset();
        _sequences.reset();
        lastBlock = false;
    }

    // The header is 24 bits: bit 0 marks the last block, bits 1 and 2 give the type, the rest the
    // size. For example 0x25 is a last block of type 2 (compressed) with size 4. The result counts
    // the bytes used including the three header bytes; decodeFrame ignores it, having already cut
    // the body from the input.
    size_t decodeBlock(uint32_t header, const uint8_t* body, size_t bodyLength, ZstdWindow& window,
                       uint32_t* repeatOffsets, size_t blockMaximum) {
        lastBlock = (header & 1) != 0;
        const uint32_t type = (header >> 1) & 3;
        const size_t size = header >> 3;
        if (size > blockMaximum) {
            throw ZstdBlockException("Block of " + std::to_string(size) + " bytes exceeds the block limit");
        }
        if (type == 3) {
            throw ZstdBlockException("Reserved block type");
        }
        if (type == 2) {
            if (bodyLength < size) {
                throw ZstdBlockException("Compressed block is truncated");
            }
            // Room for the block's output and, 64 bytes behind its largest extent, for its
            // literals. With a maximum of 131072 the literals start 131136 bytes past the position
            // and have 131136 bytes up to the end of the reserve.
            window.ensure(2 * blockMaximum + 128);
            uint8_t* literalsOut = window.data() + window.position + blockMaximum + 64;
            // Literals go first: the sequences section starts at the offset this returns and draws
            // on the decoded literals.
            const size_t used = _literals.decodeSection(body, 0, size, blockMaximum, literalsOut);
            window.position =
                _sequences.decodeSection(body, used, size, _literals, window, repeatOffsets, blockMaximum);
            return size + 3;
        }
        // Here the size is the length of the output; the body is a single byte to repeat.
        if (type == 1) {
            if (bodyLength < 1) {
                throw ZstdBlockException("RLE block byte is missing");
            }
            window.ensure(size);
            std::memset(window.data() + window.position, body[0], size);
            window.position += size;
            return 4;
        }
        if (bodyLength < size) {
            throw ZstdBlockException("Raw block is truncated");
        }
        window.ensure(size);
        // memcpy must not get a null pointer even for zero bytes, and an empty block has no body
        // to point at.
        if (size > 0) {
            std::memcpy(window.data() + window.position, body, size);
        }
        window.position += size;
        return size + 3;
    }

    // Set by decodeBlock and read by decodeFrame straight after it to end the frame.
    bool lastBlock = false;

private:
    ZstdLiterals _literals;
    ZstdSequences _sequences;
};

[[noreturn]] void producedMismatch(uint64_t produced, uint64_t declared) {
    throw ZstdFrameException("Frame produced " + std::to_string(produced) + " bytes against the " +
                             std::to_string(declared) + " it declared");
}

// Decodes the blocks of one frame; returns the stored content checksum when the frame has one.
std::optional<uint32_t> decodeFrame(InputMemoryStream& input, ZstdWindow& window,
                                    const ZstdFrameHeader& header, ZstdBlockDecoder& blocks) {
    blocks.reset();
    // The starting values the format prescribes; the array is passed to every block, so changes
    // made by one are seen by the next.
    uint32_t repeatOffsets[3] = {1, 4, 8};
    // A window of 1024 limits blocks to 1024 bytes, one of 8 MiB leaves 131072. A window of 0
    // admits only empty blocks.
    const size_t blockMaximum = static_cast<size_t>(std::min<uint64_t>(header.windowSize, largestBlock));
    window.blockReserve = 2 * blockMaximum + 128;
    if (header.contentSize) {
        window.expect(*header.contentSize, static_cast<uint64_t>(input.length()));
    }
    while (true) {
        if (input.length() < 3) {
            throw ZstdFrameException("Block header is truncated");
        }
        const uint32_t blockHeader = uint32_t(input[0]) | uint32_t(input[1]) << 8 | uint32_t(input[2]) << 16;
        input.skip(3);
        const size_t size = blockHeader >> 3;
        const uint32_t type = (blockHeader >> 1) & 3;
        if (size > blockMaximum) {
            throw ZstdFrameException("Block of " + std::to_string(size) + " bytes is above the " +
                                     std::to_string(blockMaximum) + " its frame allows");
        }
        // A repeated-byte block stores one byte whatever its size says: size 1000 still takes one
        // byte of input.
        const size_t bodySize = type == 1 ? 1 : size;
        if (input.length() < static_cast<int64_t>(bodySize)) {
            throw ZstdFrameException("Block is truncated");
        }
        const InputMemoryStream body = input.readBytes(static_cast<int64_t>(bodySize));
        // The ensure calls inside decodeBlock ask for no more than this, because block sizes were
        // checked above.
        window.ensure(window.blockReserve);
        const size_t remembered = window.position;
        blocks.decodeBlock(blockHeader, body.data(), bodySize, window, repeatOffsets, blockMaximum);
        const uint64_t produced = window.length();
        if (header.contentSize && produced > *header.contentSize) {
            // Takes the excess block back out, so that the flush decodeStream makes on failure
            // does not start from a position that includes it.
            window.position = remembered;
            producedMismatch(produced, *header.contentSize);
        }
        window.finishBlock();
        if (blocks.lastBlock) {
            // Too much output is caught after any block, but too little shows only at the last: a
            // declared 10 is met by blocks of 6 and 4, not by 6 alone.
            if (header.contentSize && produced != *header.contentSize) {
                producedMismatch(produced, *header.contentSize);
            }
            if (!header.hasChecksum) {
                return std::nullopt;
            }
            if (input.length() < 4) {
                throw ZstdFrameException("Content checksum is truncated");
            }
            const InputMemoryStream stored = input.readBytes(4);
            return le32(stored.data());
        }
    }
}

} // namespace

// The subtractions from count below cannot wrap, since `at` is 5 or 6 only after count has been
// checked to reach it.
ZstdFrameHeader ZstdFrameHeader::parse(const uint8_t* bytes, size_t count, uint64_t maxWindowSize) {
    if (count < 5) {
        throw ZstdFrameException("Frame header is missing");
    }
    const uint32_t descriptor = bytes[4];
    if (descriptor & 0x08) {
        throw ZstdFrameException("Reserved bit is set in the frame header");
    }
    ZstdFrameHeader header;
    const bool singleSegment = (descriptor & 0x20) != 0;
    header.hasChecksum = (descriptor & 0x04) != 0;
    const uint32_t dictionaryCode = descriptor & 3;
    const uint32_t contentCode = descriptor >> 6;
    size_t at = 5;
    if (!singleSegment) {
        if (count < 6) {
            throw ZstdFrameException("Window descriptor is missing");
        }
        const uint32_t w = bytes[5];
        // The upper five bits are an exponent and the lower three add eighths. For w = 0x52 the
        // base is 1 << 20 = 1048576 and two eighths are added, giving 1310720.
        const uint64_t base = uint64_t(1) << (10 + (w >> 3));
        header.windowSize = base + (base / 8) * (w & 7);
        at = 6;
    }
    static constexpr size_t dictionarySizes[4] = {0, 1, 2, 4};
    const size_t dictionaryBytes = dictionarySizes[dictionaryCode];
    if (count - at < dictionaryBytes) {
        throw ZstdFrameException("Dictionary id is truncated");
    }
    for (size_t i = 0; i < dictionaryBytes; ++i) {
        header.dictionaryId |= uint32_t(bytes[at + i]) << (8 * i);
    }
    at += dictionaryBytes;
    // Codes 1, 2 and 3 mean 2, 4 and 8 bytes. Code 0 means no size, except in a single-segment
    // frame, where it means one byte.
    const size_t contentBytes = contentCode == 0 ? (singleSegment ? 1 : 0) : size_t(1) << contentCode;
    if (count - at < contentBytes) {
        throw ZstdFrameException("Frame content size is truncated");
    }
    if (contentBytes > 0) {
        uint64_t value = 0;
        for (size_t i = contentBytes; i-- > 0;) {
            // Tested before each shift, so the value stays below 2^54 and no high bits are lost.
            if (value > (uint64_t(1) << 45)) {
                throw ZstdFrameException("Frame content size is too large to decode");
            }
            value = value << 8 | bytes[at + i];
        }
        if (contentBytes == 2) {
            // The two-byte form stores the size less 256: a stored 0 means 256 and 65535 means
            // 65791.
            value += 256;
        }
        header.contentSize = value;
    }
    at += contentBytes;
    // Such a frame has no window descriptor; its whole content is the window. The content size is
    // present here because its field has at least one byte.
    if (singleSegment) {
        header.windowSize = header.contentSize.value_or(0);
    }
    // Checked here, before decodeStream creates a window of that size.
    if (header.windowSize > maxWindowSize) {
        throw ArchiveLimitException("Window of " + std::to_string(header.windowSize) +
                                    " bytes is above the " + std::to_string(maxWindowSize) + " limit");
    }
    // `at` counts the magic number and headerSize does not, so decodeStream adds the 4 back when
    // it skips.
    header.headerSize = at - 4;
    return header;
}

bool ZstdDecoder::decodeStream(InputMemoryStream& input, OutputStream& output) {
    return guardDecode("zstd", false, true, [&]() {
        int frames = 0;
        // Created at the first real frame, so input with only skippable frames does without it.
        std::unique_ptr<ZstdBlockDecoder> blocks;
        while (true) {
            const int64_t remaining = input.length();
            if (remaining <= 0) {
                if (frames > 0) {
                    return true;
                }
                throw ZstdFrameException("No frame: the input is empty");
            }
            if (remaining < 4) {
                throw ZstdFrameException("Trailing bytes are not a frame");
            }
            // The longest header is 18 bytes: magic 4, descriptor 1, window 1, dictionary id 4,
            // content size 8.
            const InputMemoryStream ahead = input.peekBytes(18);
            const uint32_t magic = le32(ahead.data());
            if (magic >= 0x184D2A50u && magic <= 0x184D2A5Fu) {
                if (remaining < 8) {
                    throw ZstdFrameException("Skippable frame header is truncated");
                }
                // Held in 64 bits so that adding 8 to a size near 2^32 cannot wrap and slip past
                // the length check.
                const uint64_t size = le32(ahead.data() + 4);
                if (static_cast<uint64_t>(remaining) < size + 8) {
                    throw ZstdFrameException("Skippable frame is truncated");
                }
                input.skip(static_cast<int64_t>(size + 8));
                ++frames;
                continue;
            }
            if (magic != frameMagic) {
                throw ZstdFrameException("Not a zstd frame");
            }
            const ZstdFrameHeader header =
                ZstdFrameHeader::parse(ahead.data(), static_cast<size_t>(ahead.viewLength()), maxWindowSize);
            if (header.dictionaryId != 0) {
                throw ZstdFrameException("Frame needs dictionary " + std::to_string(header.dictionaryId));
            }
            input.skip(static_cast<int64_t>(4 + header.headerSize));
            ZstdWindow window(header.windowSize, output, header.hasChecksum);
            if (!blocks) {
                blocks = std::make_unique<ZstdBlockDecoder>();
            }
            std::optional<uint32_t> checksum;
            try {
                checksum = decodeFrame(input, window, header, *blocks);
            } catch (...) {
                // Output decoded before the failure is still flushed, then the same exception goes
                // on.
                window.flush();
                throw;
            }
            window.flush();
            // The frame stores only the low 32 bits of the hash, hence the cast.
            if (checksum && *checksum != static_cast<uint32_t>(window.checksum())) {
                throw ZstdFrameException("Content checksum does not match");
            }
            ++frames;
        }
    });
}

} // namespace archive
