/*
 * Inflates zlib data on demand into a sliding buffer that several readers can share. A request
 * goes through fill, which repeats step until enough bytes are held; step passes a piece of input
 * to feed, and feed sends the inflated bytes to writeBytes. Positions are absolute offsets in the
 * decoded data, and the byte at position p sits at index p - _base of the buffer. Readers should
 * move forward, since a request allows the bytes before it to be dropped.
 */
#include "archive/zlib/decode_window.h"

#include "archive/util/archive_exception.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace archive {

DecodeWindow::DecodeWindow(InputMemoryStream input)
    : _input(std::move(input)) {
    _buffer.resize(65536);
}

DecodeWindow::~DecodeWindow() {
    // inflateInit runs in the first step, so a window that was never filled has no zlib state to
    // release.
    if (_started) {
        inflateEnd(&_stream);
    }
}

void DecodeWindow::fill(int64_t position, int64_t count) {
    if (position < _base) {
        throw ArchiveException("Position " + std::to_string(position) +
                               " of the decoded data has already been read past, only the last " +
                               std::to_string(_held) + " bytes from " + std::to_string(_base) +
                               " are still held");
    }
    // Set before the loop because writeBytes consults it while inflating. Bytes before this
    // position may then be dropped, also for other readers of the window.
    _pinned = position;
    while (!_done && length() < position + count) {
        if (!step()) {
            _done = true;
        }
    }
}

Bytes DecodeWindow::read(int64_t position, int64_t count) {
    fill(position, count);
    const int64_t available = std::min(length() - position, count);
    if (available <= 0) {
        return {};
    }
    // Worked out only after fill, which can move _base and reallocate the buffer.
    const uint8_t* from = _buffer.data() + (position - _base);
    return Bytes(from, from + available);
}

int64_t DecodeWindow::remaining(int64_t position) {
    // The count is far beyond real data, so fill runs to the end. The pin stays at position, so
    // the buffer grows to hold everything after it.
    fill(position, int64_t(1) << 50);
    return std::max<int64_t>(length() - position, 0);
}

uint8_t DecodeWindow::byteAt(int64_t index) {
    fill(index, 1);
    return index < length() ? _buffer[static_cast<size_t>(index - _base)] : 0;
}

bool DecodeWindow::atEnd(int64_t position) {
    fill(position, 1);
    return position >= length();
}

void DecodeWindow::close() {
    // Moving _base past the held bytes leaves length() unchanged, so a later request for an
    // earlier position raises in fill instead of reading the freed buffer.
    _base += _held;
    _held = 0;
    _buffer = std::vector<uint8_t>();
    _done = true;
}

InputMemoryStream DecodeWindow::subset(int64_t start) const {
    // Nothing is inflated here, so a negative start counts back from what has been inflated so
    // far: with length() at 100, -4 means 96.
    const int64_t from = start < 0 ? length() + start : start;
    if (from < _base) {
        throw ArchiveException("Position " + std::to_string(from) + " of the decoded data is no longer held");
    }
    if (from >= length()) {
        return {};
    }
    const auto first = _buffer.begin() + static_cast<std::ptrdiff_t>(from - _base);
    return InputMemoryStream::fromBytes(Bytes(first, _buffer.begin() + static_cast<std::ptrdiff_t>(_held)));
}

void DecodeWindow::writeBytes(const uint8_t* data, size_t count) {
    const auto n = static_cast<int64_t>(count);
    if (_held + n > static_cast<int64_t>(_buffer.size())) {
        // Space before the pin is reused before the buffer grows. With 65536 bytes of room, 60000
        // held from base 0, the pin at 50000 and 16384 arriving, 50000 are dropped and the rest
        // fits; with the pin at 0 the buffer doubles to 131072. _base rises by what _held loses,
        // so length() stays the same.
        const int64_t drop = std::clamp<int64_t>(_pinned - _base, 0, _held);
        if (drop > 0) {
            std::memmove(_buffer.data(), _buffer.data() + drop, static_cast<size_t>(_held - drop));
            _held -= drop;
            _base += drop;
        }
        if (_held + n > static_cast<int64_t>(_buffer.size())) {
            _buffer.resize(
                static_cast<size_t>(std::max<int64_t>(2 * static_cast<int64_t>(_buffer.size()), _held + n)));
        }
    }
    if (count > 0) {
        std::memcpy(_buffer.data() + _held, data, count);
    }
    _held += n;
}

// Feeds `size` bytes; a data error raises unless `lenient`.
void DecodeWindow::feed(const uint8_t* data, size_t size, bool lenient) {
    _stream.next_in = const_cast<Bytef*>(data);
    _stream.avail_in = static_cast<uInt>(size);
    while (!_ended) {
        uint8_t chunk[16384];
        _stream.next_out = chunk;
        _stream.avail_out = sizeof(chunk);
        const int result = inflate(&_stream, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - _stream.avail_out;
        if (produced > 0) {
            writeBytes(chunk, produced);
        }
        if (result == Z_STREAM_END) {
            _ended = true;
            break;
        }
        // No progress was possible, which only means that more input is needed; the next call goes
        // on from here.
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
        // Room left in the chunk shows that inflate has no more output waiting. A full chunk needs
        // another round even when the input is used up.
        if (_stream.avail_in == 0 && _stream.avail_out != 0) {
            break;
        }
    }
}

// One step of inflation; false when no more can come. The last four bytes of input seen are held back,
// so the trailer's check value is fed last and a mismatch there is tolerated.
bool DecodeWindow::step() {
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
            // At least four newer bytes have arrived, so the ones held back can go in, ahead of
            // the new piece to keep the stream in order.
            if (!_tail.empty()) {
                feed(_tail.data(), _tail.size(), false);
            }
            feed(p, n - 4, false);
            _tail.assign(p + n - 4, p + n);
        } else {
            // A piece under four bytes is joined to the tail: with 4 held and 3 new, the first 3
            // of the 7 are fed and the last 4 are held back again.
            std::vector<uint8_t> joined = _tail;
            joined.insert(joined.end(), p, p + n);
            const size_t give = joined.size() > 4 ? joined.size() - 4 : 0;
            feed(joined.data(), give, false);
            _tail.assign(joined.begin() + static_cast<std::ptrdiff_t>(give), joined.end());
        }
        return true;
    }
    _finished = true;
    // A data error in these bytes sets _ended and so passes the test below, while data that just
    // stops leaves it false and raises.
    feed(_tail.data(), _tail.size(), true);
    if (!_ended) {
        throw ArchiveException("Invalid zlib data: unexpected end of data");
    }
    return false;
}

} // namespace archive
