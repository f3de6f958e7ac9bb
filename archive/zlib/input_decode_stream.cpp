/*
 * Gives out lightweight readers over one shared DecodeWindow, each with its own start, position
 * and optional limit. Position and limit count from the stream's start, so _start + _position is
 * the offset in the window.
 */
#include "archive/zlib/input_decode_stream.h"

#include "archive/zlib/decode_window.h"

#include <algorithm>

namespace archive {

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
    // Nothing is inflated yet. The parent moves past the child's range at once, so a child should
    // be read before later data is requested, or the window may have dropped its bytes.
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
    // Tested first so that a stream at its limit does not cause inflation.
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
    // A child always has a limit, even when it starts at 0, so it cannot close the window under
    // the other streams.
    if (_start == 0 && !_limit) {
        _window->close();
    }
}

Bytes inflateBytes(ByteSpan bytes, int64_t size) {
    InputDecodeStream root = InputDecodeStream::open(InputMemoryStream(bytes));
    try {
        InputDecodeStream part = root.readBytes(size);
        // The result is a copy, so it outlives the window closed next.
        Bytes result = part.toBytes();
        root.close();
        return result;
    } catch (...) {
        root.close();
        throw;
    }
}

} // namespace archive
