/*
 * Splits a client's byte stream into frame headers, which are gathered and checked, and payloads,
 * which are only counted past. The partial header, the payload bytes still due and the message
 * total stay in members between calls, so a frame may be cut anywhere between two scans. A refusal
 * leaves the offending header in place, so scanning must stop there.
 */
#include "platform/http/websocket_frame_scanner.h"

#include <algorithm>

namespace platform::http::detail {

namespace {

constexpr quint16 kProtocolError = 1002;
constexpr quint16 kTooBig = 1009;

} // namespace

WebSocketFrameScanner::WebSocketFrameScanner(qint64 maxFrameBytes, qint64 maxMessageBytes)
    : _maxFrameBytes(maxFrameBytes)
    , _maxMessageBytes(maxMessageBytes) {}

std::optional<WebSocketRefusal> WebSocketFrameScanner::scan(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (_payloadLeft > 0) {
            const quint64 skip = std::min<quint64>(_payloadLeft, quint64(bytes.size() - at));
            _payloadLeft -= skip;
            at += qsizetype(skip);
            continue;
        }
        // Headers are at most 14 bytes: gathering them one byte at a time costs nothing.
        _header.append(bytes[at++]);
        if (_header.size() == 2 && !(quint8(_header[1]) & 0x80))
            return WebSocketRefusal{kProtocolError, "Client frames must be masked."};
        if (_header.size() < headerSize())
            continue;
        if (auto refusal = checkHeader())
            return refusal;
        _header.clear();
    }
    return std::nullopt;
}

// Yields 2 until the length byte is known, then 6, 8 or 14: that byte selects 0, 2 or 8 extended
// length bytes, and the last 4 are the masking key.
qsizetype WebSocketFrameScanner::headerSize() const {
    if (_header.size() < 2)
        return 2;
    const int shortLength = quint8(_header[1]) & 0x7f;
    const qsizetype extended = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
    return 2 + extended + 4;
}

std::optional<WebSocketRefusal> WebSocketFrameScanner::checkHeader() {
    const auto byteAt = [this](qsizetype i) { return quint64(quint8(_header[i])); };
    const bool final = byteAt(0) & 0x80;
    const int opcode = int(byteAt(0) & 0x0f);
    quint64 length = byteAt(1) & 0x7f;
    if (length == 126) {
        length = byteAt(2) << 8 | byteAt(3);
    } else if (length == 127) {
        length = 0;
        for (qsizetype i = 2; i < 10; ++i)
            length = length << 8 | byteAt(i);
        if (length >> 63)
            return WebSocketRefusal{kProtocolError, "Invalid frame length."};
    }
    // Control frames may come between the fragments of a message, so they leave the message total
    // alone.
    if (opcode & 0x8) {
        if (!final || length > 125)
            return WebSocketRefusal{kProtocolError, "Invalid control frame."};
    } else {
        if (length > quint64(_maxFrameBytes))
            return WebSocketRefusal{kTooBig, "Frame too big."};
        // A continuation adds to the message; any other data frame starts a new one.
        _messageBytes = opcode == 0 ? _messageBytes + length : length;
        // With a message limit of 100, a 60-byte frame and a 50-byte continuation make 110 and are
        // refused, even if each passes the frame limit.
        if (_messageBytes > quint64(_maxMessageBytes))
            return WebSocketRefusal{kTooBig, "Message too big."};
    }
    _payloadLeft = length;
    return std::nullopt;
}

} // namespace platform::http::detail
