/*
 * Turns the controller's offered modes into card data for QML and hands a tapped card's name back
 * to the controller, which does the storing and switching.
 */
#include "brenvik_app/src/modes/mode_chooser_model.h"

#include "brenvik_app/src/modes/mode_texts.h"

#include <QVariantMap>

namespace brenvik {

ModeChooserModel::ModeChooserModel(QObject* parent)
    : QObject(parent) {}

void ModeChooserModel::setController(ModeController* controller) {
    if (_controller == controller)
        return;
    _controller = controller;
    emit changed();
}

QVariantList ModeChooserModel::cards() const {
    QVariantList cards;
    if (!_controller)
        return cards;
    for (const AppMode mode : _controller->modes()) {
        cards.append(QVariantMap{
            {QStringLiteral("name"), modeName(mode)},
            {QStringLiteral("label"), label(mode)},
            {QStringLiteral("description"), modeDescription(mode, ModeWording::en)},
            {QStringLiteral("icon"), iconName(mode)},
            {QStringLiteral("highlighted"), mode == AppMode::cloud},
        });
    }
    return cards;
}

void ModeChooserModel::choose(const QString& name) {
    // An unknown name must stop here: the controller's own choose would take it as "no mode" and
    // replace the saved choice with none.
    if (_controller && modeNamed(name))
        _controller->choose(name);
}

} // namespace brenvik

#include "moc_mode_chooser_model.cpp"
