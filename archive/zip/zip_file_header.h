#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/zip/zip_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace archive {

// One central directory file header.
class ZipFileHeader {
public:
    // Reads a header after its signature from the central directory; `input` is the whole archive, used
    // to compare local headers when data was prepended (`shift`).
    void read(InputMemoryStream& directory, const InputMemoryStream& input, int64_t shift, bool strict);
    // Reads the entry's local header from the whole input (position restored afterwards).
    std::shared_ptr<ZipFile> loadFile(InputMemoryStream& input, bool strict) const;

    int versionMadeBy = 0;
    int flags = 0;
    int lastModTime = 0;
    int lastModDate = 0;
    uint32_t crc32 = 0;
    int64_t compressedSize = 0;
    int64_t uncompressedSize = 0;
    int64_t diskNumberStart = 0;
    int64_t externalAttributes = 0;
    int64_t localHeaderOffset = 0;
    std::string name;
    Bytes rawName;
    Bytes extraField;
    std::optional<std::string> unicodeName;
};

} // namespace archive
