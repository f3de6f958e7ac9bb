#include "archive/lzma/lzma_decoder.h"

#include "archive/util/archive_exception.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace archive {
namespace {

constexpr uint32_t topValue = 1u << 24;
constexpr int64_t oneShotMaximum = 2097152;
constexpr size_t streamChunk = 65536;
constexpr uint8_t literalNextState[12] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

[[noreturn]] void matchOutside() {
    throw ArchiveException("LZMA match refers outside the dictionary");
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
    const size_t unread = _inPos < _inLimit ? _inLimit - _inPos : 0;
    std::vector<uint8_t> joined(unread + count + slack, 0);
    if (unread > 0) {
        std::memcpy(joined.data(), _input.data() + _inPos, unread);
    }
    if (count > 0) {
        std::memcpy(joined.data() + unread, data, count);
    }
    _input = std::move(joined);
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
    if (_range < topValue) {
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
    const uint8_t* const inEnd = inBegin + _input.size(); // real bytes plus the zero slack
    const uint8_t* const inLimit = inBegin + _inLimit;
    const uint8_t* ip = inBegin + _inPos;
    // A symbol reads at most 48 bytes, so before this point no read passes the real bytes.
    const uint8_t* const fastEnd = _inLimit >= fastMargin ? inLimit - fastMargin : inBegin;
    uint32_t range = _range;
    uint32_t code = _code;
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

    auto normalize = [&]() __attribute__((always_inline)) {
        if (range < topValue) {
            range <<= 8;
            if constexpr (Checked) {
                code = code << 8 | (ip < inEnd ? *ip : 0u);
            } else {
                code = code << 8 | *ip;
            }
            ++ip;
        }
    };
    auto bit = [&](uint16_t * p) __attribute__((always_inline))->uint32_t {
        normalize();
        const uint32_t v = *p;
        const uint32_t bound = (range >> 11) * v;
        if (code < bound) {
            range = bound;
            *p = static_cast<uint16_t>(v + ((2048 - v) >> 5));
            return 0;
        }
        range -= bound;
        code -= bound;
        *p = static_cast<uint16_t>(v - (v >> 5));
        return 1;
    };
    // The same bit without branches on its value, for trees whose bits are hard to predict. The update
    // v + ((2048 - v) >> 5) of a 0 equals v - ((v - 2017) >> 5) with an arithmetic shift.
    auto treeBit = [&](uint16_t * p) __attribute__((always_inline))->uint32_t {
        normalize();
        const uint32_t v = *p;
        const uint32_t bound = (range >> 11) * v;
        const uint32_t one = code >= bound ? 1u : 0u;
        const uint32_t mask = 0u - one;
        range = one ? range - bound : bound;
        code -= bound & mask;
        *p = static_cast<uint16_t>(v - static_cast<uint32_t>(static_cast<int32_t>(v - (~mask & 2017u)) >> 5));
        return one;
    };
    auto tree = [&](uint16_t * probs, int bits) __attribute__((always_inline))->uint32_t {
        uint32_t m = 1;
        for (int i = 0; i < bits; ++i) {
            m = m << 1 | treeBit(probs + m);
        }
        return m - (1u << bits);
    };
    auto reverseTree = [&](uint16_t* probs, int bits) -> uint32_t {
        uint32_t m = 1;
        uint32_t symbol = 0;
        for (int i = 0; i < bits; ++i) {
            const uint32_t b = bit(probs + m);
            m = m << 1 | b;
            symbol |= b << i;
        }
        return symbol;
    };
    auto length = [&](uint16_t * probs, uint32_t posState) __attribute__((always_inline))->uint32_t {
        if (!bit(probs)) {
            return tree(probs + 2 + posState * 8, 3);
        }
        if (!bit(probs + 1)) {
            return 8 + tree(probs + 130 + posState * 8, 3);
        }
        return 16 + tree(probs + 258, 8);
    };

    while (op < opTarget) {
        if constexpr (Checked) {
            if (ip > inLimit) {
                op = symbolStart;
                finished = false;
                break;
            }
        } else {
            if (ip > fastEnd) {
                finished = false;
                break;
            }
        }
        symbolStart = op;
        const auto pos = static_cast<uint32_t>(op - dict);
        const uint32_t posState = pos & pbMask;
        if (!bit(&_isMatch[state * 16 + posState])) {
            const uint32_t previous = op > dict ? op[-1] : 0;
            uint16_t* probs = literal + 0x300 * (((pos & lpMask) << lc) + (previous >> lcShift));
            uint32_t symbol = 1;
            if (state < 7) {
                do {
                    symbol = symbol << 1 | treeBit(probs + symbol);
                } while (symbol < 0x100);
            } else {
                if (rep0 >= pos) {
                    throw ArchiveException("LZMA match byte refers outside the dictionary");
                }
                uint32_t matchByte = op[-static_cast<ptrdiff_t>(rep0) - 1];
                uint32_t offset = 0x100;
                do {
                    matchByte <<= 1;
                    const uint32_t matchBit = matchByte & offset;
                    const uint32_t b = treeBit(probs + offset + matchBit + symbol);
                    symbol = symbol << 1 | b;
                    offset &= b ? matchBit : ~matchBit;
                } while (symbol < 0x100);
            }
            if (op >= dictEnd) {
                matchOutside();
            }
            *op++ = static_cast<uint8_t>(symbol);
            state = literalNextState[state];
            continue;
        }
        uint32_t len;
        if (bit(&_isRep[state])) {
            if (!bit(&_isRepG0[state])) {
                if (!bit(&_isRep0Long[state * 16 + posState])) {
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
                if (!bit(&_isRepG1[state])) {
                    distance = _rep[1];
                } else {
                    if (!bit(&_isRepG2[state])) {
                        distance = _rep[2];
                    } else {
                        distance = _rep[3];
                        _rep[3] = _rep[2];
                    }
                    _rep[2] = _rep[1];
                }
                _rep[1] = rep0;
                rep0 = distance;
            }
            len = length(_repLen, posState);
            state = state < 7 ? 8 : 11;
        } else {
            _rep[3] = _rep[2];
            _rep[2] = _rep[1];
            _rep[1] = rep0;
            len = length(_matchLen, posState);
            state = state < 7 ? 7 : 10;
            const uint32_t slot = tree(_posSlot + (len < 4 ? len : 3) * 64, 6);
            uint32_t distance;
            if (slot < 4) {
                distance = slot;
            } else {
                const int direct = static_cast<int>(slot >> 1) - 1;
                distance = (2 | (slot & 1)) << direct;
                if (slot < 14) {
                    // Each slot's reverse tree has its own range of the shared table.
                    distance += reverseTree(_posSpecial + (distance - slot), direct);
                } else {
                    uint32_t high = 0;
                    for (int i = 0; i < direct - 4; ++i) {
                        normalize();
                        range >>= 1;
                        code -= range;
                        const uint32_t t = 0u - (code >> 31);
                        code += range & t;
                        high = (high << 1) + (t + 1);
                    }
                    distance += high << 4;
                    distance += reverseTree(_align, 4);
                }
            }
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
        const uint8_t* source = op - rep0 - 1;
        // The buffer has `slack` bytes past its capacity, so copies may move whole 8 or 16-byte units and
        // overrun the match's end; bytes past the position are not yet part of the output.
        if (rep0 >= 15) {
            for (uint32_t i = 0; i < len; i += 16) {
                std::memcpy(op + i, source + i, 16);
            }
        } else if (rep0 >= 7) {
            for (uint32_t i = 0; i < len; i += 8) {
                std::memcpy(op + i, source + i, 8);
            }
        } else if (rep0 == 0) {
            std::memset(op, *source, len);
        } else {
            for (uint32_t i = 0; i < len; ++i) {
                op[i] = source[i];
            }
        }
        op += len;
    }

    _inPos = static_cast<size_t>(ip - inBegin);
    _range = range;
    _code = code;
    _state = state;
    _rep[0] = rep0;
    posRef = static_cast<size_t>(op - dict);
    return finished;
}

template bool LzmaDecoder::decodeSymbols<false>(size_t, size_t&);
template bool LzmaDecoder::decodeSymbols<true>(size_t, size_t&);

} // namespace archive
