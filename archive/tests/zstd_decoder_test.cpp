#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
#include "archive/testing/test_bytes.h"
#include "archive/zstd/zstd_decoder.h"
#include "archive/zstd/zstd_exceptions.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using testing::readFile;
using testing::runTool;
using testing::sampleData;
using testing::TempDir;
using testing::writeFile;

Bytes zstd(const Bytes& data, std::vector<std::string> options) {
    TempDir dir;
    writeFile(dir / "data", data);
    std::vector<std::string> arguments = {"zstd", "-q", "-f"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"data", "-o", "data.zst"});
    EXPECT_EQ(runTool(arguments, dir.path()), 0);
    return readFile(dir / "data.zst");
}

const auto decode = &testing::decodeWith<ZstdDecoder>;
// Through a limited output each block is written as soon as it is decoded.
const auto decodeLimited = &testing::decodeWithLimit<ZstdDecoder>;
// Into an output it cannot decode in place the decoder keeps its own window, reused as it fills.
const auto decodeToSink = &testing::decodeWithSink<ZstdDecoder>;

struct Failure {
    std::string kind;
    std::string message;
};

// Decodes into `output`, which keeps what was written before a failure.
Failure failureInto(const Bytes& compressed, OutputMemoryStream& output) {
    InputMemoryStream input{ByteSpan(compressed)};
    try {
        ZstdDecoder().decodeStream(input, output);
    } catch (const ArchiveException& error) {
        return {error.kind(), error.what()};
    }
    return {"none", ""};
}

Failure failure(const Bytes& compressed) {
    OutputMemoryStream output;
    return failureInto(compressed, output);
}

class ZstdLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(ZstdLevelTest, DecodesWhatZstdWrote) {
    const Bytes data = sampleData(1200000, 20 + static_cast<uint32_t>(GetParam()));
    const Bytes compressed = zstd(data, {"-" + std::to_string(GetParam())});
    EXPECT_EQ(decode(compressed), data);
    EXPECT_EQ(decodeLimited(compressed, static_cast<int64_t>(data.size())), data);
    EXPECT_EQ(decodeToSink(compressed, std::nullopt), data);
}

INSTANTIATE_TEST_SUITE_P(Levels, ZstdLevelTest, ::testing::Range(1, 20));

TEST(ZstdDecoder, DecodesLongWindowsStreamsWithoutSizeAndChecksumVariants) {
    const Bytes data = sampleData(6000000, 30);
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    for (const Case& c : std::vector<Case>{{"long", {"--long=24", "-3"}},
                                           {"noChecksum", {"--no-check", "-5"}},
                                           {"checksum", {"--check", "-1"}},
                                           {"noContentSize", {"--no-content-size", "-3"}},
                                           {"ultra", {"--ultra", "-20"}},
                                           {"fast", {"--fast=5"}}}) {
        const Bytes compressed = zstd(data, c.options);
        EXPECT_EQ(decode(compressed), data) << c.name;
        EXPECT_EQ(decodeToSink(compressed, std::nullopt), data) << c.name;
    }
}

TEST(ZstdDecoder, DecodesDataThatWrapsTheWindow) {
    // A small window forces the decoder to reuse its own buffer many times; matches reach across the
    // seam into the previous pass.
    const Bytes data = sampleData(5000000, 31);
    const Bytes compressed = zstd(data, {"-3", "--zstd=wlog=17"});
    EXPECT_EQ(decode(compressed), data);
    EXPECT_EQ(decodeLimited(compressed, static_cast<int64_t>(data.size())), data);
    EXPECT_EQ(decodeToSink(compressed, std::nullopt), data);
    EXPECT_EQ(decodeToSink(compressed, static_cast<int64_t>(data.size())), data);
    EXPECT_THROW(decodeToSink(compressed, static_cast<int64_t>(data.size()) - 1), ArchiveLimitException);
}

TEST(ZstdDecoder, DecodesSequencesWhoseExtraBitsOutgrowOneLoad) {
    // Incompressible history, then runs of fresh bytes, each followed by a long copy from 2 to 4 MB back:
    // a sequence's extra bits and states then take more than one load of the bitstream. A window of 4 MiB
    // and one of 8 MiB take the decoder's two sequence loops.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    Bytes data;
    data.reserve(8100000);
    while (data.size() < 3900000) {
        data.push_back(static_cast<uint8_t>(next()));
    }
    while (data.size() < 8000000) {
        const size_t literals = 3000 + next() % 6000;
        for (size_t i = 0; i < literals; ++i) {
            data.push_back(static_cast<uint8_t>(next()));
        }
        const size_t length = 9000 + next() % 11000;
        const size_t from = data.size() - (2200000 + next() % 1800000);
        for (size_t i = 0; i < length; ++i) {
            data.push_back(data[from + i]);
        }
    }
    for (const char* window : {"--zstd=wlog=22", "--zstd=wlog=23"}) {
        const Bytes compressed = zstd(data, {"-3", window});
        EXPECT_EQ(decode(compressed), data) << window;
        EXPECT_EQ(decodeToSink(compressed, std::nullopt), data) << window;
    }
}

TEST(ZstdDecoder, ConcatenatesFramesAndSkipsSkippableFrames) {
    const Bytes a = sampleData(300000, 32);
    const Bytes b = sampleData(200000, 33);
    Bytes input = zstd(a, {"-3"});
    const Bytes skippable = {0x5A, 0x2A, 0x4D, 0x18, 3, 0, 0, 0, 'x', 'y', 'z'};
    input.insert(input.end(), skippable.begin(), skippable.end());
    const Bytes second = zstd(b, {"-9"});
    input.insert(input.end(), second.begin(), second.end());
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(decode(input), expected);
    EXPECT_TRUE(decode(skippable).empty());
    EXPECT_TRUE(decode(zstd({}, {})).empty());
}

TEST(ZstdDecoder, VerifiesTheContentChecksum) {
    const Bytes data = sampleData(100000, 34);
    Bytes compressed = zstd(data, {"--check", "-3"});
    compressed.back() ^= 0x40;
    EXPECT_EQ(failure(compressed).message, "Content checksum does not match");
    compressed.pop_back();
    EXPECT_EQ(failure(compressed).message, "Content checksum is truncated");
}

TEST(ZstdDecoder, FrameErrors) {
    const Bytes valid = zstd(sampleData(1000, 35), {"-1", "--no-check"});
    auto withTail = [&](Bytes tail) {
        Bytes out = valid;
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    struct Case {
        const char* name;
        Bytes input;
        std::string kind;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "ZstdFrameException", "No frame: the input is empty"},
        {"twoTrailing", withTail({1, 2}), "ZstdFrameException", "Trailing bytes are not a frame"},
        {"notMagic", withTail({1, 2, 3, 4, 5}), "ZstdFrameException", "Not a zstd frame"},
        {"skippableShort",
         {0x50, 0x2A, 0x4D, 0x18, 1},
         "ZstdFrameException",
         "Skippable frame header is truncated"},
        {"skippableLong",
         {0x50, 0x2A, 0x4D, 0x18, 9, 0, 0, 0, 1},
         "ZstdFrameException",
         "Skippable frame is truncated"},
        {"headerMissing", {0x28, 0xB5, 0x2F, 0xFD}, "ZstdFrameException", "Frame header is missing"},
        {"reservedBit",
         {0x28, 0xB5, 0x2F, 0xFD, 0x08, 0x00},
         "ZstdFrameException",
         "Reserved bit is set in the frame header"},
        {"windowMissing",
         {0x28, 0xB5, 0x2F, 0xFD, 0x00},
         "ZstdFrameException",
         "Window descriptor is missing"},
        {"dictionaryShort",
         {0x28, 0xB5, 0x2F, 0xFD, 0x03, 0x00, 1},
         "ZstdFrameException",
         "Dictionary id is truncated"},
        {"dictionary",
         {0x28, 0xB5, 0x2F, 0xFD, 0x01, 0x00, 7, 1, 0, 0},
         "ZstdFrameException",
         "Frame needs dictionary 7"},
        {"contentShort",
         {0x28, 0xB5, 0x2F, 0xFD, 0xC0, 0x00, 1, 2},
         "ZstdFrameException",
         "Frame content size is truncated"},
        {"contentHuge",
         {0x28, 0xB5, 0x2F, 0xFD, 0xC0, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0x20, 0},
         "ZstdFrameException",
         "Frame content size is too large to decode"},
        {"windowTooLarge",
         {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x90},
         "ArchiveLimitException",
         "Window of 268435456 bytes is above the 134217728 limit"},
        {"windowAtLimit",
         {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x88},
         "ZstdFrameException",
         "Block header is truncated"},
        {"blockHeaderShort",
         {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x00, 1},
         "ZstdFrameException",
         "Block header is truncated"},
        {"blockTooLarge",
         {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x00, 0x09, 0x00, 0x00, 0x00},
         "ZstdFrameException",
         "Block of 1 bytes is above the 0 its frame allows"},
        {"blockTruncated",
         {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x00, 0x21, 0x00, 0x00, 'a'},
         "ZstdFrameException",
         "Block is truncated"},
        {"reservedType",
         {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x00, 0x07, 0x00, 0x00},
         "ZstdBlockException",
         "Reserved block type"},
        {"blockAboveContentSize",
         {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x02, 0x19, 0x00, 0x00, 'a', 'b', 'c'},
         "ZstdFrameException",
         "Block of 3 bytes is above the 2 its frame allows"},
        {"producedTooLittle",
         {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x03, 0x11, 0x00, 0x00, 'a', 'b'},
         "ZstdFrameException",
         "Frame produced 2 bytes against the 3 it declared"},
    };
    for (const Case& c : cases) {
        const Failure f = failure(c.input);
        EXPECT_EQ(f.kind, c.kind) << c.name;
        EXPECT_EQ(f.message, c.message) << c.name;
    }
}

TEST(ZstdDecoder, SecondBlockPastTheDeclaredSizeKeepsTheFirstBlock) {
    // Single segment of 3 bytes: raw block "ab", then a last raw block "cd".
    const Bytes input = {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x03, 0x10, 0x00,
                         0x00, 'a',  'b',  0x11, 0x00, 0x00, 'c',  'd'};
    OutputMemoryStream output;
    const Failure f = failureInto(input, output);
    EXPECT_EQ(f.kind, "ZstdFrameException");
    EXPECT_EQ(f.message, "Frame produced 4 bytes against the 3 it declared");
    EXPECT_EQ(Bytes(output.getBytes().begin(), output.getBytes().end()), (Bytes{'a', 'b'}));
}

TEST(ZstdDecoder, RleBlocksAtTheBlockLimit) {
    // Window descriptor 0x38: 2^17 bytes. RLE block of 131072 bytes accepted, 131073 refused.
    auto frame = [](uint32_t size) {
        const uint32_t header = size << 3 | 1 << 1 | 1;
        return Bytes{0x28,
                     0xB5,
                     0x2F,
                     0xFD,
                     0x00,
                     0x38,
                     static_cast<uint8_t>(header),
                     static_cast<uint8_t>(header >> 8),
                     static_cast<uint8_t>(header >> 16),
                     'z'};
    };
    EXPECT_EQ(decode(frame(131072)), Bytes(131072, 'z'));
    EXPECT_EQ(failure(frame(131073)).message, "Block of 131073 bytes is above the 131072 its frame allows");
}

// One compressed block: raw literals "abcd", one sequence with RLE tables for all three codes, in a frame
// of the given window descriptor (0x00: 1 KiB, which is also the block limit).
Bytes oneSequenceFrame(uint8_t literalLengthCode, uint8_t offsetCode, const Bytes& bitstream,
                       uint8_t matchLengthCode, uint8_t windowDescriptor) {
    Bytes body = {0x20, 'a', 'b', 'c', 'd', 0x01, 0x54, literalLengthCode, offsetCode, matchLengthCode};
    body.insert(body.end(), bitstream.begin(), bitstream.end());
    const uint32_t header = static_cast<uint32_t>(body.size()) << 3 | 2 << 1 | 1;
    Bytes frame = {0x28,
                   0xB5,
                   0x2F,
                   0xFD,
                   0x00,
                   windowDescriptor,
                   static_cast<uint8_t>(header),
                   static_cast<uint8_t>(header >> 8),
                   static_cast<uint8_t>(header >> 16)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

Bytes oneSequenceFrame(uint8_t literalLengthCode, uint8_t offsetCode, uint8_t bitstream,
                       uint8_t matchLengthCode = 0) {
    return oneSequenceFrame(literalLengthCode, offsetCode, Bytes{bitstream}, matchLengthCode, 0x00);
}

TEST(ZstdDecoder, HandMadeSequences) {
    // Two literals, then a match of 3 at the first repeat offset (1), then the last literals.
    EXPECT_EQ(decode(oneSequenceFrame(2, 0, 0x01)), (Bytes{'a', 'b', 'b', 'b', 'b', 'c', 'd'}));
    EXPECT_EQ(failure(oneSequenceFrame(2, 0, 0x02)).message, "Sequence bitstream was not fully consumed");
    EXPECT_EQ(failure(oneSequenceFrame(2, 0, 0x00)).message, "Bitstream ends in a zero byte");
    // Offset 3 (value 6: code 2 plus extra bits 2) with 34 bytes: the three bytes before repeat.
    Bytes repeated = {'a', 'b', 'c'};
    for (int i = 0; i < 34; ++i) {
        repeated.push_back(static_cast<uint8_t>('a' + i % 3));
    }
    repeated.push_back('d');
    EXPECT_EQ(decode(oneSequenceFrame(3, 2, 0x06, 31)), repeated);
    // No literals before the match and offset value 3: the first repeat offset minus one is 0.
    EXPECT_EQ(failure(oneSequenceFrame(0, 1, 0x03)).message, "Repeat offset underflows");
    // Offset code 5 (32 + extra bits) reaches before the first byte.
    EXPECT_EQ(failure(oneSequenceFrame(2, 5, 0x20)).message,
              "Match offset 29 reaches before the start of the output");
}

// Sequences are written with whole 16- and 32-byte copies; the block's last byte and the frame's first are
// where those copies must still give exact results and exact refusals. Each case runs in place and through
// the decoder's own window, with a 1 KiB window and with an 8 MiB one (whose sequences are decoded ahead
// of their writes).
TEST(ZstdDecoder, SequencesAtTheEdgesOfTheBlockAndTheFrame) {
    // Two literals, a match of `length` at `offset`, then the last two literals. Bitstream, from its last
    // byte down: end mark, two offset bits (offset + 3 = 4 + bits), nine match length bits (length = 515 +
    // bits, match length code 45).
    auto frame = [](uint32_t offset, uint32_t length, uint8_t windowDescriptor) {
        const uint32_t bits = 1u << 11 | (offset + 3 - 4) << 9 | (length - 515);
        return oneSequenceFrame(2, 2, Bytes{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)}, 45,
                                windowDescriptor);
    };
    auto expected = [](uint32_t offset, uint32_t length) {
        Bytes out = {'a', 'b'};
        for (uint32_t i = 0; i < length; ++i) {
            out.push_back(out[out.size() - offset]);
        }
        out.push_back('c');
        out.push_back('d');
        return out;
    };
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t length;
        uint8_t windowDescriptor;
        std::string message; // empty: decodes
    };
    const std::vector<Case> cases = {
        {"endsAtTheBlockLimit", 2, 1020, 0x00, ""},
        {"oneByteOverTheBlockLimit", 2, 1021, 0x00, "Block output is larger than a block"},
        {"matchOverTheBlockLimit", 2, 1023, 0x00, "Sequences ran past the block"},
        {"offsetAtTheFirstByte", 2, 600, 0x00, ""},
        {"offsetBeforeTheFirstByte", 3, 600, 0x00, "Match offset 3 reaches before the start of the output"},
        {"largeWindowOffsetAtTheFirstByte", 2, 1020, 0x68, ""},
        {"largeWindowOffsetOfOne", 1, 1026, 0x68, ""},
        {"largeWindowOffsetBeforeTheFirstByte", 3, 1020, 0x68,
         "Match offset 3 reaches before the start of the output"},
    };
    for (const Case& c : cases) {
        const Bytes input = frame(c.offset, c.length, c.windowDescriptor);
        if (c.message.empty()) {
            EXPECT_EQ(decode(input), expected(c.offset, c.length)) << c.name;
            EXPECT_EQ(decodeToSink(input, std::nullopt), expected(c.offset, c.length)) << c.name;
        } else {
            EXPECT_EQ(failure(input).message, c.message) << c.name;
            EXPECT_THROW(decodeToSink(input, std::nullopt), ZstdSequencesException) << c.name;
        }
    }
    // Decoded ahead of its write, an underflowing repeat offset is still refused (no literals, offset
    // value 3: the first repeat offset minus one).
    EXPECT_EQ(failure(oneSequenceFrame(0, 1, Bytes{0x03}, 0, 0x68)).message, "Repeat offset underflows");
}

TEST(ZstdDecoder, OutputLimitStopsABomb) {
    const Bytes compressed = zstd(Bytes(50000000, 0), {"-19"});
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output(1024);
    LimitedOutputStream limited(output, 1000000);
    EXPECT_THROW(ZstdDecoder().decodeStream(input, limited), ArchiveLimitException);
    EXPECT_LE(output.length(), 1000000);
    EXPECT_LE(output.capacity(), size_t(2) << 20);
}

// Decoding in place appends to what the output already holds, which no match may reach.
TEST(ZstdDecoder, FrameAfterEarlierOutputStartsItsOwnHistory) {
    const Bytes earlier(100, 'x');
    const Bytes data = sampleData(300000, 36);
    OutputMemoryStream output;
    output.writeBytes(earlier.data(), earlier.size());
    EXPECT_EQ(failureInto(zstd(data, {"-5"}), output).kind, "none");
    Bytes expected = earlier;
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(output.takeBytes(), expected);
    // Offset 29 after two literals: inside the earlier bytes, before this frame's first.
    OutputMemoryStream second;
    second.writeBytes(earlier.data(), earlier.size());
    EXPECT_EQ(failureInto(oneSequenceFrame(2, 5, 0x20), second).message,
              "Match offset 29 reaches before the start of the output");
}

// A content size of 2^40 bytes declared by a few bytes of input reserves no such memory.
TEST(ZstdDecoder, DeclaredContentSizeIsNotTakenOnTrust) {
    const Bytes input = {0x28, 0xB5, 0x2F, 0xFD, 0xC0, 0x00, 0, 0,   0,   0,
                         0,    1,    0,    0,    0x19, 0,    0, 'a', 'b', 'c'};
    OutputMemoryStream output;
    EXPECT_EQ(failureInto(input, output).message,
              "Frame produced 3 bytes against the 1099511627776 it declared");
    EXPECT_LT(output.capacity(), size_t(4) << 20);
}

} // namespace
} // namespace archive
