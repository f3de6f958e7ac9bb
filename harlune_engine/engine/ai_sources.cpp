/*
 * Holds which AI answers and turns that choice into a target a turn can run on. load() mirrors the
 * stored settings into members; the setters write the database first, then the mirror, and then
 * tell the listeners, so a failed write leaves the old choice in force. targetFor() and the label
 * methods work from that mirror, while refreshEngine() adds what Ollama reports and may move the
 * chosen model. Services are reached through the functions in AiSourceDeps at the moment of use,
 * and most lookups accept that one is absent.
 */
#include "harlune_engine/engine/ai_sources.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/settings/llm_settings.h"
#include "harlune_engine/engine/ai_source_error.h"
#include "harlune_engine/engine/llm_keys.h"
#include "harlune_model/models/catalog.h"
#include "platform/async/start_guarded.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAiSources, "harlune.engine.ai")

namespace harlune {

namespace {

// Used only while the engine has no Ollama object to ask for its base URL.
const QString kOllamaBase = QStringLiteral("http://127.0.0.1:11434");
// The model for callers in other languages when the owner left the choice to the engine.
const QString kDefaultTranslator = QStringLiteral("aya-expanse:8b");
// Memory usable for models until the hardware is known, in GB.
constexpr double kUnknownUsableGb = 6.0;
// Size assumed for a model the catalogue does not know, in GB.
constexpr double kUnknownModelGb = 4.0;

// Embedding models are served by Ollama too, but cannot hold a conversation.
bool isEmbeddingModel(const QString& name) {
    // Built once, on the first call. The match may sit anywhere in the name and ignores case, so
    // "nomic-embed-text" and "BGE-M3" both count as embedding models.
    static const QRegularExpression pattern(QStringLiteral("embed|bge|minilm|e5-|gte-"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// Points into the catalogue's own list, so the result lives only as long as the catalogue. Null
// means either no catalogue yet or no entry with exactly this id.
const LlmEntry* entryOf(const Catalog* catalog, const QString& id) {
    if (!catalog)
        return nullptr;
    for (const LlmEntry& entry : catalog->llm) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Only stores the lookups and calls none of them, so this can be made before the database is open.
// Until load() the source is kLocal.
AiSources::AiSources(AiSourceDeps deps, QObject* parent)
    : platform::Notifier(parent)
    , _deps(std::move(deps)) {}

AiSources::~AiSources() = default;

void AiSources::load(Db& db) {
    LlmSettings settings = LlmSettings::load(db, LlmSettings::BadValue::none);
    // Opens the sealed keys inside `settings`, so it has to run before the configurations are
    // moved out below.
    LlmKeys(_deps.secrets ? _deps.secrets() : nullptr).open(settings);
    _source = settings.source;
    _cloud = std::move(settings.cloud);
    _openai = std::move(settings.openai);
    _builtinModel = std::move(settings.builtin);
    _llmModel = db.getSetting(QStringLiteral("llm.model"));
}

// ---- Targets ----

ModelTarget AiSources::targetFor(const std::optional<QString>& model) const {
    // A named model goes before the source. An empty optional equals no name, so a call without a
    // model passes these tests and is decided by the source.
    if (model == kCloudModel && _cloud)
        return CloudTarget{*_cloud};
    if (model == kServerModel && _openai)
        return OpenAiTarget{*_openai};
    // "cloud" is kept out here: with no cloud configuration it must not be taken for an Ollama
    // model name, and goes on to the choice by source.
    if (model && *model != kCloudModel)
        return localTarget(*model);
    if (_source == kCloud && _cloud)
        return CloudTarget{*_cloud};
    if (_source == kBuiltin) {
        // The stored value may be a model file instead of a catalogue id. Then there is no entry
        // and server() is asked with false.
        const BuiltinModel* entry = _builtinModel ? BuiltinModel::byId(*_builtinModel) : nullptr;
        return OpenAiTarget{builtinEngine().server(entry && entry->thinks)};
    }
    if (_source == kOpenAi && _openai)
        return OpenAiTarget{*_openai};
    // Reached by the local source, and also by a cloud or server source whose configuration is
    // absent.
    if (!_llmModel)
        throw AiSourceError(QStringLiteral("No AI model is chosen yet: choose one on the AI page."));
    return localTarget(*_llmModel);
}

LocalTarget AiSources::localTarget(const QString& model) const {
    const LlmEntry* entry = entryOf(catalog(), model);
    const std::optional<Hardware> hardware = _deps.hardware ? _deps.hardware() : std::nullopt;
    const double usable = hardware ? usableMemoryGb(*hardware) : kUnknownUsableGb;
    // What stays free beside the model decides the context size. With nothing known this is 6 - 4
    // = 2 GB, giving 8192. With 12 GB usable and a 5 GB model it is 7, giving 32768. The bounds
    // are strict: exactly 6 gives 16384.
    const double headroom = usable - (entry ? entry->sizeGb : kUnknownModelGb);
    LocalTarget target;
    target.model = model;
    Ollama* ollama = _deps.ollama ? _deps.ollama() : nullptr;
    target.baseUrl = ollama ? ollama->baseUrl() : kOllamaBase;
    target.noThink = entry && entry->think == QStringLiteral("off");
    target.contextSize = headroom > 6 ? 32768 : headroom > 3 ? 16384 : 8192;
    return target;
}

// ---- The choice ----

QCoro::Task<void> AiSources::refreshEngine() {
    // The engine may go while Ollama answers: nothing of this object is touched after that.
    QPointer<AiSources> self(this);
    Ollama* ollama = _deps.ollama ? _deps.ollama() : nullptr;
    std::optional<QString> version;
    if (ollama)
        version = co_await ollama->version();
    if (!self)
        co_return;
    _ollamaVersion = version;
    // Without an answer the old lists are dropped, so no model counts as installed while Ollama is
    // away.
    if (!version) {
        _installed.clear();
        _loaded.clear();
    } else {
        // The two lists are read in separate try blocks: when one fails, its previous content
        // stays and the other is still read.
        try {
            QList<OllamaModel> models = co_await ollama->models();
            if (!self)
                co_return;
            // Filtered before it is kept, so neither installed() nor the pick below can meet an
            // embedding model.
            models.removeIf([](const OllamaModel& model) { return isEmbeddingModel(model.name); });
            _installed = std::move(models);
        } catch (const std::exception& error) {
            if (!self)
                co_return;
            qCInfo(lcAiSources) << "Ollama's model list could not be read:" << error.what();
        }
        try {
            QList<LoadedModel> loaded = co_await ollama->loaded();
            if (!self)
                co_return;
            _loaded = std::move(loaded);
        } catch (const std::exception& error) {
            if (!self)
                co_return;
            qCInfo(lcAiSources) << "Ollama's loaded models could not be read:" << error.what();
        }
        const bool manual = db().getSetting(QStringLiteral("llm.manual")) == QStringLiteral("1");
        const bool missing = !_llmModel || !installed(*_llmModel);
        // A model chosen by hand is left alone while it is installed; once it is gone, or when the
        // choice was automatic, a new pick is made. With nothing installed the stored name stays.
        if (!_installed.isEmpty() && (missing || !manual)) {
            QStringList names;
            for (const OllamaModel& model : std::as_const(_installed))
                names << model.name;
            const Catalog none;
            const Catalog* known = catalog();
            const std::optional<Hardware> hardware = _deps.hardware ? _deps.hardware() : std::nullopt;
            std::optional<QString> pick;
            try {
                // Before the catalogue is read an empty one does the picking. If picking throws,
                // `pick` stays empty and the present model is kept.
                pick = (known ? *known : none).pickInstalled(hardware, names);
            } catch (const std::exception& error) {
                qCWarning(lcAiSources) << "No model could be picked:" << error.what();
            }
            // Skipped when the pick is already in use, which saves a write and a notification.
            // "llm.manual" is not touched by this call.
            if (pick && pick != _llmModel)
                co_await setLlmModel(*pick);
            if (!self)
                co_return;
        }
    }
    // Set even when Ollama gave no answer: it says that a refresh has run to its end, not that it
    // found anything.
    _refreshed = true;
    notifyListeners();
}

QCoro::Task<void> AiSources::setLlmModel(QString name, bool manual) {
    db().setSetting(QStringLiteral("llm.model"), name);
    // Only ever sets the flag. A later call without `manual` changes the model but does not clear
    // it.
    if (manual)
        db().setSetting(QStringLiteral("llm.manual"), QStringLiteral("1"));
    _llmModel = name;
    notifyListeners();
    co_return;
}

QCoro::Task<void> AiSources::setLlmSource(QString source) {
    // Kept because the stop below depends on the source being left, and `_source` is overwritten
    // before that.
    const QString old = _source;
    db().setSetting(QStringLiteral("llm.source"), source);
    _source = source;
    // The label is read from `_source`, so the new source must be in place by now for the log line
    // to name it.
    co_await log(QStringLiteral("Switched AI to ") + llmSourceLabel());
    notifyListeners();
    // Going from Ollama to a server touches the built-in engine in neither way; only entering or
    // leaving kBuiltin does.
    if (source == kBuiltin)
        startBuiltinUnawaited();
    else if (old == kBuiltin)
        stopBuiltinUnawaited();
}

QCoro::Task<void> AiSources::setBuiltinModel(QString model) {
    db().setSetting(QStringLiteral("llm.builtin"), model);
    _builtinModel = model;
    // The model was stored above because the start reads the stored one. When the built-in engine
    // is already the source, its start is awaited; otherwise setLlmSource() begins it without
    // waiting.
    if (_source == kBuiltin) {
        notifyListeners();
        // The choice is done once the engine runs the new model (or its start failed and says why).
        if (_deps.startBuiltin)
            co_await _deps.startBuiltin();
        co_return;
    }
    co_await setLlmSource(kBuiltin);
}

QCoro::Task<void> AiSources::connectOpenAiServer(OpenAiServer server) {
    // Made before anything is written: if the key cannot be sealed, the error leaves the earlier
    // server in the settings and here.
    const QString stored = LlmKeys(_deps.secrets ? _deps.secrets() : nullptr).openAiSetting(server);
    db().setSetting(QStringLiteral("llm.openai"), stored);
    // The kept server carries no usage label, so targets copied from it start without one.
    server.usage.clear();
    _openai = server;
    co_await log(QStringLiteral("Connected %1 at %2 (%3)")
                     .arg(serverKindLabel(server.kind), compatBaseUrl(server), server.model));
    co_await setLlmSource(kOpenAi);
}

QCoro::Task<void> AiSources::connectCloudLlm(CloudConfig config) {
    const QString stored = LlmKeys(_deps.secrets ? _deps.secrets() : nullptr).cloudSetting(config);
    // Configuration and source are stored together, so the settings cannot name the cloud as
    // source while the new configuration is missing. The members follow only after the
    // transaction.
    db().transaction([&] {
        db().setSetting(QStringLiteral("llm.cloud"), stored);
        db().setSetting(QStringLiteral("llm.source"), kCloud);
    });
    _cloud = config;
    _source = kCloud;
    co_await log(QStringLiteral("Connected %1 (%2)").arg(cloudProviderLabel(config.provider), config.model));
    notifyListeners();
}

QCoro::Task<void> AiSources::forgetOpenAiServer() {
    db().setSetting(QStringLiteral("llm.openai"), QString());
    _openai.reset();
    co_await setLlmSource(kLocal);
}

QCoro::Task<void> AiSources::forgetCloudLlm() {
    db().setSetting(QStringLiteral("llm.cloud"), QString());
    _cloud.reset();
    co_await setLlmSource(kLocal);
}

// ---- What the pages ask ----

QString AiSources::llmSourceLabel() const {
    if (_source == kBuiltin)
        return QStringLiteral("Built into Brenvik");
    if (_source == kOpenAi)
        return _openai ? serverKindLabel(_openai->kind) : QStringLiteral("Your AI server");
    if (_source == kCloud)
        return _cloud ? cloudProviderLabel(_cloud->provider) : QStringLiteral("Cloud AI");
    return QStringLiteral("Ollama");
}

bool AiSources::aiReady() const {
    if (_source == kCloud)
        return _cloud && !_cloud->model.isEmpty();
    // The lookup is tested first because builtinEngine() throws without it. An engine that is
    // still starting does not count as ready.
    if (_source == kBuiltin)
        return _deps.builtinEngine && builtinEngine().run() == EngineRun::running;
    if (_source == kOpenAi)
        return _openai && !compatBaseUrl(*_openai).isEmpty();
    return localModelReady();
}

bool AiSources::localModelReady() const {
    // All three are needed: Ollama answered the last refresh, a model is chosen, and that model
    // was in the list.
    return _ollamaVersion && _llmModel && installed(*_llmModel);
}

QString AiSources::modelLabel() const {
    if (_source == kCloud && _cloud)
        return cloudProviderLabel(_cloud->provider) + QStringLiteral(" · ") + _cloud->model;
    if (_source == kBuiltin) {
        if (const BuiltinModel* entry = _builtinModel ? BuiltinModel::byId(*_builtinModel) : nullptr)
            return entry->name;
        if (!_builtinModel || _builtinModel->isEmpty())
            return QStringLiteral("no model");
        // Not a catalogue id, so it is treated as a path: "/models/small.gguf" is shown as
        // "small.gguf".
        return QFileInfo(*_builtinModel).fileName();
    }
    if (_source == kOpenAi && _openai)
        return serverKindLabel(_openai->kind) + QStringLiteral(" · ") + _openai->model;
    return _llmModel.value_or(QStringLiteral("no model"));
}

std::optional<QString> AiSources::translationTarget() const {
    const QString chosen = _deps.voiceOtherModel ? _deps.voiceOtherModel() : QString();
    if (chosen == kCloudModel)
        return _cloud ? std::optional<QString>(kCloudModel) : std::nullopt;
    // A chosen model that is no longer installed gives none; the default translator does not step
    // in for it.
    if (!chosen.isEmpty())
        return installed(chosen) ? std::optional<QString>(chosen) : std::nullopt;
    if (installed(kDefaultTranslator) && _source != kCloud)
        return kDefaultTranslator;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> AiSources::visionModel() const {
    // A configured cloud or server is named without asking whether its model can see; only Ollama
    // models are checked for that.
    if (_source == kCloud && _cloud)
        co_return kCloudModel;
    // The readers ask the owner's server as "server:read"; what it does with that is its own business.
    if (_source == kOpenAi && _openai)
        co_return kServerModel;
    Ollama* ollama = _deps.ollama ? _deps.ollama() : nullptr;
    if (!ollama)
        co_return std::nullopt;
    QStringList candidates;
    if (_llmModel)
        candidates << *_llmModel;
    for (const OllamaModel& model : _installed) {
        if (!candidates.contains(model.name))
            candidates << model.name;
    }
    // The chosen model was put first, so it wins when it can read pictures. The names are a local
    // copy because a refresh may replace `_installed` while Ollama answers.
    for (const QString& name : std::as_const(candidates)) {
        const QStringList capabilities = co_await ollama->capabilities(name);
        if (capabilities.contains(QStringLiteral("vision")))
            co_return name;
    }
    co_return std::nullopt;
}

// ---- Helpers ----

bool AiSources::installed(const QString& name) const {
    // The whole name must match, tag included: "llama3" does not find "llama3:8b".
    return std::any_of(_installed.begin(), _installed.end(),
                       [&](const OllamaModel& model) { return model.name == name; });
}

const Catalog* AiSources::catalog() const {
    return _deps.catalog ? _deps.catalog() : nullptr;
}

BuiltinEngine& AiSources::builtinEngine() const {
    if (!_deps.builtinEngine)
        throw AiSourceError(QStringLiteral("The built-in engine is not available here."));
    return _deps.builtinEngine();
}

Db& AiSources::db() const {
    Db* db = _deps.db ? _deps.db() : nullptr;
    if (!db)
        throw AiSourceError(QStringLiteral("The engine's database is not open."));
    return *db;
}

QCoro::Task<void> AiSources::log(QString what) const {
    if (!_deps.log)
        co_return;
    // Callers log in the middle of a switch, so a failed line must not stop the steps that follow
    // it.
    try {
        co_await _deps.log(what);
    } catch (const std::exception& error) {
        qCWarning(lcAiSources) << "An activity line could not be written:" << error.what();
    }
}

void AiSources::startBuiltinUnawaited() {
    if (_deps.startBuiltin)
        platform::startGuarded(this, _deps.startBuiltin());
}

void AiSources::stopBuiltinUnawaited() {
    if (_deps.builtinEngine)
        platform::startGuarded(this, builtinEngine().stop());
}

} // namespace harlune

#include "moc_ai_sources.cpp"
