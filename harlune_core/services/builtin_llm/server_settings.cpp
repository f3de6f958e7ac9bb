/*
 * Derives from the engine's state what a llama-server process and its clients must agree on:
 * paths, loopback address, command line and context size. Port and alias go into both the
 * arguments and the client description, so the two match while that state stays unchanged between
 * the calls.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"

#include <QDir>
#include <QFileInfo>

namespace harlune {

QString BuiltinEngine::logFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("builtin-llm.log"));
}

QString BuiltinEngine::pidFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("builtin-llm.pid"));
}

QString BuiltinEngine::modelAlias() const {
    return _modelFile ? QFileInfo(*_modelFile).completeBaseName() : QStringLiteral("harlune");
}

QString BuiltinEngine::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

QStringList BuiltinEngine::serverArgs() const {
    // llama-server divides -c among its -np slots, so the per-slot size is multiplied here: _lines
    // 1 and _contextSize 8192 give -c 16384 with -np 2.
    const int slotCount = _lines + 1;
    return {QStringLiteral("-m"),
            _modelFile.value_or(QString()),
            QStringLiteral("--host"),
            QStringLiteral("127.0.0.1"),
            QStringLiteral("--port"),
            QString::number(_port),
            QStringLiteral("--jinja"),
            QStringLiteral("-c"),
            QString::number(_contextSize * slotCount),
            QStringLiteral("-np"),
            QString::number(slotCount),
            QStringLiteral("--cache-type-k"),
            QStringLiteral("q8_0"),
            QStringLiteral("--cache-type-v"),
            QStringLiteral("q8_0"),
            QStringLiteral("-fa"),
            QStringLiteral("on"),
            QStringLiteral("--cache-ram"),
            QString::number(_lines * 512),
            QStringLiteral("-ngl"),
            QStringLiteral("999"),
            QStringLiteral("--no-webui"),
            QStringLiteral("--alias"),
            modelAlias()};
}

int BuiltinEngine::contextFor(int slotCount, double usableGb, double modelGb, double params) {
    const double kv = kvKbPerToken(params);
    // 1 GB stays free for everything else.
    const double free = usableGb - modelGb - 1;
    // Tried from large to small, so the first fit is the largest. At 80 kB per token, 5.5 GB
    // usable, a 2.5 GB model and 2 slots, 2.0 GB is free: 16384 would take 2.62 GB, 12288 takes
    // 1.97 GB and is returned.
    for (const int size : {16384, 12288, 8192}) {
        if (free >= kv * size / 1e6 * slotCount)
            return size;
    }
    // Returned without a check, even when free is negative, so 4096 does not prove that the model
    // fits.
    return 4096;
}

OpenAiServer BuiltinEngine::server(bool disableThinking) const {
    OpenAiServer server;
    server.baseUrl = baseUrl() + QStringLiteral("/v1");
    server.apiKey = QString();
    server.model = modelAlias();
    server.kind = ServerKind::llamaCpp;
    // The share of one slot, not the -c total: a single request cannot use more.
    server.maxCtx = _contextSize;
    server.disableThinking = disableThinking;
    server.usage = QString();
    return server;
}

} // namespace harlune
