/*
 * Checks the XZ decoder and the raw LZMA decoder below it on data compressed by the xz tool, which
 * therefore has to be installed. Sample bytes are written to a temporary directory, compressed
 * there, read back and decoded, both into memory and through a limited output. For faults that the
 * tool will not write, the tests change single bytes or swap the block header of a good file. The
 * exact message is compared, because it shows which check fired first.
 */
#include "archive/lzma/lzma_decoder.h"
#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
#include "archive/testing/test_bytes.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/xz/xz_decoder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using testing::readFile;
using testing::runTool;
using testing::sampleData;
using testing::TempDir;
using testing::writeFile;

const auto decodeXz = &testing::decodeWith<XZDecoder>;
// Through a non-memory output, which takes the streaming filter path.
const auto decodeXzLimited = &testing::decodeWithLimit<XZDecoder>;

// Returns the error text so that a table row can compare it. A success comes back as "no error",
// which matches no row and shows up as a plain mismatch.
std::string decodeXzError(const Bytes& compressed) {
    try {
        decodeXz(compressed);
    } catch (const ArchiveException& error) {
        return error.what();
    }
    return "no error";
}

// Runs the tool inside the temporary directory with the file name as its last argument. The suffix
// must be the one the tool adds for the chosen format, or the read looks for the wrong file.
Bytes compressWith(const std::vector<std::string>& tool, const Bytes& data, const std::string& suffix) {
    TempDir dir;
    writeFile(dir / "data", data);
    std::vector<std::string> arguments = tool;
    arguments.push_back("data");
    // The fatal ASSERT macros need a function returning void, so a failed run is only recorded
    // here and the function goes on.
    EXPECT_EQ(runTool(arguments, dir.path()), 0);
    return readFile(dir / ("data" + suffix));
}

// The name becomes part of the test name, so it must be unique and made of letters and digits. The
// arguments go behind the common ones.
struct XzCase {
    const char* name;
    std::vector<std::string> arguments;
    size_t size;
};

class XzToolTest : public ::testing::TestWithParam<XzCase> {};

TEST_P(XzToolTest, DecodesWhatXzWrote) {
    const Bytes data = sampleData(GetParam().size, 3);
    // One thread keeps xz from splitting the input by itself, so several blocks appear only where
    // a row sets a block size.
    std::vector<std::string> tool = {"xz", "-k", "-T1"};
    tool.insert(tool.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Bytes compressed = compressWith(tool, data, ".xz");
    // This holds for the empty input too: xz still writes a stream header, an index and a footer.
    ASSERT_FALSE(compressed.empty());
    EXPECT_EQ(decodeXz(compressed), data);
    // The limit equals the data size, so the last byte must still be accepted.
    EXPECT_EQ(decodeXzLimited(compressed, static_cast<int64_t>(data.size())), data);
}

// The rows vary the dictionary size, x86 filter, check type and literal settings. The multiBlock
// row splits 2000000 bytes into six blocks of 300000 and one of 200000.
INSTANTIATE_TEST_SUITE_P(Presets, XzToolTest,
                         ::testing::Values(XzCase{"preset0", {"-0"}, 300000},
                                           XzCase{"preset6", {"-6"}, 3000000},
                                           XzCase{"preset9extreme", {"-9e"}, 1000000},
                                           XzCase{"x86", {"--x86", "--lzma2=preset=6"}, 2500000},
                                           XzCase{"x86startOffset", {"--x86=start=4096", "--lzma2"}, 400000},
                                           XzCase{"multiBlock", {"--block-size=300000"}, 2000000},
                                           XzCase{"crc32", {"--check=crc32"}, 200000},
                                           XzCase{"sha256", {"--check=sha256"}, 200000},
                                           XzCase{"noCheck", {"--check=none"}, 200000},
                                           XzCase{"empty", {}, 0},
                                           XzCase{"lcLpPb", {"--lzma2=lc=1,lp=3,pb=0"}, 500000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(XzDecoder, DecodesLzmaAloneFilesWithTheRawDecoder) {
    for (const char* preset : {"-1", "-6", "-9"}) {
        const Bytes data = sampleData(3000000, 4);
        const Bytes compressed = compressWith({"xz", "-k", "--format=lzma", preset}, data, ".lzma");
        ASSERT_GT(compressed.size(), 13u);
        LzmaDecoder decoder;
        // The first byte packs three settings as (pb * 5 + lp) * 9 + lc. The value 93 unpacks to
        // lc = 93 % 9 = 3, lp = 10 % 5 = 0 and pb = 93 / 45 = 2.
        const int d = compressed[0];
        uint32_t dictionary = 0;
        // Four little-endian bytes follow: 00 00 10 00 gives 0x100000, which is 1 MiB.
        for (int i = 0; i < 4; ++i) {
            dictionary |= uint32_t(compressed[1 + i]) << (8 * i);
        }
        decoder.dictionarySize = dictionary;
        decoder.reset(d % 9, d / 9 % 5, d / 45, true);
        // The header is 13 bytes: one for the settings, four for the dictionary and eight for the
        // size. The raw decoder must start right behind it.
        InputMemoryStream input{ByteSpan(compressed).subspan(13)};
        OutputMemoryStream output;
        // The tool writes an unknown size and an end marker.
        decoder.decode(input, int64_t(1) << 40, output);
        // The size passed in is far above the 3000000 real bytes, so decoding can only have ended
        // properly at the marker.
        EXPECT_TRUE(decoder.endMarker());
        EXPECT_EQ(output.takeBytes(), data) << preset;
    }
}

// A one-block stream whose block header (12 bytes at offset 12) is replaced, with a fresh header CRC
// unless `keepCrc`.
Bytes withBlockHeader(Bytes xz, Bytes header, bool fixCrc = true) {
    // Eight bytes plus the four of the CRC make the 12 that a size byte of 2 stands for: (2 + 1) *
    // 4. Shorter headers get zeros, which is the padding the format asks for.
    header.resize(8, 0);
    if (fixCrc) {
        const uint32_t crc = getCrc32(header);
        for (int i = 0; i < 4; ++i) {
            header.push_back(static_cast<uint8_t>(crc >> (8 * i)));
        }
    } else {
        // These bytes stand in place of the computed CRC, so a row can show that another check
        // comes before the CRC check.
        header.insert(header.end(), {1, 2, 3, 4});
    }
    // Overwrites exactly 12 bytes, so the compressed data behind them stays in place. This needs
    // an original header of the same length.
    std::copy(header.begin(), header.end(), xz.begin() + 12);
    return xz;
}

TEST(XzDecoder, ReportsFormatFaultsInOrder) {
    const Bytes data = sampleData(20000, 11);
    const Bytes xz = compressWith({"xz", "-k", "-0"}, data, ".xz");
    ASSERT_EQ(xz[12], 2); // a 12-byte block header: LZMA2 alone
    auto tail = [&](Bytes extra) {
        Bytes out = xz;
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    Bytes checkFlipped = xz;
    // The footer takes 12 bytes. The index also takes 12: two leading bytes, the two sizes in 5 or
    // 6 bytes, padding up to 8, and a 4-byte CRC. One byte further back ends the block check.
    checkFlipped[checkFlipped.size() - 12 - 12 - 1] ^= 1; // last byte of the CRC-64 before the index
    Bytes headerCrc = xz;
    // The stream header has six signature bytes, two flag bytes and then its CRC, so this spoils
    // the CRC and leaves the flags valid.
    headerCrc[8] ^= 1;
    struct Case {
        const char* name;
        Bytes input;
        std::string message;
    };
    // Dictionary codes end at 40, so 41 is invalid. The paddingBeforeCrc row has both a nonzero
    // padding byte and a wrong CRC; the padding message proves the order of the checks. The
    // truncated row keeps both 12-byte headers and 16 bytes of what follows.
    const std::vector<Case> cases = {
        {"empty", {}, "Invalid XZ archive: Truncated stream header"},
        {"padding3", tail({0, 0, 0}), "Invalid XZ archive: Stream padding is not a multiple of four bytes"},
        {"garbage", tail(Bytes(16, 'g')), "Invalid XZ archive: Invalid XZ stream header signature"},
        {"shortGarbage", tail({'g', 'g'}), "Invalid XZ archive: Truncated stream header"},
        {"headerCrc", headerCrc, "Invalid XZ archive: Invalid stream header CRC checksum"},
        {"blockCheck", checkFlipped, "Invalid XZ archive: CRC64 check failed"},
        {"dictionary41", withBlockHeader(xz, {2, 0, 0x21, 1, 41}),
         "Invalid XZ archive: Invalid LZMA dictionary size"},
        {"delta", withBlockHeader(xz, {2, 1, 3, 1, 0, 0x21, 1, 16}),
         "Invalid XZ archive: Unsupported filter chain; only LZMA2, optionally behind the x86 BCJ filter, is "
         "supported"},
        {"paddingBeforeCrc", withBlockHeader(xz, {2, 0, 0x21, 1, 16, 0, 7, 0}, false),
         "Invalid XZ archive: Invalid block header padding"},
        {"reservedFlag", withBlockHeader(xz, {2, 0x04, 0x21, 1, 16}),
         "Invalid XZ archive: Reserved bit is set in the block flags"},
        {"truncated", Bytes(xz.begin(), xz.begin() + 40),
         "Invalid XZ archive: ArchiveException: LZMA data is truncated or corrupt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeXzError(c.input), c.message) << c.name;
    }
    // Four zero bytes are legal padding between streams, and the contents of both streams come out
    // joined.
    Bytes twoStreams = tail({0, 0, 0, 0});
    twoStreams.insert(twoStreams.end(), xz.begin(), xz.end());
    Bytes expected = data;
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(decodeXz(twoStreams), expected);
}

TEST(XzDecoder, DictionaryLimit) {
    const Bytes data = sampleData(20000, 12);
    const Bytes xz = compressWith({"xz", "-k", "-0"}, data, ".xz");
    // Code 32 means 2 << 27 = 268435456 bytes, exactly the limit, and is accepted. Code 33 means 3
    // << 27 = 402653184 and is refused. The data itself needs far less, so it still decodes under
    // the larger claim.
    EXPECT_EQ(decodeXz(withBlockHeader(xz, {2, 0, 0x21, 1, 32})), data);
    try {
        decodeXz(withBlockHeader(xz, {2, 0, 0x21, 1, 33}));
        FAIL();
    } catch (const ArchiveLimitException& error) {
        EXPECT_STREQ(
            error.what(),
            "Invalid XZ archive: LZMA dictionary size 402653184 exceeds maxDictionarySize 268435456");
    }
    EXPECT_THROW(XZDecoder(-1), ArgumentError);
}

TEST(XzDecoder, OutputLimitStopsABomb) {
    const Bytes compressed = compressWith({"xz", "-k", "-6"}, Bytes(30000000, 0), ".xz");
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output(1024);
    LimitedOutputStream limited(output, 100000);
    // The limit exception has to leave decodeStream with its own type, so a caller can tell
    // oversized output from damaged input.
    EXPECT_THROW(XZDecoder().decodeStream(input, limited), ArchiveLimitException);
    // Part of the output may already be stored, but no more than the limit.
    EXPECT_LE(output.length(), 100000);
}

TEST(LzmaDecoder, TruncatedDataAndEndMarkers) {
    const Bytes data = sampleData(3000000, 13);
    const Bytes compressed = compressWith({"xz", "-k", "--format=lzma", "-1"}, data, ".lzma");
    for (const size_t declared : {size_t(1000000), data.size()}) {
        // One-shot (1 MB) and streaming (3 MB) modes on data cut in half.
        LzmaDecoder decoder;
        // The header is skipped here instead of parsed, so the 1 MiB dictionary of preset -1 and
        // the usual settings 3, 0, 2 are given by hand.
        decoder.dictionarySize = 1 << 20;
        decoder.reset(3, 0, 2, true);
        InputMemoryStream input{ByteSpan(compressed).subspan(13, 100000)};
        OutputMemoryStream output;
        try {
            decoder.decode(input, static_cast<int64_t>(declared), output);
            FAIL() << declared;
        } catch (const ArchiveException& error) {
            EXPECT_STREQ(error.what(), "LZMA data is truncated or corrupt");
        }
        const ByteSpan written = output.getBytes();
        // An empty result would pass the prefix check below without proving anything, so some
        // output is required first.
        EXPECT_GT(written.size(), 0u);
        // What was written before the cut must be the true beginning of the data, in both modes.
        EXPECT_TRUE(std::equal(written.begin(), written.end(), data.begin()));
    }
    // A declared size shorter than the data: the one-shot buffer has no room for the match that passes it.
    LzmaDecoder decoder;
    decoder.reset(3, 0, 2, true);
    InputMemoryStream input{ByteSpan(compressed).subspan(13)};
    OutputMemoryStream output;
    EXPECT_THROW(decoder.decode(input, 100001, output), ArchiveException);
}

} // namespace
} // namespace archive
