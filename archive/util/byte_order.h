#pragma once

namespace archive {

enum class ByteOrder { littleEndian, bigEndian };

} // namespace archive
