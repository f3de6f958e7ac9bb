#pragma once

#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace archive {

// The inflated bytes of zlib-format data that readers still need: the buffer holds `held` bytes starting
// at absolute offset `base` of the decoded data. The inflater writes into it as into any output; bytes
// before `pinned` (the start of the last request) may be dropped to make room.
class DecodeWindow : public OutputStream {
public:
    explicit DecodeWindow(InputMemoryStream input);
    ~DecodeWindow() override;
    DecodeWindow(const DecodeWindow&) = delete;
    DecodeWindow& operator=(const DecodeWindow&) = delete;

    int64_t base() const { return _base; }
    int64_t held() const { return _held; }
    bool done() const { return _done; }

    // Inflates until `count` bytes from `position` are held or the data ends; raises when `position` was
    // already dropped.
    void fill(int64_t position, int64_t count);
    // A copy of up to `count` bytes from `position`.
    Bytes read(int64_t position, int64_t count);
    // Inflates everything; the number of bytes from `position` to the end.
    int64_t remaining(int64_t position);
    // 0 past the end.
    uint8_t byteAt(int64_t index);
    bool atEnd(int64_t position);
    // Drops the buffer; nothing more is inflated.
    void close();

    void writeByte(uint8_t value) override { writeBytes(&value, 1); }
    void writeBytes(const uint8_t* data, size_t count) override;
    using OutputStream::writeBytes;
    // The number of bytes inflated so far.
    int64_t length() const override { return _base + _held; }
    // A copy of the held bytes from `start` on (a negative start counts back from length()); raises
    // when `start` lies before `base`.
    InputMemoryStream subset(int64_t start) const override;

private:
    void feed(const uint8_t* data, size_t size, bool lenient);
    bool step();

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

} // namespace archive
