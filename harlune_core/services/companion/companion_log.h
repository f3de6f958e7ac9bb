#pragma once

#include <QLoggingCategory>

namespace harlune {

// The companion link: the host server, its devices and the device side's client.
Q_DECLARE_LOGGING_CATEGORY(lcCompanion)

} // namespace harlune
