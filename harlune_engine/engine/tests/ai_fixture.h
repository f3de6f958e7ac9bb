#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/llm/cloud_llm.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/models/catalog.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// A pretend Ollama on a loopback peer: answers the version, model lists, capabilities and chats from
// fields the test sets, and keeps every request.
struct FakeOllama {
    HttpPeer peer;
    // None: /api/version fails, as when Ollama is not running.
    std::optional<QString> version = QStringLiteral("0.9.0");
    QStringList installed;
    QStringList loaded;
    // Model name to its capability words.
    QMap<QString, QStringList> capabilities;
    // Status of /api/tags (200 lists the models).
    int tagsStatus = 200;
    // The pieces of each chat answer.
    QStringList reply{QStringLiteral("Hello"), QStringLiteral(" there")};

    FakeOllama() {
        peer.otherwise([this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            co_return answer(request.path(), platform::parseJson(request.body()).value_or(Json()));
        });
    }

    platform::http::Response answer(const QString& path, const Json& body) const {
        using platform::http::Response;
        if (path == u"/api/version") {
            if (!version)
                return Response(503, "down", "text/plain");
            return Response::json(Json{{"version", version->toStdString()}});
        }
        if (path == u"/api/tags") {
            if (tagsStatus != 200)
                return Response(tagsStatus, "broken", "text/plain");
            Json models = Json::array();
            for (const QString& name : installed)
                models.push_back(Json{{"name", name.toStdString()}, {"size", 1000}});
            return Response::json(Json{{"models", models}});
        }
        if (path == u"/api/ps") {
            Json models = Json::array();
            for (const QString& name : loaded)
                models.push_back(Json{{"name", name.toStdString()}, {"size", 10}, {"size_vram", 5}});
            return Response::json(Json{{"models", models}});
        }
        if (path == u"/api/show") {
            const QString model = QString::fromStdString(body.value("model", std::string()));
            Json words = Json::array();
            for (const QString& word : capabilities.value(model))
                words.push_back(word.toStdString());
            return Response::json(Json{{"capabilities", words}});
        }
        if (path == u"/api/chat") {
            QByteArray lines;
            for (const QString& piece : reply)
                lines += QByteArray::fromStdString(Json{
                             {"message", {{"role", "assistant"}, {"content", piece.toStdString()}}},
                             {"done", false}}.dump()) +
                         "\n";
            lines += R"({"message":{"role":"assistant","content":""},"done":true})"
                     "\n";
            return Response(200, lines, "application/x-ndjson");
        }
        return Response(404, "404 page not found", "text/plain");
    }

    // The requests made to one route, oldest first.
    std::vector<HttpPeer::Seen> requestsTo(const QByteArray& path) const {
        std::vector<HttpPeer::Seen> found;
        for (const HttpPeer::Seen& seen : peer.seen()) {
            if (seen.target == path)
                found.push_back(seen);
        }
        return found;
    }
};

// An SSE chat-completions answer made of these pieces.
inline HttpPeer::Script completion(const QStringList& pieces) {
    std::vector<Json> events;
    for (const QString& piece : pieces)
        events.push_back(
            Json{{"choices", Json::array({Json{{"delta", {{"content", piece.toStdString()}}}}})}});
    return HttpPeer::events(events);
}

// The AI sources over a fresh database, a pretend Ollama, and a peer standing for the owner's server.
class AiSourcesTest : public ::testing::Test {
protected:
    AiSourceDeps deps() {
        AiSourceDeps d;
        d.db = [this] { return db.get(); };
        d.ollama = [this] { return &ollama; };
        d.builtinEngine = [this]() -> BuiltinEngine& { return builtin; };
        d.compat = &compat;
        d.cloud = &cloud;
        d.catalog = [this] { return &catalog; };
        d.hardware = [this] { return hardware; };
        d.secrets = [this] { return secrets; };
        d.voiceOtherModel = [this] { return otherModel; };
        d.log = [this](QString what) -> QCoro::Task<void> {
            logged << what;
            co_return;
        };
        d.startBuiltin = [this]() -> QCoro::Task<void> {
            ++builtinStarts;
            if (startHook)
                co_await startHook();
        };
        return d;
    }

    // A fresh engine reading what this one stored.
    std::unique_ptr<AiSources> reloaded() {
        auto fresh = std::make_unique<AiSources>(deps());
        fresh->load(*db);
        return fresh;
    }

    // Stores a source with or without a cloud configuration and a server at `serverUrl`, as an earlier run
    // would have.
    void storeChoice(const char* source, bool withCloud, const std::optional<QString>& serverUrl) {
        setSetting("llm.source", QString::fromUtf8(source));
        setSetting("llm.cloud", withCloud ? platform::dumpJsonQ(cloudConfig().toJson()) : QString());
        setSetting("llm.openai", serverUrl ? platform::dumpJsonQ(serverAt(*serverUrl).toJson()) : QString());
    }

    void setSetting(const char* key, const QString& value) { db->setSetting(QString::fromUtf8(key), value); }
    std::optional<QString> setting(const char* key) { return db->getSetting(QString::fromUtf8(key)); }

    static OpenAiServer serverAt(const QString& url, const QString& key = {}) {
        OpenAiServer server;
        server.baseUrl = url;
        server.apiKey = key;
        server.model = QStringLiteral("big-model");
        server.kind = ServerKind::lmStudio;
        return server;
    }
    static CloudConfig cloudConfig(const QString& key = QStringLiteral("sk-cloud-secret-1234")) {
        CloudConfig config;
        config.provider = CloudProvider::anthropic;
        config.apiKey = key;
        config.model = QStringLiteral("claude-x");
        return config;
    }

    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    platform::ManualClock clock;
    BuiltinEngine builtin{dir.path(), clock};
    // Outlives the peers, so that a request given up on still ends against a live client.
    platform::http::HttpClient client;
    FakeOllama fake;
    HttpPeer server;
    Ollama ollama{client, SessionEnvironment(SessionEnvironment::Store::application),
                  OllamaPlaces{fake.peer.url()}};
    OpenAiCompat compat{client};
    CloudLlm cloud{client, CloudHosts{server.url(), server.url(), server.url()}};
    Catalog catalog = Catalog::load();
    std::optional<Hardware> hardware;
    std::shared_ptr<const McpSecretBox> secrets = std::make_shared<McpSecretBox>(QByteArray(32, 'k'));
    QString otherModel;
    QStringList logged;
    int builtinStarts = 0;
    // What starting the built-in engine does besides being counted.
    std::function<QCoro::Task<void>()> startHook;
    AiSources ai{deps()};
};

} // namespace harlune::testing
