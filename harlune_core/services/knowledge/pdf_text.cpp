// The text of PDF documents, page by page, without the lines every page repeats.
#include "harlune_core/services/knowledge/text_extractor.h"

#include "harlune_core/services/knowledge/extract_error.h"
#include "platform/async/off_loop.h"
#include "platform/text/ecma_text.h"

#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <poppler-qt6.h>

#include <mutex>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcPdf, "harlune.knowledge.pdf")

// The reader reports every oddity of a damaged file; they belong in the debug log, not on stderr.
void routeReaderMessages() {
    Poppler::setDebugErrorFunction([](const QString& message, const QVariant&) { qCDebug(lcPdf) << message; },
                                   QVariant());
}

std::once_flag pdfReady;
// One document at a time: the reader's process-wide settings are not made for threads racing on them.
std::mutex pdfReading;

} // namespace

std::function<void()> TextExtractor::initPdf = routeReaderMessages;

QCoro::Task<QList<Section>> TextExtractor::pdf(QString path) {
    return platform::runOffLoop([path] { return pdfNow(path); });
}

QList<Section> TextExtractor::pdfNow(const QString& path) {
    std::call_once(pdfReady, [] {
        if (initPdf)
            initPdf();
    });
    const std::lock_guard lock(pdfReading);
    if (!QFileInfo(path).isFile())
        throw ExtractError(QStringLiteral("cannot be opened: no such file"));
    // No password is offered: a protected document fails.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        throw ExtractError(QStringLiteral("not a readable PDF document"));
    if (document->isLocked())
        throw ExtractError(QStringLiteral("the PDF document needs a password"));
    QList<PageText> pages;
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            throw ExtractError(QStringLiteral("damaged PDF document: page %1 cannot be read").arg(i + 1));
        const QString text = page->text(QRectF());
        if (!platform::ecma::trim(text).isEmpty())
            pages.append({i + 1, text});
    }
    return dropRepeatedLines(pages);
}

QString TextExtractor::norm(const QString& line) {
    static const QRegularExpression digits(QStringLiteral(R"(\d+)"));
    return platform::ecma::trim(line).replace(digits, QStringLiteral("#"));
}

QList<Section> TextExtractor::dropRepeatedLines(const QList<PageText>& pages) {
    static const QRegularExpression pageNumber(QStringLiteral(R"(^%1*page%1*\d+(%1*(of|/)%1*\d+)?%1*$)")
                                                   .arg(QLatin1String(platform::ecma::kSpaceClass)),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression splitDecimal(QStringLiteral(R"((\d)\. (\d))"));
    const qsizetype n = pages.size();
    QHash<QString, int> counts;
    for (const PageText& page : pages) {
        QSet<QString> keys;
        for (const QString& line : page.second.split(QLatin1Char('\n')))
            keys.insert(norm(line));
        for (const QString& key : keys) {
            if (!key.isEmpty())
                ++counts[key];
        }
    }
    // Repeated: on at least 60% of the pages (8 of 12), and only with three pages or more.
    const qsizetype needed = (3 * n + 4) / 5;
    auto repeated = [&](const QString& key) { return n >= 3 && counts.value(key) >= needed; };
    QList<Section> sections;
    for (const PageText& page : pages) {
        QStringList kept;
        for (const QString& line : page.second.split(QLatin1Char('\n'))) {
            if (repeated(norm(line)) || pageNumber.match(line).hasMatch())
                continue;
            kept.append(line);
        }
        QString text = kept.join(QLatin1Char('\n'));
        text.replace(splitDecimal, QStringLiteral("\\1.\\2"));
        sections.append(Section{text, page.first, false});
    }
    return sections;
}

} // namespace harlune
