/*
 * Builds an Archive from zip bytes by walking the central directory and adding one file per
 * header. The public entry points meet in decodeStream, which reads in little-endian order and
 * puts the caller's position and byte order back on success and failure alike. Each file that is
 * not a directory gets its ZipFile as the source of its content.
 */
#include "archive/zip/zip_decoder.h"

#include "archive/util/archive_exception.h"
#include "archive/util/decode_guard.h"

namespace archive {
namespace {

bool isDirectory(const ZipFileHeader& header) {
    const std::string& name = header.name;
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) {
        return true;
    }
    // The high byte tells which system's attributes these are: 0 uses the DOS directory bit 0x10,
    // and 3 a Unix mode in the top 16 bits. Attributes of 0x41ED0000 give a file type of 4, a
    // directory.
    const int host = header.versionMadeBy >> 8;
    if (host == 0 && (header.externalAttributes & 0x10)) {
        return true;
    }
    return host == 3 && ((header.externalAttributes >> 28) & 0xF) == 4;
}

} // namespace

Archive ZipDecoder::decodeBytes(ByteSpan bytes) {
    InputMemoryStream input(bytes);
    return decodeStream(input);
}

Archive ZipDecoder::decodeBytes(Bytes&& bytes) {
    InputMemoryStream input = InputMemoryStream::fromBytes(std::move(bytes));
    return decodeStream(input);
}

Archive ZipDecoder::decodeStream(InputMemoryStream& input) {
    const ByteOrder savedOrder = input.byteOrder;
    input.byteOrder = ByteOrder::littleEndian;
    Archive archive;
    // ZipDirectory::read only adds to headersRead, so a fresh object keeps an earlier archive's
    // count out of this one.
    _directory = ZipDirectory();
    try {
        guardDecode("zip", false, strict, [&]() {
            const int64_t saved = input.position;
            try {
                _directory.read(input, strict, [&](ZipFileHeader& header) {
                    std::shared_ptr<ZipFile> file = header.loadFile(input, strict);
                    file->verify = false;
                    file->strict = strict;
                    int mode = ArchiveFile::fileMode;
                    std::shared_ptr<FileContent> source = file;
                    if (isDirectory(header)) {
                        mode = ArchiveFile::directoryMode;
                        source = nullptr;
                    }
                    // A Unix mode, when present, replaces the default even for directories:
                    // 0x41ED0000 gives 0x41ED, octal 040755.
                    if (header.externalAttributes > 0xFFFF) {
                        mode = static_cast<int>(header.externalAttributes >> 16);
                    }
                    archive.add(std::make_shared<ArchiveFile>(file->name, mode, source));
                });
            } catch (...) {
                input.position = saved;
                throw;
            }
            input.position = saved;
            return true;
        });
    } catch (...) {
        input.byteOrder = savedOrder;
        throw;
    }
    input.byteOrder = savedOrder;
    // Without its end record a cut download would pass for an empty archive.
    if (_directory.filePosition < 0 && input.viewLength() > 0) {
        throw ArchiveException("zip: end of central directory record is missing");
    }
    return archive;
}

} // namespace archive
