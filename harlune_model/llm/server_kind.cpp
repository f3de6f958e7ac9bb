/*
 * Turns a server kind into its stored name, its display label and its default address through one
 * switch for each. The way back from a name searches allServerKinds with serverKindName, so both
 * directions share one table of names. ServerKind::other is the fallback in both directions.
 */
#include "harlune_model/llm/server_kind.h"

namespace harlune {

// These texts are written into saved settings by way of the server's "kind" key, so changing one
// makes older settings read back as other.
QString serverKindName(ServerKind kind) {
    switch (kind) {
    case ServerKind::vllm:
        return QStringLiteral("vllm");
    case ServerKind::lmStudio:
        return QStringLiteral("lmStudio");
    case ServerKind::llamaCpp:
        return QStringLiteral("llamaCpp");
    case ServerKind::mlx:
        return QStringLiteral("mlx");
    case ServerKind::localAi:
        return QStringLiteral("localAi");
    case ServerKind::jan:
        return QStringLiteral("jan");
    case ServerKind::ollama:
        return QStringLiteral("ollama");
    case ServerKind::other:
        // Leaving the switch instead of returning here lets a value outside the enumerators end in
        // the same fallback.
        break;
    }
    return QStringLiteral("other");
}

ServerKind serverKindByName(const std::optional<QString>& name) {
    if (name) {
        // A kind left out of allServerKinds is never found here, even when serverKindName knows
        // it.
        for (ServerKind kind : allServerKinds) {
            if (serverKindName(kind) == *name)
                return kind;
        }
    }
    return ServerKind::other;
}

QString serverKindLabel(ServerKind kind) {
    switch (kind) {
    case ServerKind::vllm:
        return QStringLiteral("vLLM");
    case ServerKind::lmStudio:
        return QStringLiteral("LM Studio");
    case ServerKind::llamaCpp:
        return QStringLiteral("llama.cpp server");
    case ServerKind::mlx:
        return QStringLiteral("MLX (mlx_lm.server)");
    case ServerKind::localAi:
        return QStringLiteral("LocalAI");
    case ServerKind::jan:
        return QStringLiteral("Jan");
    case ServerKind::ollama:
        return QStringLiteral("Ollama (OpenAI mode)");
    case ServerKind::other:
        break;
    }
    return QStringLiteral("Other");
}

std::optional<QString> serverKindDefaultAddress(ServerKind kind) {
    switch (kind) {
    case ServerKind::vllm:
        return QStringLiteral("http://127.0.0.1:8000/v1");
    case ServerKind::lmStudio:
        return QStringLiteral("http://127.0.0.1:1234/v1");
    // Three kinds share port 8080, so an address can't be turned back into a kind.
    case ServerKind::llamaCpp:
    case ServerKind::mlx:
    case ServerKind::localAi:
        return QStringLiteral("http://127.0.0.1:8080/v1");
    case ServerKind::jan:
        return QStringLiteral("http://127.0.0.1:1337/v1");
    case ServerKind::ollama:
        return QStringLiteral("http://127.0.0.1:11434/v1");
    case ServerKind::other:
        break;
    }
    return std::nullopt;
}

} // namespace harlune
