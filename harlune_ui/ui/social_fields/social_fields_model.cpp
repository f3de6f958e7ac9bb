/*
 * Decides whether the social link inputs are shown open, and gives QML the networks, the text
 * controllers and the warnings. Until componentComplete(), open() works out its answer on each
 * read; the first read after that stores it in _open. From then on typing or clearing text does
 * not change it, and openEditor() can only open it.
 */
#include "harlune_ui/ui/social_fields/social_fields_model.h"

#include "harlune_ui/ui/social_fields/social_link.h"
#include "harlune_ui/ui/widgets/text_controller.h"

namespace harlune::ui {

void SocialFieldsModel::setStartOpen(bool startOpen) {
    if (_startOpen == startOpen)
        return;
    // Once _open is stored, a new value here no longer alters what open() returns.
    _startOpen = startOpen;
    Q_EMIT openChanged();
}

void SocialFieldsModel::setControllers(const QVariantMap& controllers) {
    _controllers = controllers;
    Q_EMIT openChanged();
}

bool SocialFieldsModel::computeOpen() const {
    bool open = _startOpen;
    for (const QVariant& value : _controllers) {
        auto* text = qobject_cast<TextController*>(value.value<QObject*>());
        // One field with text is enough to open. Spaces alone do not count, and values that are
        // not a TextController are passed over.
        if (text && !text->text().trimmed().isEmpty())
            open = true;
    }
    return open;
}

bool SocialFieldsModel::open() const {
    // Decided on the first read once the inputs are in, then only the add button changes it.
    if (!_complete)
        return computeOpen();
    if (!_open)
        _open = computeOpen();
    return *_open;
}

void SocialFieldsModel::componentComplete() {
    _complete = true;
    _open.reset();
    Q_EMIT openChanged();
}

QVariantList SocialFieldsModel::networks() const {
    QVariantList out;
    for (const SocialNetwork& network : socialNetworks()) {
        out.append(QVariantMap{{QStringLiteral("id"), network.id},
                               {QStringLiteral("label"), network.label},
                               {QStringLiteral("icon"), network.icon}});
    }
    return out;
}

void SocialFieldsModel::openEditor() {
    if (open())
        return;
    _open = true;
    Q_EMIT openChanged();
}

QObject* SocialFieldsModel::controller(const QString& id) const {
    return _controllers.value(id).value<QObject*>();
}

QString SocialFieldsModel::warning(const QString& id, const QString& text) const {
    const QString trimmed = text.trimmed();
    const SocialNetwork* network = socialNetwork(id);
    // An empty result means no warning, which covers a blank field and an unknown id as well as
    // text that socialLink() accepts.
    if (trimmed.isEmpty() || !network || socialLink(id, trimmed))
        return QString();
    return QStringLiteral("That isn’t a %1 link or @name.").arg(network->label);
}

} // namespace harlune::ui

#include "moc_social_fields_model.cpp"
