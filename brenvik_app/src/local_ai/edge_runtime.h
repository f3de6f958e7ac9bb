#pragma once

#include "platform/async/cancel_source.h"
#include "platform/core/user_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// The on-device model runtime: it downloads, installs, loads and runs LiteRT-LM model files. EdgeAiEngine
// is its only user. A platform with a native runtime plugs one in behind this interface.

enum class RuntimeModelType { gemma4, qwen3, general, gemmaIt };

// The runtime's own cancellation error: an install whose token was cancelled stops with it.
class RuntimeCancelled : public platform::UserError {
public:
    RuntimeCancelled()
        : platform::UserError(QStringLiteral("Cancelled")) {}
};

// Why a download failed, as the runtime tells it.
class RuntimeDownloadError : public platform::UserError {
public:
    enum class Kind {
        network,      // carries the transport's message
        unclassified, // carries a message
        interrupted,  // the transfer broke off
        notFound,
        notAllowed,
    };
    RuntimeDownloadError(Kind kind, QString message)
        : platform::UserError(std::move(message))
        , _kind(kind) {}
    Kind kind() const { return _kind; }
    // The type name of the cause behind it, for diagnostics.
    virtual QString causeType() const { return QStringLiteral("RuntimeDownloadError"); }

private:
    Kind _kind;
};

struct RuntimeInstall {
    RuntimeModelType type = RuntimeModelType::gemmaIt;
    QString url;                                 // network source of the file (LiteRT-LM)
    std::function<void(int percent)> onProgress; // whole percent 0..100; may be empty
    platform::CancelSource* cancel = nullptr;    // may be null
};

// A piece of a streamed answer; only text pieces carry text.
struct RuntimeAnswerItem {
    bool isText = false;
    QString text;
};

class RuntimeChat {
public:
    virtual ~RuntimeChat() = default;
    virtual QCoro::Task<void> addQuery(QString prompt, std::vector<QByteArray> images) = 0;
    // The next item of the answer; nothing at its end.
    virtual QCoro::Task<std::optional<RuntimeAnswerItem>> next() = 0;
    virtual void close() = 0;
};

struct RuntimeChatOptions {
    int tokenBudget = 0;
    bool images = false;
    std::optional<QString> systemInstruction;
};

// A model loaded into memory; open until closed.
class RuntimeModel {
public:
    virtual ~RuntimeModel() = default;
    virtual bool isClosed() const = 0;
    virtual void close() = 0;
    virtual QCoro::Task<std::unique_ptr<RuntimeChat>> createChat(RuntimeChatOptions options) = 0;
};

struct RuntimeModelOptions {
    int maxTokens = 0;
    bool images = false;
    std::optional<int> maxImages;
};

class EdgeRuntime {
public:
    virtual ~EdgeRuntime() = default;

    // Once per process; later calls do nothing.
    virtual void startServices() = 0;
    virtual bool hasEngine(const QString& engine) const = 0;
    virtual void registerEngine(const QString& engine) = 0;
    virtual bool hasResolver(const QString& engine) const = 0;
    virtual void registerResolver(const QString& engine) = 0;
    // Memoised by the runtime.
    virtual QCoro::Task<void> initialiseModels() = 0;

    virtual QCoro::Task<QStringList> installedModels() = 0;
    // The absolute path the runtime uses for that file name, also when there is no such file.
    virtual QString modelPath(const QString& fileName) const = 0;
    // Downloads the file unless it is there, records it as installed and makes it the active model.
    virtual QCoro::Task<void> install(RuntimeInstall request) = 0;
    virtual std::optional<QString> activeModel() const = 0;
    virtual QCoro::Task<void> deleteModel(QString fileName) = 0;
    virtual void clearActiveModel() = 0;
    virtual QCoro::Task<std::unique_ptr<RuntimeModel>> createModel(RuntimeModelOptions options) = 0;
};

} // namespace brenvik
