/*
 * Paints a card document step by step onto a canvas, and makes the 300 dpi image and the PNG
 * through the same drawing code. The raster's size is worked out and checked before any pixel is
 * allocated, and only then is the card drawn into it. While drawing, one unit is one millimetre
 * with the origin at the trimmed card's corner, and each step's changes to the canvas are undone
 * except those of "clip". Malformed input is reported by throwing.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_steps.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_text.h"
#include "platform/async/off_loop.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace brenvik {

namespace {

using qr_card_steps::fieldOf;
using qr_card_steps::textOf;

// Puts the canvas back as it was however a step ends, a malformed one included.
class PictureCanvasState {
public:
    explicit PictureCanvasState(QPainter& canvas)
        : _canvas(canvas) {
        _canvas.save();
    }
    ~PictureCanvasState() { _canvas.restore(); }
    // A copy would restore the canvas twice for one save.
    PictureCanvasState(const PictureCanvasState&) = delete;
    PictureCanvasState& operator=(const PictureCanvasState&) = delete;

private:
    QPainter& _canvas;
};

QString pictureStepKind(const Json& step) {
    const Json* kind = fieldOf(step, "t");
    return kind && kind->is_string() ? textOf(kind) : QString();
}

// An unknown or missing kind matches no branch and paints nothing, without an error. "docket" and
// "runs" share a painter with "rect" and "text" and differ by the flag.
void paintPictureStep(QPainter& canvas, const Json& step, const QString& kind, double unitsPerMm,
                      const QrCardImages* images) {
    if (kind == QLatin1String("rect") || kind == QLatin1String("docket"))
        qr_card_steps::paintRect(canvas, step, kind == QLatin1String("docket"));
    else if (kind == QLatin1String("circle"))
        qr_card_steps::paintCircle(canvas, step);
    else if (kind == QLatin1String("img"))
        qr_card_steps::paintImage(canvas, step, images);
    else if (kind == QLatin1String("pattern"))
        qr_card_steps::paintPattern(canvas, step);
    else if (kind == QLatin1String("text") || kind == QLatin1String("runs"))
        QrCardText(step, kind == QLatin1String("runs")).paint(canvas);
    else if (kind == QLatin1String("qr"))
        qr_card_steps::paintQr(canvas, step, unitsPerMm);
}

QByteArray pictureEncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw QrCardDrawError(QStringLiteral("The card could not be saved as a picture."));
    return bytes;
}

} // namespace

QrCardPicture::QrCardPicture(std::shared_ptr<const Json> doc, std::shared_ptr<const QrCardImages> images,
                             bool bleed)
    : _doc(std::move(doc))
    , _images(std::move(images))
    , _bleed(bleed) {}

// A document altered in place under the same pointer would go unnoticed, so a changed card has to
// come as a new object.
bool QrCardPicture::shouldRepaint(const QrCardPicture& old) const {
    return _doc != old._doc || _images != old._images || _bleed != old._bleed;
}

QColor QrCardPicture::colour(const Json& value) {
    QString digits = textOf(&value);
    digits.remove(QLatin1Char('#'));
    // Hexadecimal digits only: no sign, prefix or spaces count as a colour.
    const bool hex = !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
    bool parsed = false;
    quint64 number = hex ? digits.toULongLong(&parsed, 16) : 0;
    if (!parsed)
        number = 0;
    // Cuts one byte out of the number: "#FF8000" gives 255, 128, 0, and "#1A2B3C80" gives 26, 43,
    // 60 with alpha 128.
    const auto byte = [number](int shift) { return static_cast<int>((number >> shift) & 0xFF); };
    if (digits.size() == 8)
        return QColor(byte(24), byte(16), byte(8), byte(0));
    // Short forms are not widened: "#F80" is read from the right and gives 0, 15, 128.
    return QColor(byte(16), byte(8), byte(0));
}

double QrCardPicture::numberOf(const Json& map, const char* key, double fallback) {
    const Json* value = fieldOf(map, key);
    if (!value)
        return fallback;
    // Text that looks like a number, such as "85", is refused too rather than converted.
    if (!value->is_number())
        throw QrCardDrawError(QStringLiteral("The card's \"%1\" is not a number.").arg(QLatin1String(key)));
    const double number = value->get<double>();
    if (!std::isfinite(number))
        throw QrCardDrawError(QStringLiteral("The card's \"%1\" is not a number.").arg(QLatin1String(key)));
    return number;
}

void QrCardPicture::draw(QPainter& canvas, QSizeF size) const {
    static const Json noDocument = Json::object();
    const Json& doc = _doc && _doc->is_object() ? *_doc : noDocument;
    const double bleed = _bleed ? numberOf(doc, "bleed", 0) : 0;
    const double unitsPerMm = size.width() / (numberOf(doc, "w", 100) + 2 * bleed);
    const double width = numberOf(doc, "w", 0);
    const double height = numberOf(doc, "h", 0);
    const Json* ops = fieldOf(doc, "ops");
    // Checked before the early return for an unusable scale, so a malformed list is reported at
    // any canvas size.
    if (ops && !ops->is_array())
        throw QrCardDrawError(QStringLiteral("The card's drawing steps are not a list."));
    // A card width of 0 without bleed gives no finite scale; such a card draws nothing instead of
    // failing.
    if (!std::isfinite(unitsPerMm) || !(unitsPerMm > 0))
        return;
    PictureCanvasState card(canvas);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.scale(unitsPerMm, unitsPerMm);
    // Comes after the scale, so the shift is in millimetres: with 3 mm bleed, the card's point (0,
    // 0) lies 3 mm inside the drawn area.
    canvas.translate(bleed, bleed);
    QPainterPath trim;
    trim.addRect(QRectF(-bleed, -bleed, width + 2 * bleed, height + 2 * bleed));
    canvas.setClipPath(trim, Qt::IntersectClip);
    if (!ops)
        return;
    for (const Json& step : *ops) {
        if (!step.is_object())
            throw QrCardDrawError(QStringLiteral("A drawing step of the card is not an object."));
        const QString kind = pictureStepKind(step);
        if (kind == QLatin1String("clip")) {
            // Not saved and restored: the circle holds for every later step.
            QPainterPath circle;
            const double radius = numberOf(step, "r", 0);
            circle.addEllipse(QPointF(numberOf(step, "cx", 0), numberOf(step, "cy", 0)), radius, radius);
            // A second circle leaves only the overlap of both. This runs ahead of the per-step
            // guard below, whose restore would end the clip with its step.
            canvas.setClipPath(circle, Qt::IntersectClip);
            continue;
        }
        PictureCanvasState own(canvas);
        const double rotation = numberOf(step, "rot", 0);
        if (rotation != 0) {
            // The centre moves to the origin, the canvas turns by degrees, clockwise when
            // positive, and moves back, so the step spins in place.
            const QPointF centre = qr_card_steps::boxOf(step).center();
            canvas.translate(centre);
            canvas.rotate(rotation);
            canvas.translate(-centre);
        }
        paintPictureStep(canvas, step, kind, unitsPerMm, _images.get());
    }
}

QSize QrCardPicture::pixelSize() const {
    static const Json noDocument = Json::object();
    const Json& doc = _doc && _doc->is_object() ? *_doc : noDocument;
    const double bleed = _bleed ? numberOf(doc, "bleed", 0) : 0;
    // Rounded up so the card's edge is not cut: 85 mm with 3 mm bleed is 91 mm, or 1074.8 dots,
    // and becomes 1075.
    const double width = std::ceil((numberOf(doc, "w", 0) + 2 * bleed) * dotsPerMm);
    const double height = std::ceil((numberOf(doc, "h", 0) + 2 * bleed) * dotsPerMm);
    // Checked before anything is allocated: a wild size is refused, not attempted.
    if (!(width >= 1 && height >= 1) || width * height > maxRasterPixels)
        throw QrCardDrawError(QStringLiteral("This card is too large or too small to draw."));
    // The casts fit an int: each side is at least 1 and their product at most 60,000,000.
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QImage QrCardPicture::toImage() const {
    const QSize pixels = pixelSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw QrCardDrawError(QStringLiteral("There is not enough memory to draw this card."));
    // A new QImage holds undefined pixels, which would show wherever no step paints.
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    draw(canvas, QSizeF(pixels));
    // The painter has to let go of the image before it is returned.
    canvas.end();
    return image;
}

QCoro::Task<QByteArray> QrCardPicture::toPng() const {
    // A copy shares the document and pictures, which are only read; the raster lives inside the work.
    return platform::runOffLoop([picture = *this] { return pictureEncodePng(picture.toImage()); });
}

} // namespace brenvik
