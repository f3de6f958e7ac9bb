#pragma once

#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/open_ai_server.h"

#include <QString>

#include <variant>

namespace harlune {

// A model served by the local Ollama server.
struct LocalTarget {
    QString model;
    QString baseUrl = QStringLiteral("http://127.0.0.1:11434");
    // The catalogue says the model's thinking must be switched off.
    bool noThink = false;
    // Tokens: 8192, 16384 or 32768.
    int contextSize = 8192;
};

// An OpenAI-compatible server (LM Studio, vLLM, the built-in llama.cpp server...).
struct OpenAiTarget {
    OpenAiServer server;
};

// A cloud provider.
struct CloudTarget {
    CloudConfig config;
};

// Where a model turn runs.
using ModelTarget = std::variant<LocalTarget, OpenAiTarget, CloudTarget>;

} // namespace harlune
