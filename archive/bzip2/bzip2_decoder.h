#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace archive {

// Decoder of bzip2 data, one or more concatenated streams. Block and stream CRCs are verified.
class BZip2Decoder {
public:
    // True when the data decoded completely, false when it is not valid bzip2 data (including a CRC
    // mismatch). More output than `maxOutputSize` raises ArchiveLimitException.
    [[nodiscard]] bool decodeStream(InputMemoryStream& input, OutputStream& output,
                                    std::optional<int64_t> maxOutputSize = std::nullopt);

private:
    struct BitReader;
    struct Table {
        int32_t limit[24] = {};
        int32_t base[24] = {};
        int32_t perm[258] = {};
        int minLen = 0;
        // Decoding of codes up to `lookupBits` long in one step: (length << 9) | symbol, 0 when the code is
        // longer, `invalidEntry` when it decodes to no symbol.
        uint16_t lookup[1024] = {};
    };
    static constexpr int lookupBits = 10;
    static constexpr uint16_t invalidEntry = 0xFFFF;

    void readStream(InputMemoryStream& input, OutputStream& output);
    uint32_t readBlock(BitReader& bits, OutputStream& output);
    void buildTable(Table& table, const uint8_t* lengths, int alphaSize);
    uint32_t writeBlock(uint32_t origin, uint32_t count, bool randomised, OutputStream& output);
    void growTt(size_t needed);

    int _blockSize100k = 0;
    std::vector<uint32_t> _tt;
    uint8_t _selectorMtf[18002] = {};
    uint8_t _selector[18002] = {};
    uint8_t _seqToUnseq[256] = {};
    uint8_t _lengths[6][258] = {};
    Table _tables[6];
    int32_t _unzftab[256] = {};
    std::vector<uint8_t> _outBuffer;
};

} // namespace archive
