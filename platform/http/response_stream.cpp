/*
 * Hands pieces of a streamed body to the connection and builds server-sent events on top of that.
 * sendEvent assembles a whole event in one buffer and sends it through write, so both share its
 * check for a closed stream. The stream closes once, through finish() or through the connection's
 * markClosed(), and only the latter emits closed().
 */
#include "platform/http/response_stream.h"

#include "platform/http/connection.h"

namespace platform::http {

ResponseStream::ResponseStream(detail::Connection* connection)
    : _connection(connection) {}

ResponseStream::~ResponseStream() = default;

bool ResponseStream::write(QByteArrayView data) {
    if (!_open || !_connection)
        return false;
    if (data.isEmpty())
        return true;
    return _connection->writeStreamData(data);
}

bool ResponseStream::sendEvent(QByteArrayView data, QByteArrayView event, QByteArrayView id) {
    auto oneLine = [](QByteArrayView text) {
        return !text.contains('\n') && !text.contains('\r') && !text.contains('\0');
    };
    // A line break here would start a new field inside the event.
    if (!oneLine(event) || !oneLine(id))
        return false;
    QByteArray out;
    out.reserve(data.size() + event.size() + id.size() + 32);
    if (!event.isEmpty())
        out.append("event: ").append(event).append('\n');
    if (!id.isEmpty())
        out.append("id: ").append(id).append('\n');
    // Every line of the data gets its own field; CR, LF and CRLF all end a line in an event stream.
    qsizetype start = 0;
    // Runs one step past the end so the last line is sent too: "a\r\nb" gives "data: a" and "data:
    // b", and empty data still gives one empty field.
    for (qsizetype i = 0; i <= data.size(); ++i) {
        if (i < data.size() && data[i] != '\n' && data[i] != '\r')
            continue;
        out.append("data: ").append(data.sliced(start, i - start)).append('\n');
        if (i + 1 < data.size() && data[i] == '\r' && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The blank line is what makes the client deliver the event.
    out.append('\n');
    return write(out);
}

void ResponseStream::finish() {
    if (!_open)
        return;
    _open = false;
    if (_connection)
        _connection->finishStream();
}

void ResponseStream::markClosed() {
    if (!_open)
        return;
    // Cleared before the signal, so a slot that calls write gets false and finish() does nothing.
    _open = false;
    emit closed();
}

} // namespace platform::http

#include "moc_response_stream.cpp"
