/*
 * Draws a card document, a list of JSON steps, into an RGB image for the scan check. cardRaster()
 * checks the scale and size, fills the image white and runs the steps in list order through a
 * RasterCanvas, which turns card positions into pixels and cuts spans to the image. The QR code is
 * drawn module by module, while gradients become one colour, patterns a flat tint and texts plain
 * bars. A clip circle is kept aside during the loop and applied at the end. A bad scale, region or
 * size throws QrCardError.
 */
#include "harlune_apps/qr_cards/card_raster.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_doc_fields.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace harlune {
namespace {

// Pixel coordinates are held within this distance of the image, so that a step placed absurdly far away
// keeps its shape near the image and costs nothing beyond it.
constexpr double kRasterFar = 1e12;

struct RasterRgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

RasterRgba rasterRgbaOf(const QColor& colour) {
    return RasterRgba{colour.red(), colour.green(), colour.blue(), colour.alpha()};
}

int rasterHexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" as four bytes; none for any other text.
std::optional<std::array<int, 4>> rasterHexBytes(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    std::array<int, 4> bytes{0, 0, 0, 255};
    // i steps over pairs of digits after the '#': seven characters give i 0, 2 and 4, nine
    // characters add i 6 for alpha.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = rasterHexValue(text[i + 1]);
        const int low = rasterHexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i / 2] = high * 16 + low;
    }
    return bytes;
}

std::optional<QColor> rasterTextColour(const Json& value, double opacity) {
    if (!value.is_string())
        return std::nullopt;
    const std::optional<std::array<int, 4>> bytes = rasterHexBytes(value.get<std::string>());
    if (!bytes)
        return std::nullopt;
    // The colour's own alpha and the step's opacity multiply: "#FFFFFFB8" at opacity 0.5 is 184 /
    // 255 * 0.5 = 0.36, stored as 92. Nearly invisible colours count as none, so callers can skip
    // the drawing.
    const double alpha = (*bytes)[3] / 255.0 * opacity;
    // Also false for a NaN opacity.
    if (!(alpha > 0.001))
        return std::nullopt;
    return QColor((*bytes)[0], (*bytes)[1], (*bytes)[2], int(std::lround(std::min(alpha, 1.0) * 255)));
}

double rasterClampFar(double pixels) {
    return std::clamp(pixels, -kRasterFar, kRasterFar);
}

// The image being drawn and how millimetres land on it.
class RasterCanvas {
public:
    RasterCanvas(QImage& image, double originX, double originY, double scale)
        : _image(image)
        , _width(image.width())
        , _height(image.height())
        , _originX(originX)
        , _originY(originY)
        , _scale(scale) {}

    int width() const { return _width; }
    int height() const { return _height; }
    double scale() const { return _scale; }
    // The pixel a length or position lands on, rounded.
    double px(double x) const { return rasterClampFar(std::round((x - _originX) * _scale)); }
    // Both edges of a box go through this rounding, so two boxes that meet at one position share
    // one pixel edge, with neither gap nor overlap.
    double py(double y) const { return rasterClampFar(std::round((y - _originY) * _scale)); }
    // Rounds a length by itself, which can differ from the distance between two rounded edges. At
    // scale 10 from origin 0, x 0.06 and w 0.06 give edges 1 and 1, but a length of 1.
    double pixels(double length) const { return rasterClampFar(std::round(length * _scale)); }
    // Unrounded, for circle centres.
    double exactX(double x) const { return rasterClampFar((x - _originX) * _scale); }
    double exactY(double y) const { return rasterClampFar((y - _originY) * _scale); }

    // Columns [left, right) of row y, cut to the image.
    void span(int y, double left, double right, const RasterRgba& colour) {
        if (y < 0 || y >= _height)
            return;
        const int from = int(std::clamp(left, 0.0, double(_width)));
        const int to = int(std::clamp(right, 0.0, double(_width)));
        if (from >= to || colour.a <= 0)
            return;
        // Three bytes per pixel, as the image is Format_RGB888. Qt pads rows, so the row start has
        // to come from scanLine().
        uchar* line = _image.scanLine(y) + qsizetype(from) * 3;
        if (colour.a >= 255) {
            for (int x = from; x < to; ++x, line += 3) {
                line[0] = uchar(colour.r);
                line[1] = uchar(colour.g);
                line[2] = uchar(colour.b);
            }
            return;
        }
        const int keep = 255 - colour.a;
        // The 127 added below rounds the division to nearest. Black at alpha 128 over white gives
        // (255 * 127 + 127) / 255 = 127, and the result cannot pass 255, so the byte does not
        // wrap.
        const int r = colour.r * colour.a, g = colour.g * colour.a, b = colour.b * colour.a;
        for (int x = from; x < to; ++x, line += 3) {
            line[0] = uchar((r + line[0] * keep + 127) / 255);
            line[1] = uchar((g + line[1] * keep + 127) / 255);
            line[2] = uchar((b + line[2] * keep + 127) / 255);
        }
    }

    // Rows [top, bottom) cut to the image, as a pair of ints.
    std::pair<int, int> rows(double top, double bottom) const {
        return {int(std::clamp(top, 0.0, double(_height))), int(std::clamp(bottom, 0.0, double(_height)))};
    }

    // A box of whole-pixel edges [x0, x1) × [y0, y1).
    void box(double x0, double y0, double x1, double y1, const RasterRgba& colour) {
        const auto [from, to] = rows(y0, y1);
        for (int y = from; y < to; ++y)
            span(y, x0, x1, colour);
    }

    // Unlike span(), this does not cut to the image: x and y must already lie inside it, as
    // rasterPicture() ensures by clamping its ranges.
    void pixel(int x, int y, int r, int g, int b, int a) {
        if (a <= 0)
            return;
        uchar* at = _image.scanLine(y) + qsizetype(x) * 3;
        const int keep = 255 - a;
        at[0] = uchar((r * a + at[0] * keep + 127) / 255);
        at[1] = uchar((g * a + at[1] * keep + 127) / 255);
        at[2] = uchar((b * a + at[2] * keep + 127) / 255);
    }

    void white(int y, double left, double right) { span(y, left, right, RasterRgba{255, 255, 255, 255}); }

private:
    // Held by reference, so the image must outlive the canvas.
    QImage& _image;
    int _width = 0;
    int _height = 0;
    double _originX = 0;
    double _originY = 0;
    double _scale = 1;
};

// A rectangle of pixel edges with corners rounded to a radius in pixels; a pixel belongs to it when its
// centre does.
struct RasterRounded {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double radius = 0;

    // Written with negated comparisons so that a NaN edge counts as empty.
    bool empty() const { return !(x1 > x0) || !(y1 > y0); }

    RasterRounded clampedRadius() const {
        RasterRounded out = *this;
        // A corner cannot be rounder than half the shorter side: 40 by 20 with radius 15 gets 10.
        // The inner max keeps the upper bound of clamp from falling below zero when the edges are
        // reversed.
        const double most = std::min(x1 - x0, y1 - y0) / 2;
        out.radius = std::clamp(radius, 0.0, std::max(0.0, most));
        if (!std::isfinite(out.radius))
            out.radius = 0;
        return out;
    }

    // Taking the same amount off the radius keeps the inner and outer corner arcs concentric. Too
    // large an amount crosses the edges over, which empty() then reports.
    RasterRounded shrunk(double by) const {
        return RasterRounded{x0 + by, y0 + by, x1 - by, y1 - by, std::max(0.0, radius - by)}.clampedRadius();
    }

    // The first row and the row after the last.
    double top() const { return std::ceil(y0 - 0.5); }
    // The ceil picks rows by their centres: y1 7 gives 7, so row 6 with centre 6.5 is the last,
    // and an edge at 7.5 also gives 7, leaving out row 7, whose centre lies on the edge.
    double bottom() const { return std::ceil(y1 - 0.5); }

    // The columns [left, right) of row y; the row lies between top() and bottom().
    std::pair<double, double> columns(int y) const {
        const double centre = y + 0.5;
        double away = 0;
        if (centre < y0 + radius)
            away = y0 + radius - centre;
        else if (centre > y1 - radius)
            away = centre - (y1 - radius);
        // Inset of the corner arc at this row. With edges at 0 and 40 and radius 10, row 0 of a
        // box starting at y 0 lies 9.5 from the arc's centre, the inset is 10 - 3.12 = 6.88, and
        // the columns are 7 to 33, the last not included.
        const double inset = away > 0 ? radius - std::sqrt(std::max(0.0, radius * radius - away * away)) : 0;
        return {std::ceil(x0 + inset - 0.5), std::ceil(x1 - inset - 0.5)};
    }
};

void rasterFillRounded(RasterCanvas& canvas, const RasterRounded& shape, const RasterRgba& colour) {
    if (shape.empty())
        return;
    const auto [from, to] = canvas.rows(shape.top(), shape.bottom());
    for (int y = from; y < to; ++y) {
        const auto [left, right] = shape.columns(y);
        canvas.span(y, left, right, colour);
    }
}

// The band between the shape and the shape shrunk by `thickness`, each pixel painted once.
void rasterOutlineRounded(RasterCanvas& canvas, const RasterRounded& shape, double thickness,
                          const RasterRgba& colour) {
    if (shape.empty())
        return;
    const RasterRounded inner = shape.shrunk(thickness);
    const double innerTop = inner.empty() ? 0 : inner.top();
    const double innerBottom = inner.empty() ? 0 : inner.bottom();
    const auto [from, to] = canvas.rows(shape.top(), shape.bottom());
    for (int y = from; y < to; ++y) {
        const auto [left, right] = shape.columns(y);
        // inner.columns() holds just for rows of the inner shape, so the rows above and below it
        // are filled across first. An inner shape that is empty turns the whole shape into stroke.
        if (inner.empty() || y < innerTop || y >= innerBottom) {
            canvas.span(y, left, right, colour);
            continue;
        }
        const auto [innerLeft, innerRight] = inner.columns(y);
        if (innerLeft >= innerRight) {
            canvas.span(y, left, right, colour);
            continue;
        }
        canvas.span(y, left, std::min(right, innerLeft), colour);
        canvas.span(y, std::max(left, innerRight), right, colour);
    }
}

// A convex or concave polygon by pixel centres (even-odd).
void rasterFillPolygon(RasterCanvas& canvas, const std::array<std::array<double, 2>, 4>& corners,
                       const RasterRgba& colour) {
    double top = corners[0][1], bottom = corners[0][1];
    for (const auto& corner : corners) {
        top = std::min(top, corner[1]);
        bottom = std::max(bottom, corner[1]);
    }
    const auto [from, to] = canvas.rows(std::ceil(top - 0.5), std::ceil(bottom - 0.5));
    for (int y = from; y < to; ++y) {
        const double centre = y + 0.5;
        std::array<double, 4> crossings{};
        std::size_t count = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            // An edge counts when its ends fall on different sides of the row centre, with an end
            // on the centre belonging to the upper side. A corner that touches the centre is thus
            // not counted twice along a side, the crossings come in pairs, and level edges drop
            // out before the division by their zero height.
            if ((a[1] <= centre) == (b[1] <= centre))
                continue;
            crossings[count++] = a[0] + (centre - a[1]) / (b[1] - a[1]) * (b[0] - a[0]);
        }
        // Sorts at most four crossings in place, so that the fill below can take them as entry and
        // exit pairs.
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = i; j > 0 && crossings[j - 1] > crossings[j]; --j)
                std::swap(crossings[j - 1], crossings[j]);
        for (std::size_t i = 0; i + 1 < count; i += 2)
            canvas.span(y, std::ceil(crossings[i] - 0.5), std::ceil(crossings[i + 1] - 0.5), colour);
    }
}

// Expects a whole-pixel centre and radius, as rasterCircle() passes. Distances run from the centre
// pixel itself, not from pixel midpoints, so widths are odd: radius 3 gives 7 pixels in the middle
// row, 5 at two rows away and a single one at three.
void rasterFillCircle(RasterCanvas& canvas, double centreX, double centreY, double radius,
                      const RasterRgba& colour) {
    const double squared = radius * radius;
    const auto [from, to] = canvas.rows(centreY - radius, centreY + radius + 1);
    for (int y = from; y < to; ++y) {
        const double dy = y - centreY;
        if (dy * dy > squared)
            continue;
        const double half = std::floor(std::sqrt(squared - dy * dy));
        canvas.span(y, centreX - half, centreX + half + 1, colour);
    }
}

struct RasterOp {
    const Json& op;
    double opacity = 1;

    double number(const char* key, double fallback = 0) const { return qr_doc::number(op, key, fallback); }
    std::optional<RasterRgba> colour(const char* key, double factor = 1) const {
        const auto it = op.find(key);
        if (it == op.end())
            return std::nullopt;
        const std::optional<QColor> colour = rasterColour(*it, opacity * factor);
        return colour ? std::optional(rasterRgbaOf(*colour)) : std::nullopt;
    }
};

void rasterRect(RasterCanvas& canvas, const RasterOp& step) {
    const QrBox box{step.number("x"), step.number("y"), step.number("w"), step.number("h")};
    const std::optional<RasterRgba> fill = step.colour("fill");
    const double rot = step.number("rot");
    // A turned box becomes a filled four-cornered shape; its corner radius and stroke are not
    // drawn.
    if (rot != 0) {
        if (!fill)
            return;
        const std::array<QrPoint, 4> turned = rotatedCorners(box, rot);
        std::array<std::array<double, 2>, 4> corners{};
        for (std::size_t i = 0; i < turned.size(); ++i)
            corners[i] = {canvas.px(turned[i].x), canvas.py(turned[i].y)};
        rasterFillPolygon(canvas, corners, *fill);
        return;
    }
    const RasterRounded shape =
        RasterRounded{canvas.px(box.x), canvas.py(box.y), canvas.px(box.x + box.w), canvas.py(box.y + box.h),
                      rasterClampFar(step.number("r") * canvas.scale())}
            .clampedRadius();
    if (fill)
        rasterFillRounded(canvas, shape, *fill);
    // The stroke runs inside the box edge and is at least one pixel wide: 0.3 at scale 10 gives 3,
    // while at scale 2 it is raised from 0.6 to 1.
    if (const std::optional<RasterRgba> stroke = step.colour("stroke"))
        rasterOutlineRounded(canvas, shape, std::max(1.0, rasterClampFar(step.number("sw") * canvas.scale())),
                             *stroke);
}

void rasterCircle(RasterCanvas& canvas, const RasterOp& step) {
    const std::optional<RasterRgba> fill = step.colour("fill");
    if (!fill)
        return;
    // A tiny circle keeps a radius of one pixel and stays visible as a cross of five pixels.
    const double radius = std::max(1.0, canvas.pixels(step.number("r")));
    rasterFillCircle(canvas, canvas.px(step.number("cx")), canvas.py(step.number("cy")), radius, *fill);
}

// The centred crop of the picture that covers a box of width × height pixels.
QRect rasterCoverCrop(const QImage& picture, double width, double height) {
    // The larger ratio is the one that leaves no part of the box bare. A 400 by 200 picture in a
    // 100 by 100 box has ratios 0.25 and 0.5, so the crop is 200 by 200 starting at x 100. The
    // picture must not be empty, because its sides are divisors.
    const double cover = std::max(width / picture.width(), height / picture.height());
    const int cropW = int(std::clamp(std::round(width / cover), 1.0, double(picture.width())));
    const int cropH = int(std::clamp(std::round(height / cover), 1.0, double(picture.height())));
    return QRect((picture.width() - cropW) / 2, (picture.height() - cropH) / 2, cropW, cropH);
}

void rasterBlendPicture(RasterCanvas& canvas, const QImage& scaled, int left, int top, int fromX, int toX,
                        int fromY, int toY) {
    for (int y = fromY; y < toY; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y - top));
        for (int x = fromX; x < toX; ++x) {
            const QRgb p = line[x - left];
            canvas.pixel(x, y, qRed(p), qGreen(p), qBlue(p), qAlpha(p));
        }
    }
}

void rasterPicture(RasterCanvas& canvas, const QImage& picture, double left, double top, double width,
                   double height) {
    const int fromX = int(std::clamp(left, 0.0, double(canvas.width())));
    const int toX = int(std::clamp(left + width, 0.0, double(canvas.width())));
    const int fromY = int(std::clamp(top, 0.0, double(canvas.height())));
    const int toY = int(std::clamp(top + height, 0.0, double(canvas.height())));
    if (fromX >= toX || fromY >= toY)
        return;
    const QRect crop = rasterCoverCrop(picture, width, height);
    // Bounds the resized copy by the raster's own pixel count. As both sides are at least one
    // pixel and part of the box is visible, left and top also fit an int here.
    if (width * height <= double(canvas.width()) * canvas.height()) {
        // Smooth resizing of the whole crop while the box is no larger than the raster.
        const QImage scaled =
            picture.copy(crop)
                .scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        rasterBlendPicture(canvas, scaled, int(left), int(top), fromX, toX, fromY, toY);
        return;
    }
    // A box far larger than the raster: only its visible part is sampled, nearest pixel.
    const double perX = crop.width() / width;
    const double perY = crop.height() / height;
    // The crop columns that visible pixels can hit, at least one, so that just this part is copied
    // and converted.
    const int sourceX0 = int(std::clamp(std::floor((fromX - left) * perX), 0.0, crop.width() - 1.0));
    const int sourceX1 =
        int(std::clamp(std::ceil((toX - left) * perX), sourceX0 + 1.0, double(crop.width())));
    const int sourceY0 = int(std::clamp(std::floor((fromY - top) * perY), 0.0, crop.height() - 1.0));
    const int sourceY1 =
        int(std::clamp(std::ceil((toY - top) * perY), sourceY0 + 1.0, double(crop.height())));
    const QImage source =
        picture.copy(crop.x() + sourceX0, crop.y() + sourceY0, sourceX1 - sourceX0, sourceY1 - sourceY0)
            .convertToFormat(QImage::Format_ARGB32);
    for (int y = fromY; y < toY; ++y) {
        // Maps the pixel's middle into the crop, then into the copied part: at 0.1 crop rows per
        // pixel, with top 0, row 25 gives 25.5 * 0.1 = 2.55 and so crop row 2. The clamp catches
        // rounding at the ends.
        const int sy = std::clamp(int(std::floor((y + 0.5 - top) * perY)) - sourceY0, 0, source.height() - 1);
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        for (int x = fromX; x < toX; ++x) {
            const int sx =
                std::clamp(int(std::floor((x + 0.5 - left) * perX)) - sourceX0, 0, source.width() - 1);
            const QRgb p = line[sx];
            canvas.pixel(x, y, qRed(p), qGreen(p), qBlue(p), qAlpha(p));
        }
    }
}

void rasterImage(RasterCanvas& canvas, const RasterOp& step, const CardImages& images) {
    const double left = canvas.px(step.number("x"));
    const double top = canvas.py(step.number("y"));
    const double width = std::max(1.0, canvas.pixels(step.number("w")));
    const double height = std::max(1.0, canvas.pixels(step.number("h")));
    const auto frameAt = step.op.find("frame");
    if (frameAt != step.op.end()) {
        if (const std::optional<QColor> frame = rasterColour(*frameAt, 1)) {
            // The frame is a full box painted behind the picture, larger by fw on each side, so it
            // has to come first.
            const double grow = canvas.pixels(step.number("fw"));
            canvas.box(left - grow, top - grow, left + width + grow, top + height + grow,
                       rasterRgbaOf(*frame));
        }
    }
    const auto found = images.find(QString::fromStdString(qr_doc::text(step.op, "src")));
    // A source with no usable picture leaves a plain greyish box in its place instead of failing
    // the drawing.
    if (found == images.end() || !found->second || found->second->isNull()) {
        const int alpha = int(std::lround(std::clamp(step.opacity, 0.0, 1.0) * 255));
        canvas.box(left, top, left + width, top + height, RasterRgba{217, 212, 204, alpha});
        return;
    }
    rasterPicture(canvas, *found->second, left, top, width, height);
}

// Factor that turns a pattern into an even tint: rasterPattern() multiplies it into the opacity,
// so stripes in an opaque colour at opacity 1 get alpha 0.42 * 255 = 107. A kind not listed gets
// 0.4.
double rasterCoverage(const std::string& kind) {
    if (kind == "stripes")
        return 0.42;
    if (kind == "hazard")
        return 0.5;
    if (kind == "gingham")
        return 0.6;
    if (kind == "halftone")
        return 0.25;
    if (kind == "dots")
        return 0.08;
    if (kind == "grain")
        return 0.5;
    return 0.4;
}

void rasterPattern(RasterCanvas& canvas, const RasterOp& step) {
    const std::optional<RasterRgba> colour =
        step.colour("colour", rasterCoverage(qr_doc::text(step.op, "kind")));
    if (!colour)
        return;
    const double x = step.number("x"), y = step.number("y");
    canvas.box(canvas.px(x), canvas.py(y), canvas.px(x + step.number("w")), canvas.py(y + step.number("h")),
               *colour);
}

// Texts as solid bars, one per line, where the lines would stand.
void rasterText(RasterCanvas& canvas, const RasterOp& step, bool runs) {
    std::optional<QColor> colour;
    double lines = 1;
    if (runs) {
        const auto list = step.op.find("runs");
        if (list == step.op.end() || !list->is_array() || list->empty() || !(*list)[0].is_object())
            return;
        const auto first = (*list)[0].find("colour");
        if (first != (*list)[0].end())
            colour = rasterColour(*first, step.opacity * 0.35);
    } else {
        const auto value = step.op.find("colour");
        if (value != step.op.end())
            colour = rasterColour(*value, step.opacity * 0.35);
        const auto fit = step.op.find("fit");
        // The number of entries in "fit" is taken as the number of lines; without the list the
        // text counts as one line, and an empty list draws nothing.
        if (fit != step.op.end() && fit->is_array())
            lines = double(fit->size());
    }
    if (!colour)
        return;
    const double x = step.number("x"), y = step.number("y"), w = step.number("w"), h = step.number("h");
    const double size = step.number("size");
    const double lead = step.number("leading", 1.08);
    const double block = runs ? size : lines * size * lead;
    const double top = qr_doc::text(step.op, "valign") == "top" ? y : y + (h - block) / 2;
    const double left = canvas.px(x), right = canvas.px(x + w);
    const RasterRgba bar = rasterRgbaOf(*colour);
    for (double line = 0; line < lines; ++line) {
        // Size 10 on two lines with leading 1.08 makes a block of 21.6. Centred in a height of 30
        // it starts at 4.2, so the bars run from 6.2 to 13.2 and from 17 to 24.
        const double barTop = top + line * size * lead + 0.2 * size;
        canvas.box(left, canvas.py(barTop), right, canvas.py(barTop + 0.7 * size), bar);
    }
}

void rasterCode(RasterCanvas& canvas, const RasterOp& step) {
    const double x = step.number("x"), y = step.number("y"), size = step.number("size");
    const auto lightAt = step.op.find("light");
    // The light square covers the quiet zone too and must go under the modules.
    if (lightAt != step.op.end())
        if (const std::optional<QColor> light = rasterColour(*lightAt, 1))
            canvas.box(canvas.px(x), canvas.py(y), canvas.px(x + size), canvas.py(y + size),
                       rasterRgbaOf(*light));
    const std::optional<RasterRgba> dark = step.colour("dark");
    const double n = step.number("n");
    const double quiet = step.number("quiet");
    // The size includes the quiet zone on both sides: size 33 with n 25 and quiet 4 gives modules
    // of 1.
    const double unit = size / (n + 2 * quiet);
    const std::string bits = qr_doc::text(step.op, "bits");
    if (!dark || !(n >= 1) || !std::isfinite(unit) || bits.empty())
        return;
    // Only the modules "bits" holds are drawn: a claimed count far beyond it costs nothing.
    const std::size_t perRow = std::size_t(std::min(std::floor(n), double(bits.size())));
    // Module edges are rounded from their own positions rather than by adding a rounded width, so
    // errors do not build up across the code. With 2.5 pixels per module, quiet 4 and x at the
    // image's left edge, edges fall at 10, 13 and 15: widths vary by a pixel but leave no gaps.
    const auto columnEdge = [&](double column) { return canvas.px(x + (quiet + column) * unit); };
    const auto rowEdge = [&](double row) { return canvas.py(y + (quiet + row) * unit); };
    for (std::size_t row = 0; row * perRow < bits.size() && double(row) < n; ++row) {
        const double top = rowEdge(double(row)), bottom = rowEdge(double(row) + 1);
        if (bottom <= 0 || top >= canvas.height())
            continue;
        const std::size_t start = row * perRow;
        const std::size_t end = std::min(bits.size(), start + perRow);
        for (std::size_t at = start; at < end;) {
            if (bits[at] != '1') {
                ++at;
                continue;
            }
            std::size_t runEnd = at;
            while (runEnd < end && bits[runEnd] == '1')
                ++runEnd;
            canvas.box(columnEdge(double(at - start)), top, columnEdge(double(runEnd - start)), bottom,
                       *dark);
            at = runEnd;
        }
    }
}

struct RasterClip {
    double cx = 0;
    double cy = 0;
    double r = 0;
};

void rasterWhitenOutside(RasterCanvas& canvas, const RasterClip& clip) {
    const double centreX = canvas.exactX(clip.cx);
    const double centreY = canvas.exactY(clip.cy);
    const double radius = rasterClampFar(clip.r * canvas.scale());
    const double squared = radius * radius;
    // The clip is done by painting white over what lies outside the circle, so it must come after
    // the drawing. With centre 50 and half 30.5 in a row, columns 20 to 80 stay.
    for (int y = 0; y < canvas.height(); ++y) {
        const double dy = y - centreY;
        const double room = squared - dy * dy;
        if (room < 0) {
            canvas.white(y, 0, canvas.width());
            continue;
        }
        const double half = std::sqrt(room);
        canvas.white(y, 0, std::ceil(centreX - half));
        canvas.white(y, std::floor(centreX + half) + 1, canvas.width());
    }
}

} // namespace

std::optional<QColor> rasterColour(const Json& value, double opacity) {
    if (value.is_object()) {
        const auto stops = value.find("stops");
        if (stops == value.end() || !stops->is_array() || stops->empty())
            return std::nullopt;
        // One stop stands for the gradient: the middle of three, or the second of two.
        return rasterTextColour((*stops)[stops->size() / 2], opacity);
    }
    return rasterTextColour(value, opacity);
}

QImage cardRaster(const Json& doc, const CardImages& images, double scale, std::optional<QrBox> region) {
    if (!std::isfinite(scale) || scale <= 0)
        throw QrCardError(QStringLiteral("The card can only be drawn at a scale above zero."));
    // Without a region the raster starts at 0, 0 and has the document's w and h, so what was
    // painted into the bleed at negative positions is cut off.
    const QrBox area = region.value_or(QrBox{0, 0, qr_doc::number(doc, "w"), qr_doc::number(doc, "h")});
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.w) || !std::isfinite(area.h))
        throw QrCardError(QStringLiteral("The part of the card to draw must be given in numbers."));
    const double width = std::max(1.0, std::round(area.w * scale));
    const double height = std::max(1.0, std::round(area.h * scale));
    // Compared as doubles before the casts to int, so a huge size cannot overflow; the negated
    // form also refuses NaN.
    if (!(width * height <= double(kMaxRasterPixels)))
        throw QrCardError(QStringLiteral("The card is too large to draw for the scan check."));

    QImage image(int(width), int(height), QImage::Format_RGB888);
    if (image.isNull())
        throw QrCardError(QStringLiteral("The card is too large to draw for the scan check."));
    // A new QImage holds undefined pixels, and later steps blend with what is there.
    image.fill(Qt::white);
    RasterCanvas canvas(image, area.x, area.y, scale);

    // The last clip step wins wherever it stands in the list, and it also affects steps drawn
    // before it.
    std::optional<RasterClip> clip;
    const auto opsAt = doc.is_object() ? doc.find("ops") : doc.end();
    if (opsAt != doc.end() && opsAt->is_array()) {
        for (const Json& op : *opsAt) {
            // Entries that are not objects, and kinds not named below, are passed over.
            if (!op.is_object())
                continue;
            const RasterOp step{op, qr_doc::number(op, "opacity", 1)};
            const std::string kind = qr_doc::text(op, "t");
            if (kind == "clip")
                clip = RasterClip{step.number("cx"), step.number("cy"), step.number("r")};
            else if (kind == "rect" || kind == "docket")
                rasterRect(canvas, step);
            else if (kind == "circle")
                rasterCircle(canvas, step);
            else if (kind == "img")
                rasterImage(canvas, step, images);
            else if (kind == "pattern")
                rasterPattern(canvas, step);
            else if (kind == "text" || kind == "runs")
                rasterText(canvas, step, kind == "runs");
            else if (kind == "qr")
                rasterCode(canvas, step);
        }
    }
    if (clip)
        rasterWhitenOutside(canvas, *clip);
    return image;
}

} // namespace harlune
