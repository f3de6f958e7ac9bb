/*
 * Builds what the page shows from the engine's current facts and turns presses into engine calls.
 * Attaching asks for a refresh, asks the other engines for their status once and starts a timer
 * that re-arms itself. stateChanged() runs rebuild(), which remakes the panels, the models in
 * memory and the rows, before it tells the view. Loading, unloading and deleting share one path,
 * startBusy() to busyAction(), with _busy holding the names of models that have an action under
 * way. The coroutines may resume after the page has gone, so they hold QPointers and test them
 * after waiting.
 */
#include "harlune/ui/desktop/engine_pages/models_page_model.h"

#include "harlune/ui/desktop/engine_kit/confirm_delete.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "platform/async/clock_timers.h"
#include "platform/core/user_error.h"

#include <QQuickItem>
#include <QVariantMap>

namespace harlune::desk {

namespace {

QString stateKey(const EngineStatus& status) {
    switch (status.state()) {
    case EngineState::running:
        return QStringLiteral("running");
    case EngineState::installed:
        return QStringLiteral("installed");
    case EngineState::missing:
        return QStringLiteral("missing");
    case EngineState::unsupported:
        return QStringLiteral("unsupported");
    }
    return {};
}

// The part common to the engine panels; engineMaps() then adds the action with withButton() or
// withPill().
QVariantMap panel(const QString& key, const EngineStatus& status) {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), status.label()},
            {QStringLiteral("detail"), status.detail()},
            {QStringLiteral("state"), stateKey(status)},
            {QStringLiteral("running"), status.state() == EngineState::running}};
}

// The key is what the view hands back to engineAction(), so the two must agree on its spelling.
void withButton(QVariantMap& map, const QString& label, const QString& key) {
    map.insert(QStringLiteral("action"), QStringLiteral("button"));
    map.insert(QStringLiteral("actionLabel"), label);
    map.insert(QStringLiteral("actionKey"), key);
}

void withPill(QVariantMap& map, const QString& label, const QString& tone = QStringLiteral("neutral")) {
    map.insert(QStringLiteral("action"), QStringLiteral("pill"));
    map.insert(QStringLiteral("actionLabel"), label);
    map.insert(QStringLiteral("actionTone"), tone);
}

// Rethrows the stored exception to find its type. UserError is caught before std::exception so
// that its own message is used, and anything that is neither falls through to the general
// sentence.
QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::UserError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong.");
}

// The catalogue's language models; none while start-up has not read it yet.
QList<LlmEntry> catalogueModels(const harlune::AppEngine& engine) {
    // Only std::logic_error counts as "not read yet"; any other exception goes on to the caller.
    try {
        return engine.catalog().llm;
    } catch (const std::logic_error&) {
        return {};
    }
}

} // namespace

ModelsPageModel::ModelsPageModel(QObject* parent)
    : DeskViewModel(parent) {}

ModelsPageModel::~ModelsPageModel() {
    // Leaving the page stops its refresh.
    if (_timerState && _timer != 0)
        _timerState->appEngine().timers().cancel(_timer);
}

// The values are the same constants that setFilter() accepts and listedEntries() compares with.
QVariantList ModelsPageModel::filters() const {
    return {
        QVariantMap{{QStringLiteral("value"), kFitsFilter},
                    {QStringLiteral("label"), QStringLiteral("Fits this computer")}},
        QVariantMap{{QStringLiteral("value"), kAllFilter}, {QStringLiteral("label"), QStringLiteral("All")}},
        QVariantMap{{QStringLiteral("value"), kDownloadedFilter},
                    {QStringLiteral("label"), QStringLiteral("Downloaded")}}};
}

void ModelsPageModel::attached() {
    refresh();
    // Asked only here; the timer's refresh does not repeat it.
    run(askStatuses());
    scheduleRefresh();
}

void ModelsPageModel::stateChanged() {
    // The rebuild comes before the signal, because the view reads the properties again as soon as
    // it hears changed().
    rebuild();
    emit changed();
}

void ModelsPageModel::scheduleRefresh() {
    AppState* shown = state();
    if (!shown)
        return;
    // Remembered so that the destructor cancels the timer with the same engine's timers that
    // started it.
    _timerState = shown;
    _timer = shown->appEngine().timers().start(kRefreshEvery, [this] {
        // This timer has fired, so its number is cleared before scheduleRefresh() stores the next
        // one.
        _timer = 0;
        refresh();
        scheduleRefresh();
    });
}

void ModelsPageModel::refresh() {
    if (harlune::AppEngine* shown = engine())
        run(shown->refreshEngine());
}

QCoro::Task<void> ModelsPageModel::askStatuses() {
    QPointer<ModelsPageModel> self(this);
    harlune::AppEngine* shown = engine();
    if (!shown)
        co_return;
    // Both asked at once; the page waits for the slower one.
    QCoro::Task<EngineStatus> llama = shown->builtinEngine().status();
    // A QCoro task starts running when it is called, so both requests are under way before the
    // first co_await below.
    QCoro::Task<EngineStatus> lmStudio = lmStudioEngineStatus(shown->http(), shown->options().lmStudio);
    const EngineStatus llamaStatus = co_await std::move(llama);
    const EngineStatus lmStudioStatus = co_await std::move(lmStudio);
    if (!self)
        co_return;
    // The order must match the keys array in engineMaps(), which pairs the two lists by position.
    self->_others = QList<EngineStatus>{llamaStatus, lmStudioStatus, vllmEngineStatus()};
    self->stateChanged();
}

// Needs an engine, which rebuild() checks before calling.
QVariantList ModelsPageModel::engineMaps() const {
    harlune::AppEngine* shown = engine();
    QVariantList maps;
    const AiSources& ai = shown->ai();
    const bool programFound = shown->ollama().findProgram().has_value();
    const EngineStatus ollama = ollamaEngineStatus(ai.ollamaVersion(), programFound);
    QVariantMap first = panel(QStringLiteral("ollama"), ollama);
    if (ollama.state() == EngineState::running) {
        if (ai.source() == AiSources::kLocal)
            withPill(first, QStringLiteral("In use"), QStringLiteral("amber"));
        else
            withPill(first, QStringLiteral("Running"));
    } else if (programFound) {
        // The program is on this computer but not running, so it is offered a start instead of a
        // download.
        withButton(first, QStringLiteral("Start"), QStringLiteral("ollama-start"));
    } else {
        withButton(first, QStringLiteral("Download"), QStringLiteral("ollama-download"));
    }
    maps.append(first);
    // Until askStatuses() has finished, only the Ollama panel is shown.
    if (!_others)
        return maps;
    static const QString keys[] = {QStringLiteral("llama"), QStringLiteral("lmstudio"),
                                   QStringLiteral("vllm")};
    for (int i = 0; i < _others->size(); ++i) {
        const EngineStatus& status = _others->at(i);
        QVariantMap map = panel(keys[i], status);
        if (status.state() == EngineState::unsupported) {
            withPill(map, QStringLiteral("Not available here"));
        } else if (status.state() == EngineState::missing) {
            // Builds the key that engineAction() compares, such as "lmstudio" + "-download" giving
            // "lmstudio-download".
            withButton(map, QStringLiteral("Download"), keys[i] + QStringLiteral("-download"));
        } else if (keys[i] == u"llama") {
            if (ai.source() == AiSources::kBuiltin)
                withPill(map, QStringLiteral("In use · built in"));
            else
                withPill(map, QStringLiteral("Use it: Built into %1").arg(shown->options().productName));
        } else {
            withPill(map, QStringLiteral("Use it: Your AI server"));
        }
        maps.append(map);
    }
    return maps;
}

void ModelsPageModel::rebuild() {
    harlune::AppEngine* shown = engine();
    if (!shown || !state()->attached()) {
        // Without an attached state there are no facts to build from, so the rows are emptied and
        // the other fields keep their last values.
        _rows.apply({});
        return;
    }
    const AiSources& ai = shown->ai();
    _engines = engineMaps();
    _ollamaRunning = ai.ollamaVersion().has_value();

    const QList<LoadedModel>& loaded = ai.loadedModels();
    _loadedTotal = loadedTotalText(loaded, shown->hardware());
    _loadedModels.clear();
    RowFacts facts;
    // One pass serves two uses: the names feed the rows' loaded mark, and the maps fill the list
    // of models in memory.
    for (const LoadedModel& model : loaded) {
        facts.loaded.insert(model.name);
        _loadedModels.append(QVariantMap{{QStringLiteral("name"), model.name},
                                         {QStringLiteral("initial"), model.name.left(1).toUpper()},
                                         {QStringLiteral("chosen"), ai.llmModel() == model.name},
                                         {QStringLiteral("detail"), loadedDetailText(model)},
                                         {QStringLiteral("busy"), _busy.contains(model.name)},
                                         {QStringLiteral("unloadLabel"), _busy.contains(model.name)
                                                                             ? QStringLiteral("Unloading…")
                                                                             : QStringLiteral("Unload")}});
    }
    // The panels and the memory total above are already up to date here; only the catalogue rows
    // depend on Ollama running.
    if (!_ollamaRunning) {
        _rows.apply({});
        return;
    }
    for (const OllamaModel& model : ai.installedModels())
        facts.installed.insert(model.name);
    facts.pulls = shown->downloads().pulls();
    facts.busy = _busy;
    facts.chosen = ai.llmModel();
    facts.hardware = shown->hardware();
    QList<ModelRow> rows;
    // The hardware goes both to the filter and, through the facts, to each row, so the list and
    // its fit pills judge by the same computer.
    for (const LlmEntry& entry :
         listedEntries(catalogueModels(*shown), ai.installedModels(), _filter, facts.hardware))
        rows.append(modelRow(entry, facts));
    _rows.apply(rows);
}

void ModelsPageModel::setFilter(const QString& key) {
    // An unknown key leaves the current filter in place.
    if (key != kFitsFilter && key != kAllFilter && key != kDownloadedFilter)
        return;
    _filter = key;
    stateChanged();
}

void ModelsPageModel::engineAction(const QString& key) {
    harlune::AppEngine* shown = engine();
    if (!shown)
        return;
    if (key == u"ollama-start")
        run(startOllama());
    else if (key == u"ollama-download")
        run(shown->openExternal(kOllamaDownload));
    else if (key == u"llama-download")
        run(shown->openExternal(kLlamaReleases));
    else if (key == u"lmstudio-download")
        run(shown->openExternal(kLmStudioDownload));
}

QCoro::Task<void> ModelsPageModel::startOllama() {
    QPointer<AppState> shown(state());
    if (!shown)
        co_return;
    QCoro::Task<bool> start = shown->appEngine().ollama().ensureRunning();
    // The answer is not used: the refresh below runs either way and shows whether Ollama is up.
    // From here on only the state is touched, so the page itself may have gone.
    co_await std::move(start);
    if (!shown)
        co_return;
    QCoro::Task<void> refreshed = shown->appEngine().refreshEngine();
    co_await std::move(refreshed);
}

void ModelsPageModel::download(const QString& id) {
    harlune::AppEngine* shown = engine();
    const ModelRow* row = _rows.find(id);
    // Checked against the row as last built, whatever the view shows: an id outside the current
    // list, an installed model, one being pulled or one judged too large starts nothing.
    if (!shown || !row || !row->canDownload || row->installed)
        return;
    run(shown->downloads().pullOllamaModel(id));
}

void ModelsPageModel::useForCalls(const QString& id) {
    if (harlune::AppEngine* shown = engine())
        run(shown->ai().setLlmModel(id, true));
}

void ModelsPageModel::load(const QString& id) {
    harlune::AppEngine* shown = engine();
    if (!shown)
        return;
    // The operation captures Ollama and its own copy of the id, not the page, so it does not
    // depend on the page while it runs.
    Ollama* ollama = &shown->ollama();
    startBusy(
        id, [ollama, id] { return ollama->load(id); }, QStringLiteral("Loaded %1").arg(id));
}

void ModelsPageModel::unload(const QString& id) {
    harlune::AppEngine* shown = engine();
    if (!shown)
        return;
    Ollama* ollama = &shown->ollama();
    startBusy(
        id, [ollama, id] { return ollama->unload(id); }, QStringLiteral("Unloaded %1").arg(id));
}

void ModelsPageModel::deleteModel(const QString& id, QQuickItem* from) {
    // Avoids asking about a model that already has an action under way; startBusy() checks again
    // after the answer, since one may have begun while the question was open.
    if (!engine() || _busy.contains(id))
        return;
    run(confirmAndDelete(id, QPointer<QQuickItem>(from)));
}

// Both parameters are taken by value because the coroutine outlives the call that started it, and
// the item is held weakly because it may vanish while the question is open.
QCoro::Task<void> ModelsPageModel::confirmAndDelete(QString id, QPointer<QQuickItem> from) {
    QPointer<ModelsPageModel> self(this);
    const ModelRow* row = _rows.find(id);
    if (!row)
        co_return;
    // Both texts are made before waiting: a rebuild during the question replaces the rows, and the
    // row pointer would then lead nowhere.
    const QString title = QStringLiteral("Delete %1?").arg(row->name);
    const QString body = QStringLiteral("This frees %1. You can download it again later.").arg(row->sizeText);
    QCoro::Task<bool> asking = confirmDelete(from, title, body);
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !self->engine())
        co_return;
    // The engine is fetched again after the wait instead of being kept across it.
    Ollama* ollama = &self->engine()->ollama();
    self->startBusy(
        id, [ollama, id] { return ollama->deleteModel(id); }, QStringLiteral("Deleted %1").arg(id));
}

void ModelsPageModel::startBusy(const QString& name, Operation operation, const QString& message) {
    // At most one action runs per model; a second press is dropped, not queued.
    if (_busy.contains(name))
        return;
    run(busyAction(name, std::move(operation), message));
}

QCoro::Task<void> ModelsPageModel::busyAction(QString name, Operation operation, QString message) {
    QPointer<ModelsPageModel> self(this);
    QPointer<AppState> shown(state());
    // Marked before the first wait, so a second press already finds the name in _busy, and the
    // rebuild shows the busy labels at once.
    _busy.insert(name);
    stateChanged();
    std::optional<QString> failure;
    try {
        // The operation lives in this coroutine's frame, so the id captured in it lasts until the
        // work ends.
        QCoro::Task<void> work = operation();
        co_await std::move(work);
    } catch (...) {
        // Kept as text because C++ does not allow co_await inside a catch block; the steps that
        // follow run outside it.
        failure = failureText(std::current_exception());
    }
    // Only a success is logged, whereas the toast below shows either outcome. The state is tested
    // anew after each wait because it may have gone meanwhile.
    if (shown && !failure) {
        QCoro::Task<void> logged = shown->appEngine().log(message);
        co_await std::move(logged);
    }
    if (shown)
        shown->toast(failure.value_or(message));
    if (shown) {
        // Runs after a failure too, so the page shows what the engine really holds.
        QCoro::Task<void> refreshed = shown->appEngine().refreshEngine();
        co_await std::move(refreshed);
    }
    if (self) {
        // Released only after the refresh, so the row stays busy until the new facts have been
        // asked for, and does not offer the old button in between.
        self->_busy.remove(name);
        self->stateChanged();
    }
}

} // namespace harlune::desk

#include "moc_models_page_model.cpp"
