#pragma once

#include "harlune_apps/qr_cards/qr_box.h"
#include "platform/json/json.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <map>
#include <optional>

namespace harlune {

// Decoded pictures of a card by "src"; none for a picture that cannot be read. A source missing from the
// map counts as unreadable.
using CardImages = std::map<QString, std::optional<QImage>>;

// Draws a card document, or a region of it, into an RGB image for the scan checks: no fonts, texts as
// bars, every step in the simple form that keeps what matters for reading the code. scale is pixels per
// mm; the region defaults to the trimmed card. An image larger than kMaxRasterPixels is a QrCardError.
QImage cardRaster(const Json& doc, const CardImages& images, double scale,
                  std::optional<QrBox> region = std::nullopt);

// The most pixels one raster may have.
inline constexpr qint64 kMaxRasterPixels = 60'000'000;

// A colour as the raster reads it, with the step's opacity applied: a "#RRGGBB" or "#RRGGBBAA" text (a
// gradient by its middle stop); none for anything else and for a colour that would not show.
std::optional<QColor> rasterColour(const Json& value, double opacity);

} // namespace harlune
