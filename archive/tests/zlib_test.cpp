/*
 * Checks inflating in one call, through a forward-only stream and through a window that holds just
 * part of the output. ZLibDecoder takes raw deflate data, while the stream and window tests use
 * data from zlibEncodeBytes, which ends in a checksum. The stream and the window drop decoded
 * bytes as they move on, so these tests pin down which positions can still be read and which must
 * raise an error.
 */
#include "archive/testing/sample_data.h"
#include "archive/testing/test_bytes.h"
#include "archive/util/archive_exception.h"
#include "archive/zlib/decode_window.h"
#include "archive/zlib/input_decode_stream.h"
#include "archive/zlib/zlib_decoder.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace archive {
namespace {

using testing::rawDeflate;

TEST(ZLibDecoder, InflatesWithAndWithoutLimit) {
    const Bytes data = testing::sampleData(300000, 60);
    const Bytes compressed = rawDeflate(data);
    EXPECT_EQ(ZLibDecoder::decodeBytes(compressed), data);
    EXPECT_EQ(ZLibDecoder::decodeBytes(compressed, static_cast<int64_t>(data.size())), data);
    // The limit is inclusive: exactly 300000 bytes pass above, and a limit of 299999 throws.
    EXPECT_THROW(ZLibDecoder::decodeBytes(compressed, static_cast<int64_t>(data.size()) - 1),
                 ArchiveLimitException);
    Bytes corrupt = compressed;
    // In raw deflate the low three bits of the first byte are the block header. 0xFF sets the type
    // bits to 3, a reserved value, so inflating fails at once.
    corrupt[0] = 0xFF;
    try {
        (void)ZLibDecoder::decodeBytes(corrupt);
        FAIL();
    } catch (const ArchiveException& error) {
        // rfind with position 0 tests for a prefix, leaving the rest of the message free.
        EXPECT_EQ(std::string(error.what()).rfind("Invalid zlib data", 0), 0u) << error.what();
    }
    const Bytes cut(compressed.begin(),
                    compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
    // Half a stream never reaches its final block, and that must throw rather than return the part
    // decoded so far.
    EXPECT_THROW(ZLibDecoder::decodeBytes(cut), ArchiveException);
}

TEST(ZLibEncoder, RoundTripsThroughTheLazyReader) {
    const Bytes data = testing::sampleData(1000000, 61);
    const Bytes zlib = zlibEncodeBytes(data);
    // Here the number is a cap, not a limit that throws: 100 gives the first 100 bytes, and
    // 2000000 gives the whole 1000000.
    EXPECT_EQ(inflateBytes(zlib, 100), Bytes(data.begin(), data.begin() + 100));
    EXPECT_EQ(inflateBytes(zlib, 2000000), data);
}

TEST(InputDecodeStream, RowsInOrderThenARowThatWasDropped) {
    const Bytes data = testing::sampleData(1000000, 62);
    const Bytes zlib = zlibEncodeBytes(data);
    InputDecodeStream root = InputDecodeStream::open(InputMemoryStream(zlib));
    for (size_t row = 0; row < 1000; ++row) {
        InputDecodeStream line = root.readBytes(1000);
        const Bytes bytes = line.toBytes();
        ASSERT_EQ(bytes, Bytes(data.begin() + static_cast<std::ptrdiff_t>(row * 1000),
                               data.begin() + static_cast<std::ptrdiff_t>(row * 1000 + 1000)));
    }
    // 1000 rows of 1000 bytes use up the data exactly.
    EXPECT_TRUE(root.isEOS());
    InputDecodeStream again = InputDecodeStream::open(InputMemoryStream(zlib));
    // This row can be read now, but after 200 more rows its bytes are gone. Reading it again must
    // raise an error instead of returning other data.
    InputDecodeStream first = again.readBytes(1000);
    first.toBytes();
    for (int i = 0; i < 200; ++i) {
        again.readBytes(1000).toBytes();
    }
    try {
        first.toBytes();
        FAIL();
    } catch (const ArchiveException& error) {
        EXPECT_EQ(
            std::string(error.what()).rfind("Position 0 of the decoded data has already been read past", 0),
            0u);
    }
}

TEST(DecodeWindow, SubsetOfTheHeldBytes) {
    const Bytes data = testing::sampleData(1000000, 64);
    const Bytes zlib = zlibEncodeBytes(data);
    DecodeWindow window{InputMemoryStream(zlib)};
    window.read(0, 100);
    // A request far ahead lets the window drop what lies before it.
    window.read(200000, 1000);
    // The window holds the positions from base up to end. The checks below make sure that
    // something was dropped and something is left, or the cases would test nothing.
    const int64_t base = window.base();
    const int64_t end = window.length();
    ASSERT_GT(base, 0);
    ASSERT_LT(base, end);
    ASSERT_EQ(end, base + window.held());
    auto slice = [&](int64_t from) {
        return Bytes(data.begin() + static_cast<std::ptrdiff_t>(from),
                     data.begin() + static_cast<std::ptrdiff_t>(end));
    };
    struct Case {
        const char* name;
        int64_t start;
        std::optional<int64_t> from; // absent: the start is no longer held
        int64_t reported = 0;
    };
    // A negative start counts back from the end. If base were 100 and end 500, -400 would give
    // 100, the first held byte, and -401 would give 99, which is refused. The error reports the
    // resolved position, not the negative number. Starting at the end itself is allowed and gives
    // no bytes.
    const std::vector<Case> cases = {
        {"negativeCountsBackFromTheEnd", -10, end - 10},
        {"negativeReachingTheBase", -(end - base), base},
        {"atTheBase", base, base},
        {"insideTheHeldBytes", base + 1234, base + 1234},
        {"atTheEnd", end, end},
        {"justBelowTheBase", base - 1, std::nullopt, base - 1},
        {"negativeReachingBelowTheBase", -(end - base) - 1, std::nullopt, base - 1},
        {"dropped", 0, std::nullopt, 0},
    };
    const OutputStream& output = window;
    for (const Case& c : cases) {
        if (c.from) {
            const InputMemoryStream held = output.subset(c.start);
            EXPECT_EQ(Bytes(held.view().begin(), held.view().end()), slice(*c.from)) << c.name;
            continue;
        }
        try {
            output.subset(c.start);
            ADD_FAILURE() << c.name << " did not raise";
        } catch (const ArchiveException& error) {
            EXPECT_EQ(error.what(),
                      "Position " + std::to_string(c.reported) + " of the decoded data is no longer held")
                << c.name;
        }
    }
    // A copy: inflating further moves and drops the window's bytes, not those handed out before.
    const InputMemoryStream kept = output.subset(base);
    // Reading 200000 bytes past the old end makes the window drop the range that kept covers,
    // which the next check confirms.
    window.read(end + 200000, 1000);
    ASSERT_GT(window.base(), base);
    const ByteSpan keptBytes = kept.toBytes();
    EXPECT_EQ(Bytes(keptBytes.begin(), keptBytes.end()), slice(base));
}

TEST(InputDecodeStream, ToleratesABadChecksumInTheTrailer) {
    const Bytes data = testing::sampleData(5000, 63);
    Bytes zlib = zlibEncodeBytes(data);
    // The last byte belongs to the Adler-32 checksum, so the compressed data itself is intact and
    // all 5000 bytes must still come back.
    zlib.back() ^= 1;
    EXPECT_EQ(inflateBytes(zlib, 10000), data);
}

} // namespace
} // namespace archive
