#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace harlune {

class HostServer;

// Asks a paired device a question over its event socket and waits for its answer (at most the device's
// ask time-out); none when the host server is gone or the device has no open socket.
QCoro::Task<std::optional<Json>> askConnectedDevice(QPointer<HostServer> host, qint64 deviceId,
                                                    Json question);

} // namespace harlune
