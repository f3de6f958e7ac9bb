/*
 * Keeps the switches behind the QML theme and rebuilds the complete HLTheme when brightness or
 * side changes, so that one changed() signal refreshes all dependent values together. Setters
 * return early on an equal value, which spares the views a needless update.
 */
#include "harlune_ui/theme/theme.h"

namespace harlune::ui {

Theme::Theme(QObject* parent)
    : QObject(parent)
    , _pt(pointsPerPixel()) {
    rebuild();
}

void Theme::setDark(bool dark) {
    if (_dark == dark)
        return;
    _dark = dark;
    rebuild();
}

void Theme::setCustomer(bool customer) {
    if (_customer == customer)
        return;
    _customer = customer;
    rebuild();
}

void Theme::setReducedMotion(bool reduced) {
    if (_reducedMotion == reduced)
        return;
    _reducedMotion = reduced;
    // Reduced motion is no part of HLTheme, so nothing is rebuilt.
    Q_EMIT reducedMotionChanged();
}

QColor Theme::alpha(const QColor& color, qreal alpha) const {
    QColor out = color;
    out.setAlphaF(float(alpha));
    return out;
}

void Theme::rebuild() {
    const HLAccent& accent = _customer ? (_dark ? HLAccent::customerDark() : HLAccent::customerLight())
                                       : (_dark ? HLAccent::businessDark() : HLAccent::businessLight());
    _theme = buildTheme(_dark ? Brightness::dark : Brightness::light, accent);
    Q_EMIT changed();
}

} // namespace harlune::ui

#include "moc_theme.cpp"
