#pragma once

#include <QByteArray>
#include <QList>

namespace harlune {

// Splits bytes from a server into lines (LF, CR or CRLF endings) as they arrive. A line longer than
// `maxLineBytes` is not kept: its bytes are skipped up to its end and it comes out empty with
// `tooLong` set, so a server sending an endless line costs no more memory than the limit.
class MessageLines {
public:
    struct Line {
        QByteArray text;
        bool tooLong = false;
    };

    explicit MessageLines(qsizetype maxLineBytes)
        : _maxLineBytes(maxLineBytes) {}

    // The lines completed by `bytes`.
    QList<Line> feed(QByteArrayView bytes);
    // A last line that had no line end, when the stream ended.
    QList<Line> finish();

private:
    void endLine(QList<Line>& into);

    qsizetype _maxLineBytes = 0;
    QByteArray _current;
    bool _overflow = false;
    bool _afterCr = false;
};

} // namespace harlune
