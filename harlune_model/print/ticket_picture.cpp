/*
 * Draws a ticket as a picture and packs it into one bit per dot. This takes two passes, because
 * the image needs its height before anything can be painted: line and its helpers lay out each
 * piece at a running y, queue a painting step and return the height used, then draw creates the
 * image and runs the steps in order. raster does the drawing and packing off the event loop and
 * hands back only the packed bits and the height.
 */
#include "harlune_model/print/ticket_picture.h"

#include "platform/async/off_loop.h"
#include "platform/core/user_error.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <memory>

namespace harlune {

namespace {

constexpr double kPictureGapHeight = 22;
constexpr double kPictureRuleHeight = 12;
constexpr double kPictureRuleOffset = 6;
constexpr double kPictureHeavyRule = 3;
constexpr double kPictureLightRule = 1.5;
constexpr double kPicturePairSpace = 22;
constexpr double kPictureNoteIndent = 44;
constexpr double kPictureFooter = 24;
// Matches the measuring device of the laid-out texts (72 dots an inch: a point is a dot).
constexpr int kPictureDotsPerMeter = 2835;

[[noreturn]] void throwTicketTooLong() {
    throw platform::UserError(QStringLiteral("The ticket is too long to print."));
}

} // namespace

// Compiled here, once, before any worker thread matches with it.
const QRegularExpression TicketPicture::_rtl = [] {
    // The first Latin letter or right-to-left character decides, and whatever comes before it is
    // passed over: "12 " followed by Hebrew matches, while a Latin letter ahead of the Hebrew
    // prevents it. Text with neither does not match.
    QRegularExpression pattern(
        QStringLiteral("^[^A-Za-z]*[\\x{0590}-\\x{08FF}\\x{FB1D}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]"));
    pattern.optimize();
    return pattern;
}();

bool TicketPicture::isRightToLeft(const QString& text) {
    return _rtl.match(text).hasMatch();
}

TicketTextPainter TicketPicture::painter(const QString& text, bool bold, TicketSize size,
                                         TicketAlign align) const {
    // Checked before the painter is built, so an overlong text is refused without the cost of
    // laying it out.
    if (text.size() > kMaxTextLength)
        throwTicketTooLong();
    return TicketTextPainter(text, bold, size, align, isRightToLeft(text));
}

double TicketPicture::text(TicketDrawing& drawing, const QString& text, double y,
                           TicketTextOptions options) const {
    // Shared with the queued step, which runs in draw after this method has returned and needs the
    // laid-out text until then.
    auto block =
        std::make_shared<TicketTextPainter>(painter(text, options.bold, options.size, options.align));
    const double width = paper.dots - options.indent;
    block->layout(width, width);
    const QPointF at(options.indent, y);
    drawing.push_back([block, at](QPainter& canvas) { block->paint(canvas, at); });
    return block->height();
}

double TicketPicture::pair(TicketDrawing& drawing, const QString& left, const QString& right, bool bold,
                           double y, TicketSize size) const {
    const double width = paper.dots;
    auto rightText = std::make_shared<TicketTextPainter>(painter(right, bold, size));
    // The value is laid out first because the label gets what it leaves: on 576 dots, a value 100
    // wide leaves 576 - 100 - 22 = 454.
    rightText->layout(0, width / 2);
    auto leftText = std::make_shared<TicketTextPainter>(painter(left, bold, size));
    leftText->layout(0, width - rightText->width() - kPicturePairSpace);
    // A right-to-left label starts at the right edge, so its value goes to the left one.
    const bool mirrored = isRightToLeft(left);
    const QPointF leftAt(mirrored ? width - leftText->width() : 0, y);
    const QPointF rightAt(mirrored ? 0 : width - rightText->width(), y);
    drawing.push_back([leftText, rightText, leftAt, rightAt](QPainter& canvas) {
        leftText->paint(canvas, leftAt);
        rightText->paint(canvas, rightAt);
    });
    // The taller side sets the height, so a label or value of several rows pushes the next line
    // down.
    return std::max(leftText->height(), rightText->height());
}

double TicketPicture::line(TicketDrawing& drawing, const TicketLine& ticketLine, double y) const {
    // Nothing is queued for a gap; its height alone moves the next line down on the white ground.
    if (std::holds_alternative<TicketGap>(ticketLine))
        return kPictureGapHeight;
    if (const auto* rule = std::get_if<TicketRule>(&ticketLine)) {
        const double thickness = rule->heavy ? kPictureHeavyRule : kPictureLightRule;
        // The stroke is centred on this position: a heavy rule covers 4.5 to 7.5 dots below y, a
        // light one 5.25 to 6.75, both inside the 12 dots returned.
        const double at = y + kPictureRuleOffset;
        const double width = paper.dots;
        drawing.push_back([thickness, at, width](QPainter& canvas) {
            // Drawn without smoothing: a smoothed 3-dot line on a whole row leaves its edge rows half
            // grey, which prints white, and the heavy rule would print as thin as the light one.
            canvas.save();
            canvas.setRenderHint(QPainter::Antialiasing, false);
            canvas.setPen(QPen(Qt::black, thickness, Qt::SolidLine, Qt::FlatCap));
            canvas.drawLine(QPointF(0, at), QPointF(width, at));
            canvas.restore();
        });
        return kPictureRuleHeight;
    }
    if (const auto* pairLine = std::get_if<TicketPair>(&ticketLine))
        return pair(drawing, pairLine->left, pairLine->right, pairLine->bold, y, pairLine->size);
    if (const auto* textLine = std::get_if<TicketText>(&ticketLine)) {
        TicketTextOptions options;
        options.align = textLine->align;
        options.bold = textLine->bold;
        options.size = textLine->size;
        return text(drawing, textLine->text, y, options);
    }
    // Only an item is left here. A new kind of line needs its own branch above, or std::get throws
    // std::bad_variant_access.
    const auto& item = std::get<TicketItem>(ticketLine);
    const QString left = QString::number(item.qty) + QStringLiteral(" x ") + item.name;
    double height = pair(drawing, left, item.price.value_or(QString()), true, y);
    TicketTextOptions noteOptions;
    noteOptions.indent = kPictureNoteIndent;
    for (const QString& note : item.notes) {
        height += text(drawing, QStringLiteral("- ") + note, y + height, noteOptions);
        // draw checks the height only after a whole line, but one item can hold any number of
        // notes, so the limit is tested here after each.
        if (y + height > kMaxRows)
            throwTicketTooLong();
    }
    return height;
}

QImage TicketPicture::draw(const Ticket& ticket) const {
    TicketDrawing drawing;
    double y = 0;
    for (const TicketLine& ticketLine : ticket.lines) {
        // y is both the top of the next line and the height so far. Testing it after each line
        // stops an endless ticket early and bounds the image to kMaxRows plus the footer.
        y += line(drawing, ticketLine, y);
        if (y > kMaxRows)
            throwTicketTooLong();
    }
    // Heights are sums of fractions such as 27.5 and 38.5: keep a float's last bit from adding a row.
    const int height = static_cast<int>(std::ceil(y + kPictureFooter - 1e-6));
    // Black on white needs no colour: grey levels keep the picture a quarter of the size.
    QImage image(paper.dots, height, QImage::Format_Grayscale8);
    image.setDotsPerMeterX(kPictureDotsPerMeter);
    image.setDotsPerMeterY(kPictureDotsPerMeter);
    // A new QImage has undefined pixels, so the ground must be filled before the steps paint on
    // it.
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const auto& step : drawing)
        step(canvas);
    // Ends the painter while its image is still in place, before the return can move it away.
    canvas.end();
    return image;
}

// Rows follow each other without padding, the leftmost dot in the highest bit and 1 for black. A
// width of 576 makes 72 bytes a row; the width must be a multiple of 8 for every dot to be packed.
QByteArray TicketPicture::pack(const QImage& image) {
    const int bytesPerRow = image.width() / 8;
    QByteArray packed(qsizetype(bytesPerRow) * image.height(), '\0');
    auto* out = reinterpret_cast<uchar*>(packed.data());
    const auto packRows = [&](auto blackAt, const QImage& source) {
        for (int y = 0; y < source.height(); ++y) {
            // Each row is fetched by its number because QImage pads its rows to multiples of four
            // bytes, unlike the packed ones.
            const uchar* line = source.constScanLine(y);
            uchar* row = out + qsizetype(y) * bytesPerRow;
            for (int byte = 0; byte < bytesPerRow; ++byte) {
                uchar bits = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (blackAt(line, byte * 8 + bit))
                        bits |= uchar(0x80 >> bit);
                row[byte] = bits;
            }
        }
    };
    // Both paths share one threshold: grey 127 gives 381 and prints black, 128 gives 384 and stays
    // white.
    if (image.format() == QImage::Format_Grayscale8) {
        // A grey level v stands for red = green = blue = v.
        packRows([](const uchar* line, int x) { return line[x] * 3 < 384; }, image);
        return packed;
    }
    // These formats store a pixel as a 32-bit QRgb, the form the test below reads, so they need no
    // conversion.
    const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                        image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    packRows(
        [](const uchar* line, int x) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(line)[x];
            return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 384;
        },
        source);
    return packed;
}

QCoro::Task<TicketRaster> TicketPicture::raster(Ticket ticket) const {
    // Loads the fonts on the event loop's thread before a worker needs them.
    TicketTextPainter::families();
    // The work holds its own copy of the picture and owns the ticket, so the worker thread refers
    // to neither this object nor the coroutine's parameter.
    const TicketPicture picture(paper);
    auto work = [picture, ticket = std::move(ticket)]() {
        const QImage image = picture.draw(ticket);
        return TicketRaster{pack(image), image.height()};
    };
    QCoro::Task<TicketRaster> drawn = platform::runOffLoop(std::move(work));
    co_return co_await std::move(drawn);
}

} // namespace harlune
