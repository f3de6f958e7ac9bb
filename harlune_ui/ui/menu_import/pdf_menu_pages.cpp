/*
 * Turns the bytes of a PDF into menu text and page pictures with Poppler. Each page looked at goes
 * one way: enough text joins one string, otherwise the page is rendered, flattened onto white and
 * stored as base64 PNG. Pages that cannot be loaded, measured or rendered are skipped without an
 * error, so the result can be empty. The coroutine only moves this work off the event loop.
 */
#include "harlune_ui/ui/menu_import/pdf_menu_pages.h"

#include "harlune_ui/ui/menu_import/menu_import_words.h"
#include "platform/async/off_loop.h"
#include "platform/core/user_error.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <poppler-qt6.h>

#include <algorithm>
#include <memory>

namespace harlune::ui {
namespace {

constexpr int pagesLooked = 12;
constexpr int textPageCharacters = 60;
constexpr int renderWidth = 1400;
// A strip-shaped page would otherwise need an enormous picture.
constexpr int renderMaxHeight = 14000;

// Format_RGB32 has no alpha, so transparent pixels end up white. The painter sits in its own block
// because it must be finished before the image is saved.
QByteArray pngOnWhite(const QImage& rendered) {
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.drawImage(0, 0, rendered);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return out;
}

} // namespace

PdfMenu pdfMenuPagesNow(const QByteArray& bytes, const QString& name) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        throw platform::UserError(menu_import_words::notAPdf);
    if (document->isLocked())
        throw platform::UserError(menu_import_words::pdfLocked);
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    PdfMenu menu;
    const int pages = std::min(document->numPages(), pagesLooked);
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            continue;
        // A null rectangle asks Poppler for the text of the whole page. Trimming comes before
        // counting, so blanks at the ends do not help a page reach the limit.
        const QString text = page->text(QRectF()).trimmed();
        if (text.size() >= textPageCharacters) {
            menu.text += text + QStringLiteral("\n\n");
            continue;
        }
        const QSizeF points = page->pageSizeF();
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        // PDF sizes are in points, 72 to the inch. A page 612 points wide gets about 165 dpi for
        // 1400 pixels. A strip of 100 by 2000 points would get 1008 dpi and be 28000 pixels high,
        // so it drops to 504 dpi: 14000 high and 700 wide.
        double dpi = renderWidth * 72.0 / points.width();
        if (points.height() * dpi / 72.0 > renderMaxHeight)
            dpi = renderMaxHeight * 72.0 / points.height();
        QImage image = page->renderToImage(dpi, dpi);
        if (image.isNull())
            continue;
        const QByteArray png = pngOnWhite(image);
        // Frees the raw pixels before the base64 copy is made.
        image = QImage();
        // The number is the page's place in the PDF, not among the pictures: if page 1 gave text,
        // the first picture is still called page 2.
        menu.pictures.push_back(
            MenuPage{menu_import_words::pdfPageName.arg(name, QString::number(i + 1)).toStdString(),
                     QString::fromLatin1(png.toBase64())});
    }
    menu.text = menu.text.trimmed();
    return menu;
}

QCoro::Task<PdfMenu> pdfMenuPages(QByteArray bytes, QString name) {
    // The lambda owns the bytes and the name, so the work does not depend on the caller's copies.
    auto task = platform::runOffLoop(
        [bytes = std::move(bytes), name = std::move(name)] { return pdfMenuPagesNow(bytes, name); });
    PdfMenu menu = co_await std::move(task);
    co_return menu;
}

} // namespace harlune::ui
