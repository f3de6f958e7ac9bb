/*
 * Buffers output until a line end or the length limit lets a part be handed out; finish() has to
 * follow the last feed() to get an unterminated rest.
 */
#include "platform/process/output_lines.h"

namespace platform {

QString OutputLines::take(qsizetype length, qsizetype skip) {
    QByteArray line = _pending.first(length);
    _pending.remove(0, length + skip);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QStringList OutputLines::feed(const QByteArray& piece) {
    QStringList lines;
    // What was left pending holds no line end, so only the new bytes need searching.
    qsizetype from = _pending.size();
    _pending.append(piece);
    for (;;) {
        const qsizetype end = _pending.indexOf('\n', from);
        if (end >= 0 && end <= _maxLineBytes) {
            lines.append(take(end, 1));
        } else if (_pending.size() > _maxLineBytes) {
            // Cut before a UTF-8 continuation byte would split a character.
            qsizetype cut = _maxLineBytes;
            // With a limit of 4, "abcé" (5 bytes) is cut at 3, so é stays whole in the buffer.
            // Three steps back are enough, as a character has at most four bytes.
            while (cut > 1 && (quint8(_pending.at(cut)) & 0xC0) == 0x80 && _maxLineBytes - cut < 3)
                --cut;
            lines.append(take(cut, 0));
        } else {
            break;
        }
        from = 0;
    }
    return lines;
}

QStringList OutputLines::finish() {
    if (_pending.isEmpty())
        return {};
    QStringList lines{take(_pending.size(), 0)};
    return lines;
}

} // namespace platform
