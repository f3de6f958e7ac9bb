#pragma once

#include "platform/json/json.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace standin {

// The inbound trunk (of ListSIPInboundTrunk's items, proto names) for a call to `called` from `source`:
// one listing the number wins over one taking any number; its allowed addresses, when it has any, must
// hold the source.
std::optional<Json> matchTrunk(const Json& trunks, const QString& called, const QHostAddress& source);

// The dispatch rule for a trunk: one naming it, else one naming no trunks.
std::optional<Json> matchRule(const Json& rules, const QString& trunkId);

// The room a rule puts a call in: individual rules give prefix, "_", caller, "_" and a random suffix;
// callee rules prefix, "_" and the called number; direct rules their room.
QString roomFor(const Json& rule, const QString& caller, const QString& called);

} // namespace standin
