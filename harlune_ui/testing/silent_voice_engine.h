#pragma once

#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/testing/quiet_engine_options.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/free_port.h"

#include <QTemporaryDir>

namespace harlune::ui::testing {

// The options of a real engine whose data folder is `folder`/data and whose voice stack finds none of its
// programs (so it starts no media server and ends none of the machine's processes).
inline EngineTestModelOptions silentVoiceEngineOptions(const QTemporaryDir& folder) {
    BenchEngineOptions bench;
    bench.engine = harlune::testing::quietEngineOptions();
    const QString noTools = folder.filePath(QStringLiteral("no-tools"));
    const QString home = folder.filePath(QStringLiteral("home"));
    bench.engine.prepareVoiceEngine = [noTools, home](VoiceEngine& engine) {
        engine.setPkillProgram(QStringLiteral("true"));
        engine.setToolSearch({{noTools}, QStringLiteral("/nonexistent/which")});
        engine.setHome(home);
    };
    const quint16 first = platform::testing::freePortRange(8);
    bench.appPorts = AppPortRange{first, quint16(first + 7)};
    EngineTestModelOptions options;
    options.dataDir = folder.filePath(QStringLiteral("data"));
    options.bench = std::move(bench);
    return options;
}

} // namespace harlune::ui::testing
