#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace platform::http::detail {

// Why a client's WebSocket connection must be closed: the close code and a short reason for the peer.
struct WebSocketRefusal {
    quint16 code = 0;
    const char* reason = "";
};

// Follows the frames a WebSocket client sends, byte by byte as they arrive and without keeping their
// payloads, so that what breaks the protocol or the size limits is caught before Qt's WebSocket code
// assembles it in memory.
class WebSocketFrameScanner {
public:
    WebSocketFrameScanner(qint64 maxFrameBytes, qint64 maxMessageBytes);

    // Looks at the next bytes from the client; nullopt when they may be passed on.
    [[nodiscard]] std::optional<WebSocketRefusal> scan(QByteArrayView bytes);

private:
    qsizetype headerSize() const;
    [[nodiscard]] std::optional<WebSocketRefusal> checkHeader();

    qint64 _maxFrameBytes = 0;
    qint64 _maxMessageBytes = 0;
    QByteArray _header;
    quint64 _payloadLeft = 0;
    quint64 _messageBytes = 0;
};

} // namespace platform::http::detail
