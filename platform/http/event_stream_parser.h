#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>

namespace platform::http {

struct ServerSentEvent {
    QString event = QStringLiteral("message");
    QString data;
    // The last event id seen on the stream (ids carry over to later events).
    QString id;
    std::optional<int> retryMs;
};

// Splits a byte stream into lines ending in LF or CRLF as bytes arrive. Each byte is looked at once
// and consumed input is dropped in bulk, so a long stream costs time in proportion to its length.
class LineSplitter {
public:
    void feed(QByteArrayView bytes) { _buffer.append(bytes); }
    // The next complete line without its line end.
    [[nodiscard]] std::optional<QByteArray> next(bool alsoBareCr = false);
    // What is left after the stream ended (a last line without line end).
    QByteArray rest();

private:
    QByteArray _buffer;
    qsizetype _start = 0;
    qsizetype _scanned = 0;
};

// Parses a text/event-stream body incrementally, as browsers do: "event", "data", "id" and "retry"
// fields, comments, any of CR, LF, CRLF as line end, a leading byte order mark; an event is delivered at
// the blank line that ends it.
class EventStreamParser {
public:
    void feed(QByteArrayView bytes);
    [[nodiscard]] std::optional<ServerSentEvent> next();

private:
    void processLine(const QByteArray& line);

    LineSplitter _lines;
    bool _sawStart = false;
    QString _eventType;
    QString _data;
    bool _hasData = false;
    QString _lastId;
    std::optional<int> _retry;
    std::deque<ServerSentEvent> _ready;
};

} // namespace platform::http
