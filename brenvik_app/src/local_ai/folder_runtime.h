#pragma once

#include "brenvik_app/src/local_ai/edge_runtime.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace brenvik {

// The runtime where no native one exists (Linux desktops): model files live in one folder, are listed,
// deleted and downloaded over HTTP(S) with whole-percent progress and cancellation, and the active model is
// remembered in the folder. Loading a model into memory fails with a plain sentence, since no inference
// engine for LiteRT-LM files ships with this build; a native runtime replaces this class where one exists.
class FolderRuntime : public EdgeRuntime {
public:
    // The default folder: "litertlm" in the application's local data folder.
    static QString defaultFolder();
    static const QString& notAvailableSentence();

    explicit FolderRuntime(QString folder = defaultFolder());
    ~FolderRuntime() override;

    void startServices() override {}
    bool hasEngine(const QString& engine) const override { return _engines.contains(engine); }
    void registerEngine(const QString& engine) override;
    bool hasResolver(const QString& engine) const override { return _resolvers.contains(engine); }
    void registerResolver(const QString& engine) override;
    QCoro::Task<void> initialiseModels() override;

    QCoro::Task<QStringList> installedModels() override;
    QString modelPath(const QString& fileName) const override;
    QCoro::Task<void> install(RuntimeInstall request) override;
    std::optional<QString> activeModel() const override;
    QCoro::Task<void> deleteModel(QString fileName) override;
    void clearActiveModel() override;
    QCoro::Task<std::unique_ptr<RuntimeModel>> createModel(RuntimeModelOptions options) override;

    const QString& folder() const { return _folder; }

private:
    QCoro::Task<void> download(QString url, QString path, std::function<void(int)> onProgress,
                               platform::CancelSource* cancel);
    void setActive(const std::optional<QString>& fileName);

    QString _folder;
    QStringList _engines;
    QStringList _resolvers;
    std::unique_ptr<platform::http::HttpClient> _http;
};

} // namespace brenvik
