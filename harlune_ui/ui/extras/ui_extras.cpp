/*
 * Answers what the host added for a given view. Free functions resolve the gate and the name with
 * fallbacks, and UiExtras looks up components in its maps. UiExtrasAttached first finds the record
 * by walking up from its owner and then asks it. The walk is repeated at each call and no result
 * is kept.
 */
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QJSValue>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace harlune::ui {
namespace {

// Built on first use and returned by reference, so setAppName can assign through it.
QString& applicationName() {
    static QString name = QStringLiteral("Brenvik");
    return name;
}

// A missing key or a value that is not a component ends as null through the casts.
QQmlComponent* componentIn(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    // Maps written in QML hold their views as script values.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return qobject_cast<QQmlComponent*>(value.value<QJSValue>().toQObject());
    return qobject_cast<QQmlComponent*>(value.value<QObject*>());
}

} // namespace

QString appName() {
    return applicationName();
}

void setAppName(const QString& name) {
    applicationName() = name;
}

bool uiAllows(const UiExtras* extras, const QString& key) {
    if (!extras || !extras->gate)
        return true;
    return extras->gate(key).value_or(true);
}

QString appNameOf(const UiExtras* extras) {
    // A product name that was set to an empty string still counts as set and is returned empty.
    if (extras && extras->productName)
        return *extras->productName;
    return appName();
}

QQmlComponent* UiExtras::page(const QString& name) const {
    return componentIn(pages, name);
}

QQmlComponent* UiExtras::slotView(const QString& key) const {
    return componentIn(slotViews, key);
}

UiExtrasAttached::UiExtrasAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

void UiExtrasAttached::setExtras(UiExtras* extras) {
    _extras = extras;
    // Remembers that a value was placed even when it is null, so a null record stops the search
    // here instead of falling through to one further up.
    _placed = true;
}

UiExtras* UiExtrasAttached::extras() const {
    if (_placed)
        return _extras;
    // Walk up the view tree to the nearest item where a host placed its record.
    QObject* node = _owner;
    while (node) {
        QObject* next = nullptr;
        // The visual parent goes first because it can differ from the QObject parent; the latter
        // serves for objects that are not items and for items without a visual parent.
        if (auto* item = qobject_cast<QQuickItem*>(node))
            next = item->parentItem();
        if (!next)
            next = node->parent();
        node = next;
        if (!node)
            break;
        // The false argument keeps the walk from creating attached objects on ancestors that have
        // none.
        auto* attached = qobject_cast<UiExtrasAttached*>(qmlAttachedPropertiesObject<UiExtras>(node, false));
        // An ancestor may have an attached object merely because it reads from the record, so only
        // one with a placed value ends the walk.
        if (attached && attached->_placed)
            return attached->_extras;
    }
    return nullptr;
}

QQmlComponent* UiExtrasAttached::slotView(const QString& key) const {
    const UiExtras* record = extras();
    return record ? record->slotView(key) : nullptr;
}

QQmlComponent* UiExtrasAttached::brandView() const {
    const UiExtras* record = extras();
    return record ? record->brand : nullptr;
}

} // namespace harlune::ui

#include "moc_ui_extras.cpp"
