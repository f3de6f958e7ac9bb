#include "brenvik_app/src/theme/cloud_theme.h"

#include <QFontDatabase>

namespace brenvik {
namespace {

using harlune::ui::Brightness;
using harlune::ui::HLAccent;
using harlune::ui::HLColors;
using harlune::ui::HLTheme;

const QColor amberRing = QColor::fromRgb(0xF2, 0xA9, 0x3B);

/** @brief The colours of the message bars: dark navy in the light theme, pale in the dark one. */
struct MessageColours {
    QColor background{};
    QColor text{};
    QColor action{};
};

MessageColours messageColours(Brightness brightness) {
    if (brightness == Brightness::dark)
        return {QColor::fromRgb(0xE6, 0xED, 0xF5), QColor::fromRgb(0x10, 0x23, 0x3A),
                QColor::fromRgb(0x7A, 0x4A, 0x00)};
    return {QColor::fromRgb(0x10, 0x23, 0x3A), QColor::fromRgb(0xFF, 0xFF, 0xFF), amberRing};
}

QColor withAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

CloudTextStyle style(const QString& family, qreal size, int weight, const QColor& ink) {
    CloudTextStyle out;
    out.family = family;
    out.size = size;
    out.weight = weight;
    out.color = ink;
    return out;
}

/** @brief The text styles the base theme implies: its font in its body colour (or another ink). */
CloudTextTheme baseTextTheme(const HLTheme& base, const QColor& ink) {
    return CloudTextTheme{style(base.fontFamily, 14, QFont::Normal, ink),
                          style(base.fontFamily, 14, QFont::Medium, ink)};
}

CloudSnackBarStyle snackBar(const HLTheme& base, const CloudTextTheme& baseText,
                            const MessageColours& colours, const QStringList& fallback) {
    CloudSnackBarStyle out;
    out.width = base.snackWidth;
    out.floating = true;
    out.background = colours.background;
    out.action = colours.action;
    out.closeIcon = colours.text;
    out.disabledAction = withAlpha(colours.text, 0.6);
    // The base has no message text style of its own; Persian messages need the fallback as much as any text.
    out.content = baseText.bodyMedium.withColor(colours.text).withFallback(fallback);
    out.content.lineHeight = 1.4;
    return out;
}

CloudAppBarStyle appBar(const HLColors& colors, const QString& family, const QStringList& fallback) {
    CloudAppBarStyle out;
    out.background = colors.surface;
    out.foreground = colors.ink;
    out.elevation = 0;
    out.scrolledUnderElevation = 0;
    out.surfaceTint = Qt::transparent;
    out.bottomBorder = CloudBorder{1, colors.lineColor, true};
    out.centerTitle = false;
    out.toolbarHeight = 56;
    out.title = style(family, 16, QFont::DemiBold, colors.ink).withFallback(fallback);
    return out;
}

CloudNavigationBarStyle navigationBar(const HLColors& colors, const HLAccent& accent, const QString& family,
                                      const QStringList& fallback) {
    CloudNavigationBarStyle out;
    out.height = 64;
    out.background = colors.surface;
    out.elevation = 0;
    out.surfaceTint = Qt::transparent;
    out.indicator = accent.accentHighlight;
    out.alwaysShowLabels = true;
    out.label = style(family, 12, QFont::Normal, colors.ink).withFallback(fallback);
    out.selectedLabel = style(family, 12, QFont::DemiBold, colors.ink).withFallback(fallback);
    out.icon = colors.inkMuted;
    out.selectedIcon = colors.ink;
    return out;
}

/** @brief The base sets no button styles: no outline of its own, its large label text with the fallback. */
CloudButtonStyle button(const CloudTextTheme& baseText, const QStringList& fallback) {
    CloudButtonStyle out;
    out.border = CloudBorder{};
    out.focusBorder = CloudBorder{2.5, amberRing, true};
    out.text = baseText.labelLarge.withFallback(fallback);
    return out;
}

} // namespace

CloudTheme cloudTheme(Brightness brightness) {
    // Anything but dark is light.
    const bool dark = brightness == Brightness::dark;
    const Brightness chosen = dark ? Brightness::dark : Brightness::light;
    const HLAccent& accent = dark ? HLAccent::businessDark() : HLAccent::businessLight();
    const QStringList fallback{persianFallback};

    CloudTheme out;
    out.base = harlune::ui::buildTheme(chosen, accent);
    const MessageColours colours = messageColours(chosen);
    out.base.snackBackground = colours.background;
    out.fontFamily = out.base.fontFamily;
    out.fontFallback = fallback;

    const CloudTextTheme baseText = baseTextTheme(out.base, out.base.bodyColor);
    out.textTheme = baseText.withFallback(fallback);
    out.primaryTextTheme = baseTextTheme(out.base, out.base.onPrimary).withFallback(fallback);
    out.focusColor = withAlpha(amberRing, 0.28);
    out.snackBar = snackBar(out.base, baseText, colours, fallback);
    out.appBar = appBar(out.base.colors, out.fontFamily, fallback);
    out.navigationBar = navigationBar(out.base.colors, accent, out.fontFamily, fallback);
    const CloudButtonStyle ringed = button(baseText, fallback);
    out.filledButton = ringed;
    out.elevatedButton = ringed;
    out.outlinedButton = ringed;
    out.textButton = ringed;
    out.iconButton = ringed;
    return out;
}

void installCloudFonts() {
    // The design names its Persian face; where the machine has none of that name, the Arabic-script face the
    // engine UI installs stands in, so Persian never falls to whatever the system picks.
    if (!QFontDatabase::hasFamily(persianFallback))
        QFont::insertSubstitution(persianFallback, harlune::ui::families::persian);
}

} // namespace brenvik

#include "moc_cloud_theme.cpp"
