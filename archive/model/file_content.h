#pragma once

#include "archive/util/input_memory_stream.h"

namespace archive {

// A source of an entry's content, decoded when the entry is first read.
class FileContent {
public:
    virtual ~FileContent() = default;
    // The decoded content; empty when a lenient decode failed.
    virtual InputMemoryStream contentStream() = 0;
};

} // namespace archive
