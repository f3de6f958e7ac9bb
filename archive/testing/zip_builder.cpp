/*
 * Writes a zip archive field by field: the local records, then the central directory, then the end
 * record. Offsets noted during the first pass feed the second, and the directory's start and size
 * feed the end record. Checksums, flags and uncompressed sizes are copied from the specs without a
 * check, so a test can build entries that contradict themselves.
 */
#include "archive/testing/zip_builder.h"

#include "archive/util/crc32.h"

namespace archive::testing {
namespace {

// Zip fields are little-endian. Bits above the low 16 are dropped, so a longer length or count
// wraps.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

std::vector<uint8_t> buildZip(const std::vector<ZipEntrySpec>& entries, const std::vector<uint8_t>& prefix,
                              const std::string& comment) {
    std::vector<uint8_t> zip;
    std::vector<uint32_t> offsets;
    for (const ZipEntrySpec& e : entries) {
        // Noted before the skip below, so offsets[i] belongs to entries[i] even when an entry has
        // no local header. Such an entry is still listed in the directory, with the offset where
        // its record would have begun.
        offsets.push_back(static_cast<uint32_t>(zip.size()));
        if (!e.writeLocalHeader) {
            continue;
        }
        put32(zip, 0x04034B50);
        put16(zip, 20);
        put16(zip, e.flags);
        put16(zip, e.method);
        // Modification time and date are constants here and in the directory, so equal specs give
        // equal bytes.
        put16(zip, 0x6000);
        put16(zip, 0x5A21);
        put32(zip, e.crc);
        put32(zip, static_cast<uint32_t>(e.data.size()));
        put32(zip, e.uncompressedSize);
        put16(zip, static_cast<uint32_t>(e.rawName.size()));
        put16(zip, static_cast<uint32_t>(e.localExtra.size()));
        zip.insert(zip.end(), e.rawName.begin(), e.rawName.end());
        append(zip, e.localExtra);
        append(zip, e.data);
        // Not counted in the compressed size above; the next entry's offset does include it.
        append(zip, e.afterData);
    }
    const auto directoryStart = static_cast<uint32_t>(zip.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntrySpec& e = entries[i];
        put32(zip, 0x02014B50);
        put16(zip, e.versionMadeBy);
        put16(zip, 20);
        put16(zip, e.flags);
        put16(zip, e.method);
        put16(zip, 0x6000);
        put16(zip, 0x5A21);
        put32(zip, e.crc);
        put32(zip, static_cast<uint32_t>(e.data.size()));
        put32(zip, e.uncompressedSize);
        put16(zip, static_cast<uint32_t>(e.rawName.size()));
        put16(zip, static_cast<uint32_t>(e.centralExtra.size()));
        // Comment length, disk number and internal attributes.
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put32(zip, e.externalAttributes);
        put32(zip, offsets[i]);
        zip.insert(zip.end(), e.rawName.begin(), e.rawName.end());
        append(zip, e.centralExtra);
    }
    const auto directorySize = static_cast<uint32_t>(zip.size()) - directoryStart;
    put32(zip, 0x06054B50);
    put16(zip, 0);
    put16(zip, 0);
    // The count appears twice: entries on this disk and entries in total.
    put16(zip, static_cast<uint32_t>(entries.size()));
    put16(zip, static_cast<uint32_t>(entries.size()));
    put32(zip, directorySize);
    put32(zip, directoryStart);
    put16(zip, static_cast<uint32_t>(comment.size()));
    zip.insert(zip.end(), comment.begin(), comment.end());
    std::vector<uint8_t> out = prefix;
    append(out, zip);
    return out;
}

ZipEntrySpec storedEntry(const std::string& name, const std::vector<uint8_t>& content) {
    // The default method 0 means stored, so data and content are the same bytes.
    ZipEntrySpec e;
    e.rawName = name;
    e.data = content;
    e.crc = getCrc32(content);
    e.uncompressedSize = static_cast<uint32_t>(content.size());
    return e;
}

} // namespace archive::testing
