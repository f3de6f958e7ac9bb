/*
 * Splits a byte stream that arrives in arbitrary pieces into lines ended by LF, CR or CRLF. An
 * unfinished line waits in _current for the next feed, and finish hands out what is left at the
 * end of the stream.
 */
#include "harlune_core/services/mcp/message_lines.h"

namespace harlune {

QList<MessageLines::Line> MessageLines::feed(QByteArrayView bytes) {
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char byte = bytes[at];
        if (byte != '\n' && byte != '\r')
            continue;
        // Pieces "a\r" and "\nb" give the line "a" once: without this step the LF would add an
        // empty line.
        if (byte == '\n' && _afterCr && at == start) {
            // The LF of a CRLF whose CR ended the previous piece.
            _afterCr = false;
            start = at + 1;
            continue;
        }
        if (!_overflow)
            _current.append(bytes.sliced(start, at - start));
        endLine(lines);
        _afterCr = byte == '\r';
        if (_afterCr && at + 1 < size && bytes[at + 1] == '\n') {
            _afterCr = false;
            ++at;
        }
        start = at + 1;
    }
    if (start < size) {
        _afterCr = false;
        if (!_overflow) {
            _current.append(bytes.sliced(start));
            // An overlong line is dropped at once to bound memory; its remaining bytes are skipped
            // until its end, where it is reported as empty with the overflow mark.
            if (_current.size() > _maxLineBytes) {
                _overflow = true;
                _current = QByteArray();
            }
        }
    }
    return lines;
}

QList<MessageLines::Line> MessageLines::finish() {
    QList<Line> lines;
    if (!_current.isEmpty() || _overflow)
        endLine(lines);
    return lines;
}

void MessageLines::endLine(QList<Line>& into) {
    if (_current.size() > _maxLineBytes)
        _overflow = true;
    into.append(Line{_overflow ? QByteArray() : std::move(_current), _overflow});
    _current = QByteArray();
    _overflow = false;
}

} // namespace harlune
