/*
 * Locates the end record of a zip archive, takes the directory's place and size from it or from
 * its zip64 counterpart, and walks the central headers. Offsets are corrected for data placed
 * before the archive, and the correction goes to each header through shift. Every header is handed
 * to onHeader, which may move the input; the walk restores the position afterwards.
 */
#include "archive/zip/zip_directory.h"

#include "archive/util/archive_exception.h"
#include "archive/zip/zip_signatures.h"

#include <algorithm>

namespace archive {

int64_t ZipDirectory::findEndOfCentralDirectory(const InputMemoryStream& input) {
    const ByteSpan bytes = input.view();
    const auto length = static_cast<int64_t>(bytes.size());
    // 22 bytes is the size of the record with an empty comment.
    if (length < 22) {
        return -1;
    }
    // Backwards from the last place a record fits; no limit on the distance from the end.
    for (int64_t at = length - 22; at >= 0; --at) {
        if (readLe32(bytes, at) == zip_signatures::endOfCentralDirectory) {
            return at;
        }
    }
    return -1;
}

void ZipDirectory::read(InputMemoryStream& input, bool strict,
                        const std::function<void(ZipFileHeader&)>& onHeader) {
    const ByteSpan bytes = input.view();
    filePosition = findEndOfCentralDirectory(input);
    if (filePosition < 0 || readLe32(bytes, filePosition) != zip_signatures::endOfCentralDirectory) {
        return;
    }
    InputMemoryStream record = input.subset(filePosition);
    record.byteOrder = ByteOrder::littleEndian;
    record.skip(4 + 2 + 2 + 2);
    totalEntries = record.readUint16();
    centralDirectorySize = record.readUint32();
    centralDirectoryOffset = record.readUint32();
    const int commentLength = record.readUint16();
    record.readBytes(commentLength);

    const bool hasLocator =
        filePosition - 20 >= 0 && readLe32(bytes, filePosition - 20) == zip_signatures::zip64Locator;
    if (hasLocator) {
        InputMemoryStream locator = input.subset(filePosition - 20, 20);
        locator.byteOrder = ByteOrder::littleEndian;
        locator.skip(4 + 4);
        int64_t offset = locator.readUint64();
        locator.skip(4);
        // An offset beyond the int64 range turns negative here, and the 32-bit values read above
        // then stay in force.
        if (offset >= 0) {
            const int64_t expected = filePosition - 76;
            // Prepended data makes the recorded offset miss, so the place right before the locator
            // is tried: 56 bytes of record plus 20 of locator make 76. Testing offset < expected
            // first also ensures that expected is positive before it is read.
            if (offset < expected && readLe32(bytes, offset) != zip_signatures::zip64EndOfCentralDirectory &&
                readLe32(bytes, expected) == zip_signatures::zip64EndOfCentralDirectory) {
                offset = expected;
            }
            if (readLe32(bytes, offset) != zip_signatures::zip64EndOfCentralDirectory) {
                throw ArchiveException("Invalid zip64 end of central directory offset");
            }
            if (static_cast<int64_t>(bytes.size()) - offset >= 56) {
                InputMemoryStream zip64 = input.subset(offset, 56);
                zip64.byteOrder = ByteOrder::littleEndian;
                // These 32 bytes lead up to the total entry count.
                zip64.skip(4 + 8 + 2 + 2 + 4 + 4 + 8);
                totalEntries = zip64.readUint64();
                centralDirectorySize = zip64.readUint64();
                centralDirectoryOffset = zip64.readUint64();
            }
        }
    }

    // Data prepended to the archive (a self-extracting stub) moves every offset by its length.
    shift = 0;
    const int64_t directoryEnd = filePosition - (hasLocator ? 76 : 0);
    // The directory should end where the end records begin. With an end record at 1600, a size of
    // 100 and a recorded offset of 500, the real start is 1500 and shift becomes 1000, provided a
    // central header stands at 1500 and none at 500.
    const int64_t realStart = directoryEnd - centralDirectorySize;
    if (realStart >= 0 && realStart != centralDirectoryOffset &&
        readLe32(bytes, realStart) == zip_signatures::centralFileHeader &&
        centralDirectoryOffset < realStart &&
        readLe32(bytes, centralDirectoryOffset) != zip_signatures::centralFileHeader) {
        shift = realStart - centralDirectoryOffset;
        centralDirectoryOffset = realStart;
    }

    if (centralDirectoryOffset < 0 || centralDirectorySize < 0 || filePosition < centralDirectoryOffset) {
        return;
    }
    InputMemoryStream directory = input.subset(centralDirectoryOffset, centralDirectorySize);
    directory.byteOrder = ByteOrder::littleEndian;
    // Signatures and the 46-byte fixed header size drive the loop, not totalEntries, so
    // headersRead can differ from the declared count.
    while (directory.length() >= 46 &&
           readLe32(directory.toBytes(), 0) == zip_signatures::centralFileHeader) {
        directory.skip(4);
        ZipFileHeader header;
        header.read(directory, input, shift, strict);
        const int64_t saved = input.position;
        try {
            onHeader(header);
        } catch (...) {
            input.position = saved;
            throw;
        }
        input.position = saved;
        // Counted after onHeader returns, so a header whose handling throws is left out.
        ++headersRead;
    }
}

} // namespace archive
