#include "archive/zlib/input_decode_stream.h"

#include "archive/util/archive_exception.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace archive {

// The inflated bytes still needed by readers: `buffer` holds `held` bytes starting at absolute offset
// `base`. Bytes before `pinned` may be dropped to make room.
class DecodeWindow {
public:
    explicit DecodeWindow(InputMemoryStream input)
        : _input(std::move(input)) {
        _buffer.resize(65536);
    }
    ~DecodeWindow() {
        if (_started) {
            inflateEnd(&_stream);
        }
    }
    DecodeWindow(const DecodeWindow&) = delete;
    DecodeWindow& operator=(const DecodeWindow&) = delete;

    int64_t end() const { return _base + _held; }

    void fill(int64_t position, int64_t count) {
        if (position < _base) {
            throw ArchiveException("Position " + std::to_string(position) +
                                   " of the decoded data has already been read past, only the last " +
                                   std::to_string(_held) + " bytes from " + std::to_string(_base) +
                                   " are still held");
        }
        _pinned = position;
        while (!_done && end() < position + count) {
            if (!step()) {
                _done = true;
            }
        }
    }

    Bytes read(int64_t position, int64_t count) {
        fill(position, count);
        const int64_t available = std::min(end() - position, count);
        if (available <= 0) {
            return {};
        }
        const uint8_t* from = _buffer.data() + (position - _base);
        return Bytes(from, from + available);
    }

    int64_t remaining(int64_t position) {
        fill(position, int64_t(1) << 50);
        return std::max<int64_t>(end() - position, 0);
    }

    uint8_t byteAt(int64_t index) {
        fill(index, 1);
        return index < end() ? _buffer[static_cast<size_t>(index - _base)] : 0;
    }

    bool atEnd(int64_t position) {
        fill(position, 1);
        return position >= end();
    }

    void close() {
        _base += _held;
        _held = 0;
        _buffer = std::vector<uint8_t>();
        _done = true;
    }

private:
    void write(const uint8_t* data, size_t count) {
        const auto n = static_cast<int64_t>(count);
        if (_held + n > static_cast<int64_t>(_buffer.size())) {
            const int64_t drop = std::clamp<int64_t>(_pinned - _base, 0, _held);
            if (drop > 0) {
                std::memmove(_buffer.data(), _buffer.data() + drop, static_cast<size_t>(_held - drop));
                _held -= drop;
                _base += drop;
            }
            if (_held + n > static_cast<int64_t>(_buffer.size())) {
                _buffer.resize(static_cast<size_t>(
                    std::max<int64_t>(2 * static_cast<int64_t>(_buffer.size()), _held + n)));
            }
        }
        std::memcpy(_buffer.data() + _held, data, count);
        _held += n;
    }

    // Feeds `size` bytes; a data error raises unless `lenient`.
    void feed(const uint8_t* data, size_t size, bool lenient) {
        _stream.next_in = const_cast<Bytef*>(data);
        _stream.avail_in = static_cast<uInt>(size);
        while (!_ended) {
            uint8_t chunk[16384];
            _stream.next_out = chunk;
            _stream.avail_out = sizeof(chunk);
            const int result = inflate(&_stream, Z_NO_FLUSH);
            const size_t produced = sizeof(chunk) - _stream.avail_out;
            if (produced > 0) {
                write(chunk, produced);
            }
            if (result == Z_STREAM_END) {
                _ended = true;
                break;
            }
            if (result == Z_BUF_ERROR) {
                break;
            }
            if (result != Z_OK) {
                if (lenient) {
                    _ended = true;
                    break;
                }
                throw ArchiveException(std::string("Invalid zlib data: ") +
                                       (_stream.msg != nullptr ? _stream.msg : zError(result)));
            }
            if (_stream.avail_in == 0 && _stream.avail_out != 0) {
                break;
            }
        }
    }

    // One step of inflation; false when no more can come. The last four bytes of input seen are held
    // back, so the trailer's check value is fed last and a mismatch there is tolerated.
    bool step() {
        if (_finished) {
            return false;
        }
        if (!_started) {
            if (inflateInit(&_stream) != Z_OK) {
                throw std::bad_alloc();
            }
            _started = true;
        }
        if (_input.length() > 0) {
            const InputMemoryStream piece = _input.readBytes(65536);
            const uint8_t* p = piece.data();
            const auto n = static_cast<size_t>(piece.viewLength());
            if (n >= 4) {
                if (!_tail.empty()) {
                    feed(_tail.data(), _tail.size(), false);
                }
                feed(p, n - 4, false);
                _tail.assign(p + n - 4, p + n);
            } else {
                std::vector<uint8_t> joined = _tail;
                joined.insert(joined.end(), p, p + n);
                const size_t give = joined.size() > 4 ? joined.size() - 4 : 0;
                feed(joined.data(), give, false);
                _tail.assign(joined.begin() + static_cast<std::ptrdiff_t>(give), joined.end());
            }
            return true;
        }
        _finished = true;
        feed(_tail.data(), _tail.size(), true);
        if (!_ended) {
            throw ArchiveException("Invalid zlib data: unexpected end of data");
        }
        return false;
    }

    InputMemoryStream _input;
    z_stream _stream{};
    bool _started = false;
    bool _finished = false;
    bool _ended = false;
    bool _done = false;
    std::vector<uint8_t> _tail;
    std::vector<uint8_t> _buffer;
    int64_t _base = 0;
    int64_t _held = 0;
    int64_t _pinned = 0;
};

InputDecodeStream InputDecodeStream::open(InputMemoryStream input) {
    return InputDecodeStream(std::make_shared<DecodeWindow>(std::move(input)), 0, std::nullopt);
}

int64_t InputDecodeStream::length() {
    if (_limit) {
        return std::max<int64_t>(*_limit - _position, 0);
    }
    return _window->remaining(_start + _position);
}

InputDecodeStream InputDecodeStream::readBytes(int64_t count) {
    if (_limit) {
        count = std::min(count, std::max<int64_t>(*_limit - _position, 0));
    }
    InputDecodeStream child(_window, _start + _position, count);
    _position += count;
    return child;
}

Bytes InputDecodeStream::toBytes() {
    if (!_limit) {
        return _window->read(_start + _position, _window->remaining(_start + _position));
    }
    return _window->read(_start + _position, std::max<int64_t>(*_limit - _position, 0));
}

bool InputDecodeStream::isEOS() {
    if (_limit && _position >= *_limit) {
        return true;
    }
    return _window->atEnd(_start + _position);
}

uint8_t InputDecodeStream::readByte() {
    if (isEOS()) {
        return 0;
    }
    return _window->byteAt(_start + _position++);
}

void InputDecodeStream::close() {
    if (_start == 0 && !_limit) {
        _window->close();
    }
}

Bytes inflateBytes(ByteSpan bytes, int64_t size) {
    InputDecodeStream root = InputDecodeStream::open(InputMemoryStream(bytes));
    try {
        InputDecodeStream part = root.readBytes(size);
        Bytes result = part.toBytes();
        root.close();
        return result;
    } catch (...) {
        root.close();
        throw;
    }
}

} // namespace archive
