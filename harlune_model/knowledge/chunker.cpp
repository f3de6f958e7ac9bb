/*
 * Splits prose and tabular sections into labelled chunks. For prose, blocks breaks the text into
 * paragraphs and separate heading lines, and split gathers these in a buffer that it flushes as a
 * chunk when the next block would not fit. Blocks over the paragraph limit are packed sentence by
 * sentence instead, and tabular sections go straight to packLines. The current heading outlives a
 * section, while the buffer does not, so a chunk belongs to one page value.
 */
#include "harlune_model/knowledge/chunker.h"

#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {
namespace {

// "." of the written patterns: anything but a line terminator, as in ECMAScript.
constexpr char kAnyButBreak[] = "[^\\n\\r\\x{2028}\\x{2029}]";

// Accepts three forms: one to six "#" marks with space and text, 4 to 61 capitals, digits and
// listed signs with an optional colon, or a number followed by a capitalised title.
bool isHeading(const QString& line) {
    // The numbered form's tail is 2 to 80 UTF-16 units; the pattern counts characters, so its bounds are
    // checked on the captured tail.
    static const QRegularExpression heading(
        QStringLiteral("^(#{1,6}%1+%2+|[A-Z][A-Z0-9 &/,\\-]{3,60}:?|\\d+(\\.\\d+)*\\.?%1+[A-Z](%2{1,80}))\\z")
            .arg(QLatin1String(platform::ecma::kSpaceClass), QLatin1String(kAnyButBreak)));
    const QRegularExpressionMatch match = heading.match(line);
    if (!match.hasMatch())
        return false;
    const qsizetype tail = match.capturedLength(3);
    // A negative start means group 3 took no part, so one of the other two forms matched and has
    // no tail to measure. For "1. Ab" the tail is "b", one unit, and the line is refused.
    return match.capturedStart(3) < 0 || (tail >= 2 && tail <= 80);
}

// Finds a pound, dollar or euro sign followed by a digit, with at most one space between. It keeps
// a menu line such as "1. Margherita £9.50", which has the numbered heading form, in the text.
bool hasPrice(const QString& text) {
    static const QRegularExpression price(
        QStringLiteral("[\\x{A3}$\\x{20AC}]%1?\\d").arg(QLatin1String(platform::ecma::kSpaceClass)));
    return price.match(text).hasMatch();
}

bool endsSentence(QChar c) {
    return c == u'.' || c == u'!' || c == u'?';
}

// The heading's words: leading "#" marks and the space after them, and one trailing ":", removed.
QString headingText(const QString& block) {
    qsizetype begin = 0;
    while (begin < block.size() && block[begin] == u'#')
        ++begin;
    // Space is skipped only after "#" marks; a numbered heading keeps its number, as in "2.1
    // Delivery area".
    if (begin > 0)
        while (begin < block.size() && platform::ecma::isSpace(block[begin]))
            ++begin;
    qsizetype end = block.size();
    if (end > begin && block[end - 1] == u':')
        --end;
    return block.mid(begin, end - begin);
}

// Paragraphs are separated by a line break, optional white space and another line break.
QStringList paragraphs(const QString& text) {
    QStringList parts;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] != u'\n') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        qsizetype lastBreak = -1;
        while (j < n && platform::ecma::isSpace(text[j])) {
            if (text[j] == u'\n')
                lastBreak = j;
            ++j;
        }
        if (lastBreak < 0) {
            // No second line break in this run of white space: no separator starts inside it either.
            i = j;
            continue;
        }
        parts << text.mid(start, i - start);
        // The next paragraph starts after the last break of the run, so its indent survives: "a\n
        // \n  b" gives "a" and "  b". Going back to start costs little, as no break is left in
        // that indent.
        start = lastBreak + 1;
        i = start;
    }
    // The rest is added even when empty, so callers must expect blank parts.
    parts << text.mid(start);
    return parts;
}

// The matches of [^.!?]+[.!?]*\s*, each trimmed.
QStringList sentences(const QString& block) {
    QStringList out;
    const qsizetype n = block.size();
    qsizetype i = 0;
    while (i < n) {
        // Marks with no text before them are skipped, so a block of marks alone gives no sentence.
        if (endsSentence(block[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && !endsSentence(block[j]))
            ++j;
        while (j < n && endsSentence(block[j]))
            ++j;
        while (j < n && platform::ecma::isSpace(block[j]))
            ++j;
        out << platform::ecma::trim(block.mid(i, j - i));
        i = j;
    }
    return out;
}

} // namespace

QStringList Chunker::blocks(const QString& text) const {
    QString plain = text;
    plain.remove(u'\r');
    QStringList out;
    for (const QString& paragraph : paragraphs(plain)) {
        const QStringList lines = paragraph.split(u'\n');
        bool longLine = false;
        for (const QString& line : lines)
            longLine = longLine || platform::ecma::trim(line).size() >= 120;
        // One line of 120 units or more marks the paragraph as running text. It then stays whole,
        // and a heading-like first line stays inside it.
        if (lines.size() < 2 || longLine) {
            out << paragraph;
            continue;
        }
        QStringList gathered;
        for (const QString& line : lines) {
            const QString trimmed = platform::ecma::trim(line);
            if (trimmed.size() < 90 && isHeading(trimmed)) {
                if (!gathered.isEmpty())
                    out << gathered.join(u'\n');
                gathered.clear();
                out << line;
            } else {
                gathered << line;
            }
        }
        if (!gathered.isEmpty())
            out << gathered.join(u'\n');
    }
    return out;
}

// Looks in the last _overlap units for the first sentence end or line break followed by white
// space and returns what comes after. Text no longer than the overlap gives nothing, since the
// tail would repeat all of it.
QString Chunker::overlapTail(const QString& text) const {
    if (_overlap <= 0 || _overlap >= text.size())
        return QString();
    const QString last = text.right(_overlap);
    for (qsizetype i = 0; i + 1 < last.size(); ++i) {
        const QChar c = last[i];
        if ((endsSentence(c) || c == u'\n') && platform::ecma::isSpace(last[i + 1]))
            return platform::ecma::trim(last.mid(i + 1));
    }
    return QString();
}

QList<Chunk> Chunker::packLines(const QString& text, const std::optional<QString>& heading, int page) const {
    QList<Chunk> chunks;
    QString buffer;
    for (const QString& line : text.split(u'\n')) {
        if (platform::ecma::trim(line).isEmpty())
            continue;
        // The buffer already counts a line break per line, the incoming line does not. With a size
        // of 900 and 40-unit lines, 21 lines fill 861 units and the next would make 901. An
        // overlong line meets an empty buffer and becomes its own chunk.
        if (!buffer.isEmpty() && buffer.size() + line.size() > _size) {
            chunks.append(Chunk{platform::ecma::trim(buffer), heading, page});
            buffer.clear();
        }
        buffer += line;
        buffer += u'\n';
    }
    if (!buffer.isEmpty())
        chunks.append(Chunk{platform::ecma::trim(buffer), heading, page});
    return chunks;
}

QList<Chunk> Chunker::split(const QList<Section>& sections) const {
    QList<Chunk> chunks;
    std::optional<QString> current;
    for (const Section& section : sections) {
        if (section.tabular) {
            chunks += packLines(section.text, current, section.page);
            continue;
        }
        QString buffer;
        // The label is fixed when a chunk begins and can lag behind current while the buffer holds
        // text.
        std::optional<QString> chunkHeading = current;
        auto flush = [&] {
            QString trimmed = platform::ecma::trim(buffer);
            if (!trimmed.isEmpty())
                chunks.append(Chunk{std::move(trimmed), chunkHeading, section.page});
            buffer.clear();
        };
        for (const QString& raw : blocks(section.text)) {
            const QString block = platform::ecma::trim(raw);
            if (block.isEmpty())
                continue;
            if (block.size() < 90 && !block.contains(u'\n') && isHeading(block) && !hasPrice(block)) {
                // A short buffer is not closed by a heading. At size 900, 251 units carry on under
                // the old label, while 401 are flushed and the next chunk takes the new one.
                if (buffer.size() > _size / 3)
                    flush();
                current = headingText(block);
                if (buffer.isEmpty())
                    chunkHeading = current;
                continue;
            }
            if (!buffer.isEmpty() && buffer.size() + block.size() > _size) {
                // The tail must be taken before flush, which clears the buffer.
                const QString tail = overlapTail(buffer);
                flush();
                chunkHeading = current;
                if (!tail.isEmpty()) {
                    buffer += tail;
                    buffer += u'\n';
                }
            }
            // Sentences are packed up to _max, not _size, and no overlap is carried between these
            // pieces. A sentence longer than _max is still added whole.
            if (block.size() > _max) {
                for (const QString& sentence : sentences(block)) {
                    if (!buffer.isEmpty() && buffer.size() + sentence.size() > _max) {
                        flush();
                        chunkHeading = current;
                    }
                    buffer += sentence;
                    buffer += u' ';
                }
                buffer += u'\n';
            } else {
                buffer += block;
                buffer += u'\n';
            }
        }
        flush();
    }
    return chunks;
}

} // namespace harlune
