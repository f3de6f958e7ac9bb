/*
 * Looks up each sentence through words().say at the moment it is read, so the texts follow the
 * current locale without being stored. The English literals are also the keys of the Persian table
 * in connector_words.cpp: one edited here alone is no longer found there and appears in English in
 * the Persian wordings.
 */
#include "brenvik_app/src/cloud/connectors/connector_choices.h"

namespace brenvik {

ConnectorChoicesModel::ConnectorChoicesModel(QObject* parent)
    : ConnectorViewModel(parent) {}

QString ConnectorChoicesModel::showTitle() const {
    return words().say(QStringLiteral("Show my business in ChatGPT, Claude and other AI assistants"));
}

QString ConnectorChoicesModel::showSubtitle() const {
    return words().say(
        QStringLiteral("People can find your business and its services through an assistant."));
}

QString ConnectorChoicesModel::teamTitle() const {
    return words().say(
        QStringLiteral("Let my team use ChatGPT, Claude and other AI assistants for the business"));
}

QString ConnectorChoicesModel::teamSubtitle() const {
    return words().say(QStringLiteral("Assistants can help your team with business tasks, using only the "
                                      "access each team member already has."));
}

QString ConnectorChoicesModel::footer() const {
    return words().say(QStringLiteral("You can change this any time in Settings."));
}

} // namespace brenvik

#include "moc_connector_choices.cpp"
