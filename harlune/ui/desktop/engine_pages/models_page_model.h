#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune/ui/desktop/engine_pages/model_rows.h"
#include "harlune_core/services/ollama/engine_status.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace harlune::desk {

// The language models page: the model engines of this computer, the models Ollama holds in memory and
// the catalogue compared with this computer, with downloads, choosing, loading, unloading and deleting.
// While shown it refreshes the engine every 5 seconds on the engine's clock.
class ModelsPageModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList engines READ engines NOTIFY changed)
    Q_PROPERTY(bool ollamaRunning READ ollamaRunning NOTIFY changed)
    Q_PROPERTY(QString loadedTotal READ loadedTotal NOTIFY changed)
    Q_PROPERTY(QVariantList loadedModels READ loadedModels NOTIFY changed)
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(ModelRows* rows READ rows CONSTANT)
public:
    static constexpr std::chrono::milliseconds kRefreshEvery{5000};
    static inline const QString kOllamaDownload = QStringLiteral("https://ollama.com/download");
    static inline const QString kLmStudioDownload = QStringLiteral("https://lmstudio.ai/download");
    static inline const QString kLlamaReleases =
        QStringLiteral("https://github.com/ggml-org/llama.cpp/releases");

    explicit ModelsPageModel(QObject* parent = nullptr);
    ~ModelsPageModel() override;

    // One map per engine panel: key, label, detail, running, action ("button", "pill"), actionLabel,
    // actionTone, actionKey.
    const QVariantList& engines() const { return _engines; }
    bool ollamaRunning() const { return _ollamaRunning; }
    const QString& loadedTotal() const { return _loadedTotal; }
    // One map per model in memory: name, chosen, detail, busy.
    const QVariantList& loadedModels() const { return _loadedModels; }
    const QString& filter() const { return _filter; }
    QVariantList filters() const;
    ModelRows* rows() { return &_rows; }
    bool isBusy(const QString& name) const { return _busy.contains(name); }
    // The LM Studio and llama.cpp statuses have answered.
    bool statusesKnown() const { return _others.has_value(); }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setFilter(const QString& key);
    // A panel's button: "ollama-download", "ollama-start", "llama-download", "lmstudio-download".
    Q_INVOKABLE void engineAction(const QString& key);
    Q_INVOKABLE void download(const QString& id);
    Q_INVOKABLE void useForCalls(const QString& id);
    Q_INVOKABLE void load(const QString& id);
    Q_INVOKABLE void unload(const QString& id);
    // Asks first, in the window of `from`.
    Q_INVOKABLE void deleteModel(const QString& id, QQuickItem* from);

protected:
    void attached() override;
    void stateChanged() override;

private:
    using Operation = std::function<QCoro::Task<void>()>;

    void rebuild();
    QVariantList engineMaps() const;
    void scheduleRefresh();
    QCoro::Task<void> askStatuses();
    QCoro::Task<void> startOllama();
    QCoro::Task<void> busyAction(QString name, Operation operation, QString message);
    QCoro::Task<void> confirmAndDelete(QString id, QPointer<QQuickItem> from);
    void startBusy(const QString& name, Operation operation, const QString& message);

    ModelRows _rows;
    QVariantList _engines;
    bool _ollamaRunning = false;
    QString _loadedTotal;
    QVariantList _loadedModels;
    QString _filter = kFitsFilter;
    QSet<QString> _busy;
    // llama.cpp, LM Studio and vLLM, once the first two answered.
    std::optional<QList<EngineStatus>> _others;
    quint64 _timer = 0;
    QPointer<AppState> _timerState;
};

} // namespace harlune::desk
