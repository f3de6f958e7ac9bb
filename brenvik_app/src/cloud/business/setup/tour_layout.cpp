#include "brenvik_app/src/cloud/business/setup/tour_layout.h"

#include <QQuickItem>

#include <algorithm>

namespace brenvik {

namespace {

bool tourTargetHasBox(const QQuickItem* item) {
    return item->isVisible() && item->width() > 0 && item->height() > 0;
}

// Depth first in child order; an element that carries the key without a shown, sized box is passed through
// to its children. Hidden subtrees hold nothing the person can see.
QQuickItem* firstTourTargetWithKey(QQuickItem* item, QQuickItem* overlay, const QString& key) {
    if (item == overlay || !item->isVisible())
        return nullptr;
    if (item->objectName() == key && tourTargetHasBox(item))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = firstTourTargetWithKey(child, overlay, key))
            return found;
    }
    return nullptr;
}

} // namespace

std::optional<QRectF> findTourTarget(QQuickItem* root, QQuickItem* overlay, const QStringList& keys) {
    if (!root || !overlay)
        return std::nullopt;
    for (const QString& key : keys) {
        QQuickItem* element = firstTourTargetWithKey(root, overlay, key);
        if (!element)
            continue;
        const QRectF box = element->mapRectToItem(overlay, QRectF(0, 0, element->width(), element->height()));
        if (box.width() <= 0 || box.height() <= 0)
            continue;
        const QPointF centre = box.center();
        if (centre.x() >= 0 && centre.x() < overlay->width() && centre.y() >= 0 &&
            centre.y() < overlay->height())
            return box;
    }
    return std::nullopt;
}

qreal tourBubbleWidth(QSizeF size) {
    return std::clamp(size.width() - 2 * tour_layout::margin, qreal(0), tour_layout::widest);
}

QRectF tourBubbleRect(QSizeF size, const std::optional<QRectF>& target, qreal bubbleHeight) {
    const qreal width = tourBubbleWidth(size);
    if (!target)
        return {(size.width() - width) / 2, (size.height() - bubbleHeight) / 2, width, bubbleHeight};
    const QPointF centre = target->center();
    // std::clamp wants low <= high; a window narrower than the margins keeps the left margin.
    const qreal right = std::max(tour_layout::margin, size.width() - width - tour_layout::margin);
    const qreal x = std::clamp(centre.x() - width / 2, tour_layout::margin, right);
    const qreal y = centre.y() < size.height() / 2 ? target->bottom() + tour_layout::gap
                                                   : target->top() - tour_layout::gap - bubbleHeight;
    return {x, y, width, bubbleHeight};
}

} // namespace brenvik
