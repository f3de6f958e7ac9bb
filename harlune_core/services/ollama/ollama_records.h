#pragma once

#include "platform/json/json.h"

#include <QString>

namespace harlune {

// A model installed in Ollama.
struct OllamaModel {
    // As Ollama names it, such as "llama3.2:3b".
    QString name;
    QString parameterSize;
    QString quantization;
    // Bytes; 0 when the server did not say.
    qint64 size = 0;

    // {"name", "size", "params", "quant"}, as the remote engine state carries it.
    Json toJson() const;
    bool operator==(const OllamaModel&) const = default;
};

// A model held in the server's memory.
struct LoadedModel {
    QString name;
    qint64 size = 0;
    // Bytes held in GPU memory.
    qint64 sizeVram = 0;

    bool operator==(const LoadedModel&) const = default;
};

// One progress report of a model download; 0 of 0 for a report that only names a step.
struct PullProgress {
    qint64 completed = 0;
    qint64 total = 0;

    bool operator==(const PullProgress&) const = default;
};

} // namespace harlune
