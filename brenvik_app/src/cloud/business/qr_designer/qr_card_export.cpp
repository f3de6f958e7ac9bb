/*
 * Builds a PDF in two passes: first each document is checked and measured into a page layout, then
 * each card is rastered and painted onto its page. Sizes are measured in millimetres and turn into
 * points, 72 per 25.4 mm, while drawing. One flag decides in both passes whether bleed and margin
 * exist, so raster and frame have to follow it together. Failures are thrown, and the unfinished
 * bytes are dropped with them.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_export.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_steps.h"
#include "platform/async/off_loop.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <utility>

namespace brenvik {

namespace {

constexpr double kExportPointsPerMm = 72.0 / 25.4;
constexpr double kExportMarkMarginMm = 4;
const QString kExportLargerThanA4 = QStringLiteral(
    "This format is larger than A4. Choose PDF at print size so the code keeps its correct size.");

// One card's page, in millimetres until it is drawn.
struct ExportCardPage {
    std::shared_ptr<const Json> doc;
    double w = 0;
    double h = 0;
    bool folded = false;
    double sheetHeight = 0;
    double bleed = 0;
    double margin = 0;
    QPageLayout layout;

    // Bleed and margin count on both sides: 85 mm wide with 3 mm bleed and 4 mm margin gives 85 +
    // 6 + 8 = 99 mm.
    double boxWidth() const { return w + 2 * bleed + 2 * margin; }
    double boxHeight() const { return sheetHeight + 2 * bleed + 2 * margin; }
};

ExportCardPage exportPageFor(std::shared_ptr<const Json> doc, bool onA4) {
    static const Json noCard = Json::object();
    ExportCardPage page;
    const Json& card = doc && doc->is_object() ? *doc : noCard;
    // Presence is tested first because numberOf would quietly turn a missing size into 0. A null
    // or non-object document ends here too, read as an empty object.
    if (!qr_card_steps::fieldOf(card, "w") || !qr_card_steps::fieldOf(card, "h"))
        throw QrCardExportError(QStringLiteral("A card has no size, so it cannot be put in a PDF."));
    page.w = QrCardPicture::numberOf(card, "w", 0);
    page.h = QrCardPicture::numberOf(card, "h", 0);
    page.folded = qr_card_steps::fieldOf(card, "sheet") != nullptr;
    page.sheetHeight = page.folded ? 2 * page.h : page.h;
    page.bleed = onA4 ? 0 : QrCardPicture::numberOf(card, "bleed", 0);
    page.margin = onA4 ? 0 : kExportMarkMarginMm;
    page.doc = std::move(doc);
    if (!onA4) {
        // ExactMatch keeps Qt from snapping to a similar standard paper size. Portrait takes width
        // and height as given, also for a card wider than it is high.
        const QPageSize size(QSizeF(page.boxWidth(), page.boxHeight()), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
        page.layout = QPageLayout(size, QPageLayout::Portrait, QMarginsF());
    } else if (page.w <= 210 && page.sheetHeight <= 297) {
        // Compared in millimetres: a card of exactly A4 fits, whatever points it rounds to.
        page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    } else if (page.w <= 297 && page.sheetHeight <= 210) {
        // Reached only when upright A4 does not fit: a flat 250 × 120 mm card lands here, while
        // the same card folded needs 240 mm of height and is refused.
        page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    } else {
        throw QrCardExportError(kExportLargerThanA4);
    }
    return page;
}

// The raster fitted into a frame, keeping its proportions and centred (it differs by under a pixel).
QRectF exportFaceRect(const QRectF& frame, const QSize& raster) {
    // The smaller ratio wins so neither side spills over the frame. The two differ because pixel
    // counts are rounded up, for example 85 mm to 1004 instead of 1003.94.
    const double scale = std::min(frame.width() / raster.width(), frame.height() / raster.height());
    const QSizeF drawn(raster.width() * scale, raster.height() * scale);
    return QRectF(frame.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
}

// Lines in the page's own coordinates: origin at the box's bottom-left corner, y upwards, in points.
void exportDrawMarks(QPainter& canvas, const ExportCardPage& page, const QPointF& boxTopLeft, bool onA4) {
    const double width = page.boxWidth() * kExportPointsPerMm;
    const double height = page.boxHeight() * kExportPointsPerMm;
    const double m = page.margin * kExportPointsPerMm;
    const double b = page.bleed * kExportPointsPerMm;
    const double w = page.w * kExportPointsPerMm;
    const double sheet = page.sheetHeight * kExportPointsPerMm;
    const double h = page.h * kExportPointsPerMm;
    const auto at = [&](double x, double y) {
        return QPointF(boxTopLeft.x() + x, boxTopLeft.y() + height - y);
    };
    QPen pen(QColor(97, 97, 97));
    pen.setWidthF(0.3);
    pen.setCapStyle(Qt::FlatCap);
    canvas.setPen(pen);
    const auto mark = [&](double x1, double y1, double x2, double y2) {
        canvas.drawLine(at(x1, y1), at(x2, y2));
    };
    if (!onA4) {
        // Each mark stops one point short of the bleed: a 4 mm margin is 11.34 points, so the
        // lower and left marks run from 0 to 10.34.
        for (const double x : {m + b, m + b + w}) {
            mark(x, 0, x, m - 1);
            mark(x, height - m + 1, x, height);
        }
        for (const double y : {m + b, m + b + sheet}) {
            mark(0, y, m - 1, y);
            mark(width - m + 1, y, width, y);
        }
    }
    // On A4 margin and bleed are both 0, which would leave the fold marks no length. The fold lies
    // one card height above the lower trim edge, in the middle of the sheet.
    if (page.folded && m + b > 0) {
        const double y = m + b + h;
        mark(0, y, m + b, y);
        mark(width - m - b, y, width, y);
    }
}

// Lossless: the PDF writer would otherwise store opaque rasters as JPEG, blurring the code's module edges.
void exportDrawFace(QPainter& canvas, const QRectF& frame, const QImage& raster) {
    canvas.setRenderHint(QPainter::LosslessImageRendering);
    canvas.drawImage(exportFaceRect(frame, raster.size()), raster);
}

void exportDrawPage(QPainter& canvas, const ExportCardPage& page, const QImage& raster, bool onA4) {
    const QSizeF paper(page.layout.fullRectPoints().size());
    const double boxWidth = page.boxWidth() * kExportPointsPerMm;
    const double boxHeight = page.boxHeight() * kExportPointsPerMm;
    // Centres the card on A4. At print size the paper is the box itself, so the offset comes only
    // from rounding the paper to whole points.
    const QPointF box((paper.width() - boxWidth) / 2, (paper.height() - boxHeight) / 2);
    const double m = page.margin * kExportPointsPerMm;
    const QSizeF frame((page.w + 2 * page.bleed) * kExportPointsPerMm,
                       (page.h + 2 * page.bleed) * kExportPointsPerMm);
    const QRectF first(box + QPointF(m, m), frame);
    if (page.folded) {
        // The top face reads upside down, so it stands upright once the sheet is folded into a tent.
        canvas.save();
        canvas.translate(first.center());
        canvas.rotate(180);
        canvas.translate(-first.center());
        exportDrawFace(canvas, first, raster);
        canvas.restore();
        // One card height further down, so the trim edges of both faces meet at the fold.
        const QRectF upright(box + QPointF(m, m + page.h * kExportPointsPerMm), frame);
        exportDrawFace(canvas, upright, raster);
    } else {
        exportDrawFace(canvas, first, raster);
    }
    exportDrawMarks(canvas, page, box, onA4);
}

QByteArray exportCardsPdf(const std::vector<std::shared_ptr<const Json>>& docs,
                          const std::shared_ptr<const QrCardImages>& images, bool onA4) {
    // Every page is measured before any card is drawn: one card too large for A4 fails the whole PDF.
    std::vector<ExportCardPage> pages;
    pages.reserve(docs.size());
    for (const std::shared_ptr<const Json>& doc : docs)
        pages.push_back(exportPageFor(doc, onA4));
    if (pages.empty())
        throw QrCardExportError(QStringLiteral("There are no cards to put in a PDF."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Painter units are PDF points.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Brenvik"));
    // Set before the painter starts, since starting it opens the first page with the layout then
    // in force. For later pages the layout likewise has to precede newPage.
    writer.setPageLayout(pages.front().layout);
    QPainter canvas(&writer);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pages[i].layout);
            writer.newPage();
        }
        // One card's raster at a time: it is released before the next one is made.
        const QImage raster = QrCardPicture(pages[i].doc, images, !onA4).toImage();
        exportDrawPage(canvas, pages[i], raster, onA4);
    }
    // Ending the painter writes the rest of the PDF into `bytes`, so it has to come before the
    // return.
    canvas.end();
    return bytes;
}

} // namespace

// The lists are moved into the work, which keeps the documents and pictures alive after this
// function has returned its task.
QCoro::Task<QByteArray> qrCardsPdf(std::vector<std::shared_ptr<const Json>> docs,
                                   std::shared_ptr<const QrCardImages> images, bool onA4) {
    return platform::runOffLoop([docs = std::move(docs), images = std::move(images), onA4] {
        return exportCardsPdf(docs, images, onA4);
    });
}

} // namespace brenvik
