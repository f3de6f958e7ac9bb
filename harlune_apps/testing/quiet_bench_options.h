#pragma once

#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "platform/testing/free_port.h"

namespace harlune::testing {

// The bench's options for a test: a quiet engine, with the local API's port and `appPorts` app ports leased
// to this test program. A port the bench chose for itself is only probed, so another test program could bind
// it before the engine listens; leased ports are never handed to two programs.
inline BenchEngineOptions quietBenchOptions(int appPorts = 8) {
    BenchEngineOptions options;
    options.engine = quietEngineOptions();
    options.hostPort = platform::testing::freePort();
    const quint16 first = platform::testing::freePortRange(appPorts);
    options.appPorts = AppPortRange{first, quint16(first + appPorts - 1)};
    return options;
}

} // namespace harlune::testing
