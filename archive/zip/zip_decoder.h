#pragma once

#include "archive/model/archive.h"
#include "archive/util/input_memory_stream.h"
#include "archive/zip/zip_directory.h"

namespace archive {

// Reads a zip archive held in memory. Entries decode their content when first read; the caller keeps
// the input bytes alive while it reads them. Damaged archives give the entries read so far, unless
// `strict` is set; `directory()` tells how many entries the archive declared against those read. Input
// without an end-of-central-directory record (a cut or foreign file) always raises; empty input is an
// empty archive.
class ZipDecoder {
public:
    // Entries view `bytes`, which the caller keeps alive.
    [[nodiscard]] Archive decodeBytes(ByteSpan bytes);
    // Entries share ownership of the bytes.
    [[nodiscard]] Archive decodeBytes(Bytes&& bytes);
    [[nodiscard]] Archive decodeStream(InputMemoryStream& input);

    // The directory of the last archive read.
    const ZipDirectory& directory() const { return _directory; }

    // Raise on damaged headers and failed entry decodes instead of reading around them.
    bool strict = false;

private:
    ZipDirectory _directory;
};

} // namespace archive
