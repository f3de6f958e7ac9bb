/*
 * Checks BZip2Decoder against streams made by the bzip2 command-line tool, which must be
 * installed. Most tests compress known data, decode it through decode() and compare; others cut,
 * extend or alter the compressed bytes first. Two kinds of failure are told apart: damaged input
 * makes decodeStream return false, while output beyond the limit throws ArchiveLimitException.
 */
#include "archive/bzip2/bzip2_decoder.h"
#include "archive/bzip2/bzip2_random_table.h"
#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using testing::readFile;
using testing::runTool;
using testing::sampleData;
using testing::TempDir;
using testing::writeFile;

// The tool writes data.bz2 next to its input. The result is read before `dir` is destroyed and
// takes the folder with it.
Bytes bzip2(const Bytes& data, const std::string& level = "-9") {
    TempDir dir;
    writeFile(dir / "data", data);
    EXPECT_EQ(runTool({"bzip2", "-k", level, "data"}, dir.path()), 0);
    return readFile(dir / "data.bz2");
}

struct Decoded {
    bool ok = false;
    Bytes bytes;
};

// The bytes are returned even when `ok` is false, and a limit exception passes through to the
// test.
Decoded decode(const Bytes& compressed, std::optional<int64_t> limit = std::nullopt) {
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output;
    Decoded result;
    result.ok = BZip2Decoder().decodeStream(input, output, limit);
    result.bytes = output.takeBytes();
    return result;
}

TEST(BZip2Decoder, DecodesWhatBzip2WroteAtEveryLevel) {
    // Longer than the 900,000-byte block of level -9, so even the largest block size needs more
    // than one block.
    const Bytes data = sampleData(1500000, 5);
    for (const char* level : {"-1", "-5", "-9"}) {
        const Decoded result = decode(bzip2(data, level));
        EXPECT_TRUE(result.ok) << level;
        EXPECT_EQ(result.bytes, data) << level;
    }
}

TEST(BZip2Decoder, DecodesLongRunsAndSingleBytes) {
    Bytes runs(700000, 'a');
    // Breaks the run every 4099 bytes, leaving 4098 equal bytes between breaks. bzip2's first
    // run-length stage covers at most 255 bytes at once, so each run takes several codes. The
    // breaking bytes step by 3 (0, 3, 6 and so on) and don't hit 'a' within this length.
    for (size_t i = 0; i < runs.size(); i += 4099) {
        runs[i] = static_cast<uint8_t>(i);
    }
    for (const Bytes& data : {runs, Bytes{'x'}, Bytes(1000, 0), Bytes()}) {
        const Decoded result = decode(bzip2(data));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.bytes, data);
    }
}

TEST(BZip2Decoder, ConcatenatedStreamsAndTrailingBytes) {
    const Bytes a = sampleData(50000, 6);
    const Bytes b = sampleData(70000, 7);
    Bytes both = bzip2(a);
    const Bytes second = bzip2(b);
    both.insert(both.end(), second.begin(), second.end());
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(decode(both).bytes, expected);

    Bytes trailing = bzip2(a);
    // None of these tails can begin another stream, as that takes 'B', 'Z', 'h'; even 'BZx'
    // differs at its third byte. They are expected to be ignored.
    for (const Bytes& tail : {Bytes(10, 0), Bytes{'B', 'Z', 'x'}, Bytes{'n', 'o', 't', ' ', 'b', 'z'}}) {
        Bytes withTail = trailing;
        withTail.insert(withTail.end(), tail.begin(), tail.end());
        const Decoded result = decode(withTail);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.bytes, a);
    }
    // A lone 'BZ' could be the start of a further stream that was cut short, so it counts as
    // truncation and not as a tail to ignore.
    Bytes fragment = trailing;
    fragment.push_back('B');
    fragment.push_back('Z');
    EXPECT_FALSE(decode(fragment).ok);
}

TEST(BZip2Decoder, RefusesBadHeadersAndTruncatedData) {
    const Bytes good = bzip2(sampleData(100000, 8));
    struct Case {
        const char* name;
        Bytes data;
    };
    // The level0 case is a complete empty stream apart from its level digit, so only the digit can
    // cause the refusal. A stream ends with a 48-bit marker, a 32-bit CRC and up to 7 padding
    // bits; dropping 6 bytes removes the CRC and 9 to 16 bits of the marker.
    std::vector<Case> cases = {
        {"empty", {}},
        {"short", {'B', 'Z', 'h'}},
        {"level0", {'B', 'Z', 'h', '0', 0x17, 0x72, 0x45, 0x38, 0x50, 0x90, 0, 0, 0, 0}},
        {"letter", {'B', 'Z', 'h', 'x'}},
        {"insideBlock", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"insideEndMarker", Bytes(good.begin(), good.end() - 6)},
        {"noEndMarker", Bytes(good.begin(), good.begin() + 4)}};
    for (const Case& c : cases) {
        EXPECT_FALSE(decode(c.data).ok) << c.name;
    }
    // Compressing nothing still gives a header and an end marker, which is valid, unlike the
    // zero-byte input above.
    const Bytes empty = bzip2({});
    EXPECT_TRUE(decode(empty).ok);
}

// A changed stored block CRC is a fault: the data no longer matches what was compressed.
TEST(BZip2Decoder, RefusesAWrongBlockCrc) {
    const Bytes data = sampleData(20000, 9);
    Bytes compressed = bzip2(data);
    // Shows that the stream decodes before the change, so the refusal below comes from the flipped
    // bit.
    ASSERT_TRUE(decode(compressed).ok);
    compressed[10] ^= 0x01; // first byte of the first block's CRC
    EXPECT_FALSE(decode(compressed).ok);
}

TEST(BZip2Decoder, OutputLimitRaises) {
    const Bytes data = sampleData(300000, 10);
    const Bytes compressed = bzip2(data);
    // A limit equal to the decoded size must pass; only output beyond it raises.
    EXPECT_TRUE(decode(compressed, static_cast<int64_t>(data.size())).ok);
    try {
        decode(compressed, 1000);
        FAIL() << "no limit exception";
    } catch (const ArchiveLimitException& error) {
        EXPECT_STREQ(error.what(), "The decoded data is larger than the 1000 bytes allowed");
    }
}

// A zip bomb: 100 MB of zeros must stop at the limit without allocating past it.
TEST(BZip2Decoder, BombStopsAtTheLimit) {
    const Bytes compressed = bzip2(Bytes(50000000, 0));
    EXPECT_LT(compressed.size(), 1000u);
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output(1024);
    EXPECT_THROW((void)BZip2Decoder().decodeStream(input, output, 1 << 20), ArchiveLimitException);
    // Twice the 1 MiB limit leaves room for a buffer that grows by doubling.
    EXPECT_LE(output.capacity(), size_t(2) << 20);
}

// Randomised blocks are no longer written by the tool: set the flag on a stream whose bytes never
// repeat, fix both CRCs, and expect the randomisation mask applied to the output.
TEST(BZip2Decoder, DecodesARandomisedBlock) {
    Bytes data;
    for (int i = 0; i < 3000; ++i) {
        // Steps 7 letters at a time (a, h, o, v, c), so neighbours stay different even after a
        // flip of their lowest bit. No run of four equal bytes arises, and the run-length stage
        // leaves the data as it is.
        data.push_back(static_cast<uint8_t>('a' + (i * 7) % 26));
    }
    Bytes compressed = bzip2(data);
    // Kept for the search below, which finds the stream CRC by its old value. The 4-byte stream
    // header and 6-byte block marker put the block CRC at bytes 10 to 13.
    const uint32_t oldCrc = uint32_t(compressed[10]) << 24 | uint32_t(compressed[11]) << 16 |
                            uint32_t(compressed[12]) << 8 | compressed[13];
    compressed[14] |= 0x80; // the block's first bit: randomised
    Bytes expected = data;
    int left = 0;
    int index = 0;
    for (uint8_t& b : expected) {
        if (left == 0) {
            left = bzip2RandomNumbers[index];
            index = (index + 1) & 511;
        }
        --left;
        // Each table number N spans N bytes and flips the one before its last: for N = 5, `left`
        // reaches 1 at the fourth byte, and the fifth uses up the count. The index wraps after 512
        // entries.
        if (left == 1) {
            b ^= 1;
        }
    }
    // The block CRC covers the decoded output, so it is taken over the masked bytes; bzip2 starts
    // from all ones and inverts the end value.
    const uint32_t newCrc = ~updateBzip2Crc(0xFFFFFFFFu, expected.data(), expected.size());
    for (int i = 0; i < 4; ++i) {
        compressed[10 + i] = static_cast<uint8_t>(newCrc >> (24 - 8 * i));
    }
    // The stream CRC of a one-block stream is the block CRC; it sits right after the bit-aligned end
    // marker near the end.
    auto bitAt = [&](size_t bit) { return (compressed[bit / 8] >> (7 - bit % 8)) & 1; };
    auto bitsAt = [&](size_t bit, int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            v = v << 1 | bitAt(bit + i);
        }
        return v;
    };
    bool patched = false;
    // Marker, CRC and padding take at most 87 bits, so the marker starts within the last 11 bytes.
    for (size_t bit = (compressed.size() - 11) * 8; bit + 80 <= compressed.size() * 8; ++bit) {
        if (bitsAt(bit, 48) == 0x177245385090ull && bitsAt(bit + 48, 32) == oldCrc) {
            // The CRC may straddle byte borders, so it is replaced bit by bit, highest first,
            // leaving the neighbouring bits alone.
            for (int i = 0; i < 32; ++i) {
                const size_t at = bit + 48 + i;
                const uint8_t mask = static_cast<uint8_t>(0x80 >> (at % 8));
                compressed[at / 8] =
                    (newCrc >> (31 - i)) & 1 ? compressed[at / 8] | mask : compressed[at / 8] & ~mask;
            }
            patched = true;
            break;
        }
    }
    ASSERT_TRUE(patched);
    const Decoded result = decode(compressed);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.bytes, expected);
    // The mask must have changed something, or a decoder that ignores the flag would pass too.
    EXPECT_NE(expected, data);
}

} // namespace
} // namespace archive
