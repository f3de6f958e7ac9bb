#pragma once

#include "archive/util/archive_exception.h"
#include "archive/util/output_stream.h"

#include <cstdint>

namespace archive::fuzz {

// Output cap for the harnesses, so a tiny input that legitimately expands a lot stays quick.
constexpr int64_t outputCap = 16 << 20;

// Runs a decode, accepting the failures a decoder is allowed to report for bad input.
template <typename Body>
void expectOnlyArchiveFailures(Body&& body) {
    try {
        body();
    } catch (const ArchiveException&) {
    }
}

} // namespace archive::fuzz
