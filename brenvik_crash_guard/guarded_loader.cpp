/*
 * Keeps at most one item in the loader's place: the page, or the failed part when the page cannot
 * be built. A new source or component and the loader's own completion all lead to load(), which
 * empties the place and hands a component to build(), at once or when its loading ends. build()
 * finishes in show() with the page, or in fail(), which reports and then brings the failed part to
 * the same show(). itemChanged speaks for both _item and _failed.
 */
#include "brenvik_crash_guard/guarded_loader.h"

#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_crash_guard/view_error.h"

#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubator>

Q_LOGGING_CATEGORY(lcCrashGuard, "brenvik.crash_guard")

namespace brenvik {
namespace {

// Builds the page at once, in its place below the loader before its bindings run. An incubator, not
// beginCreate/completeCreate: an exception out of a part's completion leaves those with a creation level
// Qt never gives back, and after a few every view of the thread fails to build.
class PageIncubator : public QQmlIncubator {
public:
    explicit PageIncubator(QQuickItem* loader)
        : QQmlIncubator(QQmlIncubator::Synchronous)
        , _loader(loader) {}

protected:
    void setInitialState(QObject* object) override {
        object->setParent(_loader);
        if (auto* page = qobject_cast<QQuickItem*>(object))
            page->setParentItem(_loader);
    }

private:
    QQuickItem* _loader = nullptr;
};

} // namespace

GuardedLoader::GuardedLoader(QQuickItem* parent)
    : QQuickItem(parent) {}

GuardedLoader::~GuardedLoader() {
    disconnect(_loading);
    delete _item.data();
}

void GuardedLoader::setSource(const QUrl& source) {
    if (source == _source && !_sourceComponent)
        return;
    _source = source;
    if (_sourceComponent) {
        _sourceComponent = nullptr;
        Q_EMIT sourceComponentChanged();
    }
    Q_EMIT sourceChanged();
    load();
}

// Setting one input empties the other. Passing null while a source is set gets past the check, so
// it clears the source and leaves the loader empty.
void GuardedLoader::setSourceComponent(QQmlComponent* component) {
    if (component == _sourceComponent && _source.isEmpty())
        return;
    _sourceComponent = component;
    if (!_source.isEmpty()) {
        _source = QUrl();
        Q_EMIT sourceChanged();
    }
    Q_EMIT sourceComponentChanged();
    load();
}

void GuardedLoader::componentComplete() {
    // The base call comes first: it makes isComponentComplete() true, without which load() returns
    // at once.
    QQuickItem::componentComplete();
    load();
}

void GuardedLoader::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    syncSize();
}

void GuardedLoader::load() {
    if (!isComponentComplete())
        return;
    // Also drops the wait for an earlier component, whose late end would otherwise build over the
    // new choice.
    clear();
    QQmlComponent* component = _sourceComponent;
    if (!component && !_source.isEmpty()) {
        QQmlEngine* engine = qmlEngine(this);
        QQmlContext* context = qmlContext(this);
        if (!engine || !context)
            return;
        _ownComponent =
            new QQmlComponent(engine, context->resolvedUrl(_source), QQmlComponent::PreferSynchronous, this);
        component = _ownComponent;
    }
    if (!component)
        return;
    if (component->isLoading()) {
        _loading = connect(component, &QQmlComponent::statusChanged, this, [this, component] {
            if (component->isLoading())
                return;
            disconnect(_loading);
            build(*component);
        });
        return;
    }
    build(*component);
}

void GuardedLoader::build(QQmlComponent& component) {
    if (component.isError()) {
        const ViewError error(component.errors());
        fail(std::make_exception_ptr(error), error.stack());
        return;
    }
    // An inline component is created in the context it was written in, so its ids stay in reach;
    // one made from a URL has none and takes the loader's.
    QQmlContext* context = component.creationContext() ? component.creationContext() : qmlContext(this);
    PageIncubator incubator(this);
    try {
        component.create(incubator, context);
    } catch (...) {
        // A type of the page threw while it was made: the half-made page goes.
        incubator.clear();
        fail(std::current_exception(), currentStack());
        return;
    }
    if (!incubator.isReady()) {
        const ViewError error(incubator.errors());
        incubator.clear();
        fail(std::make_exception_ptr(error), error.stack());
        return;
    }
    // A ready incubator no longer owns its object, so a page that is refused has to be deleted by
    // hand.
    QObject* object = incubator.object();
    auto* page = qobject_cast<QQuickItem*>(object);
    if (!page) {
        delete object;
        fail(std::make_exception_ptr(ViewError(QStringLiteral("The page is not a visual item."))), {});
        return;
    }
    show(page, false);
}

// Reports before it builds anything, so the report does not depend on the failed part. If that
// part cannot be made, the loader stays empty with failed() false.
void GuardedLoader::fail(std::exception_ptr error, StackTrace stack) {
    reportQuietly(std::move(error), std::move(stack));
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    // Made with plain create(), not build(): a broken failed part ends in a log line and cannot
    // call fail() again.
    QQmlComponent failedPart(engine, QUrl(QString::fromLatin1(failedPartUrl)));
    auto* part = qobject_cast<QQuickItem*>(failedPart.create(qmlContext(this)));
    if (!part) {
        qCWarning(lcCrashGuard) << "The failed part could not be shown:" << failedPart.errorString();
        return;
    }
    part->setParentItem(this);
    show(part, true);
}

void GuardedLoader::show(QQuickItem* item, bool failed) {
    item->setParent(this);
    item->setParentItem(this);
    _item = item;
    _failed = failed;
    connect(item, &QQuickItem::widthChanged, this, &GuardedLoader::syncSize);
    connect(item, &QQuickItem::heightChanged, this, &GuardedLoader::syncSize);
    syncSize();
    Q_EMIT itemChanged();
}

void GuardedLoader::clear() {
    disconnect(_loading);
    const bool had = _item || _failed;
    if (_item) {
        // Until its deferred deletion the old item must not resize the loader.
        disconnect(_item, nullptr, this, nullptr);
        _item->setVisible(false);
        _item->setParentItem(nullptr);
        // Later: the change may come from a handler of the page itself.
        _item->deleteLater();
        _item = nullptr;
    }
    _failed = false;
    if (_ownComponent) {
        _ownComponent->deleteLater();
        _ownComponent = nullptr;
    }
    if (had)
        Q_EMIT itemChanged();
}

// Each direction is settled alone. With a width of 400 and no height, an 80 by 40 page becomes 400
// wide and gives the loader an implicit height of 40. Setting the page's size signals back here,
// but the second pass sets the same value and ends.
void GuardedLoader::syncSize() {
    if (!_item)
        return;
    _item->setPosition(QPointF(0, 0));
    if (widthValid())
        _item->setWidth(width());
    else
        setImplicitWidth(_item->width());
    if (heightValid())
        _item->setHeight(height());
    else
        setImplicitHeight(_item->height());
}

} // namespace brenvik

#include "moc_guarded_loader.cpp"
