#include "archive/util/input_memory_stream.h"
#include "archive/zstd/zstd_exceptions.h"
#include "archive/zstd/zstd_fse.h"
#include "archive/zstd/zstd_literals.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

std::string fseFailure(const Bytes& description, int maxSymbol, int maxLog) {
    int16_t counts[256];
    try {
        ZstdFseDistribution::read(description.data(), 0, description.size(), counts, maxSymbol, maxLog);
    } catch (const ZstdFseException& error) {
        return error.what();
    }
    return "no error";
}

TEST(ZstdFse, AccuracyLogLimitsPerUse) {
    EXPECT_EQ(fseFailure({0x05, 0, 0}, 35, 9), "Accuracy log 10 exceeds the 9 allowed here");
    EXPECT_EQ(fseFailure({0x05, 0, 0}, 31, 8), "Accuracy log 10 exceeds the 8 allowed here");
    EXPECT_EQ(fseFailure({0x05, 0, 0}, 255, 6), "Accuracy log 10 exceeds the 6 allowed here");
    EXPECT_EQ(fseFailure({}, 35, 9), "Table description is empty");
}

TEST(ZstdFse, ReadsTheStandardsPredefinedShapeAndSpreadsIt) {
    // Log 5: symbol 0 takes 31 of 32 states, symbol 1 the last one. Least significant bits first: 4 bits
    // for the log (0), then 6 bits holding 62 (value 32, count 31), then 2 bits holding 3 (value 2, count 1).
    int16_t counts[256];
    uint8_t spread[512];
    uint16_t counters[256];
    const Bytes description = {0xE0, 0x0F};
    const ZstdFseDistribution d =
        ZstdFseDistribution::read(description.data(), 0, description.size(), counts, 31, 8);
    EXPECT_EQ(d.accuracyLog, 5);
    EXPECT_EQ(counts[0], 31);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(d.maxSymbol, 1);
    EXPECT_EQ(d.size, 2u);
    EXPECT_EQ(fseFailure({0xE0}, 31, 8), "Table description is truncated");
    EXPECT_NO_THROW(zstdSpreadSymbols(counts, d.maxSymbol, d.accuracyLog, spread, counters));
    // A distribution that does not fill the table cannot spread back to its start.
    int16_t broken[2] = {30, 1};
    EXPECT_THROW(zstdSpreadSymbols(broken, 1, 5, spread, counters), ZstdFseException);
    // When every symbol is "less than 1" they fill the table from its end, one state each, and no state is
    // left to deal.
    int16_t allLow[32];
    for (int16_t& count : allLow) {
        count = -1;
    }
    zstdSpreadSymbols(allLow, 31, 5, spread, counters);
    for (int state = 0; state < 32; ++state) {
        EXPECT_EQ(spread[state], 31 - state) << state;
        EXPECT_EQ(counters[state], 1) << state;
    }
}

std::string huffmanFailure(const Bytes& weights) {
    ZstdHuffmanTable table;
    try {
        table.build(weights.data(), static_cast<int>(weights.size()));
    } catch (const ZstdHuffmanException& error) {
        return error.what();
    }
    return "table log " + std::to_string(table.tableLog);
}

TEST(ZstdHuffman, TableBuildChecks) {
    EXPECT_EQ(huffmanFailure({}), "Weight count 0 is out of range");
    EXPECT_EQ(huffmanFailure({12, 1}), "Weight 12 exceeds the longest code allowed");
    EXPECT_EQ(huffmanFailure({0, 0}), "Every weight is zero");
    EXPECT_EQ(huffmanFailure({2, 2}),
              "A complete tree needs an even count of two or more longest codes, not 0");
    EXPECT_EQ(huffmanFailure({1, 3}), "Weights do not complete a Huffman tree");
    // Weights 1 and 1: sum 2, log 2, the implied last weight 2 completes the tree.
    EXPECT_EQ(huffmanFailure({1, 1}), "table log 2");
}

TEST(ZstdHuffman, DirectWeightsOccupyTheirBytes) {
    ZstdHuffmanTable table;
    const Bytes oneWeight = {128, 0x10};
    EXPECT_EQ(table.readDescription(oneWeight.data(), 0, oneWeight.size()), 2u);
    EXPECT_THROW(table.readDescription(oneWeight.data(), 0, 1), ZstdHuffmanException);
    // 128 weights: header 255 and 64 bytes; weights 1 then 0 repeated, one more 1 implied.
    Bytes many = {255};
    many.push_back(0x11);
    many.resize(65, 0x00);
    try {
        EXPECT_EQ(table.readDescription(many.data(), 0, many.size()), 65u);
    } catch (const ZstdHuffmanException& error) {
        ADD_FAILURE() << error.what();
    }
    EXPECT_THROW(table.readDescription(many.data(), 0, 64), ZstdHuffmanException);
}

TEST(ZstdLiterals, SectionKindsAndTheirFailures) {
    ZstdLiterals literals;
    uint8_t out[64];
    auto failure = [&](const Bytes& section) -> std::string {
        try {
            literals.decodeSection(section.data(), 0, section.size(), 32, out);
        } catch (const ArchiveException& error) {
            return std::string(error.kind()) + ": " + error.what();
        }
        return "ok " + std::to_string(literals.count);
    };
    EXPECT_EQ(failure({}), "ZstdLiteralsException: Literals section is empty");
    EXPECT_EQ(failure({0x00}), "ok 0");            // raw, size 0, one header byte
    EXPECT_EQ(failure({3 << 3 | 1, 'x'}), "ok 3"); // RLE of 3
    EXPECT_EQ(failure({3 << 3 | 1}), "ZstdLiteralsException: RLE literal byte is missing");
    EXPECT_EQ(failure({4 << 3, 'a'}), "ZstdLiteralsException: Raw literals are truncated");
    EXPECT_EQ(failure({0x05}), "ZstdLiteralsException: Literals header is truncated");
    EXPECT_EQ(failure({31 << 3}), "ZstdLiteralsException: Raw literals are truncated");
    EXPECT_EQ(failure({0x04 | ((40 << 4) & 0xF0), 40 >> 4}),
              "ZstdLiteralsException: Literals are larger than a block");
    // Compressed and treeless sections of 8 literals in one stream of 1 byte.
    EXPECT_EQ(failure({0x83, 0x40, 0x00, 0x01}),
              "ZstdLiteralsException: Treeless literals without an earlier tree");
    EXPECT_EQ(failure({0x82, 0x00, 0x00}), "ZstdLiteralsException: Coded literals are truncated");
    EXPECT_EQ(failure({0x82, 0x40, 0x00}), "ZstdLiteralsException: Coded literals are truncated");
}

} // namespace
} // namespace archive
