/*
 * Supplies the connector address with its translated label and starts the copy, whose outcome the
 * inherited _copyText reports through snack().
 */
#include "brenvik_app/src/cloud/connectors/connector_address_card.h"

#include "brenvik_app/src/cloud/connectors/ai_platforms.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

ConnectorAddressModel::ConnectorAddressModel(QObject* parent)
    : ConnectorViewModel(parent) {}

QString ConnectorAddressModel::label() const {
    return words().say(QStringLiteral("Brenvik Business connector address"));
}

QString ConnectorAddressModel::address() const {
    return connectorAddress();
}

QString ConnectorAddressModel::copyLabel() const {
    return words().say(QStringLiteral("Copy"));
}

void ConnectorAddressModel::copy() {
    // The success text is worded here, before copying starts, so a later locale change does not
    // alter it.
    platform::startGuarded(this,
                           _copyText(connectorAddress(), words().say(QStringLiteral("Address copied"))));
}

} // namespace brenvik

#include "moc_connector_address_card.cpp"
