/*
 * Turns property changes, theme, window and reduced-motion signals into repaints of one Qt Quick
 * item. Setters copy the shape into the painter, which paint() then asks for a frame at the
 * current shimmer time. The signals and item changes that bear on movement meet in updateMotion(),
 * which weighs stillWanted() against the sweep's state and starts or stops it. Each step of the
 * sweep comes back through setShimmer(). Until the component is complete, announce() and
 * updateMotion() do nothing; componentComplete() then runs both.
 */
#include "brenvik_skeleton/skeleton.h"

#include "brenvik_skeleton/reduced_motion.h"
#include "harlune_ui/theme/theme.h"

#include <QAccessible>
#include <QMetaType>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantAnimation>

namespace brenvik {

namespace {

brenvik::SkeletonLayout shapeOf(Skeleton::SkeletonLayout layout) {
    // The cast goes by position, so both enums need the same order: Orders and orders are both 2.
    // A shape inserted in only one of them would shift the ones after it.
    return static_cast<brenvik::SkeletonLayout>(layout);
}

// The attached `Accessible` object Qt Quick keeps for an item: making it puts the item in the accessibility
// tree; its children stay out of it unless they make their own.
QObject* accessibleOf(QQuickItem* item) {
    // Looked up by name once; the first result, null included, is kept for the whole process.
    static const QMetaObject* const type = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!type)
        return nullptr;
    return qmlAttachedPropertiesObject(item, qmlAttachedPropertiesFunction(item, type), true);
}

harlune::ui::Theme* themeOf(QObject* item) {
    QQmlEngine* engine = qmlEngine(item);
    if (!engine)
        return nullptr;
    // A negative id means the type is not registered; callers then get null and carry on without a
    // theme.
    static const int id = qmlTypeId("Harlune.Ui.Theme", 1, 0, "Theme");
    return id < 0 ? nullptr : engine->singletonInstance<harlune::ui::Theme*>(id);
}

} // namespace

Skeleton::Skeleton(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // Taps and hovers reach what lies beneath.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setImplicitWidth(unboundedWidth);
    _painter.setShape(shapeOf(_layout), _heroHeight);
    connect(&ReducedMotion::instance(), &ReducedMotion::changed, this, &Skeleton::updateMotion);
}

Skeleton::~Skeleton() = default;

void Skeleton::setLayout(SkeletonLayout layout) {
    if (layout == _layout)
        return;
    _layout = layout;
    _painter.setShape(shapeOf(_layout), _heroHeight);
    update();
    Q_EMIT layoutChanged();
}

void Skeleton::setLabel(const QString& label) {
    if (label == _label)
        return;
    _label = label;
    announce();
    Q_EMIT labelChanged();
}

void Skeleton::setHeroHeight(qreal height) {
    if (height == _heroHeight)
        return;
    _heroHeight = height;
    _painter.setShape(shapeOf(_layout), _heroHeight);
    update();
    Q_EMIT heroHeightChanged();
}

bool Skeleton::shimmering() const {
    return _sweep && _sweep->state() == QAbstractAnimation::Running;
}

void Skeleton::paint(QPainter* painter) {
    _painter.paint(*painter, size(), _shimmer);
}

void Skeleton::componentComplete() {
    QQuickPaintedItem::componentComplete();
    announce();
    // Before updateMotion(), because stillWanted() also asks the theme for its reduced-motion
    // setting.
    followTheme();
    updateMotion();
}

void Skeleton::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange)
        followWindow(value.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateMotion();
}

void Skeleton::followTheme() {
    harlune::ui::Theme* theme = themeOf(this);
    // Without a theme on the first call both sides are null, and the painter keeps its default
    // light colours.
    if (theme == _theme)
        return;
    if (_theme)
        disconnect(_theme, nullptr, this, nullptr);
    _theme = theme;
    if (_theme) {
        connect(_theme, &harlune::ui::Theme::changed, this, &Skeleton::updateColours);
        connect(_theme, &harlune::ui::Theme::reducedMotionChanged, this, &Skeleton::updateMotion);
    }
    updateColours();
}

void Skeleton::followWindow(QQuickWindow* window) {
    // Drops the former window's connections first, so that it can no longer start or stop this
    // item's sweep.
    disconnect(_windowShown);
    disconnect(_windowState);
    if (!window)
        return;
    _windowShown = connect(window, &QWindow::visibleChanged, this, &Skeleton::updateMotion);
    _windowState = connect(window, &QWindow::windowStateChanged, this, &Skeleton::updateMotion);
}

void Skeleton::updateColours() {
    const SkeletonColours colours = skeletonColours(_theme && _theme->dark());
    // A theme change that keeps the brightness ends here without a repaint.
    if (colours == _painter.colours())
        return;
    _painter.setColours(colours);
    update();
}

bool Skeleton::stillWanted() const {
    if (ReducedMotion::instance().isOn() || (_theme && _theme->reducedMotion()))
        return true;
    // Off screen: a hidden item, no window, or a window that is hidden or minimised.
    const QQuickWindow* shown = window();
    return !isVisible() || !shown || !shown->isVisible() || shown->windowState() == Qt::WindowMinimized;
}

void Skeleton::updateMotion() {
    if (!isComponentComplete())
        return;
    // Taken before anything starts or stops, so that shimmeringChanged() goes out only on a real
    // change, however many signals lead here.
    const bool was = shimmering();
    if (stillWanted()) {
        if (_sweep)
            _sweep->stop();
        // Also sets the resting frame when a sweep is halted midway, say at 0.8. The next start()
        // runs from 0 again, not from 0.5.
        setShimmer(0.5);
    } else if (!was) {
        sweep().start();
    }
    if (shimmering() != was)
        Q_EMIT shimmeringChanged();
}

QVariantAnimation& Skeleton::sweep() {
    // Made on first need, so an item that never moves has no animation; the item owns it as its
    // parent.
    if (!_sweep) {
        // 0 to 1, then back to 0 and again: the band only ever moves one way.
        _sweep = new QVariantAnimation(this);
        _sweep->setStartValue(0.0);
        _sweep->setEndValue(1.0);
        _sweep->setDuration(sweepMs);
        // Repeats until stop() is called.
        _sweep->setLoopCount(-1);
        connect(_sweep, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setShimmer(value.toReal()); });
    }
    return *_sweep;
}

void Skeleton::setShimmer(qreal t) {
    if (t == _shimmer)
        return;
    _shimmer = t;
    // Only this item's own node is repainted; nothing is rebuilt.
    update();
    Q_EMIT shimmerChanged();
}

void Skeleton::announce() {
    // Labels set while QML is still creating the item are only stored; componentComplete()
    // announces the last one.
    if (!isComponentComplete())
        return;
    if (!_accessible)
        _accessible = accessibleOf(this);
    if (!_accessible)
        return;
    _accessible->setProperty("role", QVariant::fromValue(QAccessible::StaticText));
    _accessible->setProperty("name", _label);
}

} // namespace brenvik

#include "moc_skeleton.cpp"
