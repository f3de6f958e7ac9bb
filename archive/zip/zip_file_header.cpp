/*
 * Turns one central directory record into the values that describe an archive entry, then uses
 * them to open the entry itself. read takes the fixed fields in their stored order, then the name,
 * extra field and comment, and last settles where the local header lies. loadFile relies on that
 * offset, so read has to run first. It passes this header to ZipFile::read and lets a Unicode name
 * found in the extra field replace the entry's name.
 */
#include "archive/zip/zip_file_header.h"

#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/util/text.h"
#include "archive/zip/zip_name.h"
#include "archive/zip/zip_signatures.h"

#include <algorithm>

namespace archive {
namespace {

// How well the local header at `at` matches a central header's raw name: 0 none, 1 a header with
// another name, 2 the same name.
int localHeaderScore(ByteSpan bytes, int64_t at, const Bytes& rawName) {
    // The fixed part of a local header takes 30 bytes, so a position closer to the end than that
    // cannot hold one. This also keeps the name length bytes at 26 and 27 inside the span.
    if (at < 0 || static_cast<int64_t>(bytes.size()) - at < 30 ||
        readLe32(bytes, at) != zip_signatures::localFileHeader) {
        return 0;
    }
    const auto i = static_cast<size_t>(at);
    const size_t nameLength = size_t(bytes[i + 26]) | size_t(bytes[i + 27]) << 8;
    // Sizes are compared first because std::equal below is given no end for the archive bytes. A
    // name cut off by the end of the input still scores 1.
    if (nameLength != rawName.size() || i + 30 + nameLength > bytes.size()) {
        return 1;
    }
    return std::equal(rawName.begin(), rawName.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i + 30))
               ? 2
               : 1;
}

} // namespace

void ZipFileHeader::read(InputMemoryStream& directory, const InputMemoryStream& input, int64_t shift,
                         bool strict) {
    versionMadeBy = directory.readUint16();
    directory.readUint16();
    flags = directory.readUint16();
    directory.readUint16();
    lastModTime = directory.readUint16();
    lastModDate = directory.readUint16();
    crc32 = directory.readUint32();
    compressedSize = directory.readUint32();
    uncompressedSize = directory.readUint32();
    const int nameLength = directory.readUint16();
    const int extraLength = directory.readUint16();
    const int commentLength = directory.readUint16();
    diskNumberStart = directory.readUint16();
    directory.readUint16();
    externalAttributes = directory.readUint32();
    localHeaderOffset = directory.readUint32();
    // The three lengths come from the archive, so a strict read checks that all the parts fit
    // before it takes the first one.
    if (strict && directory.length() < nameLength + extraLength + commentLength) {
        throw ArchiveException("zip: central directory header is damaged");
    }
    const ByteSpan nameBytes = directory.readBytes(nameLength).toBytes();
    rawName.assign(nameBytes.begin(), nameBytes.end());
    name = decodeZipName(rawName);
    if (extraLength > 0) {
        const ByteSpan extra = directory.readBytes(extraLength).toBytes();
        extraField.assign(extra.begin(), extra.end());
    }
    if (extraField.size() > 3) {
        InputMemoryStream records{ByteSpan(extraField)};
        // A record is a 2-byte id, a 2-byte size and that many bytes, so three bytes or fewer
        // cannot start another.
        while (records.length() > 3) {
            const int id = records.readUint16();
            const int size = records.readUint16();
            InputMemoryStream record = records.readBytes(size);
            if (id == 1) {
                // Zip64 values are stored only for fields whose 32-bit form is all ones, so the
                // order of these tests matters. With a compressed size of 100 and the other two at
                // 0xFFFFFFFF, the first 8 bytes go to uncompressedSize and the next 8 to
                // localHeaderOffset.
                if (record.length() >= 8 && uncompressedSize == 0xFFFFFFFF) {
                    uncompressedSize = record.readUint64();
                }
                if (record.length() >= 8 && compressedSize == 0xFFFFFFFF) {
                    compressedSize = record.readUint64();
                }
                if (record.length() >= 8 && localHeaderOffset == 0xFFFFFFFF) {
                    localHeaderOffset = record.readUint64();
                }
                if (record.length() >= 4 && diskNumberStart == 0xFFFF) {
                    diskNumberStart = record.readUint32();
                }
            } else if (id == 0x7075) {
                // The operands consume the version byte, then the CRC-32 of the raw name the
                // record was made for. If the entry was renamed without updating the record, the
                // sums differ and the stale text is ignored.
                if (record.length() > 4 && record.readByte() == 1 &&
                    record.readUint32() == getCrc32(rawName)) {
                    auto text = strictUtf8(record.toBytes());
                    if (text && !text->empty()) {
                        unicodeName = *text;
                    }
                }
            }
        }
    }
    directory.skip(commentLength);
    if (shift != 0) {
        const ByteSpan bytes = input.view();
        // Offsets may or may not already count the prepended bytes, so both places are scored and
        // a tie keeps the shift. With shift 100 and offset 0, a matching header at 100 gives 100;
        // if only position 0 matches, a lenient read keeps 0.
        if (localHeaderScore(bytes, localHeaderOffset + shift, rawName) <
            localHeaderScore(bytes, localHeaderOffset, rawName)) {
            if (strict) {
                throw ArchiveException("zip: central directory is damaged");
            }
            shift = 0;
        }
        localHeaderOffset += shift;
    }
}

std::shared_ptr<ZipFile> ZipFileHeader::loadFile(InputMemoryStream& input, bool strict) const {
    const int64_t saved = input.position;
    std::shared_ptr<ZipFile> file;
    try {
        // An offset outside the input finds no local header.
        input.position =
            localHeaderOffset < 0 ? input.viewLength() : std::min(localHeaderOffset, input.viewLength());
        file = ZipFile::read(input, strict, *this);
    } catch (...) {
        // The caller may be in the middle of other reads on the same input, so its position is put
        // back on failure as well.
        input.position = saved;
        throw;
    }
    input.position = saved;
    if (unicodeName) {
        file->name = *unicodeName;
    }
    return file;
}

} // namespace archive
