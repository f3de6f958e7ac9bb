#pragma once

#include <QString>

#include <array>
#include <optional>

namespace harlune {

// The kind of an OpenAI-compatible model server.
enum class ServerKind { vllm, lmStudio, llamaCpp, mlx, localAi, jan, ollama, other };

inline constexpr std::array<ServerKind, 8> allServerKinds = {
    ServerKind::vllm,    ServerKind::lmStudio, ServerKind::llamaCpp, ServerKind::mlx,
    ServerKind::localAi, ServerKind::jan,      ServerKind::ollama,   ServerKind::other};

// The stored name, for example "lmStudio".
QString serverKindName(ServerKind kind);
// The kind whose name equals the text exactly; other for any other text or none.
ServerKind serverKindByName(const std::optional<QString>& name);
// The display label, for example "LM Studio".
QString serverKindLabel(ServerKind kind);
// The address such a server usually listens on, offered as a hint; none for other.
std::optional<QString> serverKindDefaultAddress(ServerKind kind);

} // namespace harlune
