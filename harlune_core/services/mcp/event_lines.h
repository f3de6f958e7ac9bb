#pragma once

#include "harlune_core/services/mcp/message_lines.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace harlune {

// Reads a server-sent event stream the way MCP servers write it: "event:" names the event, "data:" lines
// (whitespace after the colon dropped) are joined as they stand, and an empty line ends an event that
// has data. Other lines are ignored. An event whose data passes `maxBytes` comes out empty and marked.
class EventLines {
public:
    struct Event {
        QString name;
        QByteArray data;
        bool tooLarge = false;
    };

    explicit EventLines(qsizetype maxBytes)
        : _lines(maxBytes)
        , _maxBytes(maxBytes) {}

    // The events completed by `bytes`. Data still held when the stream ends is never delivered.
    QList<Event> feed(QByteArrayView bytes);

private:
    void take(const MessageLines::Line& line, QList<Event>& into);

    MessageLines _lines;
    qsizetype _maxBytes = 0;
    QString _name;
    QByteArray _data;
    bool _hasData = false;
    bool _tooLarge = false;
};

} // namespace harlune
