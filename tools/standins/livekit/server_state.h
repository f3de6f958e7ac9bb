#pragma once

#include "tools/standins/livekit/sip_registry.h"

#include <QMap>
#include <QString>

namespace standin {

// The media server stand-in's state: its API keys (name -> secret) and what its services keep.
struct ServerState {
    QMap<QString, QString> keys;
    SipRegistry registry;
};

} // namespace standin
