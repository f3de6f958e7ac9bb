#pragma once

#include "harlune_core/services/llm/model_timeouts.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_core/services/ollama/engine_status.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/ollama/session_environment.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/caller_apps.h"
#include "harlune_engine/engine/hearing_transcriber.h"
#include "harlune_engine/engine/speech_lab.h"
#include "harlune_model/models/hardware.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>

namespace platform {
class Clock;
class MediaClient;
class SecureStore;
} // namespace platform

namespace harlune {

class AppEngine;
class BuiltinEngine;
class EngineHost;
class KnowledgeService;
class LocalRooms;
class McpSecretBox;
class VoiceEngine;

// Makes the voice engine when the host side starts: the key its agent uses, the engine's local API address,
// the data folder and the engine's clock.
using MakeVoiceEngine = std::function<std::unique_ptr<VoiceEngine>(QString llmKey, QString appUrl,
                                                                   QString dataDir, platform::Clock& clock)>;

// What the application gives the engine when it makes it, and the places where the engine meets the
// computer. The defaults are the production ones; tests replace what would reach outside the test.
struct EngineOptions {
    // A text asset of the engine's own package, and one by its plain path.
    std::function<QCoro::Task<QString>(QString path)> packageAssetText;
    std::function<QCoro::Task<QString>(QString path)> rootAssetText;

    // Null: the system clock.
    platform::Clock* clock = nullptr;

    // Where Ollama lives and how the login session's variables are kept.
    OllamaPlaces ollamaPlaces;
    // Where LM Studio is looked for, where the cloud providers answer, and how long model servers may take.
    LmStudioPlaces lmStudio;
    CloudHosts cloudHosts;
    ModelTimeouts modelTimeouts;
    // Where model files are fetched from; empty: Hugging Face.
    QUrl downloadBase;
    SessionEnvironment::Store sessionStore = SessionEnvironment::Store::application;
    SpeechTools speechTools;
    // Where the natural voice and the voice engine's hearing servers listen.
    SpeechLabOptions speechLab;
    HearingServers hearing;

    // Facts of this computer, and how many calls its memory carries at once.
    std::function<QCoro::Task<Hardware>()> detectHardware = [] { return Hardware::detect(); };
    std::function<int()> defaultLines = [] { return Hardware::suggestedLines(); };

    // The store of this device's secrets (the companion link's device token); null: the session keyring,
    // else an owner-only file in the data folder.
    std::function<QCoro::Task<std::shared_ptr<platform::SecureStore>>()> openSecureStore;
    // The key that protects MCP credentials at rest.
    std::function<QCoro::Task<std::shared_ptr<McpSecretBox>>()> openSecretBox;
    // Shows a link in the browser.
    std::function<QCoro::Task<void>(QString link)> openExternal;

    // Settles a service's seams (ports, programs) when the engine makes it.
    std::function<void(BuiltinEngine& engine)> prepareBuiltin;
    std::function<void(VoiceEngine& engine)> prepareVoiceEngine;
    // Null: the voice engine of real child processes.
    MakeVoiceEngine makeVoiceEngine;
    // The real-time media client the desktop joins rooms with; null: this platform's.
    std::shared_ptr<platform::MediaClient> mediaClient;
    // Where this computer's media server takes room clients.
    QString localMediaUrl = QStringLiteral("ws://127.0.0.1:7880");
    std::function<void(KnowledgeService& knowledge)> prepareKnowledge;
    std::function<void(LocalRooms& rooms)> prepareRooms;

    // Makes the host server (the application passes LocalApiHost::make); null runs the host side without one.
    std::function<std::unique_ptr<EngineHost>(AppEngine& engine)> makeHost;
    // The port the engine's local API listens on; the voice agent reaches the engine there.
    quint16 hostPort = 7420;
    // The UDP port on which paired devices' discovery broadcasts find this computer.
    quint16 discoveryPort = 7421;
    // Where the host server listens (every IPv4 address: phones reach it over the local network), and where
    // a device's search for its main computer sends its probes.
    QHostAddress hostAddress{QHostAddress::AnyIPv4};
    QHostAddress discoverTarget{QHostAddress::Broadcast};
    // What callers' turns read of the business apps; the apps manager plugs it in. Empty hooks: no apps.
    CallerApps callerApps;
    // The product's name as the owner knows it, in texts that name it.
    QString productName = QStringLiteral("Brenvik");

    // A short message to the person at the desktop.
    std::function<void(QString text)> toast;
    // The application's handler of failures nobody awaited: a failed start-up goes there too.
    std::function<void(std::exception_ptr error)> uncaughtError;
    // Registers what runs before the application exits (the engine passes its shutdown).
    std::function<void(std::function<QCoro::Task<void>()> beforeExit)> watchExit;
    // Opens the link to a host from a paired companion device in place of the engine's own host client.
    std::function<void(QString base, QString token)> connectCompanion;
    // Asks the person whether the main computer may run a tool ("server", "tool", "args"); absent: no.
    std::function<QCoro::Task<bool>(Json request)> approveRemotely;
    // Closes that link when the device leaves the companion role.
    std::function<QCoro::Task<void>()> closeCompanion;
};

} // namespace harlune
