/*
 * Drives the AI set-up panel: it turns the engine's state into texts and rows, and the panel's
 * buttons into engine work. The getters compute their values afresh on each read, so changed() is
 * enough to refresh the panel. Little is kept here: a source picked but not yet set up, whether
 * Ollama is being started, and the speech tools' status, which is read once. Engine services may
 * not exist yet when the panel opens, so the helpers turn that into null or empty values.
 */
#include "harlune/ui/desktop/engine_pages/engine_setup_model.h"

#include "harlune/ui/desktop/engine_pages/setup_rows.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_model/models/catalog.h"

#include <QLoggingCategory>
#include <QPointer>

#include <cmath>
#include <exception>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcEngineSetup, "harlune.desk.engine_setup")

namespace harlune::desk {

namespace {

const QString kOllamaDownload = QStringLiteral("https://ollama.com/download");
const QString kWhisperQuickStart = QStringLiteral("https://github.com/ggml-org/whisper.cpp#quick-start");

// The services start-up makes; null before it made them.
const Catalog* catalogOf(const AppEngine* engine) {
    // The accessor reports a missing service by throwing a logic_error, which becomes null here;
    // other kinds of exception pass through.
    try {
        return engine ? &engine->catalog() : nullptr;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

Speech* speechOf(const AppEngine* engine) {
    try {
        return engine ? &engine->speech() : nullptr;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

std::optional<LlmEntry> bestFor(const AppEngine* engine) {
    const Catalog* catalog = catalogOf(engine);
    // The pick depends on the computer, so there is none until its facts are in.
    if (!catalog || !engine->hardware())
        return std::nullopt;
    try {
        return catalog->pickDefault(*engine->hardware());
    } catch (const std::exception& error) {
        // Called from property getters, so a failed pick is logged and shown as no grade; it must
        // not throw into QML.
        qCWarning(lcEngineSetup) << "No best model for this computer:" << error.what();
        return std::nullopt;
    }
}

// The entry with this id, else the first; an empty entry when the list is empty.
SpeechEntry entryOr(const QList<SpeechEntry>& entries, const QString& id) {
    for (const SpeechEntry& entry : entries) {
        if (entry.id == id)
            return entry;
    }
    return entries.isEmpty() ? SpeechEntry{} : entries.first();
}

SpeechFacts speechFacts(AppEngine* engine, const std::optional<SpeechStatus>& tools, bool voice) {
    SpeechFacts facts;
    facts.tools = tools;
    const Catalog* catalog = catalogOf(engine);
    // Without a catalog only the tools are known; the empty entry id then tells callers there is
    // nothing to download.
    if (!engine || !catalog)
        return facts;
    Downloads& downloads = engine->downloads();
    // The entry comes first because both the file check and the running download are looked up by
    // its id.
    facts.entry =
        voice ? entryOr(catalog->tts, downloads.ttsVoice()) : entryOr(catalog->stt, downloads.sttModel());
    if (const Speech* speech = speechOf(engine))
        facts.filePresent = voice ? speech->voicePath(facts.entry.id).has_value()
                                  : speech->whisperModelPath(facts.entry.id).has_value();
    const auto running = downloads.speechDownloads().constFind(facts.entry.id);
    if (running != downloads.speechDownloads().constEnd())
        facts.downloading = running.value();
    return facts;
}

} // namespace

bool EngineSetupModel::checking() const {
    const AppEngine* engine = this->engine();
    // Stays true until both the computer's facts and the first look at Ollama are in, and also
    // while no state is set.
    return !engine || !engine->hardware() || !engine->ai().refreshed();
}

QVariantList EngineSetupModel::sources() const {
    const QString product = engine() ? engine()->options().productName : QStringLiteral("Brenvik");
    auto item = [](const QString& value, const QString& label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    return {
        item(AiSources::kBuiltin, QStringLiteral("Built into ") + product + QStringLiteral(" · recommended")),
        item(AiSources::kLocal, QStringLiteral("Ollama")),
        item(AiSources::kOpenAi, QStringLiteral("Your AI server · vLLM, LM Studio…")),
        item(AiSources::kCloud, QStringLiteral("Cloud AI · OpenAI, Azure, Google, Claude"))};
}

QString EngineSetupModel::shownSource() const {
    // A source that still needs setting up is shown as selected although the engine goes on using
    // the old one.
    if (_pending)
        return *_pending;
    return engine() ? engine()->ai().source() : AiSources::kLocal;
}

QString EngineSetupModel::computerTitle() const {
    if (!engine() || !engine()->hardware())
        return {};
    const Hardware& hardware = *engine()->hardware();
    // Rounded to whole gigabytes: 15.6 is shown as "16 GB memory".
    return hardware.chip + QStringLiteral(" · ") + QString::number(std::round(hardware.memoryGb)) +
           QStringLiteral(" GB memory");
}

QString EngineSetupModel::computerDetail() const {
    if (!engine() || !engine()->hardware())
        return {};
    const Hardware& hardware = *engine()->hardware();
    return hardware.os + QStringLiteral(" · ") + hardware.gpuLabel();
}

QString EngineSetupModel::grade() const {
    // The grade rates the best model this computer can run, not the one in use, and is empty while
    // there is no such pick.
    const std::optional<LlmEntry> best = bestFor(engine());
    return best ? gradeFor(best->params).label : QString();
}

QString EngineSetupModel::gradeTone() const {
    const std::optional<LlmEntry> best = bestFor(engine());
    return best ? gradeFor(best->params).tone : QString();
}

bool EngineSetupModel::pickerShown() const {
    return engine() && engine()->ai().ollamaVersion().has_value();
}

QVariantMap EngineSetupModel::thinking() const {
    AppEngine* engine = this->engine();
    if (!engine)
        return {};
    const AiSources& ai = engine->ai();
    ThinkingFacts facts;
    facts.answers = ai.ollamaVersion().has_value();
    facts.programFound = engine->ollama().findProgram().has_value();
    facts.starting = _starting;
    facts.aiReady = ai.aiReady();
    facts.model = ai.llmModel().value_or(QString());
    if (const Catalog* catalog = catalogOf(engine)) {
        for (const LlmEntry& entry : catalog->llm) {
            // A model that is not in the catalog leaves the name empty; its id is still passed on.
            if (entry.id == facts.model)
                facts.modelName = entry.name;
        }
    }
    facts.best = bestFor(engine);
    return thinkingRow(facts).toVariant();
}

QVariantMap EngineSetupModel::hearing() const {
    return hearingRow(speechFacts(engine(), _speech, false)).toVariant();
}

QVariantMap EngineSetupModel::voice() const {
    return voiceRow(speechFacts(engine(), _speech, true)).toVariant();
}

// Switches at once when the source is ready, and otherwise only remembers it so the panel can show
// its form. Picking cloud without a saved set-up, for example, sets _pending and leaves the
// engine's source alone.
void EngineSetupModel::choose(const QString& source) {
    AppEngine* engine = this->engine();
    if (!engine)
        return;
    try {
        const AiSources& ai = engine->ai();
        // Ollama has no check here, so choosing it goes straight to the switch.
        bool needsSetUp = false;
        if (source == AiSources::kCloud)
            needsSetUp = !ai.cloud();
        else if (source == AiSources::kOpenAi)
            needsSetUp = !ai.openAiServer();
        else if (source == AiSources::kBuiltin)
            needsSetUp = !engine->builtinEngine().modelPath(ai.builtinModel());
        if (needsSetUp) {
            _pending = source;
            emit changed();
            return;
        }
        // Dropped before the switch starts, so shownSource() reads the engine again and an earlier
        // unfinished choice does not hide the new one.
        _pending.reset();
        emit changed();
        run(engine->ai().setLlmSource(source));
    } catch (const std::exception& error) {
        // Catches what the calls above throw directly; a failure inside the started task is shown
        // by run().
        qCWarning(lcEngineSetup) << "Choosing the AI source failed:" << error.what();
        toast(QString::fromUtf8(error.what()));
    }
}

void EngineSetupModel::done() {
    // Ends the pending choice, so the panel goes back to the source the engine reports.
    _pending.reset();
    emit changed();
}

// Maps a row's button key to its work. The keys are shared with the code that builds the rows, and
// an unknown key does nothing.
void EngineSetupModel::press(const QString& key) {
    AppEngine* engine = this->engine();
    if (!engine)
        return;
    try {
        if (key == rowKeys::startOllama)
            run(startOllama());
        else if (key == rowKeys::checkAgain)
            run(engine->refreshEngine());
        else if (key == rowKeys::downloadOllama)
            run(engine->openExternal(kOllamaDownload));
        else if (key == rowKeys::howToInstall)
            run(engine->openExternal(kWhisperQuickStart));
        else if (key == rowKeys::downloadHearing)
            downloadSpeech(false);
        else if (key == rowKeys::downloadVoice)
            downloadSpeech(true);
    } catch (const std::exception& error) {
        qCWarning(lcEngineSetup) << "A set-up button failed:" << error.what();
        toast(QString::fromUtf8(error.what()));
    }
}

void EngineSetupModel::downloadSpeech(bool voice) {
    const SpeechFacts facts = speechFacts(engine(), _speech, voice);
    // The engine ignores a second start too; the row's button is disabled meanwhile.
    if (facts.entry.id.isEmpty() || facts.downloading)
        return;
    // The engine exists here: without one the facts have an empty entry id and the check above
    // returns.
    run(engine()->downloads().downloadSpeechModel(facts.entry, voice));
}

QCoro::Task<void> EngineSetupModel::startOllama() {
    // A second press while one start is running ends here, so only one waits on Ollama.
    if (_starting || !engine())
        co_return;
    _starting = true;
    emit changed();
    QPointer<EngineSetupModel> self(this);
    // Held apart from this object, since the panel can go while Ollama starts and the refresh and
    // message need only the state.
    QPointer<AppState> state(this->state());
    bool started = false;
    std::exception_ptr failure;
    try {
        auto ensure = engine()->ollama().ensureRunning();
        started = co_await std::move(ensure);
        if (state) {
            // Looks at Ollama again even when it did not start, so the rows show what is really
            // there.
            auto refresh = state->appEngine().refreshEngine();
            co_await std::move(refresh);
        }
    } catch (...) {
        // Kept and not handled here, because the button must be reset first; it is thrown again
        // below so that run() shows it.
        failure = std::current_exception();
    }
    // The button comes back whatever happened, so the owner can try again.
    if (self) {
        _starting = false;
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Not starting without an exception is a plain false, so it needs a message of its own.
    if (!started && state)
        state->toast(QStringLiteral("Ollama did not start. Open it from your Applications folder."));
}

// Runs once, before the first stateChanged(). Both ask for the speech status, and _speechAsked
// keeps the second from asking twice.
void EngineSetupModel::attached() {
    if (AppEngine* engine = this->engine())
        run(engine->refreshEngine());
    askSpeech();
}

void EngineSetupModel::stateChanged() {
    askSpeech();
    emit changed();
}

// The speech service exists once start-up made it; until then the next notify asks again.
void EngineSetupModel::askSpeech() {
    if (_speechAsked || !speechOf(engine()))
        return;
    // Set before the work starts, so a notification that arrives while the status is being read
    // does not begin another reading.
    _speechAsked = true;
    run(readSpeech());
}

QCoro::Task<void> EngineSetupModel::readSpeech() {
    QPointer<EngineSetupModel> self(this);
    auto asking = engine()->speech().status();
    const SpeechStatus status = co_await std::move(asking);
    // The panel may have closed during the wait, so its members are out of reach unless this still
    // holds.
    if (!self)
        co_return;
    // Until this is set the speech rows are built without a tools status, which tells them apart
    // from tools that were looked for and not found.
    _speech = status;
    emit changed();
}

} // namespace harlune::desk

#include "moc_engine_setup_model.cpp"
