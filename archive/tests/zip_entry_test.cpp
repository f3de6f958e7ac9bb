/*
 * Checks how ZIP entries are read back: plain, compressed, damaged, with false sizes or checksums,
 * and encrypted. Archives come from entry specs altered field by field and packed in memory, or
 * from command line tools run in a temporary directory; ZipDecoder then opens the bytes. Entries
 * are read in two ways: through the archive, where bytes() gives empty data for a damaged entry,
 * and straight through the underlying ZipFile, whose decode() throws the reason. Passwords and
 * checking switches are set on that ZipFile before the read. The archive can point into the zip
 * buffer, so the buffer has to outlive it.
 */
#include "archive/crypto/aes_ctr.h"
#include "archive/crypto/hmac_sha1.h"
#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
#include "archive/testing/test_bytes.h"
#include "archive/testing/zip_builder.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/zip/zip_decoder.h"
#include "archive/zlib/zlib_decoder.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace archive {
namespace {

using testing::buildZip;
using testing::bytesOf;
using testing::rawDeflate;
using testing::readFile;
using testing::runTool;
using testing::sampleData;
using testing::storedEntry;
using testing::TempDir;
using testing::text;
using testing::writeFile;
using testing::ZipEntrySpec;

// Only the method and the data are replaced, so the other fields keep what storedEntry set for the
// plain content. Tests then spoil one field at a time.
ZipEntrySpec deflatedEntry(const std::string& name, const Bytes& content) {
    ZipEntrySpec e = storedEntry(name, content);
    e.method = 8;
    e.data = rawDeflate(content, 9);
    return e;
}

// Use this only for entries that came from ZipDecoder, because the result of the cast is
// dereferenced directly. The reference is to the entry's own source, so a password or switch set
// through it applies to later reads of the same entry.
ZipFile& zipFileOf(ArchiveFile& file) {
    return *dynamic_cast<ZipFile*>(file.source());
}

TEST(ZipEntry, StoredContentIsAViewOfTheArchive) {
    const Bytes zip = buildZip({storedEntry("a", text("stored bytes"))});
    Archive archive = ZipDecoder().decodeBytes(zip);
    const ByteSpan first = archive[0].bytes();
    EXPECT_EQ(Bytes(first.begin(), first.end()), text("stored bytes"));
    // The address must lie inside the zip buffer, which proves that stored content is not copied
    // out.
    EXPECT_GE(first.data(), zip.data());
    EXPECT_LT(first.data(), zip.data() + zip.size());
    EXPECT_EQ(archive[0].bytes().data(), first.data());
}

// A declared size smaller than the data inflates to is a zip bomb or a lie: the read stops at the
// declared size, whatever the decoder, and nothing is allocated beyond it.
TEST(ZipEntry, LyingSizesRaiseTheLimitException) {
    TempDir dir;
    // The real size is 20,000,000 bytes, far above the 1000 declared below, so a decoder that
    // ignored the limit would show it.
    const Bytes zeros(20000000, 0);
    writeFile(dir / "z", zeros);
    ASSERT_EQ(runTool({"bzip2", "-k", "z"}, dir.path()), 0);
    ASSERT_EQ(runTool({"zstd", "-q", "-k", "z", "-o", "z.zst"}, dir.path()), 0);
    ASSERT_EQ(runTool({"xz", "-k", "z"}, dir.path()), 0);
    std::vector<ZipEntrySpec> entries;
    for (auto [name, method, file] : std::vector<std::tuple<std::string, uint16_t, std::string>>{
             {"deflate", 8, ""}, {"bzip2", 12, "z.bz2"}, {"zstd", 93, "z.zst"}, {"xz", 95, "z.xz"}}) {
        ZipEntrySpec e = storedEntry(name, zeros);
        e.method = method;
        // An empty file name means the data is deflated in memory; the other methods use the file
        // their tool wrote above.
        e.data = file.empty() ? rawDeflate(zeros, 9) : readFile(dir / file);
        e.uncompressedSize = 1000;
        entries.push_back(e);
    }
    Archive archive = ZipDecoder().decodeBytes(buildZip(entries));
    ASSERT_EQ(archive.size(), 4u);
    for (size_t i = 0; i < archive.size(); ++i) {
        // ADD_FAILURE lets the loop go on, so one decoder that misses the limit does not hide the
        // results of the others.
        try {
            archive[i].content();
            ADD_FAILURE() << archive[i].name() << " read without error";
        } catch (const ArchiveLimitException& error) {
            EXPECT_STREQ(error.what(), "The decoded data is larger than the 1000 bytes allowed")
                << archive[i].name();
        }
        // Nothing was cached: a second read fails the same way.
        EXPECT_THROW(archive[i].content(), ArchiveLimitException);
    }
}

// Three unreadable entries come before a sound one, which shows that a failure stays within its
// own entry.
TEST(ZipEntry, DamagedOrUnsupportedEntriesReadAsEmpty) {
    ZipEntrySpec damaged = deflatedEntry("damaged", sampleData(5000, 50));
    // One byte near the start is inverted and the second half is cut off, so the deflate stream is
    // both altered and unfinished.
    damaged.data[2] ^= 0xFF;
    damaged.data.resize(damaged.data.size() / 2);
    ZipEntrySpec unsupported = storedEntry("method9", text("abc"));
    unsupported.method = 9;
    ZipEntrySpec badBzip2 = storedEntry("badbzip2", text("abc"));
    badBzip2.method = 12;
    const Bytes good = sampleData(5000, 51);
    Archive archive =
        ZipDecoder().decodeBytes(buildZip({damaged, unsupported, badBzip2, deflatedEntry("good", good)}));
    ASSERT_EQ(archive.size(), 4u);
    EXPECT_TRUE(archive[0].bytes().empty());
    EXPECT_TRUE(archive[1].bytes().empty());
    EXPECT_TRUE(archive[2].bytes().empty());
    EXPECT_EQ(bytesOf(archive[3]), good);
    // The direct decode names the failure.
    try {
        // bytes() gave only empty data here, so decode() is called directly to see the message,
        // which carries the entry's name.
        zipFileOf(archive[1]).decode();
        FAIL();
    } catch (const ArchiveException& error) {
        EXPECT_STREQ(error.what(), "zip: unsupported compression method for method9");
    }
    try {
        zipFileOf(archive[2]).decode();
        FAIL();
    } catch (const ArchiveException& error) {
        EXPECT_STREQ(error.what(), "Invalid bzip2 data for badbzip2");
    }
}

// One wrong CRC is read under three settings of the same file. With neither switch set the content
// comes back, with verify alone it is an empty stream, and with verify and strict together it is
// an exception. The order matters because the switches are added and never reset.
TEST(ZipEntry, VerifyAndStrictSwitches) {
    ZipEntrySpec wrongCrc = deflatedEntry("c", text("checked content"));
    // Only the recorded CRC changes; the compressed data stays intact, so the first read can still
    // give the full content.
    wrongCrc.crc ^= 1;
    Archive archive = ZipDecoder().decodeBytes(buildZip({wrongCrc}));
    ZipFile& file = zipFileOf(archive[0]);
    EXPECT_EQ(getCrc32(file.contentStream().toBytes()), getCrc32(text("checked content")));
    file.verify = true;
    EXPECT_EQ(file.contentStream().length(), 0);
    file.strict = true;
    try {
        file.contentStream();
        FAIL();
    } catch (const ArchiveChecksumException& error) {
        EXPECT_STREQ(error.what(), "zip: CRC32 of c does not match");
    }
}

TEST(ZipEntry, LzmaPropertiesAreChecked) {
    struct Case {
        const char* name;
        Bytes data;
        std::string message;
    };
    // Each entry starts with two version bytes and a little-endian property size. The first case
    // declares 4 property bytes where LZMA needs 5. The second declares 5, but its first byte is
    // 225, one above the largest valid value: (4 * 5 + 4) * 9 + 8 = 224.
    const std::vector<Case> cases = {
        {"short", {9, 20, 4, 0, 0x5D, 0, 0, 1}, "Invalid LZMA properties for short"},
        {"lc9", {9, 20, 5, 0, 225, 0, 0, 1, 0}, "Invalid LZMA properties for lc9"},
    };
    for (const Case& c : cases) {
        ZipEntrySpec e = storedEntry(c.name, text("x"));
        e.method = 14;
        e.data = c.data;
        Archive archive = ZipDecoder().decodeBytes(buildZip({e}));
        try {
            zipFileOf(archive[0]).decode();
            ADD_FAILURE() << c.name;
        } catch (const ArchiveException& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// Turns a read into one comparable string, "kind: message". "no error" says only that nothing was
// thrown, not that the content is right, so callers compare the bytes as well. Exceptions of other
// types pass through and fail the test.
std::string readFailure(ArchiveFile& file) {
    try {
        file.content();
    } catch (const ArchiveException& error) {
        return std::string(error.kind()) + ": " + error.what();
    }
    return "no error";
}

// The command stops before the archive and input names, which the test appends. The last field is
// the exact readFailure text expected when no password is set.
struct EncryptionCase {
    const char* name;
    std::vector<std::string> command;
    std::string missingPassword;
};

class ZipEncryptionTest : public ::testing::TestWithParam<EncryptionCase> {};

TEST_P(ZipEncryptionTest, NeedsThePasswordAndDecryptsWithIt) {
    TempDir dir;
    const Bytes data = sampleData(200000, 52);
    writeFile(dir / "secret.bin", data);
    std::vector<std::string> command = GetParam().command;
    command.insert(command.end(), {"out.zip", "secret.bin"});
    ASSERT_EQ(runTool(command, dir.path()), 0);
    const Bytes zip = readFile(dir / "out.zip");
    {
        Archive archive = ZipDecoder().decodeBytes(zip);
        ASSERT_EQ(archive.size(), 1u);
        EXPECT_EQ(readFailure(archive[0]), GetParam().missingPassword);
    }
    // A wrong password passes the traditional scheme's 1-byte check once in 256 tries and then reads as
    // garbage that fails to decode: none may give the data, and not all can slip through.
    int refused = 0;
    for (const char* wrong : {"wrong password", "another guess", "third try"}) {
        // A fresh archive for each guess keeps one attempt from affecting the next.
        Archive archive = ZipDecoder().decodeBytes(zip);
        zipFileOf(archive[0]).password = wrong;
        if (readFailure(archive[0]) != "no error") {
            ++refused;
        } else {
            EXPECT_NE(bytesOf(archive[0]), data) << wrong;
        }
    }
    // At 1 in 256 each, three guesses all passing the check has a chance of about 1 in 16.7
    // million. An AES guess that passes its verifier is still stopped by the authentication code.
    EXPECT_GT(refused, 0);
    Archive archive = ZipDecoder().decodeBytes(zip);
    zipFileOf(archive[0]).password = "s3cret";
    EXPECT_EQ(bytesOf(archive[0]), data);
}

// The traditional scheme names the entry in its message, while AES reports the same text for all
// key sizes, with or without compression. The lambda at the end makes the row's name the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Schemes, ZipEncryptionTest,
    ::testing::Values(
        EncryptionCase{"zipTraditional",
                       {"zip", "-q", "-P", "s3cret"},
                       "ArchivePasswordException: zip: wrong or missing password for secret.bin"},
        EncryptionCase{"sevenZipCrypto",
                       {"7z", "a", "-tzip", "-ps3cret", "-mem=ZipCrypto"},
                       "ArchivePasswordException: zip: wrong or missing password for secret.bin"},
        EncryptionCase{"aes128",
                       {"7z", "a", "-tzip", "-ps3cret", "-mem=AES128"},
                       "ArchivePasswordException: password error"},
        EncryptionCase{"aes192",
                       {"7z", "a", "-tzip", "-ps3cret", "-mem=AES192"},
                       "ArchivePasswordException: password error"},
        EncryptionCase{"aes256",
                       {"7z", "a", "-tzip", "-ps3cret", "-mem=AES256"},
                       "ArchivePasswordException: password error"},
        EncryptionCase{"aes256Stored",
                       {"7z", "a", "-tzip", "-ps3cret", "-mem=AES256", "-mm=Copy"},
                       "ArchivePasswordException: password error"}),
    [](const auto& row) { return std::string(row.param.name); });

// The keys WinZip AES-128 derives from a password and salt: AES key, MAC key, 2-byte verifier.
struct Aes128Keys {
    Bytes aes;
    Bytes mac;
    Bytes verifier;
};

Aes128Keys aes128Keys(const std::string& password, const Bytes& salt) {
    // 34 bytes are 16 for the AES key, 16 for the MAC key and 2 for the verifier, hence the cuts
    // at 16 and 32.
    const Bytes derived = pbkdf2HmacSha1(text(password), salt, 34);
    return {Bytes(derived.begin(), derived.begin() + 16), Bytes(derived.begin() + 16, derived.begin() + 32),
            Bytes(derived.begin() + 32, derived.end())};
}

// The stored data of an AES-128 entry: salt, verifier, the AES-CTR ciphertext, then 10 bytes of its
// HMAC-SHA1.
Bytes aes128EntryData(const Bytes& plaintext, const std::string& password, const Bytes& salt) {
    const Aes128Keys keys = aes128Keys(password, salt);
    Bytes cipher = plaintext;
    // The counter is little-endian and starts at 1, so the first byte is 1 and the other 15 are 0.
    const uint8_t firstCounter[16] = {1};
    // Encrypts in place, which is why cipher starts as a copy of the plaintext. The MAC below has
    // to come after this step, as it covers the ciphertext.
    AesCtr(keys.aes, firstCounter).process(cipher.data(), cipher.size());
    HmacSha1 hmac(keys.mac);
    hmac.update(cipher.data(), cipher.size());
    uint8_t mac[20];
    hmac.finish(mac);
    Bytes data = salt;
    data.insert(data.end(), keys.verifier.begin(), keys.verifier.end());
    data.insert(data.end(), cipher.begin(), cipher.end());
    data.insert(data.end(), mac, mac + 10);
    return data;
}

// A wrong password passes the 2-byte verifier about once in 65,536 tries, too rare to find for a given
// salt in a test. Two passwords that share a verifier under one salt turn up far sooner (after about 320
// candidates on average), and this salt gives such a pair among the first 18. So a real AES-128 entry
// made by 7z is re-keyed for one of the pair, and the other is the wrong password that passes.
TEST(ZipEntry, AesPasswordPassingOnlyTheVerifierFailsTheAuthenticationCode) {
    // Eight bytes is the salt length of AES-128, so the re-keyed data fits exactly where the 7z
    // data was.
    const Bytes salt = text("salt0198");
    std::map<Bytes, std::string> byVerifier;
    std::string right;
    std::string wrong;
    for (int i = 0; i < 2000 && wrong.empty(); ++i) {
        const std::string candidate = "guess-" + std::to_string(i);
        // emplace keeps an existing entry. When a verifier is already there, added is false and
        // known points to the earlier password that gave it.
        const auto [known, added] = byVerifier.emplace(aes128Keys(candidate, salt).verifier, candidate);
        if (!added) {
            right = known->second;
            wrong = candidate;
        }
    }
    ASSERT_FALSE(wrong.empty());
    const Aes128Keys rightKeys = aes128Keys(right, salt);
    const Aes128Keys wrongKeys = aes128Keys(wrong, salt);
    ASSERT_EQ(wrongKeys.verifier, rightKeys.verifier);
    // With equal MAC keys the wrong password would pass the authentication code too, and the test
    // would prove nothing.
    ASSERT_NE(wrongKeys.mac, rightKeys.mac);
    std::string unmatched;
    // Also picks a password whose verifier differs from the pair's, for the case that is refused
    // before the authentication code is looked at.
    for (const auto& [verifier, candidate] : byVerifier) {
        if (verifier != rightKeys.verifier) {
            unmatched = candidate;
            break;
        }
    }

    TempDir dir;
    const Bytes content = sampleData(3000, 53);
    writeFile(dir / "secret.bin", content);
    // Copy leaves the content uncompressed, so the encrypted part is exactly as long as the
    // content and can be replaced byte for byte.
    ASSERT_EQ(runTool({"7z", "a", "-tzip", "-ps3cret", "-mem=AES128", "-mm=Copy", "out.zip", "secret.bin"},
                      dir.path()),
              0);
    Bytes zip = readFile(dir / "out.zip");
    size_t offset = 0;
    {
        Archive archive = ZipDecoder().decodeBytes(zip);
        ASSERT_EQ(archive.size(), 1u);
        ZipFile& file = zipFileOf(archive[0]);
        ASSERT_EQ(file.encryptionMode, ZipEncryptionMode::aes);
        ASSERT_EQ(file.aesHeader->strength, 1);
        // Salt 8, verifier 2, content 3000 and code 10 make 3020 bytes, the same layout that
        // aes128EntryData writes.
        ASSERT_EQ(file.length(), static_cast<int64_t>(8 + 2 + content.size() + 10));
        // The entry's data is a view into zip, so subtracting the two addresses gives its position
        // in the archive.
        offset = static_cast<size_t>(file.data->toBytes().data() - zip.data());
    }
    const Bytes rekeyed = aes128EntryData(content, right, salt);
    // The new data has the same length, so it can overwrite the old in place and the headers
    // around it still fit.
    std::copy(rekeyed.begin(), rekeyed.end(), zip.begin() + static_cast<std::ptrdiff_t>(offset));

    // One entry, read again after each failure: it stays encrypted and its data is read from the start.
    Archive archive = ZipDecoder().decodeBytes(zip);
    ZipFile& file = zipFileOf(archive[0]);
    const std::vector<std::pair<std::optional<std::string>, std::string>> reads = {
        {wrong, "ArchiveMacException: macs don't match"},
        {wrong, "ArchiveMacException: macs don't match"},
        {unmatched, "ArchivePasswordException: password error"},
        {std::nullopt, "ArchivePasswordException: password error"},
        {right, "no error"},
    };
    for (const auto& [password, outcome] : reads) {
        file.password = password;
        EXPECT_EQ(readFailure(archive[0]), outcome) << password.value_or("no password");
    }
    EXPECT_EQ(bytesOf(archive[0]), content);

    // Changed data fails the code under the right password too.
    zip[offset + 8 + 2 + 100] ^= 1;
    // The changed byte is 110 bytes into the entry, past salt and verifier, so the password check
    // still passes and only the authentication code can notice.
    Archive changed = ZipDecoder().decodeBytes(zip);
    zipFileOf(changed[0]).password = right;
    EXPECT_EQ(readFailure(changed[0]), "ArchiveMacException: macs don't match");
}

TEST(ZipEntry, AesEntryWithTooLittleDataReadsAsEmpty) {
    ZipEntrySpec e = storedEntry("short", text("x"));
    e.method = 99;
    e.flags = 1;
    e.data = Bytes(12, 7); // salt and verifier of AES-128 and only 2 more bytes
    // An AES extra field: id 0x9901, 7 bytes long, version 2, "AE", strength 1, then the real
    // method 8. That is why the entry reports deflate although its method is 99. Its 12 data bytes
    // are below the 20 that salt, verifier and code need.
    e.localExtra = {0x01, 0x99, 7, 0, 2, 0, 'A', 'E', 1, 8, 0};
    Archive archive = ZipDecoder().decodeBytes(buildZip({e}));
    EXPECT_EQ(zipFileOf(archive[0]).compressionType, CompressionType::deflate);
    EXPECT_TRUE(archive[0].bytes().empty());
}

TEST(ZipEntry, EncryptedEntryWithoutDataIsNotDecrypted) {
    ZipEntrySpec e = storedEntry("empty", {});
    // The flag marks the entry as encrypted, but it has 0 bytes of data and no password is set, so
    // the read has to come out empty.
    e.flags = 1;
    Archive archive = ZipDecoder().decodeBytes(buildZip({e}));
    EXPECT_TRUE(archive[0].bytes().empty());
}

} // namespace
} // namespace archive
