#include "harlune_core/services/voice_engine/voice_engine.h"

#include "harlune_core/services/voice_engine/voice_installers.h"

#include <QPointer>

namespace harlune {
namespace {

// The engine is held by a guarded pointer in the coroutine's own frame, not in a lambda's captures.
QCoro::Task<void> naturalVoice(QPointer<VoiceEngine> engine) {
    if (engine)
        co_await engine->models().ensureNaturalVoice();
}

QCoro::Task<std::optional<QString>> sipService(QPointer<VoiceEngine> engine) {
    if (!engine)
        co_return std::nullopt;
    co_return co_await engine->livekitSipProgram();
}

} // namespace

InstallSetup VoiceEngine::installSetup() {
    InstallSetup setup;
    setup.dataDir = _dataDir;
    // An install outlives no engine in practice; a late line after it is gone is dropped all the same.
    setup.logLine = [self = QPointer<VoiceEngine>(this)](const QString& line) {
        if (self)
            self->logLine(line);
    };
    setup.toolSearch = _toolSearch;
    setup.pythonPath = pythonPath();
    setup.agentScript = agentScript();
    setup.agentProgram = agentProgram();
    setup.ensureNaturalVoice = [self = QPointer<VoiceEngine>(this)] { return naturalVoice(self); };
    setup.sipService = [self = QPointer<VoiceEngine>(this)] { return sipService(self); };
    return setup;
}

QCoro::Task<void> VoiceEngine::installEngine(AgentFiles files) {
    return harlune::installEngine(installSetup(), std::move(files));
}

QCoro::Task<void> VoiceEngine::installPhone() {
    return harlune::installPhone(installSetup());
}

} // namespace harlune
