#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <array>

namespace harlune {

// A line of a part's output, as the in-memory log sees it.
struct PartOutputLine {
    // The start of the line, decoded (malformed UTF-8 and NUL as U+FFFD), at most 300 UTF-16 units.
    QString text;
    // The whole line (not only its start) contains "registered worker".
    bool registered = false;
    // The whole line contains "TIMING", "ERROR" or "Error".
    bool notable = false;
};

// The output of one launch of a part. Every line goes to the log file whole, tagged with the part's name;
// the in-memory log gets each non-blank line's start. Memory stays bounded whatever the program prints: a
// line is kept only up to what the log shows, and its words are looked for as the bytes pass.
class PartOutput {
public:
    static constexpr qsizetype kShownLength = 300;

    // Appends to `logFile` (one writer per launch); `tag` is "[name]".
    PartOutput(QString tag, const QString& logFile);

    // Writes the piece to the log file and returns the lines it completed (line feed, carriage return or
    // both end a line; blank lines are left out). `channel` is 0 or 1: the two streams are split apart.
    QList<PartOutputLine> feed(int channel, const QByteArray& piece);
    // The unfinished last lines once the program has ended; closes the log file.
    QList<PartOutputLine> finish();

private:
    struct Pending {
        QByteArray head;
        QByteArray tail;
        bool text = false;
        bool registered = false;
        bool notable = false;
    };

    void take(Pending& line, QByteArrayView bytes);
    static PartOutputLine complete(Pending& line);
    void writeLog(const QByteArray& piece);

    QByteArray _prefix;
    QFile _log;
    bool _atLineStart = true;
    std::array<Pending, 2> _pending;
};

} // namespace harlune
