#include "archive/lzma/lzma_decoder.h"

#include "archive/lzma/lzma_range_decoder.h"
#include "archive/util/archive_exception.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace archive {
namespace {

constexpr int64_t oneShotMaximum = 2097152;
constexpr size_t streamChunk = 65536;
constexpr uint8_t literalNextState[12] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

[[noreturn]] void matchOutside() {
    throw ArchiveException("LZMA match refers outside the dictionary");
}

// Asks the cache for the byte `distance` bytes before `position`. The address is computed as an integer:
// it may lie outside the buffer (the distance is checked later), which a prefetch tolerates.
[[gnu::always_inline]] inline void prefetchBack(const uint8_t* position, uint64_t distance) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(position) - distance));
}

// A match length less two: a choice bit picks the 3-bit low or middle tree of the position state, or the
// 8-bit high tree.
template <bool Checked>
[[gnu::always_inline]] inline uint32_t decodeLength(LzmaRangeDecoder<Checked>& rc, uint16_t* probs,
                                                    uint32_t posState) {
    if (!rc.bit(probs)) {
        return rc.tree(probs + 2 + posState * 8, 3);
    }
    if (!rc.bit(probs + 1)) {
        return 8 + rc.tree(probs + 130 + posState * 8, 3);
    }
    return 16 + rc.tree(probs + 258, 8);
}

// A match distance less one: a 6-bit slot gives the top two bits and the bit count; below slot 14 the
// rest comes from a reverse tree, above it from direct bits and the 4-bit align tree.
template <bool Checked>
[[gnu::always_inline]] inline uint32_t decodeDistance(LzmaRangeDecoder<Checked>& rc, uint16_t* slotProbs,
                                                      uint16_t* special, uint16_t* align,
                                                      const uint8_t* position) {
    const uint32_t slot = rc.tree(slotProbs, 6);
    if (slot < 4) {
        return slot;
    }
    const int bits = static_cast<int>(slot >> 1) - 1;
    const uint32_t base = (2 | (slot & 1)) << bits;
    if (slot < 14) {
        // Each slot's reverse tree has its own range of the shared table.
        return base + rc.reverseTree(special + (base - slot), bits);
    }
    const uint32_t high = base + (rc.direct(bits - 4) << 4);
    // Far sources are rarely cached: start loading the 16 bytes the source can start in while the
    // align bits are decoded.
    prefetchBack(position, uint64_t(high) + 16);
    prefetchBack(position, uint64_t(high) + 1);
    return high + rc.reverseTree(align, 4);
}

// Copies a match of `length` bytes from `distance` bytes back. The dictionary has `slack` bytes past its
// capacity, so copies may move whole 8 or 16-byte units and overrun the match's end; bytes past the
// position are not yet part of the output and get overwritten.
[[gnu::always_inline]] inline void copyMatch(uint8_t* op, uint32_t distance, uint32_t length) {
    const uint8_t* source = op - distance;
    if (distance >= 16) {
        for (uint32_t i = 0; i < length; i += 16) {
            std::memcpy(op + i, source + i, 16);
        }
    } else if (distance >= 8) {
        for (uint32_t i = 0; i < length; i += 8) {
            std::memcpy(op + i, source + i, 8);
        }
    } else if (distance == 1) {
        // A run of one byte: store it sixteen at a time.
        uint8_t run[16];
        std::memset(run, *source, sizeof run);
        for (uint32_t i = 0; i < length; i += 16) {
            std::memcpy(op + i, run, 16);
        }
    } else {
        for (uint32_t i = 0; i < length; ++i) {
            op[i] = source[i];
        }
    }
}

} // namespace

LzmaDecoder::LzmaDecoder() {
    reset();
}

void LzmaDecoder::reset(std::optional<int> lc, std::optional<int> lp, std::optional<int> pb,
                        bool resetDictionary) {
    if (lc) {
        _lc = *lc;
    }
    if (lp) {
        _lp = *lp;
    }
    if (pb) {
        _pb = *pb;
    }
    _state = 0;
    std::fill(std::begin(_rep), std::end(_rep), 0u);
    const size_t literalSize = size_t(0x300) << (_lc + _lp);
    if (_literal.size() != literalSize) {
        _literal.assign(literalSize, 1024);
    } else {
        std::fill(_literal.begin(), _literal.end(), uint16_t(1024));
    }
    for (std::span<uint16_t> table :
         {std::span<uint16_t>(_isMatch), std::span<uint16_t>(_isRep), std::span<uint16_t>(_isRepG0),
          std::span<uint16_t>(_isRepG1), std::span<uint16_t>(_isRepG2), std::span<uint16_t>(_isRep0Long),
          std::span<uint16_t>(_posSlot), std::span<uint16_t>(_posSpecial), std::span<uint16_t>(_align),
          std::span<uint16_t>(_matchLen), std::span<uint16_t>(_repLen)}) {
        std::fill(table.begin(), table.end(), uint16_t(1024));
    }
    if (resetDictionary) {
        // The storage is kept for reuse; the logical buffer becomes empty.
        _dictCapacity = 0;
        _pos = 0;
    }
}

void LzmaDecoder::load(const uint8_t* data, size_t count) {
    _input.resize(count + slack);
    if (count > 0) {
        std::memcpy(_input.data(), data, count);
    }
    std::memset(_input.data() + count, 0, slack);
    _inPos = 0;
    _inLimit = count;
}

void LzmaDecoder::append(const uint8_t* data, size_t count) {
    // The unread tail moves to the front of the same buffer: streaming allocates nothing per chunk.
    const size_t unread = _inPos < _inLimit ? _inLimit - _inPos : 0;
    if (unread > 0) {
        std::memmove(_input.data(), _input.data() + _inPos, unread);
    }
    _input.resize(unread + count + slack);
    if (count > 0) {
        std::memcpy(_input.data() + unread, data, count);
    }
    std::memset(_input.data() + unread + count, 0, slack);
    _inPos = 0;
    _inLimit = unread + count;
}

void LzmaDecoder::startRange() {
    // The first byte is skipped unexamined; the next four are the code. Reads stay inside the slack.
    _inPos = 1;
    _code = 0;
    for (int i = 0; i < 4; ++i) {
        _code = _code << 8 | _input[_inPos++];
    }
    _range = 0xFFFFFFFFu;
}

uint32_t LzmaDecoder::finishedCode() {
    if (_range < LzmaRangeDecoder<true>::topValue) {
        const uint32_t next = _inPos < _input.size() ? _input[_inPos] : 0;
        ++_inPos;
        _range <<= 8;
        _code = _code << 8 | next;
    }
    return _code;
}

void LzmaDecoder::ensureCapacity(size_t count) {
    const size_t needed = _pos + count;
    if (_dictCapacity >= needed) {
        return;
    }
    size_t size = _dictCapacity == 0 ? needed : _dictCapacity;
    while (size < needed) {
        size *= 2;
    }
    if (bufferLimit > 0 && static_cast<size_t>(bufferLimit) < size &&
        static_cast<size_t>(bufferLimit) >= needed) {
        size = static_cast<size_t>(bufferLimit);
    }
    if (_dict.size() < size + slack) {
        _dict.resize(size + slack);
    }
    _dictCapacity = size;
}

void LzmaDecoder::trimDictionary(uint64_t size) {
    if (_pos <= size + size / 4) {
        return;
    }
    const uint64_t alignment = uint64_t(1) << std::max(_lp, _pb);
    const uint64_t keep = (_pos % alignment) + (size + alignment - 1) / alignment * alignment;
    if (keep >= _pos) {
        return;
    }
    std::memmove(_dict.data(), _dict.data() + (_pos - keep), keep);
    _pos = keep;
}

void LzmaDecoder::appendStored(const uint8_t* data, size_t count, OutputStream& output) {
    ensureCapacity(count);
    if (count > 0) {
        std::memcpy(_dict.data() + _pos, data, count);
    }
    output.writeBytes(_dict.data() + _pos, count);
    _pos += count;
}

void LzmaDecoder::decode(InputMemoryStream& input, int64_t length, OutputStream& output) {
    if (length < 0) {
        length = 0;
    }
    if (length > oneShotMaximum) {
        decodeStreaming(input, static_cast<size_t>(length), output);
    } else {
        decodeOneShot(input, static_cast<size_t>(length), output);
    }
}

void LzmaDecoder::decodeOneShot(InputMemoryStream& input, size_t length, OutputStream& output) {
    const ByteSpan bytes = input.toBytes();
    load(bytes.data(), bytes.size());
    startRange();
    _endMarker = false;
    const size_t start = _pos;
    ensureCapacity(length);
    decodeUntil(start + length);
    output.writeBytes(_dict.data() + start, _pos - start);
    if (inputOverrun() && !_endMarker) {
        throw ArchiveException("LZMA data is truncated or corrupt");
    }
}

void LzmaDecoder::decodeStreaming(InputMemoryStream& input, size_t length, OutputStream& output) {
    InputMemoryStream first = input.readBytes(static_cast<int64_t>(streamChunk));
    load(first.data(), static_cast<size_t>(first.viewLength()));
    startRange();
    _endMarker = false;
    size_t target = _pos + length;
    size_t mark = _pos;
    while (_pos < target && !_endMarker) {
        const size_t unread = _inPos < _inLimit ? _inLimit - _inPos : 0;
        if (unread < streamChunk && input.length() > 0) {
            InputMemoryStream next = input.readBytes(static_cast<int64_t>(streamChunk));
            append(next.data(), static_cast<size_t>(next.viewLength()));
        }
        const size_t step = std::min<size_t>(target - _pos, 2048);
        ensureCapacity(step + std::min<size_t>(target - _pos - step, 272));
        decodeUntil(_pos + step);
        if (inputOverrun() || _pos > target) {
            break;
        }
        if (_pos - mark >= streamChunk) {
            output.writeBytes(_dict.data() + mark, _pos - mark);
            const size_t before = _pos;
            if (dictionarySize > 0) {
                trimDictionary(static_cast<uint64_t>(dictionarySize));
            }
            target -= before - _pos;
            mark = _pos;
        }
    }
    const bool inputShort = inputOverrun();
    if (!inputShort && !_endMarker && _pos != target) {
        throw ArchiveException("LZMA output exceeds the declared size");
    }
    output.writeBytes(_dict.data() + mark, _pos - mark);
    if (inputShort && !_endMarker) {
        throw ArchiveException("LZMA data is truncated or corrupt");
    }
}

void LzmaDecoder::decodeUntil(size_t target) {
    size_t pos = _pos;
    // While enough real input is left for the longest symbol, bytes are read without checks; the zero
    // slack after the copy keeps even the checked tail inside the buffer.
    decodeSymbols<false>(target, pos);
    if (!_endMarker && pos < target) {
        decodeSymbols<true>(target, pos);
    }
    _pos = pos;
}

template <bool Checked>
bool LzmaDecoder::decodeSymbols(size_t target, size_t& posRef) {
    // Pointers instead of base + index keep the hot loop's state in registers.
    const uint8_t* const inBegin = _input.data();
    const uint8_t* const inLimit = inBegin + _inLimit;
    // A symbol reads at most 48 bytes, so before this point no read passes the real bytes.
    const uint8_t* const fastEnd = _inLimit >= fastMargin ? inLimit - fastMargin : inBegin;
    LzmaRangeDecoder<Checked> rc{inBegin + _inPos, inBegin + _input.size(), _range, _code};
    uint8_t* const dict = _dict.data();
    uint8_t* const dictEnd = dict + _dictCapacity;
    uint8_t* op = dict + posRef;
    uint8_t* const opTarget = dict + target;
    uint32_t state = _state;
    uint32_t rep0 = _rep[0];
    const uint32_t pbMask = (1u << _pb) - 1;
    const uint32_t lpMask = (1u << _lp) - 1;
    const uint32_t lcShift = 8 - static_cast<uint32_t>(_lc);
    const uint32_t lc = static_cast<uint32_t>(_lc);
    const uint64_t distanceLimit = dictionarySize > 0 ? static_cast<uint64_t>(dictionarySize) : UINT64_MAX;
    uint16_t* const literal = _literal.data();
    bool finished = true;
    uint8_t* symbolStart = op;

    while (op < opTarget) {
        if constexpr (Checked) {
            if (rc.ip > inLimit) {
                op = symbolStart;
                finished = false;
                break;
            }
        } else {
            if (rc.ip > fastEnd) {
                finished = false;
                break;
            }
        }
        symbolStart = op;
        const auto pos = static_cast<uint32_t>(op - dict);
        const uint32_t posState = pos & pbMask;
        if (!rc.bit(&_isMatch[state * 16 + posState])) {
            const uint32_t previous = op > dict ? op[-1] : 0;
            uint16_t* probs = literal + 0x300 * (((pos & lpMask) << lc) + (previous >> lcShift));
            uint32_t symbol;
            if (state < 7) {
                symbol = rc.literal(probs);
            } else {
                if (rep0 >= pos) {
                    throw ArchiveException("LZMA match byte refers outside the dictionary");
                }
                symbol = rc.matchedLiteral(probs, op[-static_cast<ptrdiff_t>(rep0) - 1]);
            }
            if (op >= dictEnd) {
                matchOutside();
            }
            *op++ = static_cast<uint8_t>(symbol);
            state = literalNextState[state];
            continue;
        }
        uint32_t len;
        if (rc.bit(&_isRep[state])) {
            if (!rc.bit(&_isRepG0[state])) {
                if (!rc.bit(&_isRep0Long[state * 16 + posState])) {
                    state = state < 7 ? 9 : 11;
                    if (rep0 >= pos || op >= dictEnd || rep0 >= distanceLimit) {
                        matchOutside();
                    }
                    *op = op[-static_cast<ptrdiff_t>(rep0) - 1];
                    ++op;
                    continue;
                }
            } else {
                uint32_t distance;
                if (!rc.bit(&_isRepG1[state])) {
                    distance = _rep[1];
                } else {
                    if (!rc.bit(&_isRepG2[state])) {
                        distance = _rep[2];
                    } else {
                        distance = _rep[3];
                        _rep[3] = _rep[2];
                    }
                    _rep[2] = _rep[1];
                }
                _rep[1] = rep0;
                rep0 = distance;
                prefetchBack(op, uint64_t(rep0) + 1);
            }
            len = decodeLength(rc, _repLen, posState);
            state = state < 7 ? 8 : 11;
        } else {
            _rep[3] = _rep[2];
            _rep[2] = _rep[1];
            _rep[1] = rep0;
            len = decodeLength(rc, _matchLen, posState);
            state = state < 7 ? 7 : 10;
            const uint32_t distance =
                decodeDistance(rc, _posSlot + (len < 4 ? len : 3) * 64, _posSpecial, _align, op);
            if (distance == 0xFFFFFFFFu) {
                _endMarker = true;
                break;
            }
            rep0 = distance;
        }
        len += 2;
        if (rep0 >= pos || len > static_cast<size_t>(dictEnd - op) || rep0 >= distanceLimit) {
            matchOutside();
        }
        copyMatch(op, rep0 + 1, len);
        op += len;
    }

    _inPos = static_cast<size_t>(rc.ip - inBegin);
    _range = rc.range;
    _code = rc.code;
    _state = state;
    _rep[0] = rep0;
    posRef = static_cast<size_t>(op - dict);
    return finished;
}

template bool LzmaDecoder::decodeSymbols<false>(size_t, size_t&);
template bool LzmaDecoder::decodeSymbols<true>(size_t, size_t&);

} // namespace archive
