#include "archive/testing/sample_data.h"
#include "archive/util/archive_exception.h"
#include "archive/zlib/input_decode_stream.h"
#include "archive/zlib/zlib_decoder.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace archive {
namespace {

Bytes rawDeflate(const Bytes& data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(ZLibDecoder, InflatesWithAndWithoutLimit) {
    const Bytes data = testing::sampleData(300000, 60);
    const Bytes compressed = rawDeflate(data);
    EXPECT_EQ(ZLibDecoder::decodeBytes(compressed), data);
    EXPECT_EQ(ZLibDecoder::decodeBytes(compressed, static_cast<int64_t>(data.size())), data);
    EXPECT_THROW(ZLibDecoder::decodeBytes(compressed, static_cast<int64_t>(data.size()) - 1),
                 ArchiveLimitException);
    Bytes corrupt = compressed;
    corrupt[0] = 0xFF;
    try {
        ZLibDecoder::decodeBytes(corrupt);
        FAIL();
    } catch (const ArchiveException& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Invalid zlib data", 0), 0u) << error.what();
    }
    const Bytes cut(compressed.begin(),
                    compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
    EXPECT_THROW(ZLibDecoder::decodeBytes(cut), ArchiveException);
}

TEST(ZLibEncoder, RoundTripsThroughTheLazyReader) {
    const Bytes data = testing::sampleData(1000000, 61);
    const Bytes zlib = zlibEncodeBytes(data);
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
    EXPECT_TRUE(root.isEOS());
    InputDecodeStream again = InputDecodeStream::open(InputMemoryStream(zlib));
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

TEST(InputDecodeStream, ToleratesABadChecksumInTheTrailer) {
    const Bytes data = testing::sampleData(5000, 63);
    Bytes zlib = zlibEncodeBytes(data);
    zlib.back() ^= 1;
    EXPECT_EQ(inflateBytes(zlib, 10000), data);
}

} // namespace
} // namespace archive
