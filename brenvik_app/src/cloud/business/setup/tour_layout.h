#pragma once

#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

class QQuickItem;

namespace brenvik {

namespace tour_layout {
// The highlight stands this far outside the element on every side.
inline constexpr qreal grow = 6;
inline constexpr qreal gap = 12;
inline constexpr qreal margin = 16;
inline constexpr qreal widest = 380;
} // namespace tour_layout

// The first element under `root` (depth first, in child order) that carries one of `keys` as its objectName
// and is shown with a size, tried key by key: its box in `overlay`'s coordinates, when that box has a size
// and its centre lies inside the overlay. Elements inside `overlay` itself are never targets.
std::optional<QRectF> findTourTarget(QQuickItem* root, QQuickItem* overlay, const QStringList& keys);

// The bubble's width on an overlay `size` wide: the width less two margins, at most 380.
qreal tourBubbleWidth(QSizeF size);

// Where a bubble `bubbleHeight` tall goes: below a target in the upper half, above one in the lower half,
// kept inside the side margins; centred on the overlay without a target.
QRectF tourBubbleRect(QSizeF size, const std::optional<QRectF>& target, qreal bubbleHeight);

} // namespace brenvik
