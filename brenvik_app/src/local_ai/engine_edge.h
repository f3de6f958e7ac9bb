#pragma once

#include "brenvik_app/src/local_ai/edge_runtime.h"
#include "brenvik_app/src/local_ai/local_model.h"
#include "platform/async/once_result.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// The downloaded file is not the model it should be.
class ModelFormatError : public platform::UserError {
public:
    ModelFormatError()
        : platform::UserError(QStringLiteral("Invalid model file")) {}
};

// A call that does not fit the adapter's state ("No model is loaded").
class ModelStateError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// The facts the device check reads: the system ("android", "ios", "macos", "windows", "linux"), the
// processor ("arm64", "x86_64", ...) and a reading of the total memory in bytes.
struct DeviceFacts {
    QString os;
    QString cpu;
    std::function<std::optional<qint64>()> totalMemoryBytes;

    static DeviceFacts current();
};

LocalAiDevice deviceFor(const DeviceFacts& facts);

// True when the file has exactly the expected size and starts with "LITERTLM".
bool isLiteRtLmFile(const QByteArray& head, qint64 length, qint64 expectedSize);

// The available bytes from `df -k` output: the fourth field of the last line, in KiB; nothing when the
// output does not have that shape.
std::optional<qint64> freeBytesFromDf(const QByteArray& output);

// The only code that talks to the on-device runtime: it starts it once, checks the device, lists, downloads
// (with progress and cancellation, then checks the file), deletes, loads and releases models, and runs one
// prompt at a time on the loaded model.
class EdgeAiEngine {
public:
    struct Options {
        DeviceFacts facts = DeviceFacts::current();
        QString dfProgram = QStringLiteral("df");
    };

    explicit EdgeAiEngine(std::shared_ptr<EdgeRuntime> runtime);
    EdgeAiEngine(std::shared_ptr<EdgeRuntime> runtime, Options options);
    ~EdgeAiEngine();
    EdgeAiEngine(const EdgeAiEngine&) = delete;
    EdgeAiEngine& operator=(const EdgeAiEngine&) = delete;

    QCoro::Task<void> init();
    QCoro::Task<LocalAiDevice> device();
    QCoro::Task<QSet<QString>> installedFiles();
    // Never fails: nothing when the free space cannot be measured.
    QCoro::Task<std::optional<qint64>> freeBytes();
    // LocalAiCancelled when cancelled; ModelFormatError (file deleted) when the file is not the model. The
    // callback is taken by reference (g++ 12 destroys a lambda passed by value to a coroutine twice); it is
    // copied before the download first waits.
    QCoro::Task<void> download(LocalModel model, const std::function<void(double)>& onProgress);
    void cancel(const LocalModel& model);
    QCoro::Task<void> deleteModel(LocalModel model);
    QCoro::Task<void> load(LocalModel model);
    void release();
    QCoro::Task<QString> generate(QString prompt, std::vector<QByteArray> images, int tokenBudget,
                                  std::optional<QString> system);

    const std::optional<LocalModel>& loadedModel() const { return _loadedModel; }
    bool hasDownloadToken(const QString& modelId) const { return _cancelTokens.contains(modelId); }
    EdgeRuntime& runtime() const { return *_runtime; }

private:
    QCoro::Task<void> runInit();

    std::shared_ptr<EdgeRuntime> _runtime;
    Options _options;
    platform::OnceResult _started;
    std::optional<LocalAiDevice> _device;
    std::unique_ptr<RuntimeModel> _handle;
    std::optional<LocalModel> _loadedModel;
    QHash<QString, std::shared_ptr<platform::CancelSource>> _cancelTokens;
};

} // namespace brenvik
