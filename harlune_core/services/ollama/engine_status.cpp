/*
 * Builds the status row of three local engines. Ollama's row comes from facts the caller has
 * gathered and vLLM's is constant, while LM Studio's takes a request to its server and, failing
 * that, a look at the disk. Signs of a running server are tested before signs of an installation,
 * so an engine that answers counts as running even when its program or folder is not found.
 */
#include "harlune_core/services/ollama/engine_status.h"

#include "platform/http/http_client.h"

#include <QFileInfo>

namespace harlune {

EngineStatus ollamaEngineStatus(const std::optional<QString>& version, bool programFound) {
    const QString label = QStringLiteral("Ollama");
    // Only the presence of a version counts: "0.5.1" gives "v0.5.1 · running · port 11434"
    // whatever programFound says.
    if (version)
        return EngineStatus(label, QStringLiteral("v%1 · running · port 11434").arg(*version),
                            EngineState::running);
    if (programFound)
        return EngineStatus(label, QStringLiteral("Installed · not running"), EngineState::installed);
    return EngineStatus(label, QStringLiteral("Not installed"), EngineState::missing);
}

QStringList LmStudioPlaces::defaultFolders() {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = qEnvironmentVariable("USERPROFILE");
    return {QStringLiteral("/Applications/LM Studio.app"), home + QStringLiteral("/.lmstudio"),
            home + QStringLiteral("/.cache/lm-studio")};
}

// The client is held by reference and must live until the task ends; the places are taken by
// value, so they survive the suspension.
QCoro::Task<EngineStatus> lmStudioEngineStatus(platform::http::HttpClient& client, LmStudioPlaces places) {
    const QString label = QStringLiteral("LM Studio");
    platform::http::ClientRequest request;
    request.url = QUrl(places.modelsUrl);
    request.timeout = places.timeout;
    bool answered = false;
    try {
        const platform::http::ClientResponse response = co_await client.send(std::move(request));
        // The body is not read: status 200 alone means running, and a 404 falls through to the
        // folder check.
        answered = response.status == 200;
    } catch (const std::exception&) {
        // A refused connection or a time-out is the ordinary result when the server is off, so it
        // leads to the folder check and not to an error.
        answered = false;
    }
    if (answered)
        co_return EngineStatus(label, QStringLiteral("Running · port 1234"), EngineState::running);
    for (const QString& folder : places.folders) {
        if (QFileInfo::exists(folder))
            co_return EngineStatus(label, QStringLiteral("Installed · not running"), EngineState::installed);
    }
    co_return EngineStatus(label, QStringLiteral("Not installed"), EngineState::missing);
}

EngineStatus vllmEngineStatus() {
    return EngineStatus(QStringLiteral("vLLM"), QStringLiteral("Linux + NVIDIA GPU only"),
                        EngineState::unsupported);
}

} // namespace harlune
