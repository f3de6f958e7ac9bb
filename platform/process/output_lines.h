#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Splits a program's output, fed piece by piece, into lines for a log. Memory stays bounded: a line
// longer than `maxLineBytes` is handed out in parts of that size. Bytes that are not UTF-8 become U+FFFD.
class OutputLines {
public:
    explicit OutputLines(qsizetype maxLineBytes = 4096)
        : _maxLineBytes(maxLineBytes) {}

    // The complete lines (without their line end; "\r\n" and "\n" both end a line).
    QStringList feed(const QByteArray& piece);
    // What is left once the output has ended (a last line without line end), if anything.
    QStringList finish();

private:
    QString take(qsizetype length, qsizetype skip);

    qsizetype _maxLineBytes = 4096;
    QByteArray _pending;
};

} // namespace platform
