#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace harlune {

// Ends (SIGTERM) model runner processes ("llama-server" in their command line) of the private embedding
// server, and no others: with a parent id, the runners descending from that process; without one, the
// runners an earlier private server left behind: those whose environment names the private address
// (`privateHost`, "OLLAMA_HOST=" + it) while their parent's does not. Another Ollama's runners and
// unrelated llama.cpp servers are left alone. Every signal goes through the checked signalling of
// platform/process (this user's live processes only, never ids below 2). Returns the ids signalled;
// failures are ignored.
QList<qint64> endStrayRunners(std::optional<qint64> parentPid, const QString& privateHost);

} // namespace harlune
