#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace archive {

// Raw LZMA decoder with its dictionary in one growable buffer. State, probabilities and dictionary carry
// over from one decode call to the next, so LZMA2 can feed it chunk by chunk.
class LzmaDecoder {
public:
    LzmaDecoder();

    // An omitted property keeps its value. Properties are validated by the callers.
    void reset(std::optional<int> literalContextBits = {}, std::optional<int> literalPositionBits = {},
               std::optional<int> positionBits = {}, bool resetDictionary = false);
    // Decodes up to `length` bytes from a new range-coder stream at the input's position.
    void decode(InputMemoryStream& input, int64_t length, OutputStream& output);
    // Appends stored bytes to the dictionary (an LZMA2 uncompressed chunk) and writes them out.
    void appendStored(const uint8_t* data, size_t count, OutputStream& output);
    // Keeps the last `size` bytes (rounded so position-dependent contexts stay unchanged).
    void trimDictionary(uint64_t size);
    // The range decoder's code once normalised; 0 for a cleanly finished LZMA2 chunk.
    uint32_t finishedCode();

    bool endMarker() const { return _endMarker; }
    int64_t position() const { return static_cast<int64_t>(_pos); }
    int64_t bufferSize() const { return static_cast<int64_t>(_dictCapacity); }

    // Bound on match distances and on what trimming keeps (0 = not set).
    int64_t dictionarySize = 0;
    // Cap on growing the dictionary buffer (0 = not set).
    int64_t bufferLimit = 0;

private:
    static constexpr size_t slack = 64;
    static constexpr size_t fastMargin = 48;

    void load(const uint8_t* data, size_t count);
    void append(const uint8_t* data, size_t count);
    void startRange();
    void ensureCapacity(size_t count);
    // Decodes until `target`; false when the input ran out (position set back to the failed symbol).
    void decodeUntil(size_t target);
    template <bool Checked>
    bool decodeSymbols(size_t target, size_t& pos);
    void decodeOneShot(InputMemoryStream& input, size_t length, OutputStream& output);
    void decodeStreaming(InputMemoryStream& input, size_t length, OutputStream& output);
    bool inputOverrun() const { return _inPos > _inLimit; }

    // Properties.
    int _lc = 3;
    int _lp = 0;
    int _pb = 2;

    // Probabilities.
    std::vector<uint16_t> _literal;
    uint16_t _isMatch[12 * 16] = {};
    uint16_t _isRep[12] = {};
    uint16_t _isRepG0[12] = {};
    uint16_t _isRepG1[12] = {};
    uint16_t _isRepG2[12] = {};
    uint16_t _isRep0Long[12 * 16] = {};
    uint16_t _posSlot[4 * 64] = {};
    uint16_t _posSpecial[128] = {};
    uint16_t _align[16] = {};
    uint16_t _matchLen[514] = {};
    uint16_t _repLen[514] = {};

    uint32_t _state = 0;
    uint32_t _rep[4] = {};

    // Dictionary.
    std::vector<uint8_t> _dict; // storage, reused across dictionary resets
    size_t _dictCapacity = 0;   // usable length of the buffer
    size_t _pos = 0;

    // Range decoder over a private copy of the input followed by `slack` zero bytes.
    std::vector<uint8_t> _input;
    size_t _inPos = 0;
    size_t _inLimit = 0;
    uint32_t _range = 0xFFFFFFFFu;
    uint32_t _code = 0;

    bool _endMarker = false;
};

} // namespace archive
