#pragma once

#include "harlune_model/knowledge/section.h"

#include <QByteArray>
#include <QChar>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace harlune {

// A page number and the text laid out on that page.
using PageText = std::pair<int, QString>;

// &lt; &gt; &quot; &apos; &#39; &nbsp; and, last, &amp;: each reference is decoded once.
QString decodeEntities(const QString& text);

// Turns a document into plain text sections, the reader chosen by the file's extension: PDF page by page
// (repeated headers, footers and page numbers dropped), Word paragraphs with headings marked, Excel
// sheets and CSV/TSV tables as one labelled line per row, HTML without its tags, anything else as UTF-8
// text. Only patterns are used, no XML or HTML parser. Failures (unreadable files, damaged archives,
// PDFs that do not open) are thrown as ExtractError.
class TextExtractor {
public:
    // Prepares the PDF reader; run once per process before the first PDF (safe to run twice). The
    // desktop state may replace it before its first use.
    static std::function<void()> initPdf;

    // Off the event loop: the file read and the decoding are the heavy part.
    static QCoro::Task<QList<Section>> extract(QString path);
    static QCoro::Task<QString> readTextFile(QString path);
    static QCoro::Task<QList<Section>> pdf(QString path);

    // The same work, synchronously, for code already off the event loop.
    static QList<Section> extractNow(const QString& path);
    static QString readTextFileNow(const QString& path);
    static QList<Section> pdfNow(const QString& path);

    // The last extension of the file name, with its dot, in lower case; empty for none (".env" has none).
    static QString extensionOf(const QString& path);

    static QString html(const QString& text);
    static QString csv(const QString& text, QChar delimiter);
    static QStringList splitCsvLine(const QString& line, QChar delimiter);
    static QString rowsText(const QList<QStringList>& rows);
    static QList<Section> xlsx(const QByteArray& bytes);
    static QString docx(const QByteArray& bytes);
    static QList<Section> dropRepeatedLines(const QList<PageText>& pages);
    // A line's key for spotting repeats: trimmed, every run of digits as "#".
    static QString norm(const QString& line);
};

} // namespace harlune
