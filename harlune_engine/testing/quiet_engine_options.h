#pragma once

#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/engine_options.h"
#include "platform/testing/free_port.h"
#include "platform/testing/memory_secure_store.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace harlune::testing {

// The engine's options for tests and benchmarks: nothing reaches a model server, natural voice, hearing
// server or Ollama of this computer (they all point at a closed loopback port), nothing is killed by name,
// the keychain is not asked (MCP credentials are sealed with a fixed key) and the computer has 16 GB.
inline EngineOptions quietEngineOptions() {
    EngineOptions o;
    const quint16 closed = platform::testing::freePort();
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed);
    o.ollamaPlaces.baseUrl = nowhere;
    o.ollamaPlaces.programPaths = {};
    o.speechLab.port = closed;
    o.hearing.fast = QUrl(nowhere);
    o.hearing.accurate = o.hearing.fast;
    o.detectHardware = []() -> QCoro::Task<Hardware> {
        Hardware hardware;
        hardware.memoryGb = 16;
        co_return hardware;
    };
    o.defaultLines = [] { return 3; };
    o.openSecretBox = []() -> QCoro::Task<std::shared_ptr<McpSecretBox>> {
        co_return std::make_shared<McpSecretBox>(QByteArray(32, 'k'));
    };
    // A fresh in-memory store per engine; a test that restarts an engine hands both the same store.
    auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
    o.openSecureStore = [secrets]() -> QCoro::Task<std::shared_ptr<platform::SecureStore>> {
        co_return secrets;
    };
    o.openExternal = [](QString) -> QCoro::Task<void> { co_return; };
    o.prepareBuiltin = [](BuiltinEngine& engine) {
        engine.setPkillProgram(QStringLiteral("true"));
        engine.setPort(platform::testing::freePort());
    };
    o.prepareVoiceEngine = [](VoiceEngine& engine) { engine.setPkillProgram(QStringLiteral("true")); };
    o.prepareKnowledge = [nowhere](KnowledgeService& knowledge) {
        EmbedderSettings settings;
        settings.ollamaUrl = nowhere;
        settings.privateUrl = nowhere;
        settings.upTimeout = std::chrono::milliseconds(200);
        knowledge.embedder().setSettings(settings);
    };
    return o;
}

} // namespace harlune::testing
