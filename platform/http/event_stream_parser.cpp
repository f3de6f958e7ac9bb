/*
 * Turns the bytes of an event stream, cut at any point, into finished events. feed() strips a
 * leading byte order mark, hands the bytes to the line splitter and drains each complete line into
 * processLine(), which gathers fields until a blank line queues an event. Unfinished lines and
 * fields stay buffered between calls, so a caller feeds a piece and then calls next() until it
 * returns nothing.
 */
#include "platform/http/event_stream_parser.h"

namespace platform::http {

std::optional<QByteArray> LineSplitter::next(bool alsoBareCr) {
    const qsizetype size = _buffer.size();
    for (qsizetype i = _scanned; i < size; ++i) {
        const char c = _buffer[i];
        if (c != '\n' && !(alsoBareCr && c == '\r'))
            continue;
        qsizetype end = i;
        qsizetype after = i + 1;
        if (c == '\r') {
            // A CR at the very end may be the first half of a CRLF.
            if (i + 1 == size) {
                // Leaves the scan on the CR, so the next call looks at it again together with the
                // byte that follows.
                _scanned = i;
                return std::nullopt;
            }
            if (_buffer[i + 1] == '\n')
                after = i + 2;
        } else if (end > _start && _buffer[end - 1] == '\r') {
            // Without alsoBareCr a CR is dropped only directly before LF: "a\r\n" gives "a", while
            // "a\rb\n" keeps its CR.
            --end;
        }
        QByteArray line = _buffer.mid(_start, end - _start);
        _start = after;
        _scanned = after;
        // Drop consumed input in bulk once it outweighs what is left.
        if (_start > 4096 && _start * 2 > size) {
            _buffer.remove(0, _start);
            _scanned -= _start;
            _start = 0;
        }
        return line;
    }
    _scanned = size;
    return std::nullopt;
}

QByteArray LineSplitter::rest() {
    QByteArray rest = _buffer.mid(_start);
    _buffer.clear();
    _start = 0;
    _scanned = 0;
    return rest;
}

void EventStreamParser::feed(QByteArrayView bytes) {
    if (!_sawStart) {
        // Hold back until a possible byte order mark is complete.
        QByteArray head = _lines.rest() + QByteArray(bytes.data(), bytes.size());
        // A first piece of EF BB waits here, as does an empty one; when BF follows, rest() returns
        // the held bytes and the joined mark is removed.
        if (head.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(head)) {
            _lines.feed(head);
            return;
        }
        _sawStart = true;
        if (head.startsWith("\xEF\xBB\xBF"))
            head.remove(0, 3);
        _lines.feed(head);
    } else {
        _lines.feed(bytes);
    }
    while (std::optional<QByteArray> line = _lines.next(true))
        processLine(*line);
}

std::optional<ServerSentEvent> EventStreamParser::next() {
    if (_ready.empty())
        return std::nullopt;
    ServerSentEvent event = std::move(_ready.front());
    _ready.pop_front();
    return event;
}

void EventStreamParser::processLine(const QByteArray& line) {
    if (line.isEmpty()) {
        // Without a data field nothing is queued, but the event type is still forgotten; of the
        // fields only the id survives a blank line.
        if (_hasData) {
            ServerSentEvent event;
            if (!_eventType.isEmpty())
                event.event = _eventType;
            event.data = _data;
            // Each data line added a newline, so lines "a" and "b" become "a\nb", and a lone empty
            // data line still yields an event.
            if (event.data.endsWith(u'\n'))
                event.data.chop(1);
            event.id = _lastId;
            event.retryMs = _retry;
            _ready.push_back(std::move(event));
        }
        _eventType.clear();
        _data.clear();
        _hasData = false;
        _retry.reset();
        return;
    }
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    if (field == "event") {
        _eventType = QString::fromUtf8(value);
    } else if (field == "data") {
        _data += QString::fromUtf8(value);
        _data += u'\n';
        _hasData = true;
    } else if (field == "id") {
        if (!value.contains('\0'))
            _lastId = QString::fromUtf8(value);
    } else if (field == "retry") {
        bool ok = false;
        const int ms = value.toInt(&ok);
        // toInt() alone would take +5 and -5; both are refused, as is an overflowing number, and
        // _retry stays as it was.
        if (ok && ms >= 0 && !value.startsWith('+'))
            _retry = ms;
    }
}

} // namespace platform::http
