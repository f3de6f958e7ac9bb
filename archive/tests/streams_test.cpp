/*
 * Pins the edge behaviour of the byte streams, the output limit, the decode guard, CRC-32, text
 * conversion and the archive's entry list. Inputs are tiny, so each expected length, position or
 * message can be worked out by hand. The limit tests write through a wrapper into a memory stream
 * and then look at the inner stream, because what was stored matters as much as what was thrown.
 * The guard test runs small bodies that return or throw and compares what reaches the caller.
 */
#include "archive/model/archive.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/util/decode_guard.h"
#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"
#include "archive/util/text.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

const Bytes abcd = {1, 2, 3, 4};

TEST(InputMemoryStream, OffsetsAndLengthsAreClamped) {
    // An offset of 10 in four bytes gives an empty stream. From offset 1, a length of -5 means "to
    // the end" and 99 is cut to what is left, so both give 3. A negative offset is the one value
    // refused.
    EXPECT_EQ(InputMemoryStream(abcd, ByteOrder::littleEndian, 10).length(), 0);
    EXPECT_EQ(InputMemoryStream(abcd, ByteOrder::littleEndian, 1, -5).length(), 3);
    EXPECT_EQ(InputMemoryStream(abcd, ByteOrder::littleEndian, 1, 99).length(), 3);
    EXPECT_THROW(InputMemoryStream(abcd, ByteOrder::littleEndian, -1), ArgumentError);
}

TEST(InputMemoryStream, ReadsInItsByteOrder) {
    InputMemoryStream little(abcd);
    EXPECT_EQ(little.readUint32(), 0x04030201u);
    InputMemoryStream big(abcd, ByteOrder::bigEndian);
    EXPECT_EQ(big.readUint32(), 0x01020304u);
    // The integer used up all four bytes. A typed read past the end has no value to return, so it
    // throws, unlike the bulk reads in the next test.
    EXPECT_THROW(big.readByte(), RangeError);
}

TEST(InputMemoryStream, ShortReadsAndSkipsNeverRaise) {
    const Bytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    InputMemoryStream stream(ten);
    stream.skip(6);
    // Six of ten bytes are skipped, so a request for 10 yields the remaining 4 and moves the
    // position to the end, not to 16.
    const InputMemoryStream rest = stream.readBytes(10);
    EXPECT_EQ(rest.length(), 4);
    EXPECT_EQ(stream.position, 10);
    stream.position = 5;
    // Going back 100 from position 5 stops at 0 instead of leaving a negative position.
    stream.skip(-100);
    EXPECT_EQ(stream.position, 0);
    EXPECT_EQ(stream.subset(8).length(), 2);
    // Index 2 holds the value 2 only if the subset call before it left the position at 0.
    EXPECT_EQ(stream.peekBytes(3)[2], 2);
    uint8_t target[4] = {};
    stream.position = 8;
    // Two bytes remain at position 8. The return value tells the caller how much of the target was
    // filled.
    EXPECT_EQ(stream.readInto(target, 4), 2);
    EXPECT_EQ(target[1], 9);
}

TEST(OutputLimit, AllowsExactlyTheLimit) {
    OutputMemoryStream output;
    const Bytes five(5, 7);
    withOutputLimit(output, 5, [&](OutputStream& out) {
        out.writeBytes(five);
        return true;
    });
    EXPECT_EQ(output.length(), 5);
    // A body that swallows the limit exception still ends in it.
    OutputMemoryStream second;
    try {
        // The body hides the refused write and returns true. The exception must therefore come
        // from withOutputLimit itself, or a caller would take cut output for a complete result.
        withOutputLimit(second, 5, [&](OutputStream& out) {
            out.writeBytes(five);
            try {
                out.writeByte(1);
            } catch (const ArchiveLimitException&) {
            }
            return true;
        });
        FAIL();
    } catch (const ArchiveLimitException& error) {
        EXPECT_STREQ(error.what(), "The decoded data is larger than the 5 bytes allowed");
    }
    // The sixth byte was refused before it reached the inner stream.
    EXPECT_EQ(second.length(), 5);
    OutputMemoryStream none;
    // A limit of 0 is valid as long as nothing is written; a negative one is an argument error.
    EXPECT_TRUE(withOutputLimit(none, 0, [](OutputStream&) { return true; }));
    EXPECT_THROW(withOutputLimit(none, -1, [](OutputStream&) { return true; }), ArgumentError);
}

// Through the OutputStream interface: the memory stream gives a view of what it holds, the limited
// stream gives its inner stream's, also after it refused a write.
TEST(OutputStream, SubsetOfMemoryAndLimitedStreams) {
    OutputMemoryStream memory(4);
    memory.writeBytes(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The limit counts what passes through this wrapper, not the ten bytes already in the inner
    // stream. Bytes 10 and 11 use it up, and 12 is refused.
    LimitedOutputStream limited(memory, 2);
    limited.writeBytes(Bytes{10, 11});
    EXPECT_THROW(limited.writeByte(12), ArchiveLimitException);
    struct Case {
        const char* name;
        int64_t start;
        Bytes expected;
    };
    // The streams hold 12 bytes, so a start of -3 means 12 - 3 = 9, and -12 means 0. A start at or
    // past the end gives an empty view, not an error.
    const std::vector<Case> cases = {
        {"fromTheStart", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"inside", 9, {9, 10, 11}},
        {"negativeCountsBackFromTheLength", -3, {9, 10, 11}},
        {"wholeLengthBack", -12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"atTheEnd", 12, {}},
        {"pastTheEnd", 20, {}},
    };
    const std::vector<const OutputStream*> outputs = {&memory, &limited};
    for (const OutputStream* output : outputs) {
        for (const Case& c : cases) {
            const InputMemoryStream held = output->subset(c.start);
            EXPECT_EQ(Bytes(held.view().begin(), held.view().end()), c.expected)
                << c.name << (output == &limited ? " (limited)" : "");
        }
    }
    // A copy would pass the loop above as well; equal addresses prove that the subset shares the
    // stream's buffer.
    EXPECT_EQ(memory.subset(2).data(), memory.getBytes().data() + 2);
}

TEST(GuardDecode, DecidesWhichFailuresSurface) {
    struct Case {
        const char* name;
        std::function<bool()> body;
        bool verify;
        bool throwOnError;
        std::string outcome;
    };
    // Folds a returned value and a thrown exception into one string. The kind is included because
    // two rows carry the same text, "c", under different exception types.
    auto outcome = [](const Case& c) -> std::string {
        try {
            return guardDecode("zlib", c.verify, c.throwOnError, c.body) ? "true" : "false";
        } catch (const ArchiveException& error) {
            return std::string(error.kind()) + ": " + error.what();
        }
    };
    // Password, limit and MAC failures surface even when throwOnError is false. A checksum failure
    // keeps its own type when both flags are set, becomes a plain ArchiveException without verify,
    // and turns into false when errors are quiet. A range error gets the format name in front of
    // its text.
    const std::vector<Case> cases = {
        {"falseThrows", [] { return false; }, false, true, "ArchiveException: Invalid zlib data"},
        {"falseQuiet", [] { return false; }, false, false, "false"},
        {"password", []() -> bool { throw ArchivePasswordException("p"); }, false, false,
         "ArchivePasswordException: p"},
        {"limit", []() -> bool { throw ArchiveLimitException("l"); }, false, false,
         "ArchiveLimitException: l"},
        {"mac", []() -> bool { throw ArchiveMacException("m"); }, false, false, "ArchiveMacException: m"},
        {"checksumVerify", []() -> bool { throw ArchiveChecksumException("c"); }, true, true,
         "ArchiveChecksumException: c"},
        {"checksumPlain", []() -> bool { throw ArchiveChecksumException("c"); }, false, true,
         "ArchiveException: c"},
        {"checksumQuiet", []() -> bool { throw ArchiveChecksumException("c"); }, true, false, "false"},
        {"range", []() -> bool { throw RangeError("past the end"); }, false, true,
         "ArchiveException: Invalid zlib data: RangeError: past the end"},
        {"rangeQuiet", []() -> bool { throw RangeError("past the end"); }, false, false, "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c), c.outcome) << c.name;
    }
    // An exception from outside the decoding errors passes through even in quiet mode, so a
    // programming mistake is not reported as bad data.
    EXPECT_THROW(guardDecode("zlib", false, false, []() -> bool { throw std::logic_error("other"); }),
                 std::logic_error);
}

TEST(Crc32, SameValueInOneGoOrInPieces) {
    const std::string abc = "abc";
    const ByteSpan bytes(reinterpret_cast<const uint8_t*>(abc.data()), 3);
    EXPECT_EQ(getCrc32(bytes), 0x352441C2u);
    // The CRC of "ab" is handed in as the starting value for "c", which must equal hashing "abc"
    // at once.
    EXPECT_EQ(getCrc32(bytes.subspan(2), getCrc32(bytes.subspan(0, 2))), 0x352441C2u);
    Bytes long1(1000);
    for (size_t i = 0; i < long1.size(); ++i) {
        long1[i] = static_cast<uint8_t>(i * 31);
    }
    // Zero is the value for "no bytes yet". The loop takes 142 pieces of 7 and a last one of 6.
    uint32_t pieces = 0;
    for (size_t i = 0; i < long1.size(); i += 7) {
        pieces = getCrc32(ByteSpan(long1).subspan(i, std::min<size_t>(7, long1.size() - i)), pieces);
    }
    EXPECT_EQ(pieces, getCrc32(long1));
}

TEST(Text, CodesToString) {
    EXPECT_EQ(codesToString(Bytes{0xC3, 0xA9}), "\xC3\xA9");
    // A lone E9 is not valid UTF-8, so each byte is taken as one character code: E9 becomes
    // U+00E9, written C3 A9. Passing false skips the UTF-8 attempt, so C3 A9 turns into two
    // characters.
    EXPECT_EQ(codesToString(Bytes{0xE9}), "\xC3\xA9");
    EXPECT_EQ(codesToString(Bytes{0xC3, 0xA9}, false), "\xC3\x83\xC2\xA9");
    EXPECT_EQ(codesToString(Bytes{0xED, 0xA0, 0x80}), "\xC3\xAD\xC2\xA0\xC2\x80"); // a surrogate is not UTF-8
}

TEST(Archive, AddReplacesAnEntryOfTheSameName) {
    Archive archive;
    archive.add(std::make_shared<ArchiveFile>("a", ArchiveFile::fileMode, nullptr));
    archive.add(std::make_shared<ArchiveFile>("b", ArchiveFile::fileMode, nullptr));
    // The mode differs from the first "a", which shows that the later entry won. It takes over
    // index 0, so "b" stays at index 1.
    archive.add(std::make_shared<ArchiveFile>("a", ArchiveFile::directoryMode, nullptr));
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive[0].mode(), ArchiveFile::directoryMode);
    EXPECT_EQ(archive.find("b"), &archive[1]);
    EXPECT_EQ(archive.find("c"), nullptr);
    EXPECT_TRUE(archive[0].bytes().empty());
    EXPECT_FALSE(archive[0].content().has_value());
}

} // namespace
} // namespace archive
