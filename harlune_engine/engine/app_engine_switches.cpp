/*
 * Changes the engine's switches: answering, recording, line count, call limit, view, theme and the
 * link to a host. A change is stored, copied into the engine's fields where one exists, and then
 * announced to the listeners. setLines goes further and restarts the model servers and the voice
 * engine, but only while no call or test is running. unpair takes a companion back to the sign-in
 * or setup gate.
 */
#include "harlune_engine/engine/app_engine.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/page_hub.h"
#include "harlune_engine/engine/start_settings.h"
#include "platform/secure/secure_store.h"

#include <QPointer>

#include <algorithm>

namespace harlune {

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString linesLogText(int lines) {
    return QStringLiteral("Set up for %1 call%2 at the same time").arg(lines).arg(lines == 1 ? "" : "s");
}

} // namespace

// Every switch is written to the database before memory changes: a failed write leaves both as they were.

QCoro::Task<void> AppEngine::setLoggedFlag(QString key, bool on, bool AppEngine::*field, QString what) {
    // Shared by the answering and recording switches, which differ only in key, field and log
    // text. The log text ends with a space because "on" or "off" is added to it, giving "Turned
    // answering on".
    QPointer<AppEngine> self(this);
    db().setSetting(key, flag(on));
    this->*field = on;
    co_await log(what + onOff(on));
    if (self)
        notifyListeners();
}

QCoro::Task<void> AppEngine::setAnswering(bool on) {
    return setLoggedFlag(QStringLiteral("calls.answering"), on, &AppEngine::_answering,
                         QStringLiteral("Turned answering "));
}

QCoro::Task<void> AppEngine::setRecordCalls(bool on) {
    return setLoggedFlag(QStringLiteral("calls.record"), on, &AppEngine::_recordCalls,
                         QStringLiteral("Turned call recording "));
}

QCoro::Task<void> AppEngine::setLines(int count) {
    QPointer<AppEngine> self(this);
    // From here on only the clamped number is used, so the database, the fields, the log and the
    // servers agree even when the requested count was out of range.
    const int lines = clampLines(count);
    db().setSetting(QStringLiteral("calls.lines"), QString::number(lines));
    _lines = lines;
    _ollama->lines = lines;
    co_await log(linesLogText(lines));
    if (!self)
        co_return;
    notifyListeners();
    // Restarting the model servers or the voice stack would cut calls and test runs: the next start, or the
    // next change, applies the count then.
    if (liveCallCount() > 0 || testsRunning())
        co_return;
    // The waits run one after another, and the engine is checked after each before its fields are
    // used again. The model servers are tuned first and the voice engine follows last.
    co_await tuneNow(lines);
    if (!self)
        co_return;
    if (_ai->usesBuiltin()) {
        co_await startBuiltin();
        if (!self)
            co_return;
    }
    // An equal count skips the restart. A voice engine that is not ready only gets the new number,
    // and a ready one is stopped and started because the count has to be applied to a running
    // stack.
    if (_voiceEngine && _voiceEngine->lines() != lines) {
        _voiceEngine->setLines(lines);
        if (_voiceEngine->ready()) {
            _voiceEngine->stop();
            co_await _voiceEngine->start();
        }
    }
}

// There is no field to update: the limit lives in the database alone, held between minMaxCalls and
// maxMaxCalls.
QCoro::Task<void> AppEngine::setMaxCalls(int count) {
    db().setSetting(QStringLiteral("calls.max"),
                    QString::number(std::clamp(count, minMaxCalls, maxMaxCalls)));
    notifyListeners();
    co_return;
}

QCoro::Task<void> AppEngine::setAdvanced(bool on) {
    db().setSetting(QStringLiteral("ui.advanced"), flag(on));
    _advanced = on;
    // The simple view hides sub-pages: the shell moves to the hub the page belongs to.
    if (!on)
        _page = hubOf(_page);
    notifyListeners();
    co_return;
}

QCoro::Task<void> AppEngine::toggleTheme() {
    const bool dark = !_dark;
    db().setSetting(QStringLiteral("ui.theme"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
    _dark = dark;
    notifyListeners();
    co_return;
}

QCoro::Task<void> AppEngine::unpair() {
    QPointer<AppEngine> self(this);
    if (_companionLinked) {
        if (_options.closeCompanion)
            co_await _options.closeCompanion();
        if (!self)
            co_return;
        // This client exists only if joinHost made it itself. It is closed before it is destroyed,
        // so the connection can finish first.
        if (_hostClient) {
            co_await _hostClient->close();
            if (!self)
                co_return;
            _hostClient.reset();
        }
        _companionLinked = false;
    }
    // Writing nullopt removes the stored token. It happens before the settings are emptied, so a
    // failure here leaves the role in place and unpair can be tried again.
    co_await secureStore().write(companionTokenKey, std::nullopt);
    if (!self)
        co_return;
    // The keys stay with empty values; start-up reads the empty role as none.
    db().transaction([this] {
        // All four keys change in one transaction, so a failure cannot leave a role without its
        // host address, or the reverse.
        for (const char* key : {"app.role", "companion.base", "companion.token", "companion.hostName"})
            db().setSetting(QString::fromLatin1(key), QStringLiteral(""));
    });
    _role.reset();
    _companionHostName.reset();
    // With the role gone, an installation that already has users asks for sign-in, and one without
    // goes to setup.
    _gate = auth().hasUsers() ? Gate::signIn : Gate::setup;
    notifyListeners();
}

} // namespace harlune
