/*
 * Holds only the available width and height and works out every scale, size and offset from them
 * when asked. One changed signal therefore covers all the derived values, and none can go stale.
 */
#include "harlune_ui/ui/site_preview/site_preview_layout.h"

#include <algorithm>

namespace harlune::ui {

SitePreviewLayout::SitePreviewLayout(QObject* parent)
    : QObject(parent) {}

void SitePreviewLayout::setAvailableWidth(qreal width) {
    if (width == _width)
        return;
    _width = width;
    Q_EMIT changed();
}

void SitePreviewLayout::setAvailableHeight(qreal height) {
    if (height == _height)
        return;
    _height = height;
    Q_EMIT changed();
}

qreal SitePreviewLayout::phoneScale() const {
    qreal scale = 1;
    if (_width > 0)
        scale = std::min(scale, _width / (phoneW + 2 * frameWidth));
    if (_height > 0)
        scale = std::min(scale, _height / (phoneH + 2 * frameWidth));
    return scale;
}

bool SitePreviewLayout::desktopFills() const {
    return _width <= 0 || _width >= computerWidth || _height <= 0;
}

qreal SitePreviewLayout::desktopWidth() const {
    return desktopFills() ? std::max<qreal>(_width, 0) : computerWidth;
}

// At 960 by 600 the page is laid out 600 * 1280 / 960 = 800 high, and the scale of 0.75 brings it
// back to 600. The fill check comes first and keeps a width of 0 out of the division.
qreal SitePreviewLayout::desktopHeight() const {
    return desktopFills() ? std::max<qreal>(_height, 0) : _height * computerWidth / _width;
}

qreal SitePreviewLayout::desktopScale() const {
    return desktopFills() ? 1 : _width / computerWidth;
}

qreal SitePreviewLayout::thumbnailScale() const {
    const qreal across = _width > 0 ? _width / phoneW : 0;
    const qreal down = _height > 0 ? _height / phoneH : 0;
    const qreal scale = std::max(across, down);
    return scale > 0 ? scale : 1;
}

// Negative when the page overhangs: at 200 by 844 the scale is 1 and the offset (200 - 390) / 2 =
// -95.
qreal SitePreviewLayout::thumbnailX() const {
    return (std::max<qreal>(_width, 0) - phoneW * thumbnailScale()) / 2;
}

} // namespace harlune::ui

#include "moc_site_preview_layout.cpp"
