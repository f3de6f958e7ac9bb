#include "archive/lzma/lzma_decoder.h"
#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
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

Bytes decodeXz(const Bytes& compressed) {
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output;
    XZDecoder().decodeStream(input, output);
    return output.takeBytes();
}

// Decodes through a non-memory output, which takes the streaming filter path.
Bytes decodeXzLimited(const Bytes& compressed, int64_t limit) {
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output;
    LimitedOutputStream limited(output, limit);
    XZDecoder().decodeStream(input, limited);
    return output.takeBytes();
}

std::string decodeXzError(const Bytes& compressed) {
    try {
        decodeXz(compressed);
    } catch (const ArchiveException& error) {
        return error.what();
    }
    return "no error";
}

Bytes compressWith(const std::vector<std::string>& tool, const Bytes& data, const std::string& suffix) {
    TempDir dir;
    writeFile(dir / "data", data);
    std::vector<std::string> arguments = tool;
    arguments.push_back("data");
    EXPECT_EQ(runTool(arguments, dir.path()), 0);
    return readFile(dir / ("data" + suffix));
}

struct XzCase {
    const char* name;
    std::vector<std::string> arguments;
    size_t size;
};

class XzToolTest : public ::testing::TestWithParam<XzCase> {};

TEST_P(XzToolTest, DecodesWhatXzWrote) {
    const Bytes data = sampleData(GetParam().size, 3);
    std::vector<std::string> tool = {"xz", "-k", "-T1"};
    tool.insert(tool.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Bytes compressed = compressWith(tool, data, ".xz");
    ASSERT_FALSE(compressed.empty());
    EXPECT_EQ(decodeXz(compressed), data);
    EXPECT_EQ(decodeXzLimited(compressed, static_cast<int64_t>(data.size())), data);
}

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
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XzDecoder, DecodesLzmaAloneFilesWithTheRawDecoder) {
    for (const char* preset : {"-1", "-6", "-9"}) {
        const Bytes data = sampleData(3000000, 4);
        const Bytes compressed = compressWith({"xz", "-k", "--format=lzma", preset}, data, ".lzma");
        ASSERT_GT(compressed.size(), 13u);
        LzmaDecoder decoder;
        const int d = compressed[0];
        uint32_t dictionary = 0;
        for (int i = 0; i < 4; ++i) {
            dictionary |= uint32_t(compressed[1 + i]) << (8 * i);
        }
        decoder.dictionarySize = dictionary;
        decoder.reset(d % 9, d / 9 % 5, d / 45, true);
        InputMemoryStream input{ByteSpan(compressed).subspan(13)};
        OutputMemoryStream output;
        // The tool writes an unknown size and an end marker.
        decoder.decode(input, int64_t(1) << 40, output);
        EXPECT_TRUE(decoder.endMarker());
        EXPECT_EQ(output.takeBytes(), data) << preset;
    }
}

} // namespace
} // namespace archive
