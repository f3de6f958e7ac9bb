#include "harlune_ui/theme/hl_theme.h"

#include <QGuiApplication>
#include <QScreen>

namespace harlune::ui {

HLAccent HLTheme::themeAccent() const {
    if (accent)
        return *accent;
    return isDark() ? HLAccent::businessDark() : HLAccent::businessLight();
}

HLTheme buildTheme(Brightness brightness, const HLAccent& accent) {
    HLTheme theme;
    theme.brightness = brightness;
    theme.colors = brightness == Brightness::dark ? HLColors::dark() : HLColors::light();
    theme.accent = accent;
    // Only primary, on-primary and surface replace the scheme generated from the seed; on-surface is the
    // neutral tone that seed gives (tone 10 light, tone 90 dark), used for tints.
    theme.primary = accent.accentPrimary;
    theme.onPrimary = accent.accentOnPrimary;
    theme.surface = theme.colors.surface;
    theme.onSurface = brightness == Brightness::dark ? QColor(0xE2, 0xE2, 0xE6) : QColor(0x1A, 0x1C, 0x1E);
    theme.scaffold = theme.colors.pageBg;
    theme.divider = theme.colors.lineColor;
    theme.bodyColor = theme.colors.ink;
    theme.fontFamily = families::plex;
    theme.inputFill = theme.colors.surface;
    theme.inputHint = theme.colors.inkMuted;
    theme.inputBorder = theme.colors.lineColor;
    theme.inputFocusBorder = accent.accentFocus;
    theme.switchThumb = Qt::white;
    theme.switchTrackOn = fixed::green;
    theme.switchTrackOff = fixed::switchOff;
    theme.snackBackground = accent.accentBase;
    return theme;
}

QFont titleFont(qreal size) {
    QFont font(families::bricolage);
    font.setPointSizeF(size * pointsPerPixel());
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

qreal pointsPerPixel() {
    // Sizes in the design are logical pixels, some fractional (12.5); Qt fonts take fractional points.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? 72.0 / dpi : 0.75;
}

void installFonts() {
    // The design's family names stay fixed in every view; the faces behind them are whatever this
    // machine ships, and Persian text always falls back to a face with Arabic script.
    QFont::insertSubstitutions(families::plex, {QStringLiteral("Noto Sans"), families::persian});
    QFont::insertSubstitutions(families::plexMono, {QStringLiteral("DejaVu Sans Mono"), families::persian});
    QFont::insertSubstitutions(families::bricolage, {QStringLiteral("Noto Sans Display"),
                                                     QStringLiteral("Noto Sans"), families::persian});
    QFont::insertSubstitutions(QStringLiteral("monospace"),
                               {QStringLiteral("DejaVu Sans Mono"), families::persian});
}

} // namespace harlune::ui

#include "moc_hl_theme.cpp"
