/*
 * Finds the leading view for an item: its own when one was placed, else that of the nearest
 * carrier above. A read also links this object to the carrier it found, so that a change there is
 * announced here and bindings read again; a change of parent is announced too, which leads to a
 * new search.
 */
#include "harlune_ui/ui/shell/page_leading.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace harlune::ui {

PageLeadingAttached::PageLeadingAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {
    // A page moved under another carrier reads that one.
    if (auto* item = qobject_cast<QQuickItem*>(owner)) {
        // Once a view is placed here, the items above no longer matter, so a new parent changes
        // nothing.
        connect(item, &QQuickItem::parentChanged, this, [this] {
            if (!_placed)
                Q_EMIT leadingChanged();
        });
    }
}

void PageLeadingAttached::setLeading(QQmlComponent* leading) {
    // Whether something was placed is kept apart from the pointer, because null is a valid choice:
    // it hides the view from above, and placing it for the first time is announced.
    const bool same = _placed && _leading == leading;
    _placed = true;
    _leading = leading;
    if (!same)
        Q_EMIT leadingChanged();
}

QQmlComponent* PageLeadingAttached::leading() const {
    if (_placed)
        return _leading;
    PageLeadingAttached* found = carrier();
    follow(found);
    return found ? found->_leading.data() : nullptr;
}

PageLeadingAttached* PageLeadingAttached::carrier() const {
    QObject* node = _owner;
    while (node) {
        QObject* next = nullptr;
        if (auto* item = qobject_cast<QQuickItem*>(node))
            next = item->parentItem();
        // The visual parent goes first, as it can differ from the QObject parent, which serves
        // objects that have none.
        node = next ? next : node->parent();
        if (!node)
            break;
        // With false nothing is created: an object above that never used PageLeading gives null
        // and is passed over.
        auto* attached =
            qobject_cast<PageLeadingAttached*>(qmlAttachedPropertiesObject<PageLeading>(node, false));
        if (attached && attached->_placed)
            return attached;
    }
    return nullptr;
}

void PageLeadingAttached::follow(PageLeadingAttached* carrier) const {
    if (_followed == carrier)
        return;
    // leading() is a const getter, but the link needs a non-const receiver.
    auto* self = const_cast<PageLeadingAttached*>(this);
    if (_followed)
        disconnect(_followed, &PageLeadingAttached::leadingChanged, self,
                   &PageLeadingAttached::leadingChanged);
    _followed = carrier;
    if (carrier)
        connect(carrier, &PageLeadingAttached::leadingChanged, self, &PageLeadingAttached::leadingChanged);
}

} // namespace harlune::ui

#include "moc_page_leading.cpp"
