#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/zip/zip_file_header.h"

#include <cstdint>
#include <functional>

namespace archive {

// The end-of-central-directory record and the central directory it points to.
class ZipDirectory {
public:
    // Position of the end-of-central-directory record, or -1.
    static int64_t findEndOfCentralDirectory(const InputMemoryStream& input);
    // Reads the directory; each header is handed to `onHeader` before the next is read.
    void read(InputMemoryStream& input, bool strict, const std::function<void(ZipFileHeader&)>& onHeader);

    int64_t filePosition = -1;
    int64_t totalEntries = 0;
    int64_t centralDirectorySize = 0;
    int64_t centralDirectoryOffset = 0;
    int64_t shift = 0;
    int64_t headersRead = 0;
};

} // namespace archive
