#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace harlune {

// The settings the owner types into a landline (FXO) gateway, as (label, value) rows. The address is
// this computer's address on the local network when known.
QList<QPair<QString, QString>> fxoGatewaySteps(const Json& gatewayConfig,
                                               const std::optional<QString>& address, int port);

} // namespace harlune
