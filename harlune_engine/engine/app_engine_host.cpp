/*
 * Brings up the host side of the engine and keeps its voice settings, hardware and built-in model
 * up to date. startHost makes the host server, the voice engine and the phone in that order, since
 * the voice engine takes its token from the host and the phone is built on the voice engine.
 * afterHardware stores what was detected and then starts the built-in model if the AI uses it. The
 * methods are coroutines, so those that touch the engine after a wait hold a QPointer and stop if
 * the engine has been destroyed meanwhile.
 */
#include "harlune_engine/engine/app_engine.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/phone_lines.h"
#include "platform/async/start_guarded.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace harlune {

QCoro::Task<void> AppEngine::startHost() {
    bool started = _hostStarted;
    // When a host object exists, its own listening state overrides _hostStarted. A start whose
    // port failed to open therefore does not block a second call, although _hostStarted was set to
    // true.
    if (_host)
        started = _host->listening();
    if (_hostStarting || started)
        co_return;
    QPointer<AppEngine> self(this);
    // Set before the first wait, so a second call that arrives while this one is suspended returns
    // at once and does not build a second host.
    _hostStarting = true;
    try {
        _role = QStringLiteral("host");
        db().setSetting(QStringLiteral("app.role"), QStringLiteral("host"));
        if (_options.makeHost) {
            // A host whose port could not open is replaced by a new attempt.
            _host = _options.makeHost(*this);
            co_await _host->start();
            if (!self)
                co_return;
            // A host that is not listening is only logged. The start goes on, so the voice engine,
            // the phone and the line check are still set up on this machine.
            if (const std::optional<QString> failure = _host->failure())
                qCWarning(lcEngine) << "The host server is not listening:" << *failure;
        }
        co_await loadVoiceSettings();
        if (!self)
            co_return;
        // Kept from an earlier attempt if there is one, so repeating the start replaces the host
        // but not a voice engine that may be running.
        if (!_voiceEngine) {
            const QString appUrl = QStringLiteral("http://127.0.0.1:%1").arg(_options.hostPort);
            // The voice engine works in the folder of the database file: for /data/app.db this is
            // /data.
            const QString dataDir = QFileInfo(db().path()).absolutePath();
            const QString llmKey = _host ? _host->engineToken() : QString();
            _voiceEngine = _options.makeVoiceEngine
                               ? _options.makeVoiceEngine(llmKey, appUrl, dataDir, *_clock)
                               : std::make_unique<VoiceEngine>(llmKey, appUrl, dataDir, *_clock);
            if (_options.prepareVoiceEngine)
                _options.prepareVoiceEngine(*_voiceEngine);
            _voiceEngine->setLines(_lines);
            _voiceEngine->forwardTo(*this);
        }
        // A running Ollama is restarted for the new line count only when no call would be cut.
        tuneOllama(_lines, liveCallCount() == 0);
        if (!_phone)
            _phone = std::make_unique<Phone>(*_voiceEngine);
        // Seals credentials stored in plain text and starts the voice stack when a line answers here.
        platform::startGuarded(this, _phoneLines->startUpCheck());
        // The exit watcher is registered once, however often the start is repeated, so an exit
        // does not run shutdown through several watchers. It holds a QPointer because it can fire
        // after the engine is gone.
        if (!_exitWatched && _options.watchExit) {
            _exitWatched = true;
            _options.watchExit([self]() -> QCoro::Task<void> {
                if (self)
                    co_await self->shutdown();
            });
        }
    } catch (...) {
        // Clears the marker on failure as well; otherwise one exception would make every later
        // start return early. The exception still goes on to the caller.
        if (self)
            _hostStarting = false;
        throw;
    }
    _hostStarting = false;
    _hostStarted = true;
    notifyListeners();
}

QCoro::Task<void> AppEngine::loadVoiceSettings() {
    _voice.load(db());
    co_return;
}

QCoro::Task<void> AppEngine::saveVoiceSetting(QString key, QString value) {
    if (key == QStringLiteral("thinking")) {
        // A sound name that is not in the known list is held in memory as "none", so the current
        // session never tries to play it.
        const bool known =
            std::any_of(VoiceSettings::thinkingSounds().begin(), VoiceSettings::thinkingSounds().end(),
                        [&](const auto& sound) { return sound.first == value; });
        _voice.thinking = known ? value : QStringLiteral("none");
    } else if (key == QStringLiteral("ambient")) {
        _voice.ambient = value;
    } else if (key == QStringLiteral("otherModel")) {
        _voice.otherModel = value;
    } else if (key == QStringLiteral("bargeIn")) {
        _voice.bargeIn = value == QStringLiteral("1");
    } else if (key.startsWith(QStringLiteral("voice."))) {
        // The prefix "voice." has six characters, so the key "voice.en" stores the value under
        // "en".
        _voice.voices.insert(key.mid(6), value);
    }
    // Runs for every key, including one that matched no branch above: such a key is stored but
    // changes nothing in memory.
    db().setSetting(QStringLiteral("voice.") + key, value);
    notifyListeners();
    co_return;
}

QCoro::Task<void> AppEngine::setVoiceLanguage(QString code) {
    // An empty code means automatic detection and is stored as "auto", so the setting never holds
    // an empty language.
    _voice.language = code.isEmpty() ? QStringLiteral("auto") : code;
    db().setSetting(QStringLiteral("voice.language"), _voice.language);
    notifyListeners();
    co_return;
}

QCoro::Task<void> AppEngine::startVoice() {
    co_await phoneLines().startVoice();
}

QCoro::Task<void> AppEngine::afterHardware(Hardware hardware) {
    QPointer<AppEngine> self(this);
    _hardware = std::move(hardware);
    notifyListeners();
    // Started without waiting, so a slow refresh does not hold up the clean-up and start of the
    // built-in engine below.
    platform::startGuarded(this, refreshEngine());
    if (_role == QStringLiteral("companion"))
        co_return;
    // Stray engine processes are ended before a new one is started. A companion has returned above
    // and runs no built-in engine from here.
    co_await builtinEngine().killStray();
    // The built-in engine is not started again once shutdown has stopped it.
    if (self && !_stopping && _ai->usesBuiltin())
        platform::startGuarded(this, startBuiltin());
}

// Only refreshes the stored hardware and tells the listeners. Unlike afterHardware it starts and
// stops nothing, so a running model keeps the settings it was started with.
QCoro::Task<void> AppEngine::rescanHardware() {
    QPointer<AppEngine> self(this);
    auto detecting = _options.detectHardware();
    Hardware hardware = co_await std::move(detecting);
    if (!self)
        co_return;
    _hardware = std::move(hardware);
    notifyListeners();
}

QCoro::Task<void> AppEngine::startBuiltin() {
    QPointer<AppEngine> self(this);
    BuiltinEngine& engine = builtinEngine();
    const std::optional<QString> builtinModel = _ai->builtinModel();
    // Without a model file there is nothing to start, and the method ends quietly instead of
    // failing.
    const std::optional<QString> file = engine.modelPath(builtinModel);
    if (!file)
        co_return;
    // A model missing from the built-in list can still be started: its parameter count is passed
    // as nullopt, and the engine gets the file, the hardware and the line count as usual.
    const BuiltinModel* entry = builtinModel ? BuiltinModel::byId(*builtinModel) : nullptr;
    const std::optional<double> params = entry ? std::optional<double>(entry->params) : std::nullopt;
    co_await engine.start(*file, _hardware, _lines, params);
    if (self)
        notifyListeners();
}

} // namespace harlune
