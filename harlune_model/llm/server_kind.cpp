#include "harlune_model/llm/server_kind.h"

namespace harlune {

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
        break;
    }
    return QStringLiteral("other");
}

ServerKind serverKindByName(const std::optional<QString>& name) {
    if (name) {
        for (ServerKind kind : allServerKinds) {
            if (serverKindName(kind) == *name)
                return kind;
        }
    }
    return ServerKind::other;
}

} // namespace harlune
