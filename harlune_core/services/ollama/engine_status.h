#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace harlune {

enum class EngineState { running, installed, missing, unsupported };

// The one-line install and run status of a local model engine on the desktop engine pages, which light
// a lamp only for `running`.
class EngineStatus {
public:
    EngineStatus(QString label, QString detail, EngineState state)
        : _label(std::move(label))
        , _detail(std::move(detail))
        , _state(state) {}

    const QString& label() const { return _label; }
    const QString& detail() const { return _detail; }
    EngineState state() const { return _state; }

    bool operator==(const EngineStatus&) const = default;

private:
    QString _label;
    QString _detail;
    EngineState _state = EngineState::missing;
};

// Ollama's row: running when the engine knows a server version, else installed when its program exists.
EngineStatus ollamaEngineStatus(const std::optional<QString>& version, bool programFound);

// Where LM Studio is looked for.
struct LmStudioPlaces {
    // Its local server's model list.
    QString modelsUrl = QStringLiteral("http://127.0.0.1:1234/v1/models");
    // Install folders; the application, then the home folder's two.
    QStringList folders = defaultFolders();
    std::chrono::milliseconds timeout{1000};

    static QStringList defaultFolders();
};

// LM Studio's row: running when its server lists models within the time-out, else installed when one of
// its folders exists.
QCoro::Task<EngineStatus> lmStudioEngineStatus(platform::http::HttpClient& client,
                                               LmStudioPlaces places = {});

// vLLM's row: it runs only on Linux with an NVIDIA GPU, which the engine does not drive.
EngineStatus vllmEngineStatus();

} // namespace harlune
