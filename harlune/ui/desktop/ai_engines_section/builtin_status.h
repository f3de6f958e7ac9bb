#pragma once

#include "harlune_core/services/builtin_llm/engine_run.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::desk {

// What the built-in engine's status row is drawn from: the panel's own check and install, and the engine.
struct BuiltinFacts {
    // The look for llama.cpp's server has answered, and what it found.
    bool checked = false;
    bool hasServer = false;
    bool installing = false;
    // The chosen model's file exists.
    bool modelFound = false;
    EngineRun run = EngineRun::stopped;
    std::optional<QString> error;
    QString modelLabel;
    int calls = 1;
    int contextSize = 16384;
    QString productName;
};

// The status row: its lamp, its two lines and which buttons show in which state.
struct BuiltinStatus {
    // "on" or "off".
    QString lamp;
    QString title;
    QString detail;
    bool showInstall = false;
    bool installBusy = false;
    bool showStart = false;
    bool startBusy = false;
    bool showStop = false;

    bool operator==(const BuiltinStatus&) const = default;
};

BuiltinStatus builtinStatus(const BuiltinFacts& facts);
// The newest four lines, oldest first, one per line; empty without lines.
QString lastLogLines(const QStringList& lines);

} // namespace harlune::desk
