#pragma once

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/local_ai/engine_edge.h"
#include "brenvik_app/src/local_ai/local_model.h"
#include "brenvik_app/src/local_ai/unload_timer.h"
#include "platform/async/once_result.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QHash>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class Monitoring;

enum class LocalModelStatus { notDownloaded, downloading, downloaded, loading, loaded, error };

struct LocalModelState {
    LocalModelStatus status = LocalModelStatus::notDownloaded;
    double progress = 0; // 0..1 while downloading
    std::optional<QString> error;

    bool operator==(const LocalModelState&) const = default;
};

// Downloaded, loading or loaded: the file is on the device.
bool isPresent(LocalModelStatus status);

// The AI on the device: the model catalogue, each model's state, downloads with a free-space check, one
// model in memory (unloaded after five idle minutes) and one prompt at a time. Loads, unloads, deletes and
// prompts run one after another in the order asked; downloads run beside them.
class LocalAi : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr const char* preferOnDeviceKey = "brenvik.local_ai.prefer_on_device";

    struct Options {
        std::shared_ptr<EdgeRuntime> runtime; // the folder runtime when null
        EdgeAiEngine::Options engine;
        QString modelHost;                          // the build's model host when empty
        std::shared_ptr<KeyValueStore> preferences; // the application's one store when null
        std::shared_ptr<UnloadTimer> unloadTimer;   // a Qt timer when null
        Monitoring* monitoring = nullptr;           // diagnostics only logged when null
    };

    // The process-wide instance, made on first use.
    static LocalAi& shared();
    // The catalogue with its files on that host (scheme and host, no path).
    static std::vector<LocalModel> catalogue(const QString& host);
    // The model host this build downloads from.
    static QString buildModelHost();

    LocalAi();
    explicit LocalAi(Options options);
    ~LocalAi() override;

    const std::vector<LocalModel>& models() const { return _models; }
    EdgeAiEngine& engine() { return *_engine; }
    std::chrono::milliseconds unloadAfter() const { return _unloadAfter; }
    const LocalAiDevice& device() const { return _device; }
    bool isReady() const { return _isReady; }
    std::optional<qint64> freeBytes() const { return _freeBytes; }
    // Free-space readings under way (the one after a download is not awaited); listeners hear each end.
    int freeSpaceReadings() const { return _freeSpaceReadings; }
    bool preferOnDevice() const { return _preferOnDevice; }
    const std::optional<LocalModel>& loaded() const { return _loaded; }
    int busy() const { return _busy; }

    // Reads the preference, checks the device and, on a supported one, the files; once per instance.
    QCoro::Task<void> ready();
    LocalModelState stateOf(const QString& modelId) const;
    std::optional<QString> spaceProblem(const LocalModel& model) const;
    static std::optional<QString> freeSpaceProblem(qint64 sizeBytes, std::optional<qint64> freeBytes);

    QCoro::Task<void> refresh();
    QCoro::Task<void> refreshFreeSpace();
    QCoro::Task<void> download(QString modelId);
    void cancelDownload(const QString& modelId);
    QCoro::Task<void> deleteModel(QString modelId);
    QCoro::Task<void> load(QString modelId);
    QCoro::Task<void> unload();
    LocalModel requireModel(bool needsPictures) const;
    QCoro::Task<QString> generate(QString prompt, std::vector<QByteArray> images, int tokenBudget,
                                  std::optional<QString> system = std::nullopt);
    bool hasModel() const;
    bool canReadPictures() const;
    QCoro::Task<void> setPreferOnDevice(bool value);
    QString memoryNote(bool onComputer) const;
    void dispose();

    // Reads photos of one food-order receipt into the normalised receipt object.
    QCoro::Task<Json> readReceipt(std::vector<QByteArray> photos);

private:
    const LocalModel& modelById(const QString& modelId) const;
    void requireSupported() const;
    void setState(const QString& modelId, LocalModelState state);
    QCoro::Task<void> runReady();
    QCoro::Task<void> loadNow(LocalModel model);
    void unloadNow();
    void restartUnloadTimer();
    void idleTimerFired();
    void diagnose(const QString& message, std::exception_ptr error);
    KeyValueStore& preferencesStore();

    std::vector<LocalModel> _models;
    std::unique_ptr<EdgeAiEngine> _engine;
    std::chrono::milliseconds _unloadAfter{300'000};
    platform::OnceResult _ready;
    LocalAiDevice _device;
    bool _isReady = false;
    std::optional<qint64> _freeBytes;
    int _freeSpaceReadings = 0;
    bool _preferOnDevice = false;
    QHash<QString, LocalModelState> _states;
    std::optional<LocalModel> _loaded;
    std::shared_ptr<UnloadTimer> _unloadTimer;
    platform::SerialQueue _queue;
    int _busy = 0;
    std::shared_ptr<KeyValueStore> _preferences;
    Monitoring* _monitoring = nullptr;
};

} // namespace brenvik
