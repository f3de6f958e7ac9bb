/*
 * Reads a document and flattens it to text that can be searched. The asynchronous calls hand their
 * work to the synchronous ones off the event loop, and extractNow() passes each format what its
 * reader needs: a path, raw bytes or decoded text. Tables go from lines to cells in splitCsvLine()
 * and from cells to labelled lines in rowsText(). HTML goes through a chain of replacements whose
 * order matters.
 */
#include "harlune_core/services/knowledge/text_extractor.h"

#include "harlune_core/services/knowledge/document_file.h"
#include "platform/async/off_loop.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {

namespace {

using Pattern = QRegularExpression;
constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;

Section plainSection(QString text, bool tabular = false) {
    return Section{std::move(text), 0, tabular};
}

// A header cell is a name: not blank and not a number (integers, decimals, exponents, NaN, Infinity).
bool isNumber(const QString& text) {
    // The whole trimmed cell must match: "12", "-.5" and "1e3" are numbers, while "1,000" and
    // "2024 sales" count as names.
    static const Pattern number(
        QStringLiteral(R"(^[+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|NaN|Infinity)$)"));
    return number.match(platform::ecma::trim(text)).hasMatch();
}

bool isName(const QString& cell) {
    return !platform::ecma::trim(cell).isEmpty() && !isNumber(cell);
}

} // namespace

// References outside this short list, such as "&copy;", stay as written.
QString decodeEntities(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Last, so that "&amp;lt;" stays "&lt;".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QString TextExtractor::extensionOf(const QString& path) {
    // Without a slash lastIndexOf() gives -1 and the whole path is the name. Cutting the folders
    // off first keeps a dot in a folder from counting: "/a.b/readme" has no extension.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers both no dot (-1) and a leading dot (0). "x.tar.GZ" gives ".gz".
    return dot <= 0 ? QString() : name.mid(dot).toLower();
}

QCoro::Task<QList<Section>> TextExtractor::extract(QString path) {
    // The lambda holds its own copy of the path: this function is no coroutine, so its parameter
    // is gone once the task is returned.
    return platform::runOffLoop([path] { return extractNow(path); });
}

QCoro::Task<QString> TextExtractor::readTextFile(QString path) {
    return platform::runOffLoop([path] { return readTextFileNow(path); });
}

QList<Section> TextExtractor::extractNow(const QString& path) {
    const QString extension = extensionOf(path);
    if (extension == QLatin1String(".pdf"))
        return pdfNow(path);
    if (extension == QLatin1String(".docx"))
        return {plainSection(docx(readDocumentFile(path)))};
    if (extension == QLatin1String(".xlsx"))
        return xlsx(readDocumentFile(path));
    if (extension == QLatin1String(".csv"))
        return {plainSection(csv(readTextFileNow(path), QLatin1Char(',')), true)};
    if (extension == QLatin1String(".tsv"))
        return {plainSection(csv(readTextFileNow(path), QLatin1Char('\t')), true)};
    if (extension == QLatin1String(".html") || extension == QLatin1String(".htm"))
        return {plainSection(html(readTextFileNow(path)))};
    // An unknown or absent extension is not an error: the file is read as text.
    return {plainSection(readTextFileNow(path))};
}

QString TextExtractor::readTextFileNow(const QString& path) {
    // Malformed UTF-8 becomes U+FFFD; the text is never refused for it.
    return QString::fromUtf8(readDocumentFile(path));
}

QString TextExtractor::html(const QString& text) {
    static const Pattern scripts(QStringLiteral(R"(<(script|style)[\s\S]*?</\1>)"), caseless);
    static const Pattern headings(QStringLiteral(R"(<h([1-6])[^>]*>([\s\S]*?)</h\1>)"), caseless);
    static const Pattern breaks(QStringLiteral(R"(<(br|/p|/div|/li|/tr)[^>]*>)"), caseless);
    static const Pattern tags(QStringLiteral(R"(<[^>]+>)"));
    static const Pattern blanks(QStringLiteral(R"([ \t]+)"));
    QString out = text;
    // Scripts and styles go first, with their content; once the tags were gone, their code would
    // be left standing as text. Headings and breaks must also be handled while their tags are
    // still there. "<h2 class=x>Fish</h2>" becomes "# Fish" on a line of its own, whatever the
    // level.
    out.replace(scripts, QStringLiteral(" "));
    out.replace(headings, QStringLiteral("\n# \\2\n"));
    out.replace(breaks, QStringLiteral("\n"));
    out.replace(tags, QStringLiteral(" "));
    // After the tags, since an escaped "&lt;b&gt;" would otherwise turn into a tag and be removed
    // instead of staying as text.
    out = decodeEntities(out);
    // Spaces and tabs only, so the line breaks made above survive.
    out.replace(blanks, QStringLiteral(" "));
    return out;
}

QString TextExtractor::csv(const QString& text, QChar delimiter) {
    static const Pattern lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<QStringList> rows;
    for (const QString& line : text.split(lineBreak)) {
        // Skipping blank lines also makes the first line with content the one that rowsText()
        // tests as a header.
        if (platform::ecma::trim(line).isEmpty())
            continue;
        rows.append(splitCsvLine(line, delimiter));
    }
    return rowsText(rows);
}

QStringList TextExtractor::splitCsvLine(const QString& line, QChar delimiter) {
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Quotes switch the quoted state and are not copied, except that a doubled quote inside
        // quotes stands for one. The line a,"b,""c""" gives the cells a and b,"c".
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cell.append(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == delimiter && !quoted) {
            cells.append(cell);
            cell.clear();
        } else {
            cell.append(c);
        }
    }
    // No delimiter follows the last cell, so it is added here; "a," gives two cells, the second
    // empty.
    cells.append(cell);
    return cells;
}

QString TextExtractor::rowsText(const QList<QStringList>& rows) {
    if (rows.isEmpty())
        return {};
    const QStringList& header = rows.first();
    // A single blank or numeric cell in the first row means there is no header, and the rows are
    // then joined with bars, the first included.
    const bool hasHeader = std::all_of(header.begin(), header.end(), isName);
    QStringList lines;
    if (!hasHeader) {
        for (const QStringList& row : rows)
            lines.append(row.join(QStringLiteral(" | ")));
        return lines.join(QLatin1Char('\n'));
    }
    // The header only supplies labels, so a table with nothing below it gives empty text. Under
    // "Dish" and "Price", the row "Fish", "12" becomes "Dish: Fish; Price: 12".
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QStringList parts;
        for (qsizetype i = 0; i < rows[r].size(); ++i) {
            const QString& cell = rows[r][i];
            if (cell.isEmpty())
                continue;
            // Labels go by position, so a skipped empty cell does not shift those after it. A
            // third cell under two headers becomes "Column 3".
            const QString name = i < header.size() ? header[i] : QStringLiteral("Column %1").arg(i + 1);
            parts.append(name + QStringLiteral(": ") + cell);
        }
        const QString line = parts.join(QStringLiteral("; "));
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace harlune
