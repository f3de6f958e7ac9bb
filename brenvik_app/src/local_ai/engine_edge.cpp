/*
 * Adapts model management to an EdgeRuntime and judges device, free space and downloaded files
 * with plain functions that can be called on their own. Listing, measuring space, downloading,
 * deleting and loading wait for init(), which starts the runtime through one shared result;
 * device() and release() don't. Downloading and loading both go through the runtime's install(),
 * and a finished download is then checked on disk and deleted if it isn't the expected file.
 * load() fills _handle and _loadedModel together, release() empties both, and generate() needs an
 * open handle left by load().
 */
#include "brenvik_app/src/local_ai/engine_edge.h"

#include "platform/json/json_fields.h"
#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <unistd.h>
#include <utility>

namespace brenvik {

namespace {

const QString liteRtLmEngine = QStringLiteral("litert-lm");

// A family not named here becomes gemmaIt, so a new model with another runtime type needs its own
// branch or it's installed under the wrong one without an error.
RuntimeModelType modelTypeOf(const QString& family) {
    if (family == QLatin1String("gemma4"))
        return RuntimeModelType::gemma4;
    if (family == QLatin1String("qwen3"))
        return RuntimeModelType::qwen3;
    if (family == QLatin1String("general"))
        return RuntimeModelType::general;
    return RuntimeModelType::gemmaIt;
}

// sysconf answers -1 for a value it can't give, which becomes "unknown". The widening to qint64
// comes before the multiplication, so a 32-bit long can't overflow: 2,097,152 pages of 4,096 bytes
// give 8,589,934,592.
std::optional<qint64> physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    return qint64(pages) * qint64(pageSize);
}

// On Linux Qt's product type is the distribution, such as "ubuntu", so the kernel type decides
// there. The known products are tested first because Android also runs a Linux kernel and would
// otherwise be reported as "linux".
QString systemName() {
    const QString product = QSysInfo::productType();
    for (const char* known : {"android", "ios", "macos", "windows"}) {
        if (product == QLatin1String(known))
            return product;
    }
    return QSysInfo::kernelType() == QLatin1String("linux") ? QStringLiteral("linux") : product;
}

} // namespace

// QUrl::path() leaves out query and fragment, so ".../main/a.litertlm?x=1" gives "a.litertlm". The
// runtime must store the file under this same name, since listing, checking and deleting look it
// up by it.
QString LocalModel::fileName() const {
    const QString path = QUrl(url).path();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Hands over the memory function itself, not a reading; the memory is measured only when
// deviceFor() calls it.
DeviceFacts DeviceFacts::current() {
    return {systemName(), QSysInfo::currentCpuArchitecture(), physicalMemoryBytes};
}

// Support depends on the pair of system and processor: "macos" with "arm64" passes, "macos" with
// "x86_64" doesn't, while "linux" passes with either. Memory never decides it.
LocalAiDevice deviceFor(const DeviceFacts& facts) {
    const bool arm64 = facts.cpu == QLatin1String("arm64");
    const bool x64 = facts.cpu == QLatin1String("x86_64");
    const QString& os = facts.os;
    const bool supported =
        ((os == QLatin1String("android") || os == QLatin1String("ios") || os == QLatin1String("macos")) &&
         arm64) ||
        (os == QLatin1String("windows") && x64) || (os == QLatin1String("linux") && (x64 || arm64));
    if (!supported)
        return {
            false,
            QStringLiteral("This device's processor can't run the AI models (it needs a 64-bit ARM phone, an "
                           "Apple silicon Mac or a 64-bit Windows PC)."),
            std::nullopt};
    std::optional<qint64> memoryMb;
    try {
        if (facts.totalMemoryBytes) {
            // Zero and negative readings count as unknown. The division drops the remainder:
            // 8,589,934,592 bytes become 8192.
            if (const auto bytes = facts.totalMemoryBytes(); bytes && *bytes > 0)
                memoryMb = *bytes / 1'048'576;
        }
    } catch (...) {
        // A memory reading that fails leaves the device supported, memory unknown.
    }
    return {true, std::nullopt, memoryMb};
}

bool isLiteRtLmFile(const QByteArray& head, qint64 length, qint64 expectedSize) {
    // The exact length catches a cut-off file whose first bytes are right. download() passes -1
    // when the file couldn't be opened, which no real size matches.
    if (length != expectedSize || head.size() < 8)
        return false;
    return head.left(8) == QByteArrayLiteral("LITERTLM");
}

// For a last line "/dev/sda1 100000 40000 60000 40% /home" the fourth field is 60000, so the
// result is 61,440,000 bytes.
std::optional<qint64> freeBytesFromDf(const QByteArray& output) {
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString last = text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1).trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = last.split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 4)
        return std::nullopt;
    const auto kib = platform::fields::parseInteger(fields[3]);
    // The upper bound is tested before the multiplication below, because signed overflow would be
    // undefined.
    if (!kib || *kib < 0 || *kib > std::numeric_limits<qint64>::max() / 1024)
        return std::nullopt;
    return *kib * 1024;
}

EdgeAiEngine::EdgeAiEngine(std::shared_ptr<EdgeRuntime> runtime)
    : EdgeAiEngine(std::move(runtime), Options()) {}

EdgeAiEngine::EdgeAiEngine(std::shared_ptr<EdgeRuntime> runtime, Options options)
    : _runtime(std::move(runtime))
    , _options(std::move(options)) {}

// Signals the downloads still registered to stop, without waiting for them to end. as_const keeps
// the loop from detaching the shared hash.
EdgeAiEngine::~EdgeAiEngine() {
    for (const auto& token : std::as_const(_cancelTokens))
        token->cancel();
}

QCoro::Task<void> EdgeAiEngine::init() {
    if (!_started.started()) {
        // Marked before runInit() runs, so a call that arrives while the start is suspended waits
        // for the same result and doesn't start the runtime twice.
        _started.markStarted();
        runInit();
    }
    co_await _started.wait();
}

// Nobody awaits this task, so an exception would be lost here; it's handed to _started for the
// callers waiting in init().
QCoro::Task<void> EdgeAiEngine::runInit() {
    try {
        _runtime->startServices();
        QStringList added;
        if (!_runtime->hasEngine(liteRtLmEngine)) {
            _runtime->registerEngine(liteRtLmEngine);
            added.append(liteRtLmEngine);
        }
        // Only an engine registered by this call gets a resolver; one that the runtime already had
        // is left as it is. Both registrations come before the models are initialised.
        for (const QString& engine : std::as_const(added)) {
            if (!_runtime->hasResolver(engine))
                _runtime->registerResolver(engine);
        }
        co_await _runtime->initialiseModels();
        _started.finish();
    } catch (...) {
        _started.finish(std::current_exception());
    }
}

QCoro::Task<LocalAiDevice> EdgeAiEngine::device() {
    // Worked out once and kept. It doesn't go through init(), so an unsupported device can be
    // recognised without starting the runtime.
    if (!_device)
        _device = deviceFor(_options.facts);
    // A copy: co_return of a non-const lvalue moves it out, which would empty the kept device.
    co_return std::as_const(*_device);
}

QCoro::Task<QSet<QString>> EdgeAiEngine::installedFiles() {
    co_await init();
    const QStringList names = co_await _runtime->installedModels();
    co_return QSet<QString>(names.begin(), names.end());
}

QCoro::Task<std::optional<qint64>> EdgeAiEngine::freeBytes() {
    try {
        co_await init();
        // "probe" is never created: the name only serves to learn which folder the runtime keeps
        // its models in.
        const QString folder = QFileInfo(_runtime->modelPath(QStringLiteral("probe"))).absolutePath();
        // The folder is made first because df can only report on a path that exists.
        if (!QDir().mkpath(folder))
            co_return std::nullopt;
        platform::ProcessCommand df;
        df.program = _options.dfProgram;
        df.arguments << QString::fromLatin1("-k") << folder;
        // df writes a few short lines; more than this is not df.
        const platform::CapturedRun run =
            co_await platform::runAndCapture(df, std::chrono::seconds(10), 64 * 1024);
        if (!run.exit.succeeded())
            co_return std::nullopt;
        co_return freeBytesFromDf(run.standardOutput);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> EdgeAiEngine::download(LocalModel model, const std::function<void(double)>& onProgressRef) {
    const std::function<void(double)> onProgress = onProgressRef; // copied before the first suspension
    co_await init();
    auto token = std::make_shared<platform::CancelSource>();
    // Replaces the entry of an earlier download with the same id, so cancel() reaches the latest
    // one only.
    _cancelTokens.insert(model.id, token);
    std::exception_ptr failure;
    try {
        RuntimeInstall request;
        request.type = modelTypeOf(model.family);
        request.url = model.url;
        // Turns the runtime's whole percents into a fraction, 42 into 0.42. The lambda holds its
        // own copy of the callback, which may be empty.
        request.onProgress = [onProgress](int percent) {
            if (onProgress)
                onProgress(percent / 100.0);
        };
        // A plain pointer: the local shared token keeps it valid until install() has ended, even
        // if the hash entry is replaced meanwhile.
        request.cancel = token.get();
        co_await _runtime->install(std::move(request));
        QFile file(_runtime->modelPath(model.fileName()));
        QByteArray head;
        qint64 length = -1;
        if (file.open(QIODevice::ReadOnly)) {
            head = file.read(8);
            length = file.size();
            file.close();
        }
        // A wrong file has to go: the runtime may take an existing file of that name as installed,
        // as FolderRuntime does, and a new attempt would then never fetch it again.
        if (!isLiteRtLmFile(head, length, model.sizeBytes)) {
            co_await deleteModel(model);
            throw ModelFormatError();
        }
    } catch (...) {
        // Kept rather than passed on at once, so that the token is removed after success and
        // failure alike.
        failure = std::current_exception();
    }
    // Only this download's token: a later download of the same model may have replaced it.
    if (_cancelTokens.value(model.id) == token)
        _cancelTokens.remove(model.id);
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const RuntimeCancelled&) {
        throw LocalAiCancelled();
    } catch (...) {
        // Stopping a transfer can surface as some other error, so any failure after the token was
        // cancelled is reported as a cancellation.
        if (token->isCancelled())
            throw LocalAiCancelled();
        throw;
    }
}

// Only gives the signal; download() itself ends with LocalAiCancelled. Without a registered
// download the lookup yields a null pointer and nothing happens.
void EdgeAiEngine::cancel(const LocalModel& model) {
    if (const auto token = _cancelTokens.value(model.id))
        token->cancel();
}

QCoro::Task<void> EdgeAiEngine::deleteModel(LocalModel model) {
    co_await init();
    // Closes the handle before its file is deleted.
    if (_loadedModel && _loadedModel->id == model.id)
        release();
    const QString fileName = model.fileName();
    const QStringList installed = co_await _runtime->installedModels();
    if (!installed.contains(fileName))
        co_return;
    // Asked before the deletion: a runtime that checks the file, as FolderRuntime does, no longer
    // names an active model once the file is gone.
    const bool wasActive = _runtime->activeModel() == fileName;
    co_await _runtime->deleteModel(fileName);
    if (wasActive)
        _runtime->clearActiveModel();
}

QCoro::Task<void> EdgeAiEngine::load(LocalModel model) {
    co_await init();
    if (_loadedModel && _loadedModel->id == model.id && _handle && !_handle->isClosed())
        co_return;
    // Frees the old model before the new one is created, so the two never share memory. If a later
    // step throws, no model is loaded.
    release();
    const QStringList installed = co_await _runtime->installedModels();
    // Checked first because install() on a missing file would start a download, here without
    // progress or a cancel token.
    if (!installed.contains(model.fileName()))
        throw ModelStateError(model.name + QStringLiteral(" isn't downloaded"));
    RuntimeInstall request;
    request.type = modelTypeOf(model.family);
    request.url = model.url;
    // For a file already in place this is how the model becomes the active one, which has to
    // happen before createModel().
    co_await _runtime->install(std::move(request));
    RuntimeModelOptions options;
    options.maxTokens = model.readsPictures ? 4096 : 2048;
    options.images = model.readsPictures;
    if (model.readsPictures)
        options.maxImages = 6;
    auto handle = co_await _runtime->createModel(options);
    _handle = std::move(handle);
    _loadedModel = model;
}

// The members are emptied before close() runs, so nothing can find a half-closed handle through
// them. Does nothing when no model is loaded.
void EdgeAiEngine::release() {
    auto handle = std::exchange(_handle, nullptr);
    _loadedModel.reset();
    if (handle && !handle->isClosed())
        handle->close();
}

QCoro::Task<QString> EdgeAiEngine::generate(QString prompt, std::vector<QByteArray> images, int tokenBudget,
                                            std::optional<QString> system) {
    if (!_handle || _handle->isClosed())
        throw ModelStateError(QStringLiteral("No model is loaded"));
    RuntimeChatOptions options;
    options.tokenBudget = tokenBudget;
    // Must be read before the vector is moved into addQuery().
    options.images = !images.empty();
    options.systemInstruction = system;
    std::unique_ptr<RuntimeChat> chat = co_await _handle->createChat(options);
    QString answer;
    std::exception_ptr failure;
    try {
        co_await chat->addQuery(prompt, std::move(images));
        while (const auto item = co_await chat->next()) {
            if (item->isText && !item->text.isEmpty())
                answer += item->text;
        }
    } catch (...) {
        // Held back so that the chat is closed after a failed answer too; the partial text is then
        // dropped.
        failure = std::current_exception();
    }
    chat->close();
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

} // namespace brenvik
