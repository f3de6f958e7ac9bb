/*
 * Defines the exception types of the Zstandard decoder, one per decoding stage, which share
 * ArchiveException as base and inherit its constructors, so a handler can catch them together and
 * still tell them apart by kind().
 */
#pragma once

#include "archive/util/archive_exception.h"

namespace archive {

// Stringizing the class name keeps the text from kind() in step with it.
#define ARCHIVE_ZSTD_EXCEPTION(Name)                                                                         \
    class Name : public ArchiveException {                                                                   \
    public:                                                                                                  \
        using ArchiveException::ArchiveException;                                                            \
        const char* kind() const noexcept override { return #Name; }                                         \
    };

ARCHIVE_ZSTD_EXCEPTION(ZstdFrameException)
ARCHIVE_ZSTD_EXCEPTION(ZstdBlockException)
ARCHIVE_ZSTD_EXCEPTION(ZstdLiteralsException)
ARCHIVE_ZSTD_EXCEPTION(ZstdHuffmanException)
ARCHIVE_ZSTD_EXCEPTION(ZstdFseException)
ARCHIVE_ZSTD_EXCEPTION(ZstdSequencesException)

#undef ARCHIVE_ZSTD_EXCEPTION

} // namespace archive
