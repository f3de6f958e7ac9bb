#include "brenvik_web_place/scroll_memory.h"

#include "platform/async/clock.h"

#include <QMetaObject>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

// Qt Quick's Flickable (and so ListView, GridView and the controls' ScrollView content) is read through its
// properties: its class is not public API.
bool isScrollable(const QQuickItem* item) {
    return item->inherits("QQuickFlickable");
}

qreal number(const QQuickItem* item, const char* name) {
    return item->property(name).toReal();
}

// Flickable.flickableDirection: AutoFlickDirection 0, HorizontalFlick 1, VerticalFlick 2, both 3.
bool scrollsVertically(const QQuickItem* scrollable) {
    const int direction = scrollable->property("flickableDirection").toInt();
    if (direction == 0) {
        // Automatic: it scrolls the way its content overflows; only a sideways overflow makes it horizontal.
        const bool wide = number(scrollable, "contentWidth") > scrollable->width();
        const bool tall = number(scrollable, "contentHeight") > scrollable->height();
        return tall || !wide;
    }
    return (direction & 2) != 0;
}

// Offsets count from the top of the content, wherever the scrollable puts its origin.
qreal topOf(const QQuickItem* scrollable) {
    return number(scrollable, "originY") - number(scrollable, "topMargin");
}

qreal offsetOf(const QQuickItem* scrollable) {
    return number(scrollable, "contentY") - topOf(scrollable);
}

qreal furthestOffset(const QQuickItem* scrollable) {
    qreal content = number(scrollable, "contentHeight");
    if (content < 0)
        content = scrollable->height();
    return std::max<qreal>(0, content + number(scrollable, "topMargin") + number(scrollable, "bottomMargin") -
                                  scrollable->height());
}

// Depth first, parents before children.
QQuickItem* firstVerticalScrollable(const QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
        if (isScrollable(child) && scrollsVertically(child))
            return child;
        if (QQuickItem* below = firstVerticalScrollable(child))
            return below;
    }
    return nullptr;
}

} // namespace

void ScrollMemory::Wait::start(platform::ClockTimers& timers, std::chrono::milliseconds after,
                               std::function<void()> fire) {
    cancel();
    on = &timers;
    id = timers.start(after, std::move(fire));
}

void ScrollMemory::Wait::cancel() {
    if (id && on)
        on->cancel(id);
    id = 0;
}

ScrollMemory::ScrollMemory(QQuickItem* parent)
    : QQuickItem(parent) {}

ScrollMemory::~ScrollMemory() {
    // A save not yet written is dropped with the page.
    _save.cancel();
    _retry.cancel();
}

void ScrollMemory::setPlace(WebPlace* place) {
    if (place == _place)
        return;
    _place = place;
    Q_EMIT placeChanged();
}

void ScrollMemory::setPageId(const QString& id) {
    if (id == _pageId)
        return;
    // A movement not yet written belongs to the page it was made on.
    if (_save.id) {
        _save.cancel();
        save();
    }
    _pageId = id;
    Q_EMIT pageIdChanged();
    if (isComponentComplete())
        restore();
}

void ScrollMemory::setTimers(QObject* timers) {
    if (timers == _timers)
        return;
    _timers = timers;
    Q_EMIT timersChanged();
}

void ScrollMemory::componentComplete() {
    QQuickItem::componentComplete();
    rewatchLater();
    restore();
}

void ScrollMemory::updatePolish() {
    if (_rewatch) {
        _rewatch = false;
        watchPage();
    }
    if (_restoreAfterFrame) {
        _restoreAfterFrame = false;
        const quint64 round = _round;
        QMetaObject::invokeMethod(
            this, [this, round] { attempt(round); }, Qt::QueuedConnection);
    }
}

void ScrollMemory::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        rewatchLater();
}

std::optional<QString> ScrollMemory::readEntry(const QString& key) const {
    if (_place)
        return _place->read(key);
    return webPlace()->read(key);
}

void ScrollMemory::writeEntry(const QString& key, const QString& value) {
    if (_place) {
        _place->write(key, value);
        return;
    }
    webPlace()->write(key, value);
}

platform::ClockTimers& ScrollMemory::clockTimers() {
    if (auto* given = qobject_cast<platform::ClockTimers*>(_timers.data()))
        return *given;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void ScrollMemory::restore() {
    ++_round;
    _attempts = 0;
    _retry.cancel();
    _restoreAfterFrame = false;
    _restoreTo.reset();
    bool isNumber = false;
    const double offset = readEntry(scrollEntryKey(_pageId)).value_or(QString()).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(offset) || offset <= 0)
        return;
    _restoreTo = offset;
    // The page lays itself out in the coming frame; the first try comes after it.
    _restoreAfterFrame = true;
    polish();
}

void ScrollMemory::attempt(quint64 round) {
    if (round != _round || !_restoreTo || !window() || !isVisible())
        return;
    if (++_attempts > attemptsAllowed)
        return;
    QQuickItem* page = firstVerticalScrollable(this);
    if (page && page->height() > 0 && furthestOffset(page) >= *_restoreTo) {
        page->setProperty("contentY", topOf(page) + *_restoreTo);
        return;
    }
    // Content that loads late: try again once it may have grown.
    _retry.start(clockTimers(), retryAfter, [this, round] {
        _retry.id = 0;
        attempt(round);
    });
}

void ScrollMemory::pageScrolled() {
    auto* page = qobject_cast<QQuickItem*>(sender());
    if (!page || !scrollsVertically(page))
        return;
    _offset = offsetOf(page);
    _offsetKey = scrollEntryKey(_pageId);
    // Only where a movement ends is written.
    _save.start(clockTimers(), saveAfter, [this] {
        _save.id = 0;
        save();
    });
}

void ScrollMemory::save() {
    writeEntry(_offsetKey, QString::number(qRound64(_offset)));
}

void ScrollMemory::watchPage() {
    for (const QMetaObject::Connection& connection : std::as_const(_watching))
        disconnect(connection);
    _watching.clear();
    for (QQuickItem* child : childItems())
        watchBelow(child);
}

// Only the page's outermost scrollables count: one inside another (a row of cards in a list) never moves
// the page itself.
void ScrollMemory::watchBelow(QQuickItem* item) {
    if (isScrollable(item)) {
        _watching << connect(item, SIGNAL(contentYChanged()), this, SLOT(pageScrolled()));
        return;
    }
    _watching << connect(item, &QQuickItem::childrenChanged, this, &ScrollMemory::rewatchLater);
    for (QQuickItem* child : item->childItems())
        watchBelow(child);
}

void ScrollMemory::rewatchLater() {
    _rewatch = true;
    polish();
}

} // namespace brenvik

#include "moc_scroll_memory.cpp"
