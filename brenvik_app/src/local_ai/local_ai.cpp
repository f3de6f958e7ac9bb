/*
 * Keeps the state the pages show for each model and decides when models are downloaded, loaded,
 * used and unloaded, while EdgeAiEngine does the work. ready() reads the preference, the device
 * and the files once, and the main actions wait for it. Loading, unloading, deleting and
 * generating take turns in _queue, whereas downloads run beside them and are guarded by the
 * model's status. Methods that already hold a turn call loadNow() or unloadNow(), because load()
 * and unload() would wait for a turn that can't come. A countdown unloads an idle model, and _busy
 * keeps it from doing so during a prompt.
 */
#include "brenvik_app/src/local_ai/local_ai.h"

#include "brenvik_app/src/local_ai/download_failure.h"
#include "brenvik_app/src/local_ai/folder_runtime.h"
#include "brenvik_observability/monitoring.h"
#include "brenvik_observability/stack_trace.h"

#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcLocalAi, "brenvik.app.local_ai")

#ifndef BRENVIK_MODEL_HOST
#define BRENVIK_MODEL_HOST "https://huggingface.co"
#endif

namespace brenvik {

namespace {

// Downloads keep this much space free beyond the file itself.
constexpr qint64 downloadMargin = 524'288'000;
// Shown both as the model's message and in the thrown exception; the real cause goes to diagnose()
// only.
const QString loadFailed =
    QStringLiteral("This model couldn't be loaded. Try a smaller model or restart the app.");

// Tenths of a GB (10^8 bytes) written with one decimal.
QString tenthsText(qint64 tenths) {
    // 32 gives "3.2". Whole numbers keep the caller's rounding, which a floating-point format
    // could change. The value must not be negative.
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

} // namespace

// "Present" means that the complete file is on disk, so a model being loaded counts, and one that
// is downloading or whose download failed doesn't.
bool isPresent(LocalModelStatus status) {
    return status == LocalModelStatus::downloaded || status == LocalModelStatus::loading ||
           status == LocalModelStatus::loaded;
}

QString LocalAi::buildModelHost() {
    return QStringLiteral(BRENVIK_MODEL_HOST);
}

// The order matters: requireModel() takes the first model that fits. Each size must be the exact
// byte count of the file, since a download of any other length is deleted as invalid, and the last
// part of each address is the file name on disk.
std::vector<LocalModel> LocalAi::catalogue(const QString& host) {
    return {
        {QStringLiteral("gemma4-e2b"), QStringLiteral("Gemma 4 E2B"),
         QStringLiteral(
             "Reads pictures (receipts, addresses) and what you say accurately, without making things "
             "up. Best choice for most phones."),
         2588147712, true,
         host + QStringLiteral(
                    "/litert-community/gemma-4-E2B-it-litert-lm/resolve/main/gemma-4-E2B-it.litertlm"),
         QStringLiteral("gemma4"), QStringLiteral("Apache 2.0"), 6, 6},
        {QStringLiteral("qwen3-0.6b"), QStringLiteral("Qwen3 0.6B (small)"),
         QStringLiteral("Text only, for phones with little memory or space. Can't read receipts."), 613722264,
         false, host + QStringLiteral("/litert-community/Qwen3-0.6B/resolve/main/Qwen3-0.6B.litertlm"),
         QStringLiteral("qwen3"), QStringLiteral("Apache 2.0"), 3, 6},
    };
}

LocalAi& LocalAi::shared() {
    static LocalAi* instance = new LocalAi(); // lives until the process ends
    return *instance;
}

LocalAi::LocalAi()
    : LocalAi(Options()) {}

// Whatever the options leave out gets its default here, except the preferences, which
// preferencesStore() fetches on first use, and monitoring, which may stay null.
LocalAi::LocalAi(Options options)
    : _models(catalogue(options.modelHost.isEmpty() ? buildModelHost() : options.modelHost))
    , _engine(std::make_unique<EdgeAiEngine>(
          options.runtime ? options.runtime : std::make_shared<FolderRuntime>(), std::move(options.engine)))
    , _unloadTimer(options.unloadTimer ? options.unloadTimer : std::make_shared<QtUnloadTimer>())
    , _preferences(std::move(options.preferences))
    , _monitoring(options.monitoring) {}

LocalAi::~LocalAi() {
    // The timer can be shared with whoever passed it in and so outlive this object, while its
    // callback holds a plain this.
    _unloadTimer->stop();
}

// An unknown id is a mistake in the calling code, so it throws a standard exception instead of one
// with a sentence for the user.
const LocalModel& LocalAi::modelById(const QString& modelId) const {
    for (const LocalModel& model : _models) {
        if (model.id == modelId)
            return model;
    }
    throw std::invalid_argument(("Unknown model " + modelId).toStdString());
}

// _device is filled by runReady(), so callers wait for ready() first.
void LocalAi::requireSupported() const {
    if (!_device.supported)
        throw LocalAiException(_device.reason.value_or(QStringLiteral("Not available on this device.")));
}

KeyValueStore& LocalAi::preferencesStore() {
    if (!_preferences)
        _preferences = KeyValueStore::shared();
    return *_preferences;
}

LocalModelState LocalAi::stateOf(const QString& modelId) const {
    // An id without an entry gives a default state, the same one that a deletion or a cancelled
    // download sets.
    return _states.value(modelId);
}

// Doesn't notify: callers do so themselves once their changes fit together.
void LocalAi::setState(const QString& modelId, LocalModelState state) {
    _states.insert(modelId, std::move(state));
}

QCoro::Task<void> LocalAi::ready() {
    if (!_ready.started()) {
        // Set before the start, so that calls arriving while runReady() is suspended share its
        // result.
        _ready.markStarted();
        runReady();
    }
    co_await _ready.wait();
}

QCoro::Task<void> LocalAi::runReady() {
    // The object may be destroyed during a wait. QPointer then turns null, and no member may be
    // touched after that.
    QPointer<LocalAi> self(this);
    try {
        _preferOnDevice = preferencesStore().getBool(QString::fromLatin1(preferOnDeviceKey)).value_or(false);
        const LocalAiDevice device = co_await _engine->device();
        if (!self)
            co_return;
        _device = device;
        // An unsupported device skips this, and with it the start of the runtime that listing the
        // files would cause.
        if (_device.supported)
            co_await refresh();
        if (!self)
            co_return;
        // Set before listeners and waiters are told, so both find the finished state.
        _isReady = true;
        notifyListeners();
        _ready.finish();
    } catch (...) {
        if (self)
            _ready.finish(std::current_exception());
    }
}

QCoro::Task<void> LocalAi::refresh() {
    QPointer<LocalAi> self(this);
    const QSet<QString> installed = co_await _engine->installedFiles();
    if (!self)
        co_return;
    for (const LocalModel& model : _models) {
        const LocalModelStatus status = stateOf(model.id).status;
        // These two belong to a running download or load, which sets the outcome itself; the
        // listing must not overwrite it.
        if (status == LocalModelStatus::downloading || status == LocalModelStatus::loading)
            continue;
        // Built anew from the files, which also clears the message of an earlier failure.
        LocalModelState state;
        // The listing only tells that a file exists; whether the model is in memory comes from
        // _loaded.
        if (installed.contains(model.fileName()))
            state.status =
                _loaded && _loaded->id == model.id ? LocalModelStatus::loaded : LocalModelStatus::downloaded;
        setState(model.id, state);
    }
    const std::optional<qint64> freeBytes = co_await _engine->freeBytes();
    if (!self)
        co_return;
    _freeBytes = freeBytes;
    notifyListeners();
}

QCoro::Task<void> LocalAi::refreshFreeSpace() {
    // Also started without being awaited: the instance may be gone when the reading comes.
    QPointer<LocalAi> self(this);
    // A count and not a flag, because readings can overlap. The engine turns a failed measurement
    // into an empty value, so the decrement below is still reached.
    ++_freeSpaceReadings;
    const std::optional<qint64> freeBytes = co_await _engine->freeBytes();
    if (!self)
        co_return;
    --_freeSpaceReadings;
    _freeBytes = freeBytes;
    notifyListeners();
}

std::optional<QString> LocalAi::freeSpaceProblem(qint64 sizeBytes, std::optional<qint64> freeBytes) {
    // An unknown amount blocks the download just as too little space does.
    if (!freeBytes)
        return QStringLiteral(
            "Unable to check free space. Reopen this screen to try again before downloading.");
    const qint64 need = sizeBytes + downloadMargin;
    if (*freeBytes >= need)
        return std::nullopt;
    constexpr qint64 tenth = 100'000'000;
    // The need is rounded up and the free space down, so the sentence never shows two equal
    // figures. For 2,588,147,712 bytes the need with margin is 3,112,435,712, written "3.2";
    // 3,100,000,000 free bytes are written "3.1".
    const qint64 needTenths = (need + tenth - 1) / tenth;
    const qint64 freeTenths = std::max<qint64>(0, *freeBytes) / tenth;
    return QStringLiteral("Not enough space: this model needs ") + tenthsText(needTenths) +
           QStringLiteral(" GB, your phone has ") + tenthsText(freeTenths) +
           QStringLiteral(" GB free. Free up space to download it.");
}

std::optional<QString> LocalAi::spaceProblem(const LocalModel& model) const {
    // A file that is already there needs no more room. Otherwise the last stored reading is used,
    // which is why download() takes a fresh one first.
    if (isPresent(stateOf(model.id).status))
        return std::nullopt;
    return freeSpaceProblem(model.sizeBytes, _freeBytes);
}

QCoro::Task<void> LocalAi::download(QString modelId) {
    co_await ready();
    const LocalModel model = modelById(modelId);
    requireSupported();
    const auto nothingToDo = [this, &modelId] {
        const LocalModelStatus status = stateOf(modelId).status;
        return isPresent(status) || status == LocalModelStatus::downloading;
    };
    if (nothingToDo())
        co_return;
    QPointer<LocalAi> self(this);
    const std::optional<qint64> freeBytes = co_await _engine->freeBytes();
    if (!self)
        co_return;
    _freeBytes = freeBytes;
    // Asked again because another call may have started this download during the measurement. From
    // here to the downloading status nothing suspends, so only one of two calls gets through.
    if (nothingToDo())
        co_return;
    notifyListeners();
    // Thrown before the status changes, so lack of space leaves the model as it was and not in the
    // error state.
    if (const auto problem = spaceProblem(model))
        throw LocalAiException(*problem);
    setState(modelId, {LocalModelStatus::downloading, 0, std::nullopt});
    notifyListeners();

    std::exception_ptr failure;
    // A named object, since the engine takes the callback by reference. It drops reports that come
    // after the object is gone or the download has ended.
    const std::function<void(double)> onProgress = [self, modelId](double progress) {
        if (!self || self->stateOf(modelId).status != LocalModelStatus::downloading)
            return;
        self->setState(modelId,
                       {LocalModelStatus::downloading, std::clamp(progress, 0.0, 1.0), std::nullopt});
        self->notifyListeners();
    };
    try {
        co_await _engine->download(model, onProgress);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    bool cancelled = false;
    std::optional<QString> message;
    if (!failure) {
        // The model may be in memory already, so its status follows _loaded here too.
        setState(modelId,
                 {_loaded && _loaded->id == modelId ? LocalModelStatus::loaded : LocalModelStatus::downloaded,
                  0, std::nullopt});
    } else {
        // Rethrown only to tell a cancellation from a failure by its type.
        try {
            std::rethrow_exception(failure);
        } catch (const LocalAiCancelled&) {
            cancelled = true;
        } catch (...) {
        }
        if (cancelled) {
            // Cancelling isn't an error: the model returns to the default state and the call ends
            // normally.
            setState(modelId, {});
        } else {
            // The log gets the kind and the error's type, while the user gets the sentence for
            // that kind, both in the state and in the exception thrown last.
            const ModelDownloadFailure kind = classifyDownloadFailure(failure);
            diagnose(QStringLiteral("Model download: ") + nameOf(kind) + QStringLiteral("; ") +
                         errorTypeName(failure),
                     failure);
            message = messageOf(kind);
            setState(modelId, {LocalModelStatus::error, 0, message});
        }
    }
    notifyListeners();
    refreshFreeSpace(); // not awaited: the page shows the new reading when it comes
    if (message)
        throw LocalAiException(*message);
}

// Changes no state itself: the status stays at downloading until download() sees the cancellation.
void LocalAi::cancelDownload(const QString& modelId) {
    if (stateOf(modelId).status == LocalModelStatus::downloading)
        _engine->cancel(modelById(modelId));
}

QCoro::Task<void> LocalAi::deleteModel(QString modelId) {
    platform::SerialQueue::Turn turn = _queue.enter();
    // Waiting for the turn keeps a model from being deleted while it loads or answers.
    co_await turn.ready();
    const LocalModel model = modelById(modelId);
    // unload() would queue behind the turn held here and never run.
    if (_loaded && _loaded->id == modelId)
        unloadNow();
    co_await _engine->deleteModel(model);
    setState(modelId, {});
    notifyListeners();
    co_await refreshFreeSpace();
}

QCoro::Task<void> LocalAi::load(QString modelId) {
    platform::SerialQueue::Turn turn = _queue.enter();
    co_await turn.ready();
    // The turn is held until the model is loaded, so no other load, unload or prompt comes
    // between.
    co_await loadNow(modelById(modelId));
}

// The caller must hold a turn in _queue, as load() and generate() do.
QCoro::Task<void> LocalAi::loadNow(LocalModel model) {
    co_await ready();
    requireSupported();
    if (_loaded && _loaded->id == model.id) {
        // Asking for the loaded model counts as use and starts its countdown afresh.
        restartUnloadTimer();
        co_return;
    }
    if (!isPresent(stateOf(model.id).status))
        throw LocalAiException(model.name + QStringLiteral(" isn't downloaded yet."));
    // The old model goes first, so two are never in memory together; if the new one then fails,
    // none is loaded.
    if (_loaded) {
        const QString previous = std::exchange(_loaded, std::nullopt)->id;
        _engine->release();
        setState(previous, {LocalModelStatus::downloaded, 0, std::nullopt});
    }
    setState(model.id, {LocalModelStatus::loading, 0, std::nullopt});
    notifyListeners();
    std::exception_ptr failure;
    try {
        co_await _engine->load(model);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        diagnose(QStringLiteral("Model loading: ") + errorTypeName(failure), failure);
        // The file is still on disk, so the status goes back to downloaded, with the message
        // beside it, and loading can be tried again.
        setState(model.id, {LocalModelStatus::downloaded, 0, loadFailed});
        notifyListeners();
        throw LocalAiException(loadFailed);
    }
    // Set only after the engine has succeeded, so _loaded never names a model that failed to load.
    _loaded = model;
    setState(model.id, {LocalModelStatus::loaded, 0, std::nullopt});
    restartUnloadTimer();
    notifyListeners();
}

QCoro::Task<void> LocalAi::unload() {
    platform::SerialQueue::Turn turn = _queue.enter();
    co_await turn.ready();
    unloadNow();
}

// The caller must hold a turn. Works without a loaded model too: the engine's release() then does
// nothing.
void LocalAi::unloadNow() {
    _unloadTimer->stop();
    const std::optional<LocalModel> previous = std::exchange(_loaded, std::nullopt);
    _engine->release();
    // Only a status of loaded is taken back; any other was set by something else and stays.
    if (previous && stateOf(previous->id).status == LocalModelStatus::loaded)
        setState(previous->id, {LocalModelStatus::downloaded, 0, std::nullopt});
    notifyListeners();
}

void LocalAi::restartUnloadTimer() {
    // Stopping first means that at most one countdown runs, and that none is left when no model is
    // loaded.
    _unloadTimer->stop();
    if (_loaded)
        _unloadTimer->start(_unloadAfter, [this] { idleTimerFired(); });
}

// Loading from within generate() starts the countdown while the prompt still runs, hence the
// check. The unload isn't awaited and takes its turn in the queue like any other.
void LocalAi::idleTimerFired() {
    // A prompt running now restarts the countdown when it ends.
    if (_busy == 0)
        unload();
}

LocalModel LocalAi::requireModel(bool needsPictures) const {
    const auto fits = [&](const LocalModel& model) {
        return isPresent(stateOf(model.id).status) && (!needsPictures || model.readsPictures);
    };
    // The loaded model is preferred to spare a reload; otherwise the order of the catalogue
    // decides. With only the text model present, a prompt with pictures finds nothing and throws.
    if (_loaded && fits(*_loaded))
        return *_loaded;
    for (const LocalModel& model : _models) {
        if (fits(model))
            return model;
    }
    throw LocalAiException(
        needsPictures ? QStringLiteral("Download a model that reads pictures first (AI on this device).")
                      : QStringLiteral("Download a model first (AI on this device)."));
}

QCoro::Task<QString> LocalAi::generate(QString prompt, std::vector<QByteArray> images, int tokenBudget,
                                       std::optional<QString> system) {
    co_await ready();
    requireSupported();
    platform::SerialQueue::Turn turn = _queue.enter();
    co_await turn.ready();
    // Counted after the turn has come, so a waiting prompt isn't counted as running.
    ++_busy;
    _unloadTimer->stop();
    notifyListeners();
    QString answer;
    std::exception_ptr failure;
    try {
        // Chosen only now, because an earlier turn may have deleted or switched models.
        const LocalModel model = requireModel(!images.empty());
        if (qsizetype(images.size()) > model.maxImages)
            throw LocalAiException(model.name + QStringLiteral(" reads at most ") +
                                   QString::number(model.maxImages) + QStringLiteral(" photos at once."));
        // Not load(), which would wait for the turn held here.
        co_await loadNow(model);
        answer = co_await _engine->generate(prompt, std::move(images), tokenBudget, system);
    } catch (...) {
        // Kept so that the busy count and the countdown are put right after a failure as well.
        failure = std::current_exception();
    }
    --_busy;
    // The idle time counts from the end of the answer, however long that took.
    restartUnloadTimer();
    notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

bool LocalAi::hasModel() const {
    return std::any_of(_models.begin(), _models.end(),
                       [this](const LocalModel& model) { return isPresent(stateOf(model.id).status); });
}

// Stricter than hasModel(): the device must be supported too, so files left in the folder don't
// suffice.
bool LocalAi::canReadPictures() const {
    return _device.supported && std::any_of(_models.begin(), _models.end(), [this](const LocalModel& model) {
               return model.readsPictures && isPresent(stateOf(model.id).status);
           });
}

QCoro::Task<void> LocalAi::setPreferOnDevice(bool value) {
    // Takes effect and is announced before it's stored, so the page doesn't wait for the write.
    _preferOnDevice = value;
    notifyListeners();
    co_await preferencesStore().setBool(QString::fromLatin1(preferOnDeviceKey), value);
}

QString LocalAi::memoryNote(bool onComputer) const {
    QStringList pieces;
    // Without a memory reading this sentence is left out. The figure is rounded to whole GB: 7800
    // MB / 1024 is about 7.6 and shows as 8.
    if (_device.memoryMb)
        pieces << QStringLiteral("This ") +
                      (onComputer ? QStringLiteral("computer") : QStringLiteral("phone")) +
                      QStringLiteral(" has about ") +
                      QString::number(qRound64(double(*_device.memoryMb) / 1024)) +
                      QStringLiteral(" GB of memory.");
    pieces << QStringLiteral("A loaded model keeps memory busy: unload it when you're done")
           << QStringLiteral("(it unloads by itself after 5 minutes unused).")
           << QStringLiteral("It's loaded again when needed, which takes a few seconds.");
    return pieces.join(QLatin1Char(' ')).replace(QStringLiteral(" ."), QStringLiteral("."));
}

void LocalAi::dispose() {
    _unloadTimer->stop();
    Notifier::dispose();
}

void LocalAi::diagnose(const QString& message, std::exception_ptr error) {
    qCWarning(lcLocalAi).noquote() << message;
    // Monitoring is optional; the line in the log is written either way.
    if (_monitoring)
        _monitoring->log(QStringLiteral("error"), error, message, currentStack());
}

} // namespace brenvik

#include "moc_local_ai.cpp"
