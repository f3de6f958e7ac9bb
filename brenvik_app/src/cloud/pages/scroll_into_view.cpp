/*
 * Walks up from an item to the flickable around it, works out a contentY within the flickable's
 * scroll range and animates to it. The animation is a named child of the flickable, so the next
 * call can find and replace it.
 */
#include "brenvik_app/src/cloud/pages/scroll_into_view.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQuickItem>

#include <algorithm>

namespace brenvik {

namespace {

const char kAnimationName[] = "scrollIntoView";

} // namespace

bool scrollIntoView(QQuickItem* item, int milliseconds) {
    if (!item)
        return false;
    QQuickItem* flickable = item->parentItem();
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (!flickable)
        return false;
    auto* content = flickable->property("contentItem").value<QQuickItem*>();
    if (!content)
        return false;
    // Two scrolls at once would fight over contentY.
    if (auto* running = flickable->findChild<QPropertyAnimation*>(QLatin1String(kAnimationName),
                                                                  Qt::FindDirectChildrenOnly)) {
        running->stop();
        // stop() leaves the DeleteWhenStopped deletion for the event loop; deleting here takes the
        // old child away before the new one gets the same name.
        delete running;
    }
    const qreal originY = flickable->property("originY").toReal();
    // With originY 0 and height 500, content of 1200 gives 700. Content of 300 gives 0, not -200,
    // which keeps the upper bound of std::clamp from falling below the lower.
    const qreal most =
        originY + std::max<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
    const qreal target = std::clamp<qreal>(item->mapToItem(content, QPointF(0, 0)).y(), originY, most);
    auto* animation = new QPropertyAnimation(flickable, "contentY", flickable);
    animation->setObjectName(QLatin1String(kAnimationName));
    animation->setDuration(std::max(0, milliseconds));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

} // namespace brenvik
