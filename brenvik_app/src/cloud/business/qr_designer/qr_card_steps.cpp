/*
 * Paints the single steps of a card document: rectangles, circles, pictures, patterns and QR
 * codes. Each painter reads its fields with defaults, builds its brushes from the step's colours
 * and draws in millimetres. Repeated shapes are first cut down to the indexes that can reach the
 * visible area, and a pattern that is still too fine is refused with a draw error. Painters leave
 * their clip, pen, brush, opacity and render hints set on the canvas, so the caller must save it
 * before a step and restore it after.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_steps.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace brenvik::qr_card_steps {

namespace {

// Shapes one pattern or perforation may draw inside the visible part of its box; beyond it a document is
// refused instead of keeping the UI busy for minutes.
constexpr double kMaxStepShapes = 2'000'000;
// Bounds the work of the grain pattern, which is spread over the whole box and not trimmed to the
// visible part.
constexpr int kMaxGrainSpecks = 60000;

double stepNumber(const Json& step, const char* key, double fallback) {
    return QrCardPicture::numberOf(step, key, fallback);
}

// The part of `box` that can still reach a pixel: inside the current clip and the device.
QRectF stepVisibleArea(QPainter& canvas, const QRectF& box) {
    QRectF area = box;
    if (canvas.hasClipping())
        area &= canvas.clipBoundingRect();
    if (const QPaintDevice* device = canvas.device()) {
        bool invertible = false;
        // The device rectangle is mapped back into canvas coordinates. Under a rotation mapRect
        // returns the bounding rectangle, so the area may come out too large but does not lose a
        // visible part. If the transform cannot be inverted, the clip alone limits the area.
        const QTransform back = canvas.combinedTransform().inverted(&invertible);
        if (invertible)
            area &= back.mapRect(QRectF(0, 0, device->width(), device->height()));
    }
    return area;
}

// Indexes i >= 0 of a row of shapes at origin + i·step whose extent [at − before, at + after] meets
// [low, high], and that the row's own end (at < end) allows; empty when none. Refuses a row too long to draw.
struct StepRange {
    // The defaults make an empty range: a loop from 0 to -1 runs no turn. Indexes are doubles, so
    // a huge count can be compared with the limit before anything is converted to an integer.
    double first = 0;
    double last = -1;
};

StepRange stepRange(double origin, double step, double end, double before, double after, double low,
                    double high) {
    StepRange range;
    // Written as negations so that a NaN step or bound also gives the empty range.
    if (!(step > 0) || !(low <= high))
        return range;
    // Shape i is visible when its far end reaches low and its near end does not pass high. With
    // origin 0, step 2, end 10, before 0, after 1 and a view from 3 to 7, first is ceil(1) = 1 and
    // last is floor(3.5) = 3, while the row itself would go to index 4.
    range.first = std::max(0.0, std::ceil((low - after - origin) / step));
    range.last = std::floor((high + before - origin) / step);
    // The row stops before `end`: its last index has origin + i·step < end.
    const double lastInRow = std::ceil((end - origin) / step) - 1;
    range.last = std::min(range.last, lastInRow);
    // Counted after trimming to the view, so a long row of which a small part shows is still
    // drawn. A range with last below first passes here and draws nothing.
    if (range.last - range.first + 1 > kMaxStepShapes)
        throw QrCardDrawError(QStringLiteral("This card has a pattern too fine to draw."));
    return range;
}

// Multiplies the colour's own alpha by the opacity, each kept in range: 255 at opacity 0.5 gives
// 127.5, rounded to 128.
QColor stepWithAlpha(QColor colour, double opacity) {
    const double alpha = std::clamp(colour.alpha() * std::clamp(opacity, 0.0, 1.0), 0.0, 255.0);
    colour.setAlpha(static_cast<int>(std::lround(alpha)));
    return colour;
}

// Flat caps end a line exactly where its path ends, which keeps the perforation dashes at their
// computed length. Mitred joins keep square corners sharp.
QPen stepPen(const QBrush& brush, double width) {
    return QPen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// Draws bands leaning 45 degrees: the top edge of each is shifted right by the box height. At s =
// 1 hazard bands are 1 wide every 2, stripes 0.9 wide every 2.4. Starting one height left of the
// box lets bands cover its upper left corner; what sticks out is cut by the clip set in
// paintPattern.
void stepPaintStripes(QPainter& canvas, const QRectF& box, const QRectF& visible, double s, bool hazard,
                      const QBrush& paint) {
    const double height = box.height();
    const double band = hazard ? s : 0.9 * s;
    const double step = hazard ? 2 * s : 2.4 * s;
    // Band i starts at c = −H + i·step and reaches c + band + H along the top edge.
    const StepRange range = stepRange(box.left() - height, step, box.right() + height, 0, band + height,
                                      visible.left(), visible.right());
    QPainterPath bands;
    for (double i = range.first; i <= range.last; ++i) {
        const double c = -height + i * step;
        const QPolygonF shape({QPointF(box.left() + c, box.bottom()),
                               QPointF(box.left() + c + band, box.bottom()),
                               QPointF(box.left() + c + band + height, box.top()),
                               QPointF(box.left() + c + height, box.top())});
        bands.addPolygon(shape);
        bands.closeSubpath();
    }
    canvas.fillPath(bands, paint);
}

// Lays half-opaque columns and rows over white, so a crossing gets 0.5 + 0.5 × 0.5 = 0.75 of the
// colour. The white must be painted before the canvas opacity drops for a gradient. A plain colour
// is rebuilt from red, green and blue, so its bands are half opaque whatever alpha it came with.
void stepPaintGingham(QPainter& canvas, const QRectF& box, const QRectF& visible, double s, QBrush paint) {
    canvas.fillRect(box, Qt::white);
    if (paint.gradient())
        canvas.setOpacity(0.5);
    else
        paint.setColor(
            stepWithAlpha(QColor(paint.color().red(), paint.color().green(), paint.color().blue()), 0.5));
    // Each direction's bands are apart from each other, so one path per direction keeps their crossings
    // doubled up.
    QPainterPath columns;
    // Bands are s wide with gaps of s: a box 10 wide at s = 1 has columns at 0, 2, 4, 6 and 8.
    const StepRange across = stepRange(box.left(), 2 * s, box.right(), 0, s, visible.left(), visible.right());
    for (double i = across.first; i <= across.last; ++i)
        columns.addRect(QRectF(box.left() + i * 2 * s, box.top(), s, box.height()));
    canvas.fillPath(columns, paint);
    QPainterPath rows;
    const StepRange down = stepRange(box.top(), 2 * s, box.bottom(), 0, s, visible.top(), visible.bottom());
    for (double j = down.first; j <= down.last; ++j)
        rows.addRect(QRectF(box.left(), box.top() + j * 2 * s, box.width(), s));
    canvas.fillPath(rows, paint);
}

void stepPaintDots(QPainter& canvas, const QRectF& box, const QRectF& visible, double s, bool halftone,
                   const QBrush& paint) {
    // The largest radius either mode can have, so the visible range does not drop a disc that
    // still shows at an edge.
    const double reach = 0.48 * s;
    const double firstCentreX = box.left() + s / 2;
    const double firstCentreY = box.top() + s / 2;
    const StepRange across =
        stepRange(firstCentreX, s, box.right(), reach, reach, visible.left(), visible.right());
    const StepRange down =
        stepRange(firstCentreY, s, box.bottom(), reach, reach, visible.top(), visible.bottom());
    // Each direction may pass its own check while the grid is far too big: 2000 by 2000 discs make
    // 4,000,000.
    if ((across.last - across.first + 1) * (down.last - down.first + 1) > kMaxStepShapes)
        throw QrCardDrawError(QStringLiteral("This card has a pattern too fine to draw."));
    // Discs of one grid never touch (radius below half the pitch), so one path draws them all alike.
    QPainterPath discs;
    for (double j = down.first; j <= down.last; ++j) {
        const double cy = firstCentreY + j * s;
        for (double i = across.first; i <= across.last; ++i) {
            const double cx = firstCentreX + i * s;
            double radius = 0.09 * s;
            if (halftone) {
                const double u = (cx - box.left()) / box.width();
                const double v = (cy - box.top()) / box.height();
                // Discs shrink from the top left to the bottom right: about 0.48 s at the first
                // corner, 0.24 s in the middle, and near the last corner the floor of 0.12 holds
                // them at 0.0576 s.
                radius = 0.48 * s * std::max(0.12, 1 - 0.5 * u - 0.5 * v);
            }
            discs.addEllipse(QPointF(cx, cy), radius, radius);
        }
    }
    canvas.fillPath(discs, paint);
}

void stepPaintGrain(QPainter& canvas, const QRectF& box, double s, const QBrush& paint) {
    const int count = grainCount(box.width(), box.height(), s);
    // A fixed seed: the same card gets the same grain on every draw and in every export.
    std::mt19937 generator(7);
    // The generator yields 32-bit values, so dividing by 2^32 gives numbers from 0 up to but not
    // including 1. Done by hand because the standard's distributions may differ between libraries,
    // whereas the mt19937 sequence itself is fixed.
    const auto uniform = [&generator] { return generator() / 4294967296.0; };
    std::vector<QRectF> specks;
    specks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Two separate statements fix the order of the draws; as arguments of one call their order
        // would be open and the grain could differ.
        const double u = uniform();
        const double v = uniform();
        specks.emplace_back(box.left() + u * box.width(), box.top() + v * box.height(), s / 2, s / 2);
    }
    // Specks may overlap; drawn one by one, where they do the colour doubles up.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(paint);
    canvas.drawRects(specks.data(), static_cast<int>(specks.size()));
}

} // namespace

QString textOf(const Json* value) {
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return platform::toQString(value->get_ref<const std::string&>());
    return platform::toQString(platform::dumpJson(*value));
}

// The pointer leads into the map itself, so it holds only while that map lives unchanged. Treating
// a JSON null as absent lets callers apply one fallback for both.
const Json* fieldOf(const Json& map, const char* key) {
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    if (found == map.end() || found->is_null())
        return nullptr;
    return &*found;
}

QRectF boxOf(const Json& step) {
    return QRectF(stepNumber(step, "x", 0), stepNumber(step, "y", 0), stepNumber(step, "w", 0),
                  stepNumber(step, "h", 0));
}

bool flagOf(const Json& step, const char* key) {
    const Json* value = fieldOf(step, key);
    return value && value->is_boolean() && value->get<bool>();
}

QBrush paintOf(const Json* value, const QRectF& box, double opacity) {
    if (value && value->is_object()) {
        const Json* type = fieldOf(*value, "type");
        if (type && type->is_string() && type->get_ref<const std::string&>() == "linear") {
            const Json* stops = fieldOf(*value, "stops");
            // Both stops are indexed below, so the count is checked first.
            if (!stops || !stops->is_array() || stops->size() != 2)
                throw QrCardDrawError(QStringLiteral("A gradient of this card does not have two colours."));
            const double angle = stepNumber(*value, "angle", 90) * M_PI / 180;
            const QPointF centre = box.center();
            // Half the way from start to end, with 0 degrees pointing up and angles growing
            // clockwise. The default 90 gives (width / 2, 0), a run from left to right; 180 runs
            // from top to bottom.
            const QPointF reach(std::sin(angle) * box.width() / 2, -std::cos(angle) * box.height() / 2);
            QLinearGradient gradient(centre - reach, centre + reach);
            gradient.setSpread(QGradient::PadSpread);
            gradient.setColorAt(0, QrCardPicture::colour((*stops)[0]));
            gradient.setColorAt(1, QrCardPicture::colour((*stops)[1]));
            return QBrush(gradient);
        }
    }
    return QBrush(stepWithAlpha(QrCardPicture::colour(value ? *value : Json()), opacity));
}

// One speck for each 30 s² of area: a box of 90 by 50 at scale 1 gets 4500 / 30 = 150. The floor
// on the scale keeps the divisor above zero, and the cap is applied while the value is still a
// double, so a huge box cannot overflow the integer.
int grainCount(double boxWidth, double boxHeight, double scale) {
    const double s = std::max(scale, 0.25);
    const double wanted = std::round(boxWidth * boxHeight / (30 * s * s));
    if (!(wanted > 0))
        return 0;
    return static_cast<int>(std::min<double>(kMaxGrainSpecks, wanted));
}

// Fills, then strokes, then for a docket lays two notches and a perforation on top. The order
// matters: the notches are white discs painted over the side edges and hide the stroke there, not
// holes in the shape.
void paintRect(QPainter& canvas, const Json& step, bool docket) {
    const QRectF box = boxOf(step);
    const double radius = stepNumber(step, "r", 0);
    const double opacity = stepNumber(step, "opacity", 1);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    canvas.fillPath(path, paintOf(fieldOf(step, "fill"), box, opacity));
    if (const Json* stroke = fieldOf(step, "stroke"))
        canvas.strokePath(path, stepPen(paintOf(stroke, box, opacity), stepNumber(step, "sw", 0.2)));
    if (!docket || !fieldOf(step, "notch"))
        return;
    const double notchRadius = stepNumber(step, "nr", 0);
    const double notchY = stepNumber(step, "notch", 0);
    // Passed as JSON so that the notches go through the same opacity handling as the other paints.
    const Json white = "#FFFFFF";
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(paintOf(&white, box, opacity));
    canvas.drawEllipse(QPointF(box.left(), notchY), notchRadius, notchRadius);
    canvas.drawEllipse(QPointF(box.right(), notchY), notchRadius, notchRadius);
    const Json* perf = fieldOf(step, "perf");
    if (!perf)
        return;
    const double start = box.left() + 1.6 * notchRadius;
    const double end = box.right() - 1.6 * notchRadius;
    // The lower bound keeps the row moving when the notch radius is tiny or zero. With radius 2 in
    // a box from 0 to 80, the row runs from 3.2 to 76.8 in steps of 2 with dashes of 1, which
    // makes 37 dashes.
    const double advance = std::max(notchRadius, 0.5);
    const double dash = 0.5 * notchRadius;
    // A strip around the notch line is enough to tell whether the perforation shows at all; just
    // its left and right edges are used afterwards.
    const QRectF visible = stepVisibleArea(canvas, QRectF(box.left(), notchY - 1, box.width(), 2));
    if (visible.isEmpty())
        return;
    const StepRange range =
        stepRange(start, advance, end, 0, std::max(dash, 0.0), visible.left(), visible.right());
    QPainterPath dashes;
    for (double i = range.first; i <= range.last; ++i) {
        const double t = start + i * advance;
        dashes.moveTo(t, notchY);
        dashes.lineTo(t + dash, notchY);
    }
    canvas.strokePath(dashes, stepPen(paintOf(perf, box, opacity), 0.12 * notchRadius));
}

void paintCircle(QPainter& canvas, const Json& step) {
    // The circle is placed by "cx", "cy" and "r"; the box serves only to span a gradient.
    const QRectF box = boxOf(step);
    const QPointF centre(stepNumber(step, "cx", 0), stepNumber(step, "cy", 0));
    const double radius = stepNumber(step, "r", 0);
    const double opacity = stepNumber(step, "opacity", 1);
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    canvas.fillPath(path, paintOf(fieldOf(step, "fill"), box, opacity));
    if (const Json* stroke = fieldOf(step, "stroke"))
        canvas.strokePath(path, stepPen(paintOf(stroke, box, opacity), stepNumber(step, "sw", 0.2)));
}

void paintImage(QPainter& canvas, const Json& step, const QrCardImages* images) {
    const QRectF box = boxOf(step);
    const double radius = stepNumber(step, "r", 0);
    const double frameWidth = stepNumber(step, "fw", 0);
    const double opacity = stepNumber(step, "opacity", 1);
    const Json* frame = fieldOf(step, "frame");
    const QString clip = textOf(fieldOf(step, "clip"));
    if (!images)
        return;
    const auto found = images->find(textOf(fieldOf(step, "src")));
    // A picture that is not in the map leaves the step undrawn, its frame included.
    if (found == images->end() || found->second.isNull())
        return;
    const QImage& picture = found->second;
    QPainterPath shape;
    if (clip == QLatin1String("circle")) {
        shape.addEllipse(box);
    } else if (clip == QLatin1String("arch")) {
        // The arch has straight sides up to half the width below the top, then a half circle: 40
        // wide and 60 tall, the sides run from 60 up to 20. The arc starts at the left, 180
        // degrees, and the negative sweep takes it clockwise over the top.
        shape.moveTo(box.left(), box.bottom());
        shape.lineTo(box.left(), box.top() + box.width() / 2);
        shape.arcTo(QRectF(box.left(), box.top(), box.width(), box.width()), 180, -180);
        shape.lineTo(box.right(), box.bottom());
        shape.closeSubpath();
    } else {
        shape.addRoundedRect(box, radius, radius);
    }
    // Painted before the clip is set, since the frame lies outside the picture's shape and would
    // be cut off. Adding the frame width to the radius keeps inner and outer corners concentric.
    if (frame) {
        QPainterPath framePath;
        framePath.addRoundedRect(box.adjusted(-frameWidth, -frameWidth, frameWidth, frameWidth),
                                 radius + frameWidth, radius + frameWidth);
        canvas.fillPath(framePath, paintOf(frame, box, opacity));
    }
    canvas.setClipPath(shape, Qt::IntersectClip);
    // The larger ratio makes the picture cover the box: 400 by 200 in a box of 40 by 40 is drawn
    // 80 by 40, and the clip cuts 20 from each side.
    const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture);
}

void paintPattern(QPainter& canvas, const Json& step) {
    const QRectF box = boxOf(step);
    const QString kind = textOf(fieldOf(step, "kind"));
    const double s = std::max(stepNumber(step, "scale", 1), 0.25);
    const double opacity = stepNumber(step, "opacity", 1);
    const QBrush paint = paintOf(fieldOf(step, "colour"), box, opacity);
    // Set before the visible area is computed, because that reads the clip; it also trims shapes
    // that overshoot the box.
    canvas.setClipRect(box, Qt::IntersectClip);
    const QRectF visible = stepVisibleArea(canvas, box);
    if (visible.isEmpty() && kind != QLatin1String("grain"))
        return;
    if (kind == QLatin1String("stripes") || kind == QLatin1String("hazard"))
        stepPaintStripes(canvas, box, visible, s, kind == QLatin1String("hazard"), paint);
    else if (kind == QLatin1String("gingham"))
        stepPaintGingham(canvas, box, visible, s, paint);
    else if (kind == QLatin1String("dots") || kind == QLatin1String("halftone"))
        stepPaintDots(canvas, box, visible, s, kind == QLatin1String("halftone"), paint);
    else if (kind == QLatin1String("grain"))
        stepPaintGrain(canvas, box, s, paint);
}

void paintQr(QPainter& canvas, const Json& step, double unitsPerMm) {
    const double x = stepNumber(step, "x", 0);
    const double y = stepNumber(step, "y", 0);
    const double size = stepNumber(step, "size", 0);
    if (!fieldOf(step, "n") || !fieldOf(step, "quiet"))
        throw QrCardDrawError(QStringLiteral("The QR code of this card has no size in modules."));
    // Whole modules; a wild count is kept in range before it becomes an integer.
    const auto whole = [](double value) {
        return static_cast<qint64>(std::trunc(std::clamp(value, -1e9, 1e9)));
    };
    // With the count held to 1e9, n × n is at most 1e18 and fits in 64 bits.
    const qint64 n = whole(stepNumber(step, "n", 0));
    const qint64 quiet = whole(stepNumber(step, "quiet", 0));
    const QString bits = textOf(fieldOf(step, "bits"));
    // The module loop reads the bits through a raw pointer, so the length must be known to cover n
    // × n first. This also ties the size of the edge tables to the text really given.
    if (n > 0 && bits.size() < n * n)
        throw QrCardDrawError(QStringLiteral("The QR code of this card is missing modules."));
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // Covers the quiet zone as well as the modules. With n of zero or less this plain square is
    // all that is drawn.
    canvas.fillRect(QRectF(x, y, size, size),
                    QrCardPicture::colour(fieldOf(step, "light") ? *fieldOf(step, "light") : Json()));
    // The quiet zone counts on both sides: n = 25 with quiet = 4 makes 33 modules across, so a
    // size of 33 gives modules of 1 mm.
    const qint64 span = n + 2 * quiet;
    if (n <= 0 || span <= 0)
        return;
    const double module = size / static_cast<double>(span);
    // Edges snapped to whole canvas units and shared by neighbours: no seam and no blur between modules.
    const auto snap = [unitsPerMm](double v) { return std::round(v * unitsPerMm) / unitsPerMm; };
    // n modules have n + 1 edges. At 10 units per mm an edge at 1.234 snaps to 1.2, and the
    // modules on both sides use that same value.
    std::vector<double> columns(static_cast<std::size_t>(n + 1));
    std::vector<double> rows(static_cast<std::size_t>(n + 1));
    for (qint64 j = 0; j <= n; ++j) {
        columns[static_cast<std::size_t>(j)] = snap(x + static_cast<double>(quiet + j) * module);
        rows[static_cast<std::size_t>(j)] = snap(y + static_cast<double>(quiet + j) * module);
    }
    std::vector<QRectF> dark;
    const QChar* bit = bits.constData();
    // Bits are stored row by row, i down and j across; a character other than '1' stays light.
    for (qint64 i = 0; i < n; ++i)
        for (qint64 j = 0; j < n; ++j)
            if (bit[n * i + j] == QLatin1Char('1'))
                dark.emplace_back(
                    QPointF(columns[static_cast<std::size_t>(j)], rows[static_cast<std::size_t>(i)]),
                    QPointF(columns[static_cast<std::size_t>(j + 1)], rows[static_cast<std::size_t>(i + 1)]));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QrCardPicture::colour(fieldOf(step, "dark") ? *fieldOf(step, "dark") : Json()));
    canvas.drawRects(dark.data(), static_cast<int>(dark.size()));
}

} // namespace brenvik::qr_card_steps
