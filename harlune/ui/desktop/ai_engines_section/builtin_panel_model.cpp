/*
 * Collects what the engine knows about the built-in server, its models and its downloads, and
 * turns it into the status, rows and texts the panel shows. refresh() rebuilds all of that in one
 * pass, after each state notification and after the panel's own steps. Buttons go through
 * guarded(), which needs an engine and shows early failures, and start coroutines that watch the
 * panel through a QPointer because it may close meanwhile. Rows are named by key and looked up in
 * the latest list, so a button pressed on an outdated row is checked against current facts.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_panel_model.h"

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/engine_kit/confirm_delete.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_model/models/hardware.h"
#include "platform/async/start_guarded.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QSet>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(lcBuiltinPanel, "harlune.desk.builtin")

const QString kPullPrefix = QStringLiteral("builtin:");

} // namespace

BuiltinPanelModel::BuiltinPanelModel(QObject* parent)
    : DeskViewModel(parent) {}

BuiltinPanelModel::~BuiltinPanelModel() = default;

QString BuiltinPanelModel::linkPlaceholder() const {
    return QStringLiteral(
        "https://huggingface.co/unsloth/Qwen3-4B-Instruct-2507-GGUF/resolve/main/model-Q4_K_M.gguf");
}

QVariantList BuiltinPanelModel::ollamaItems() const {
    QVariantList items;
    // The map is sorted by name, so the items come in that order.
    for (const QString& name : _ollama.keys())
        items.append(QVariantMap{{QStringLiteral("value"), name}, {QStringLiteral("label"), name}});
    return items;
}

QString BuiltinPanelModel::ollamaShown() const {
    if (_ollamaChoice && _ollama.contains(*_ollamaChoice))
        return *_ollamaChoice;
    // firstKey() must not be called on an empty map, hence the check.
    return _ollama.isEmpty() ? QString() : _ollama.firstKey();
}

void BuiltinPanelModel::attached() {
    guarded([this] {
        // Read once: Ollama's store changes rarely, and walking it on every notification would be wasteful.
        _ollama = engine()->builtinEngine().ollamaBlob();
        run(check());
    });
}

void BuiltinPanelModel::stateChanged() {
    refresh();
}

// Without an engine the rows come out empty and the status rests on the panel's own facts alone.
// changed() is emitted either way.
void BuiltinPanelModel::refresh() {
    AppEngine* eng = engine();
    BuiltinFacts facts;
    facts.checked = _checked;
    facts.hasServer = _serverPath.has_value();
    facts.installing = _installing;
    // Cleared first because the code below sets these only when they apply; otherwise an old log
    // or a finished download would stay on show.
    _logText.clear();
    _fitsHere.clear();
    _linkFraction.reset();
    QList<BuiltinRow> rows;
    if (eng) {
        BuiltinEngine& builtin = eng->builtinEngine();
        const std::optional<QString> chosen = eng->ai().builtinModel();
        facts.modelFound = builtin.modelPath(chosen).has_value();
        facts.run = builtin.run();
        facts.error = builtin.error();
        facts.modelLabel = eng->ai().modelLabel();
        facts.calls = builtin.lines();
        facts.contextSize = builtin.contextSize();
        facts.productName = eng->options().productName;
        if (builtin.run() == EngineRun::failed)
            _logText = lastLogLines(builtin.logLines());

        const std::optional<Hardware>& hardware = eng->hardware();
        // Zero decimals rounds to the nearest whole number, so 11.6 is shown as 12.
        if (hardware)
            _fitsHere = QStringLiteral("Up to %1 GB fits here")
                            .arg(QString::number(usableMemoryGb(*hardware), 'f', 0));
        // Gets null while the hardware is not known, so a default is still picked.
        const QString recommended = BuiltinModel::pickDefault(hardware ? &*hardware : nullptr).id;
        const QMap<QString, std::optional<double>>& pulls = eng->downloads().pulls();
        const QDir models(builtin.modelsDir());
        QSet<QString> catalogueFiles;
        QSet<QString> catalogueKeys;
        for (const BuiltinModel& entry : BuiltinModel::catalogue()) {
            CatalogueFacts entryFacts;
            entryFacts.downloaded = builtin.isDownloaded(entry);
            entryFacts.builtinModel = chosen;
            const QString key = kPullPrefix + entry.id;
            // A download can be present without a fraction, so the key is searched for instead of
            // testing the value.
            if (const auto pull = pulls.constFind(key); pull != pulls.constEnd())
                entryFacts.pull = *pull;
            if (hardware)
                entryFacts.fit = entry.fit(*hardware);
            entryFacts.recommended = entry.id == recommended;
            entryFacts.path = models.filePath(entry.file);
            rows.append(catalogueRow(entry, entryFacts));
            // Both sets are filled here so that the two loops below can tell which files and
            // downloads already have a catalogue row.
            catalogueFiles.insert(entry.file);
            catalogueKeys.insert(key);
        }
        // Files are matched by name alone; one that no catalogue entry names gets a row of its
        // own.
        for (const QString& path : builtin.downloadedFiles()) {
            const QFileInfo file(path);
            if (!catalogueFiles.contains(file.fileName()))
                rows.append(linkRow(path, file.size(), chosen));
        }
        // A download with the prefix but no catalogue key came from elsewhere, such as a link.
        // Only the first in key order is shown, and one without a fraction yet counts as 0.0,
        // which still marks it as downloading.
        for (auto pull = pulls.constBegin(); pull != pulls.constEnd(); ++pull) {
            if (pull.key().startsWith(kPullPrefix) && !catalogueKeys.contains(pull.key())) {
                _linkFraction = pull.value().value_or(0.0);
                break;
            }
        }
    }
    _status = builtinStatus(facts);
    QList<ui::LiveList::Entry> entries;
    for (const BuiltinRow& row : rows)
        entries.append({row.key, row.toMap()});
    // Moved only after the loop above has read the rows. This replaces the old list, so pointers
    // from rowFor() end here.
    _rowList = std::move(rows);
    _rows.apply(entries);
    emit changed();
}

QCoro::Task<void> BuiltinPanelModel::check() {
    QPointer<BuiltinPanelModel> self(this);
    AppEngine* eng = engine();
    if (!eng)
        co_return;
    auto finding = eng->builtinEngine().findServer();
    std::optional<QString> found = co_await std::move(finding);
    // The answer belongs to this panel only while it is shown.
    if (!self)
        co_return;
    // An empty path with _checked set means the search found nothing; before that it only means
    // the search has not finished.
    _serverPath = std::move(found);
    _checked = true;
    refresh();
}

// Installs, checks again, then starts the engine. The state is held apart from the panel, so
// closing the panel skips the check and the refresh but not the start or the toast.
QCoro::Task<void> BuiltinPanelModel::installSteps() {
    QPointer<BuiltinPanelModel> self(this);
    QPointer<AppState> state = this->state();
    // Set before the first wait, so a second press of install() finds it and does nothing.
    _installing = true;
    refresh();
    std::optional<QString> failure;
    try {
        auto installing = state->appEngine().builtinEngine().install();
        co_await std::move(installing);
        if (self) {
            auto checking = check();
            co_await std::move(checking);
        }
        if (state) {
            auto starting = state->appEngine().startBuiltin();
            co_await std::move(starting);
        }
    } catch (...) {
        // The sentence alone: the owner reads what to do, not what kind of error it was.
        failure = platform::failureMessage(std::current_exception());
    }
    // A failure in any of the three steps arrives here as one message; without one the success
    // sentence is shown.
    if (state)
        state->toast(failure.value_or(QStringLiteral("The built-in engine is installed.")));
    if (self) {
        // Reached after success and failure alike, so the button does not stay busy.
        _installing = false;
        refresh();
    }
}

// Does nothing without an engine, which is why the work passed in uses engine() unchecked. An
// exception inside a coroutine that has started is kept in its task and does not reach this catch.
void BuiltinPanelModel::guarded(const std::function<void()>& work) {
    try {
        if (engine())
            work();
    } catch (...) {
        const QString message = platform::failureMessage(std::current_exception());
        qCWarning(lcBuiltinPanel) << message;
        toast(message);
    }
}

// The pointer leads into _rowList and holds only until the next refresh(), so callers copy what
// they need for later.
const BuiltinRow* BuiltinPanelModel::rowFor(const QString& key) const {
    for (const BuiltinRow& row : _rowList) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

void BuiltinPanelModel::install() {
    guarded([this] {
        if (!_installing)
            run(installSteps());
    });
}

void BuiltinPanelModel::start() {
    guarded([this] { run(engine()->startBuiltin()); });
}

void BuiltinPanelModel::stop() {
    guarded([this] { run(engine()->builtinEngine().stop()); });
}

// Takes a catalogue or file row's reference as well as an Ollama entry and checks nothing itself;
// the callers decide whether it may be used.
void BuiltinPanelModel::useReference(const QString& reference) {
    guarded([this, reference] { run(engine()->ai().setBuiltinModel(reference)); });
}

void BuiltinPanelModel::use(const QString& key) {
    const BuiltinRow* row = rowFor(key);
    if (row && row->canTap)
        useReference(row->reference);
}

void BuiltinPanelModel::download(const QString& key) {
    const BuiltinRow* row = rowFor(key);
    if (!row || !row->showDownload || !row->downloadEnabled)
        return;
    // Only catalogue models can be fetched this way; a reference the catalogue does not know ends
    // here.
    const BuiltinModel* entry = BuiltinModel::byId(row->reference);
    if (!entry)
        return;
    const BuiltinModel copy = *entry;
    guarded([this, copy] { run(engine()->downloads().downloadCatalogueModel(copy)); });
}

void BuiltinPanelModel::remove(const QString& key, QQuickItem* from) {
    const BuiltinRow* row = rowFor(key);
    if (!row || !row->showDelete)
        return;
    // Copied because the list may be rebuilt while the owner is still deciding.
    const BuiltinRow copy = *row;
    guarded([this, copy, from] { run(removeSteps(copy, QPointer<QQuickItem>(from))); });
}

// Parameters are taken by value so that they live in the coroutine across its waits; references
// could outlast what they point to.
QCoro::Task<void> BuiltinPanelModel::removeSteps(BuiltinRow row, QPointer<QQuickItem> from) {
    QPointer<BuiltinPanelModel> self(this);
    auto asking = confirmDelete(from, row.deleteTitle, row.deleteText);
    const bool yes = co_await std::move(asking);
    // The panel or its engine may be gone by the time the question is answered, and a refusal ends
    // here too.
    if (!yes || !self || !engine())
        co_return;
    // The model may have been put to work while the question was open: the one in use stays.
    const BuiltinRow* now = rowFor(row.key);
    if (!now || !now->showDelete)
        co_return;
    auto deleting = engine()->builtinEngine().deleteModel(row.path);
    co_await std::move(deleting);
}

// Has its own signal, so typing does not make the properties tied to changed() update. Equal text
// is ignored, which stops a field bound both ways from echoing.
void BuiltinPanelModel::setLinkText(const QString& text) {
    if (text == _linkText)
        return;
    _linkText = text;
    emit linkTextChanged();
}

void BuiltinPanelModel::downloadLink() {
    const QString link = _linkText;
    guarded([this, link] { run(engine()->downloads().downloadGgufLink(link)); });
}

// Only names read from the store are accepted, and nothing is put to work until useOllama().
void BuiltinPanelModel::chooseOllama(const QString& name) {
    if (!_ollama.contains(name))
        return;
    _ollamaChoice = name;
    emit changed();
}

// Goes by the name on show, so the first entry works without an explicit choice: with "a" and "b"
// stored and none chosen, the value stored for "a" is used.
void BuiltinPanelModel::useOllama() {
    const QString name = ollamaShown();
    if (!name.isEmpty())
        useReference(_ollama.value(name));
}

} // namespace harlune::desk

#include "moc_builtin_panel_model.cpp"
