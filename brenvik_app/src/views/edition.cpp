#include "brenvik_app/src/views/edition.h"

#include <QQuickItem>
#include <QtQml/qqml.h>
#include <utility>

namespace brenvik {
namespace {

EditionAttached* placedOn(QObject* node) {
    return qobject_cast<EditionAttached*>(qmlAttachedPropertiesObject<Edition>(node, false));
}

// Views hang in the visual tree first; objects outside it (popups, plain QObjects) follow their owners.
QObject* above(QObject* node) {
    if (auto* item = qobject_cast<QQuickItem*>(node); item && item->parentItem())
        return item->parentItem();
    return node->parent();
}

} // namespace

Edition::Edition(QString id, QString name, QObject* parent)
    : QObject(parent)
    , _editionId(std::move(id))
    , _name(std::move(name)) {}

Edition* Edition::business() {
    // Never destroyed: views of every root read it until the process ends.
    static auto* edition = new Edition(QStringLiteral("business"), QStringLiteral("Brenvik Business"));
    return edition;
}

EditionAttached::EditionAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

void EditionAttached::setEdition(Edition* edition) {
    if (_placed && _edition == edition)
        return;
    _edition = edition;
    _placed = true;
    emit editionChanged();
}

Edition* EditionAttached::edition() const {
    if (_placed)
        return _edition;
    return _owner ? editionAbove(above(_owner)) : nullptr;
}

Edition* editionAbove(QObject* item) {
    for (QObject* node = item; node; node = above(node)) {
        if (auto* attached = placedOn(node); attached && attached->placed())
            return attached->edition();
    }
    return nullptr;
}

} // namespace brenvik

#include "moc_edition.cpp"
