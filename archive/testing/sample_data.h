#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace archive::testing {

// Deterministic mixed content: prose-like text, CSV-like records, x86-like code with CALL/JMP
// instructions, repeated structures and incompressible noise, interleaved in pieces.
std::vector<uint8_t> sampleData(size_t size, uint32_t seed = 1);

} // namespace archive::testing
