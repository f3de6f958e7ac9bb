/*
 * Turns text styles into QFonts and derives changed copies, leaving the original style untouched.
 */
#include "brenvik_app/src/theme/cloud_theme_parts.h"

#include "harlune_ui/theme/hl_theme.h"

namespace brenvik {

QFont CloudTextStyle::font() const {
    QFont out;
    QStringList families{family};
    families += fallback;
    out.setFamilies(families);
    // QFont ignores a point size of 0 or less, so size must be positive.
    out.setPointSizeF(size * harlune::ui::pointsPerPixel());
    out.setWeight(QFont::Weight(weight));
    return out;
}

CloudTextStyle CloudTextStyle::withFallback(const QStringList& families) const {
    CloudTextStyle out = *this;
    for (const QString& name : families) {
        // Checked against the growing copy, so a name repeated within families is also added just
        // once.
        if (!out.fallback.contains(name))
            out.fallback.append(name);
    }
    return out;
}

CloudTextStyle CloudTextStyle::withColor(const QColor& ink) const {
    CloudTextStyle out = *this;
    out.color = ink;
    return out;
}

CloudTextTheme CloudTextTheme::withFallback(const QStringList& families) const {
    return CloudTextTheme{bodyMedium.withFallback(families), labelLarge.withFallback(families)};
}

} // namespace brenvik

#include "moc_cloud_theme_parts.cpp"
