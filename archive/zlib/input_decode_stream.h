#pragma once

#include "archive/util/input_memory_stream.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace archive {

class DecodeWindow;

// A reader over zlib-format data that inflates only as far as it is asked and keeps only a window of the
// inflated bytes. Several streams (a root and the children it hands out) share one window.
class InputDecodeStream {
public:
    // The root stream over all the data inflated from `input`.
    static InputDecodeStream open(InputMemoryStream input);

    int64_t start() const { return _start; }
    int64_t position() const { return _position; }
    std::optional<int64_t> limit() const { return _limit; }

    // Remaining bytes; without a limit this inflates everything.
    int64_t length();
    // A child over the next `count` inflated bytes (cut to the limit).
    InputDecodeStream readBytes(int64_t count);
    // A copy of the bytes from the position to the stream's end.
    Bytes toBytes();
    bool isEOS();
    // 0 without moving at the end.
    uint8_t readByte();
    // Releases the window (root stream only).
    void close();

private:
    InputDecodeStream(std::shared_ptr<DecodeWindow> window, int64_t start, std::optional<int64_t> limit)
        : _window(std::move(window))
        , _start(start)
        , _limit(limit) {}

    std::shared_ptr<DecodeWindow> _window;
    int64_t _start = 0;
    std::optional<int64_t> _limit;
    int64_t _position = 0;
};

// At most `size` inflated bytes of zlib-format data, inflating no further than needed.
Bytes inflateBytes(ByteSpan bytes, int64_t size);

} // namespace archive
