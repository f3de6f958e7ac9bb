#pragma once

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_ui/state/testing/engine_test_model.h"

#include <QTemporaryDir>

namespace harlune::ui::testing {

// The options of a real engine whose data folder is `folder`/data and whose voice stack finds none of its
// programs (so it starts no media server and ends none of the machine's processes).
inline EngineTestModelOptions silentVoiceEngineOptions(const QTemporaryDir& folder) {
    BenchEngineOptions bench = harlune::testing::quietBenchOptions();
    const QString noTools = folder.filePath(QStringLiteral("no-tools"));
    const QString home = folder.filePath(QStringLiteral("home"));
    bench.engine.prepareVoiceEngine = [noTools, home](VoiceEngine& engine) {
        engine.setPkillProgram(QStringLiteral("true"));
        engine.setToolSearch({{noTools}, QStringLiteral("/nonexistent/which")});
        engine.setHome(home);
    };
    EngineTestModelOptions options;
    options.dataDir = folder.filePath(QStringLiteral("data"));
    options.bench = std::move(bench);
    return options;
}

} // namespace harlune::ui::testing
