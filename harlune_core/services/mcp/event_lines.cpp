/*
 * Turns chunks of a byte stream into events: feed hands each line found by _lines to take, which
 * gathers fields until an empty line completes an event. The name, data and flags live in members,
 * so an event may be spread over several feed calls.
 */
#include "harlune_core/services/mcp/event_lines.h"

namespace harlune {

namespace {

// The caller must have matched the prefix, since sliced needs that many bytes. The view points
// into the line and must not outlive it.
QByteArrayView afterField(const QByteArray& line, qsizetype prefix) {
    QByteArrayView rest = QByteArrayView(line).sliced(prefix);
    while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest = rest.sliced(1);
    return rest;
}

} // namespace

QList<EventLines::Event> EventLines::feed(QByteArrayView bytes) {
    QList<Event> events;
    for (const MessageLines::Line& line : _lines.feed(bytes))
        take(line, events);
    return events;
}

void EventLines::take(const MessageLines::Line& line, QList<Event>& into) {
    // Marking the event as having data lets the next empty line deliver it with tooLarge set
    // instead of skipping it.
    if (line.tooLong) {
        // Too long to tell what it was: only data lines grow that long.
        _hasData = true;
        _tooLarge = true;
        _data.clear();
        return;
    }
    const QByteArray& text = line.text;
    if (text.isEmpty()) {
        if (!_hasData)
            return;
        into.append(Event{_name, _tooLarge ? QByteArray() : std::move(_data), _tooLarge});
        _data = QByteArray();
        _hasData = false;
        _tooLarge = false;
        _name.clear();
        return;
    }
    if (text.startsWith("data:")) {
        _hasData = true;
        if (_tooLarge)
            return;
        _data.append(afterField(text, 5));
        // The limit covers the sum of the data lines: with 1000 bytes allowed, two lines of 600
        // fail together though each fits.
        if (_data.size() > _maxBytes) {
            _tooLarge = true;
            _data.clear();
        }
    } else if (text.startsWith("event:")) {
        _name = QString::fromUtf8(afterField(text, 6)).trimmed();
    }
}

} // namespace harlune
