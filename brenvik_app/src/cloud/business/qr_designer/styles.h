#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantList>

#include <array>

namespace brenvik {

// A ready-made card style: the template it sends and the brand colour, photos and font it resets.
struct QrStyle {
    const char* colour;
    const char* id;
    // English; worded where shown.
    const char* name;
    bool photos;
};
extern const std::array<QrStyle, 4> _styles;

// A named brand colour.
struct QrPaletteColour {
    const char* hex;
    const char* name;
};
extern const std::array<QrPaletteColour, 10> qrPalette;

// The style chips: [{id, key, name, colour, selected}] for the styles whose template the studio offers,
// in the styles' order.
QVariantList qrStyleChips(const Json& studio, const Json& design, const QString& wording);
// What choosing a style merges into the design; an unknown id gives an empty object.
Json qrStylePatch(const QString& id);

// The swatches for the accent: [{value, key, name, fill, selected, icon}], the website's colour first,
// the palette, then the accent itself when it is none of them. `fill` is "" for the website's colour,
// else "#RRGGBB" or "#AARRGGBB" as read from the value; `icon` is "check" on the selected swatch, "public" (a
// globe) on the website's colour when it is not selected, else "".
QVariantList qrColourSwatches(const QString& accent, const QString& wording);
// The name under the swatches for the accent.
QString qrColourName(const QString& accent, const QString& wording);

} // namespace brenvik
