#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>

class QPainter;

namespace brenvik {

/** @brief The decoded pictures of a card's "img" steps, by the step's "src" as text. */
using QrCardImages = std::map<QString, QImage>;

/**
 * @brief A card document that cannot be drawn: "ops" or "runs" not a list, a step that is not an object, a
 * code without "n" or "quiet" or with too few "bits", a gradient without exactly two stops, a numeric field
 * that holds no finite number, or a raster larger than the cap.
 */
class QrCardDrawError : public platform::UserError {
public:
    using UserError::UserError;
};

/**
 * @brief Draws one printable QR card document (millimetres, a list of drawing steps painted in order) onto
 * any canvas at the scale its width gives. It only reads the document, and holds no state between draws, so
 * the same picture serves the preview, the PNG and every PDF page.
 */
class QrCardPicture {
public:
    /** @brief A raster larger than this is refused rather than allocated (about 240 MB). */
    static constexpr double maxRasterPixels = 60'000'000;
    /** @brief Raster resolution of the PNG and of the PDF faces. */
    static constexpr double dotsPerMm = 300.0 / 25.4;

    QrCardPicture(std::shared_ptr<const Json> doc, std::shared_ptr<const QrCardImages> images, bool bleed);

    /**
     * @brief Draws the whole card into `size` (canvas units; only the width sets the scale). Throws
     * QrCardDrawError on a malformed document; the steps painted before the failure stay, and the canvas's
     * state is restored either way.
     */
    void draw(QPainter& canvas, QSizeF size) const;
    /** @brief True when `old` draws another document or picture set (by identity) or another bleed. */
    bool shouldRepaint(const QrCardPicture& old) const;

    /** @brief The card at 300 dpi, pixels that no step painted left transparent; made off the event loop. */
    QCoro::Task<QByteArray> toPng() const;
    /** @brief The same raster as an image, for callers that place it themselves (the PDF). */
    QImage toImage() const;
    /** @brief ceil((w + 2b) · 300/25.4) by ceil((h + 2b) · 300/25.4), b the bleed when it is drawn. */
    QSize pixelSize() const;

    const std::shared_ptr<const Json>& doc() const { return _doc; }
    const std::shared_ptr<const QrCardImages>& images() const { return _images; }
    bool bleed() const { return _bleed; }

    /** @brief "#RRGGBB" opaque or "#RRGGBBAA"; text that does not parse reads as opaque black. */
    static QColor colour(const Json& value);
    /**
     * @brief The number at `key` of `map`, `fallback` when absent or null; QrCardDrawError when it holds
     * anything else (a non-finite number included).
     */
    static double numberOf(const Json& map, const char* key, double fallback);

private:
    std::shared_ptr<const Json> _doc;
    std::shared_ptr<const QrCardImages> _images;
    bool _bleed = false;
};

} // namespace brenvik
