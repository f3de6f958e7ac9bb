#pragma once

#include "harlune/state/app_state.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "platform/testing/free_port.h"

namespace harlune::desk::testing {

// A desktop state in `dataDir` whose engine reaches nothing outside the test, on free ports.
inline AppStateOptions quietStateOptions(const QString& dataDir) {
    AppStateOptions options;
    options.dataDir = dataDir;
    options.engine = harlune::testing::quietEngineOptions();
    options.engine.hostPort = platform::testing::freePort();
    options.engine.discoveryPort = platform::testing::freePort();
    const quint16 first = platform::testing::freePortRange(8);
    options.appPorts = harlune::AppPortRange{first, quint16(first + 7)};
    return options;
}

} // namespace harlune::desk::testing
