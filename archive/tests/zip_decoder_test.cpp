/*
 * Checks the ZIP decoder on archives from the zip and 7z tools and on archives put together entry
 * by entry with buildZip. Tool archives prove that real files read back unchanged; built or
 * damaged ones reach cases the tools do not write. The decoder finds the end record, walks the
 * central directory and gives an archive whose entries are then read for content. Several tests
 * compare the strict and lenient modes: strict refuses a damaged directory, while lenient keeps
 * the entries it could read. Tests that call the tools need them installed.
 */
#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
#include "archive/testing/test_bytes.h"
#include "archive/testing/zip_builder.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/zip/zip_decoder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using testing::buildZip;
using testing::bytesOf;
using testing::readFile;
using testing::runTool;
using testing::sampleData;
using testing::storedEntry;
using testing::TempDir;
using testing::text;
using testing::writeFile;
using testing::ZipEntrySpec;

// The name turns into the test name suffix, so it has to be unique and without punctuation.
struct ToolCase {
    const char* name;
    std::vector<std::string> command; // the archive name and files are appended
};

class ZipToolTest : public ::testing::TestWithParam<ToolCase> {};

// Archives written by the tools read back byte for byte.
TEST_P(ZipToolTest, ReadsWhatTheToolWrote) {
    TempDir dir;
    const Bytes big = sampleData(400000, 40);
    const Bytes small = text("hello, archive\n");
    writeFile(dir / "big.bin", big);
    writeFile(dir / "small.txt", small);
    std::filesystem::create_directory(dir / "folder");
    writeFile(dir / "folder" / "inner.txt", text("inside"));
    std::vector<std::string> command = GetParam().command;
    // The tool runs inside the temporary directory with relative paths, so the entry names are
    // exactly those looked up below.
    command.insert(command.end(), {"out.zip", "big.bin", "small.txt", "folder"});
    ASSERT_EQ(runTool(command, dir.path()), 0);
    const Bytes zip = readFile(dir / "out.zip");
    ZipDecoder strict;
    // Strict mode has to accept sound archives too. The four entries are the two files, the folder
    // and the file in it.
    strict.strict = true;
    EXPECT_EQ(strict.decodeBytes(zip).size(), 4u);
    Archive archive = ZipDecoder().decodeBytes(zip);
    ASSERT_NE(archive.find("big.bin"), nullptr);
    EXPECT_EQ(bytesOf(*archive.find("big.bin")), big);
    EXPECT_EQ(bytesOf(*archive.find("small.txt")), small);
    ASSERT_NE(archive.find("folder/inner.txt"), nullptr);
    EXPECT_EQ(bytesOf(*archive.find("folder/inner.txt")), text("inside"));
    // A directory entry is found under its stored name, with the slash at the end.
    ArchiveFile* folder = archive.find("folder/");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isDirectory());
    // A directory has no content at all, which is different from a file with empty content.
    EXPECT_FALSE(folder->content().has_value());
}

// The rows cover stored, deflate, bzip2 and LZMA data. The -fd option forces data descriptors, -fz
// forces zip64 fields, and LZMA:eos ends the data with a marker.
INSTANTIATE_TEST_SUITE_P(Tools, ZipToolTest,
                         ::testing::Values(ToolCase{"zipStored", {"zip", "-q", "-r", "-0"}},
                                           ToolCase{"zipDeflate", {"zip", "-q", "-r", "-9"}},
                                           ToolCase{"zipBzip2", {"zip", "-q", "-r", "-Z", "bzip2"}},
                                           ToolCase{"zipDescriptors", {"zip", "-q", "-r", "-fd"}},
                                           ToolCase{"zipZip64", {"zip", "-q", "-r", "-fz"}},
                                           ToolCase{"sevenZipCopy", {"7z", "a", "-tzip", "-mm=Copy"}},
                                           ToolCase{"sevenZipDeflate", {"7z", "a", "-tzip", "-mm=Deflate"}},
                                           ToolCase{"sevenZipDeflate64",
                                                    {"7z", "a", "-tzip", "-mm=Deflate", "-mx=9"}},
                                           ToolCase{"sevenZipBzip2", {"7z", "a", "-tzip", "-mm=BZip2"}},
                                           ToolCase{"sevenZipLzma", {"7z", "a", "-tzip", "-mm=LZMA"}},
                                           ToolCase{"sevenZipLzmaEos", {"7z", "a", "-tzip", "-mm=LZMA:eos"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ZipDecoder, ReadsAStreamedArchiveWithDataDescriptors) {
    TempDir dir;
    const Bytes data = sampleData(100000, 41);
    writeFile(dir / "a.bin", data);
    // The "-" sends the archive to standard output, where zip cannot go back to fill in a local
    // header. It has to write the CRC and sizes behind the data instead.
    ASSERT_EQ(runTool({"zip", "-q", "-", "a.bin"}, dir.path(), dir / "out.zip"), 0);
    const Bytes zip = readFile(dir / "out.zip");
    Archive archive = ZipDecoder().decodeBytes(zip);
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(bytesOf(archive[0]), data);
}

// Entries compressed with the Zstandard and xz methods, which the tools here cannot put in a zip.
TEST(ZipDecoder, ReadsZstdAndXzEntries) {
    TempDir dir;
    const Bytes data = sampleData(300000, 42);
    writeFile(dir / "d", data);
    ASSERT_EQ(runTool({"zstd", "-q", "-k", "d", "-o", "d.zst"}, dir.path()), 0);
    ASSERT_EQ(runTool({"xz", "-k", "d"}, dir.path()), 0);
    // The entry is first made from the plain data, so its CRC describes the decoded content. Only
    // then are the method and the stored bytes replaced with the compressed form.
    ZipEntrySpec zstdEntry = storedEntry("z.bin", data);
    zstdEntry.method = 93;
    zstdEntry.data = readFile(dir / "d.zst");
    ZipEntrySpec xzEntry = storedEntry("x.bin", data);
    xzEntry.method = 95;
    xzEntry.data = readFile(dir / "d.xz");
    const Bytes zip = buildZip({zstdEntry, xzEntry});
    Archive archive = ZipDecoder().decodeBytes(zip);
    EXPECT_EQ(bytesOf(*archive.find("z.bin")), data);
    EXPECT_EQ(bytesOf(*archive.find("x.bin")), data);
}

// Five small text files zipped by Info-ZIP's zip, "e.txt" first.
Bytes fiveFileZip() {
    TempDir dir;
    // The archive keeps this order, so the first central header belongs to "e.txt" and "a.txt"
    // comes out at index 1.
    const std::vector<std::string> names = {"e.txt", "a.txt", "b.txt", "c.txt", "d.txt"};
    // The -X option leaves out extra file attributes.
    std::vector<std::string> command = {"zip", "-q", "-X", "out.zip"};
    for (const std::string& name : names) {
        writeFile(dir / name, text("content of " + name + "\n"));
        command.push_back(name);
    }
    EXPECT_EQ(runTool(command, dir.path()), 0);
    return readFile(dir / "out.zip");
}

// Offset of the first central directory header.
size_t firstCentralHeader(const Bytes& zip) {
    // Writing the bound as i + 4 avoids the wraparound that size() - 4 would have on very short
    // input.
    for (size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) {
            return i;
        }
    }
    ADD_FAILURE() << "no central header";
    // The recorded failure already fails the test; the 0 only satisfies the return type.
    return 0;
}

// Compares the whole message, not just the exception type. The decoder comes in by reference, so
// the caller picks its mode and can use it again after a failure. The byte count in the output
// tells which input of a loop went wrong.
void expectArchiveError(ZipDecoder& decoder, const Bytes& zip, const std::string& message) {
    try {
        (void)decoder.decodeBytes(zip);
        ADD_FAILURE() << "no error for " << zip.size() << " bytes";
    } catch (const ArchiveException& error) {
        EXPECT_EQ(std::string(error.what()), message) << zip.size() << " bytes";
    }
}

TEST(ZipDecoder, EmptyInputIsAnEmptyArchive) {
    ZipDecoder decoder;
    // Zero bytes are a special case: they give an empty archive, while the next test expects an
    // error from a single byte.
    EXPECT_TRUE(decoder.decodeBytes(Bytes{}).isEmpty());
    // A position of -1 tells that no end record was found, which sets this case apart from a real
    // archive with no entries.
    EXPECT_EQ(decoder.directory().filePosition, -1);
}

// A cut copy must not pass for an empty archive, in either mode.
TEST(ZipDecoder, InputWithoutTheEndRecordIsAnError) {
    const Bytes zip = fiveFileZip();
    // The smallest end record is 22 bytes. 21 zeros are too short to hold one, while the 5000
    // sample bytes have the room but not the signature.
    std::vector<Bytes> inputs = {Bytes(21, 0), sampleData(5000, 43)};
    // The archive carries no comment, so its end record is the last 22 bytes. Even a cut of one
    // byte leaves that record incomplete.
    for (size_t cut = 1; cut < zip.size(); ++cut) {
        inputs.emplace_back(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    for (bool strict : {false, true}) {
        ZipDecoder decoder;
        decoder.strict = strict;
        for (const Bytes& input : inputs) {
            expectArchiveError(decoder, input, "zip: end of central directory record is missing");
        }
        // The same decoder object has just failed on every input, so this also proves that nothing
        // of a failed run carries over.
        EXPECT_EQ(decoder.decodeBytes(zip).size(), 5u);
    }
}

// Bits flipped in the first central header (that of "e.txt").
TEST(ZipDecoder, CentralHeaderThatDisagreesWithItsLocalHeader) {
    struct Case {
        const char* name;
        size_t offset; // within the central header
        uint8_t mask;
        bool directoryStillParses;
    };
    // The name length sits at offset 28: 5 ^ 4 = 1, so the name shrinks to "e" and the next header
    // is looked for four bytes too early, where no signature stands. The size changes leave the
    // header's length alone, so the walk goes on; the uncompressed size drops from 17 to 16.
    const std::vector<Case> cases = {{"nameLength", 28, 0x04, false},
                                     {"compressedSize", 20, 0x40, true},
                                     {"uncompressedSize", 24, 0x01, true}};
    const Bytes zip = fiveFileZip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = zip;
        damaged[firstCentralHeader(zip) + c.offset] ^= c.mask;

        ZipDecoder strict;
        strict.strict = true;
        // Strict mode compares the central header with the local one, so a wrong size is found
        // even though the directory can still be walked.
        expectArchiveError(strict, damaged, "zip: central directory header is damaged");

        ZipDecoder lenient;
        Archive archive = lenient.decodeBytes(damaged);
        ASSERT_FALSE(archive.isEmpty());
        // The declared count comes from the end record, which was not touched. Comparing it with
        // headersRead is how a caller learns that a lenient listing is incomplete.
        EXPECT_EQ(lenient.directory().totalEntries, 5);
        EXPECT_EQ(lenient.directory().headersRead, static_cast<int64_t>(archive.size()));
        if (c.directoryStillParses) {
            EXPECT_EQ(archive.size(), 5u);
            EXPECT_EQ(bytesOf(archive[1]), text("content of a.txt\n"));
        } else {
            // The short listing shows against the declared count.
            EXPECT_EQ(archive[0].name(), "e");
            EXPECT_LT(lenient.directory().headersRead, lenient.directory().totalEntries);
        }
    }
}

TEST(ZipDecoder, FindsTheDirectoryBehindLongCommentsAndPrependedData) {
    // 65535 bytes is the longest comment the 16-bit length field allows. The prepended bytes shift
    // the archive away from the start of the input.
    const Bytes zip = buildZip({storedEntry("a.txt", text("alpha")), storedEntry("b.txt", text("beta"))},
                               sampleData(70000, 44), std::string(65535, 'c'));
    // With 70000 bytes behind it, the end record starts 70000 + 65535 + 22 = 135557 bytes before
    // the end. A search limited to the longest comment would miss it.
    Bytes withTrailing = zip;
    const Bytes tail(70000, 'x');
    withTrailing.insert(withTrailing.end(), tail.begin(), tail.end());
    for (const Bytes* input : std::vector<const Bytes*>{&zip, &withTrailing}) {
        Archive archive = ZipDecoder().decodeBytes(*input);
        ASSERT_EQ(archive.size(), 2u);
        EXPECT_EQ(bytesOf(archive[0]), text("alpha"));
        EXPECT_EQ(bytesOf(archive[1]), text("beta"));
    }
}

TEST(ZipDecoder, ReadsTheEndRecordNearestTheEnd) {
    const Bytes first = buildZip({storedEntry("old-and-longer.txt", text("old"))});
    // The joined input holds two complete archives and so two end records. A search from the front
    // would stop at the old one.
    Bytes both = first;
    const Bytes second = buildZip({storedEntry("new.txt", text("new"))});
    both.insert(both.end(), second.begin(), second.end());
    // The second archive's offsets are relative to its own start: the prepended-data rule finds it.
    Archive archive = ZipDecoder().decodeBytes(both);
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(archive[0].name(), "new.txt");
    EXPECT_EQ(bytesOf(archive[0]), text("new"));
}

TEST(ZipDecoder, DuplicateNamesKeepTheFirstPositionAndTheLastContent) {
    // The directory lists three entries, but adding the second "same" replaces the first in its
    // place, so "other" stays at index 1.
    const Bytes zip = buildZip({storedEntry("same", text("one")), storedEntry("other", text("two")),
                                storedEntry("same", text("three"))});
    Archive archive = ZipDecoder().decodeBytes(zip);
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive[0].name(), "same");
    EXPECT_EQ(bytesOf(archive[0]), text("three"));
}

TEST(ZipDecoder, EntryKindsAndModes) {
    struct Case {
        const char* name;
        uint16_t madeBy;
        uint32_t attributes;
        bool directory;
        int mode;
    };
    // The high byte of the version field names the system: 3 is Unix, 0 is DOS. Unix keeps its
    // mode in the upper 16 bits, so 0x41ED0000 gives 0x41ED, a directory with 0755. DOS marks a
    // directory with bit 0x10. Without a stored mode, a name ending in a separator means a
    // directory, and the defaults are 0755 and 0644.
    const std::vector<Case> cases = {{"dir/", 0x031E, 0, true, 0755},
                                     {"win\\", 0x0014, 0, true, 0755},
                                     {"dosdir", 0x0014, 0x10, true, 0755},
                                     {"unixdir", 0x031E, 0x41ED0000, true, 0x41ED},
                                     {"file", 0x031E, 0x81A40000, false, 0x81A4},
                                     {"plain", 0x0014, 0x20, false, 0644}};
    std::vector<ZipEntrySpec> entries;
    for (const Case& c : cases) {
        ZipEntrySpec e = storedEntry(c.name, {});
        e.versionMadeBy = c.madeBy;
        e.externalAttributes = c.attributes;
        entries.push_back(e);
    }
    Archive archive = ZipDecoder().decodeBytes(buildZip(entries));
    ASSERT_EQ(archive.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(archive[i].isDirectory(), cases[i].directory) << cases[i].name;
        EXPECT_EQ(archive[i].mode(), cases[i].mode) << cases[i].name;
    }
    EXPECT_TRUE(archive[0].bytes().empty());
}

TEST(ZipDecoder, NamesInCodePage437AndTheUnicodePathField) {
    // In code page 437, 0x82 is e with an acute accent and 0x84 is a with a diaeresis, hence the
    // UTF-8 pairs C3 A9 and C3 A4 expected below.
    const std::string raw = "caf\x82 \x84";
    ZipEntrySpec plain = storedEntry(raw, text("x"));
    ZipEntrySpec unicode = storedEntry(raw + "2", text("y"));
    const std::string utf8 = "caf\xC3\xA9 unicode";
    auto unicodeRecord = [&](uint32_t crc) {
        // The field starts with its identifier and a little-endian length. The length counts the
        // version byte, four CRC bytes and the name: 5 + 13 = 18. The fixed zero for the high byte
        // works while the total stays below 256.
        Bytes record = {0x75, 0x70, static_cast<uint8_t>(5 + utf8.size()), 0, 1};
        for (int i = 0; i < 4; ++i) {
            record.push_back(static_cast<uint8_t>(crc >> (8 * i)));
        }
        record.insert(record.end(), utf8.begin(), utf8.end());
        return record;
    };
    // The CRC covers the raw name in the header. A match shows that the Unicode name still belongs
    // to this entry, so it replaces the raw one.
    unicode.centralExtra = unicodeRecord(getCrc32(text(unicode.rawName)));
    ZipEntrySpec wrongCrc = storedEntry(raw + "3", text("z"));
    // A CRC that does not match marks the Unicode name as outdated, so the raw name is used.
    wrongCrc.centralExtra = unicodeRecord(12345);
    Archive archive = ZipDecoder().decodeBytes(buildZip({plain, unicode, wrongCrc}));
    ASSERT_EQ(archive.size(), 3u);
    EXPECT_EQ(archive[0].name(), "caf\xC3\xA9 \xC3\xA4");
    EXPECT_EQ(archive[1].name(), utf8);
    // The literal is split because a "3" right after \xA4 would be read as one more hex digit of
    // the escape.
    EXPECT_EQ(archive[2].name(), "caf\xC3\xA9 \xC3\xA4"
                                 "3");
    EXPECT_EQ(bytesOf(archive[1]), text("y"));
}

TEST(ZipDecoder, DamagedDirectoryKeepsTheEntriesBeforeTheDamage) {
    Bytes zip =
        buildZip({storedEntry("a", text("1")), storedEntry("b", text("2")), storedEntry("c", text("3"))});
    // Break the third central header's signature.
    const std::string central = "PK\x01\x02";
    size_t found = 0;
    int seen = 0;
    for (size_t i = 0; i + 4 <= zip.size(); ++i) {
        // The counter goes up only when the signature matches, since the left side is tested
        // first. The offset is therefore stored at the third match alone.
        if (std::equal(central.begin(), central.end(), zip.begin() + static_cast<std::ptrdiff_t>(i)) &&
            ++seen == 3) {
            found = i;
        }
    }
    ASSERT_GT(found, 0u);
    zip[found] = 'X';
    Archive archive = ZipDecoder().decodeBytes(zip);
    // The walk stops at the broken signature without an error in lenient mode, and the two entries
    // before it stay readable.
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(bytesOf(archive[1]), text("2"));
}

TEST(ZipDecoder, MissingLocalHeaderReadsAsEmptyContent) {
    ZipEntrySpec missing = storedEntry("gone", text("content"));
    // The entry is still listed in the central directory, so it appears by name although no local
    // header stands behind it.
    missing.writeLocalHeader = false;
    Archive archive = ZipDecoder().decodeBytes(buildZip({storedEntry("kept", text("ok")), missing}));
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive[1].name(), "gone");
    // The fault costs this entry its content and nothing more: reading it throws nothing, and the
    // other entry is unaffected.
    EXPECT_TRUE(archive[1].bytes().empty());
    EXPECT_EQ(bytesOf(archive[0]), text("ok"));
}

TEST(ZipDecoder, DataDescriptorsWithAndWithoutSignature) {
    // Writes the fields that follow an entry's data: an optional signature, the CRC and both
    // sizes, low byte first. The two sizes are equal because the content is stored uncompressed.
    auto descriptor = [](bool signature, uint32_t crc, uint32_t size) {
        Bytes d;
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                d.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        };
        if (signature) {
            put32(0x08074B50);
        }
        put32(crc);
        put32(size);
        put32(size);
        return d;
    };
    const Bytes content = text("descriptor content");
    ZipEntrySpec withSignature = storedEntry("with", content);
    // Flag bit 3 announces that a descriptor follows the data.
    withSignature.flags = 8;
    withSignature.afterData = descriptor(true, withSignature.crc, static_cast<uint32_t>(content.size()));
    ZipEntrySpec without = storedEntry("without", content);
    without.flags = 8;
    without.afterData = descriptor(false, without.crc, static_cast<uint32_t>(content.size()));
    // A CRC that happens to equal the signature value.
    ZipEntrySpec lookalike = storedEntry("lookalike", content);
    // Without a signature the descriptor still begins with the signature's value, so the first
    // four bytes cannot decide the layout. Skipping them as a signature would make the size, 18,
    // pass for the CRC.
    lookalike.crc = 0x08074B50;
    lookalike.flags = 8;
    lookalike.afterData = descriptor(false, 0x08074B50, static_cast<uint32_t>(content.size()));
    Archive archive = ZipDecoder().decodeBytes(buildZip({withSignature, without, lookalike}));
    ASSERT_EQ(archive.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The third entry's stored CRC does not fit its content, yet the content must come out, as
        // a plain read does not verify it.
        EXPECT_EQ(bytesOf(archive[i]), content) << i;
        // The CRC as parsed is kept on the ZIP-specific source object, so the test has to go
        // through the cast to see it.
        auto* file = dynamic_cast<ZipFile*>(archive[i].source());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->crc32, i == 2 ? 0x08074B50u : getCrc32(content));
    }
}

TEST(ZipDecoder, Zip64LocatorRules) {
    // Build a zip64 archive with the tool and damage the locator's record offset.
    TempDir dir;
    writeFile(dir / "a.txt", text("zip64 content"));
    ASSERT_EQ(runTool({"zip", "-q", "-fz", "out.zip", "a.txt"}, dir.path()), 0);
    Bytes zip = readFile(dir / "out.zip");
    size_t locator = 0;
    // The loop does not stop at a match, so it ends with the last locator signature in the file.
    for (size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 6 && zip[i + 3] == 7) {
            locator = i;
        }
    }
    ASSERT_GT(locator, 0u);
    Bytes lowOffset = zip;
    // The record offset begins 8 bytes into the locator, behind the signature and a disk number.
    // This archive is far below 64 KiB, so clearing the two low bytes makes the offset 0.
    lowOffset[locator + 8] = 0; // points below the record, which stands right before the locator
    lowOffset[locator + 9] = 0;
    Archive archive = ZipDecoder().decodeBytes(lowOffset);
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(bytesOf(archive[0]), text("zip64 content"));
    Bytes nowhere = zip;
    // The bytes F0 FF give 0xFFF0 = 65520, past the end of this small file. The result is an empty
    // archive and not an exception.
    nowhere[locator + 8] = 0xF0;
    nowhere[locator + 9] = 0xFF;
    EXPECT_TRUE(ZipDecoder().decodeBytes(nowhere).isEmpty());
}

} // namespace
} // namespace archive
