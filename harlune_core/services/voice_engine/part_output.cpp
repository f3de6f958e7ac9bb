#include "harlune_core/services/voice_engine/part_output.h"

namespace harlune {

namespace {

// Enough bytes for 300 UTF-16 units of any UTF-8 text.
constexpr qsizetype kHeadBytes = PartOutput::kShownLength * 4;
// Longest word looked for, less one: what a word split between two pieces can leave in the earlier one.
constexpr qsizetype kTailBytes = 16;

bool containsNotable(QByteArrayView bytes) {
    return bytes.contains("TIMING") || bytes.contains("ERROR") || bytes.contains("Error");
}

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\f' || byte == '\v';
}

} // namespace

PartOutput::PartOutput(QString tag, const QString& logFile)
    : _prefix((tag + u' ').toUtf8())
    , _log(logFile) {
    // A log file that cannot be opened costs the file copy only; the in-memory log still works.
    _log.open(QIODevice::Append);
}

void PartOutput::writeLog(const QByteArray& piece) {
    if (!_log.isOpen() || piece.isEmpty())
        return;
    QByteArray tagged;
    tagged.reserve(piece.size() + _prefix.size() * 4);
    qsizetype from = 0;
    while (from < piece.size()) {
        if (_atLineStart)
            tagged.append(_prefix);
        const qsizetype end = piece.indexOf('\n', from);
        const qsizetype stop = end < 0 ? piece.size() : end + 1;
        tagged.append(QByteArrayView(piece).sliced(from, stop - from));
        _atLineStart = end >= 0;
        from = stop;
    }
    _log.write(tagged);
    _log.flush();
}

void PartOutput::take(Pending& line, QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    if (line.head.size() < kHeadBytes)
        line.head.append(bytes.first(std::min(bytes.size(), kHeadBytes - line.head.size())));
    if (!line.text)
        line.text = std::any_of(bytes.begin(), bytes.end(), [](char byte) { return !isBlank(byte); });
    // A word split between pieces is found in the joint of the last bytes and the new ones.
    const QByteArray joint = line.tail + bytes.first(std::min(bytes.size(), kTailBytes)).toByteArray();
    line.registered =
        line.registered || bytes.contains("registered worker") || joint.contains("registered worker");
    line.notable = line.notable || containsNotable(bytes) || containsNotable(joint);
    line.tail = (line.tail + bytes.last(std::min(bytes.size(), kTailBytes)).toByteArray()).right(kTailBytes);
}

PartOutputLine PartOutput::complete(Pending& line) {
    PartOutputLine done;
    done.text = QString::fromUtf8(line.head).left(kShownLength);
    done.text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    done.registered = line.registered;
    done.notable = line.notable;
    line = Pending();
    return done;
}

QList<PartOutputLine> PartOutput::feed(int channel, const QByteArray& piece) {
    writeLog(piece);
    Pending& line = _pending[channel == 0 ? 0 : 1];
    QList<PartOutputLine> lines;
    qsizetype from = 0;
    while (from < piece.size()) {
        qsizetype end = from;
        while (end < piece.size() && piece[end] != '\n' && piece[end] != '\r')
            ++end;
        take(line, QByteArrayView(piece).sliced(from, end - from));
        if (end == piece.size())
            break;
        // "\r\n" leaves an empty line between its two ends, dropped like any blank one.
        if (line.text)
            lines.append(complete(line));
        else
            line = Pending();
        from = end + 1;
    }
    return lines;
}

QList<PartOutputLine> PartOutput::finish() {
    QList<PartOutputLine> lines;
    for (Pending& line : _pending) {
        if (line.text)
            lines.append(complete(line));
        line = Pending();
    }
    _log.close();
    return lines;
}

} // namespace harlune
