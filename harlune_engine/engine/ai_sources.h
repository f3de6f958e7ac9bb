#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/usage_tag.h"
#include "harlune_core/services/ollama/ollama_records.h"
#include "harlune_model/llm/chat_message.h"
#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_model/models/hardware.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace harlune {

class BuiltinEngine;
class CloudLlm;
class Db;
class McpSecretBox;
class Ollama;
class OpenAiCompat;
struct Catalog;

// What the AI sources use of the engine. Services the engine makes later in its start (Ollama, the
// hardware facts, the secret box) are looked up when needed; a missing one counts as not there.
struct AiSourceDeps {
    std::function<Db*()> db;
    std::function<Ollama*()> ollama;
    // The one built-in engine, made by the engine on first use.
    std::function<BuiltinEngine&()> builtinEngine;
    OpenAiCompat* compat = nullptr;
    CloudLlm* cloud = nullptr;
    // Null before the catalogue is read: then no model has a catalogue entry.
    std::function<const Catalog*()> catalog;
    std::function<std::optional<Hardware>()> hardware;
    // Seals the API keys of "llm.cloud" and "llm.openai".
    std::function<std::shared_ptr<const McpSecretBox>()> secrets;
    // "voice.otherModel", as the engine's voice settings hold it.
    std::function<QString()> voiceOtherModel;
    // An activity-log line.
    std::function<QCoro::Task<void>(QString what)> log;
    // Starts the built-in engine with the stored built-in model (when its file exists).
    std::function<QCoro::Task<void>()> startBuiltin;
};

// How long a collected completion may go without a new piece of text.
struct AiTimeouts {
    std::chrono::milliseconds chatIdle{180'000};
    std::chrono::milliseconds appIdle{120'000};
};

// The named options of one plain completion.
struct ChatOptions {
    bool json = false;
    // "cloud", "server", "server:read" or an Ollama model name; none leaves it to the source.
    std::optional<QString> model;
    double temperature = 0.6;
    // The usage label sent to the owner's server for "server" and "server:read".
    QString usage;
};

// The engine's AI: which of the four sources answers (Ollama on this computer, the built-in engine, the
// owner's OpenAI-compatible server, a cloud provider), the model in use, the target each turn runs on,
// plain completions through whichever source is chosen, and what the pages ask about it. The choice lives
// in the settings and is mirrored here; targets are made fresh for every call.
class AiSources : public platform::Notifier {
    Q_OBJECT
public:
    using PieceFn = std::function<void(const QString& piece)>;

    // The values of "llm.source".
    static inline const QString kLocal = QStringLiteral("local");
    static inline const QString kBuiltin = QStringLiteral("builtin");
    static inline const QString kOpenAi = QStringLiteral("openai");
    static inline const QString kCloud = QStringLiteral("cloud");
    // Model names a caller may give besides Ollama's: the cloud configuration and the owner's server.
    static inline const QString kCloudModel = QStringLiteral("cloud");
    static inline const QString kServerModel = QStringLiteral("server");
    // The owner's server, asked to read pictures; only plain completions take it.
    static inline const QString kServerReadModel = QStringLiteral("server:read");

    explicit AiSources(AiSourceDeps deps, QObject* parent = nullptr);
    ~AiSources() override;

    // Takes the AI choice from the settings: source, cloud configuration, server, built-in model and
    // "llm.model". A damaged value counts as not set; a sealed key that cannot be opened becomes empty.
    void load(Db& db);

    const QString& source() const { return _source; }
    const std::optional<CloudConfig>& cloud() const { return _cloud; }
    const std::optional<OpenAiServer>& openAiServer() const { return _openai; }
    const std::optional<QString>& builtinModel() const { return _builtinModel; }
    const std::optional<QString>& llmModel() const { return _llmModel; }
    // Null while Ollama does not answer.
    const std::optional<QString>& ollamaVersion() const { return _ollamaVersion; }
    // Installed Ollama models, embedding models left out.
    const QList<OllamaModel>& installedModels() const { return _installed; }
    const QList<LoadedModel>& loadedModels() const { return _loaded; }
    bool refreshed() const { return _refreshed; }
    AiTimeouts& timeouts() { return _timeouts; }

    bool usesBuiltin() const { return _source == kBuiltin; }
    bool usesOpenAi() const { return _source == kOpenAi; }
    bool usesOllama() const { return _source == kLocal; }
    bool usesCloud() const { return _source == kCloud; }

    // The target for a named model ("cloud", "server" or an Ollama name) or, with none, for the source.
    // AiSourceError when it comes to Ollama and no model is named or chosen.
    ModelTarget targetFor(const std::optional<QString>& model) const;
    ModelTarget currentTarget() const { return targetFor(std::nullopt); }
    LocalTarget localTarget(const QString& model) const;

    // One plain completion without tools; `onPiece` gets the answer's pieces in order. Fails with the
    // source's own error, or AiSourceError when no Ollama model is named or chosen. `tag` is the usage
    // of the work this belongs to, sent to OpenAI-compatible servers without a label of their own.
    QCoro::Task<void> chatStream(QList<ChatMessage> messages, ChatOptions options,
                                 std::optional<UsageTag> tag, PieceFn onPiece);
    // The same collected into one text at temperature 0.2; a TimeoutError after chatIdle without a piece.
    QCoro::Task<QString> chatText(QList<ChatMessage> messages, bool json = false,
                                  std::optional<QString> model = std::nullopt, QString usage = {},
                                  std::optional<UsageTag> tag = std::nullopt);
    // The app builder's and the readers' question: under the work's usage tag, "builder" when it has none.
    QCoro::Task<QString> askBuilder(QList<ChatMessage> messages, bool json = false,
                                    std::optional<QString> model = std::nullopt,
                                    std::optional<UsageTag> tag = std::nullopt);
    // An app's writing work at temperature 0.4; the owner's server sees its usage label. A TimeoutError
    // after appIdle without a piece.
    QCoro::Task<QString> askForApp(QList<ChatMessage> messages, bool json, QString usage);

    // Reads Ollama's version and models and, unless the owner chose a model that is still installed,
    // moves to the best installed model for this computer. Never fails.
    QCoro::Task<void> refreshEngine();
    // Stores the model before keeping it; with `manual` the choice stays across refreshes.
    QCoro::Task<void> setLlmModel(QString name, bool manual = false);
    // Stores and keeps the source, logs the switch, and starts or stops the built-in engine without
    // waiting for it.
    QCoro::Task<void> setLlmSource(QString source);
    // Makes a built-in catalogue id or model file the built-in engine's model, switching to it.
    QCoro::Task<void> setBuiltinModel(QString model);
    // Keep the server or configuration (its key sealed at rest) and switch to it.
    QCoro::Task<void> connectOpenAiServer(OpenAiServer server);
    QCoro::Task<void> connectCloudLlm(CloudConfig config);
    // Forget them and go back to Ollama.
    QCoro::Task<void> forgetOpenAiServer();
    QCoro::Task<void> forgetCloudLlm();

    // Collects a stream's non-empty pieces; TimeoutError (naming `what`) after `idle` without one.
    static QCoro::Task<QString> collect(std::function<QCoro::Task<void>(PieceFn)> stream,
                                        std::chrono::milliseconds idle, QString what);

    QString llmSourceLabel() const;
    bool aiReady() const;
    bool localModelReady() const;
    QString modelLabel() const;
    // The model for callers who speak another language, or none.
    std::optional<QString> translationTarget() const;
    // The model that reads pictures, or none: "cloud", "server" (asked as "server:read") or an Ollama name.
    QCoro::Task<std::optional<QString>> visionModel() const;

private:
    bool installed(const QString& name) const;
    const Catalog* catalog() const;
    Db& db() const;
    BuiltinEngine& builtinEngine() const;
    // Never fails: a line that cannot be written is left out.
    QCoro::Task<void> log(QString what) const;
    void startBuiltinUnawaited();
    void stopBuiltinUnawaited();

    AiSourceDeps _deps;
    AiTimeouts _timeouts;
    QString _source = kLocal;
    std::optional<CloudConfig> _cloud;
    std::optional<OpenAiServer> _openai;
    std::optional<QString> _builtinModel;
    std::optional<QString> _llmModel;
    std::optional<QString> _ollamaVersion;
    QList<OllamaModel> _installed;
    QList<LoadedModel> _loaded;
    bool _refreshed = false;
};

} // namespace harlune
