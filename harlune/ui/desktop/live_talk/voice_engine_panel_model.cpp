/*
 * Turns the voice engine's state into values a QML panel binds to, and runs the installs, the
 * start and the stop. rebuild() copies what the engine answers at once, while refresh() waits for
 * the lookup of missing tools and of the phone program and then rebuilds. Button calls pass
 * through guarded(), and both installs end in afterInstall(), which looks again so the buttons
 * follow the new facts. The panel can be destroyed during a wait, so the coroutines hold QPointers
 * and test them before touching members.
 */
#include "harlune/ui/desktop/live_talk/voice_engine_panel_model.h"

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/live_talk/voice_engine_panel_text.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QPointer>

#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(lcVoicePanel, "harlune.desk.voice_panel")

VoiceEngine* voiceOf(AppEngine* app) {
    // One null covers both having no engine and having an engine without a voice part, so callers
    // need a single test.
    return app ? app->voiceEngine() : nullptr;
}

} // namespace

VoiceEnginePanelModel::VoiceEnginePanelModel(QObject* parent)
    : DeskViewModel(parent) {}

VoiceEnginePanelModel::~VoiceEnginePanelModel() = default;

QString VoiceEnginePanelModel::stillNeeded() const {
    return stillNeededLine(_missing);
}

bool VoiceEnginePanelModel::showInstallVoice() const {
    return needsVoiceInstall(_missing);
}

void VoiceEnginePanelModel::attached() {
    lookOnce();
}

void VoiceEnginePanelModel::stateChanged() {
    // A panel opened while the host side was still starting looks once the voice engine is there.
    lookOnce();
    // Does not wait for the look: ready, log and part states are known now, and refresh() rebuilds
    // again once its answers are in.
    rebuild();
}

void VoiceEnginePanelModel::lookOnce() {
    // The flag stays false while there is no voice engine, so a later state change tries again. It
    // is set before the task runs, so repeated state changes start one look only.
    if (_looked || !voiceOf(engine()))
        return;
    _looked = true;
    run(refresh());
}

// Leaves _missing and _phoneMissing alone, since only refresh() can answer those. Without a voice
// engine the rows, the log and the ready flag all fall back to empty or false.
void VoiceEnginePanelModel::rebuild() {
    VoiceEngine* voice = voiceOf(engine());
    _hasEngine = voice != nullptr;
    _ready = voice && voice->ready();
    _logText = voice ? logBoxText(voice->log()) : QString();
    QList<ui::LiveList::Entry> rows;
    if (voice) {
        for (EnginePart part : kEngineParts) {
            const PartLook look = partLook(part, voice->state(part));
            // The part's name is the row key because it stays the same while lamp and word follow
            // the state.
            const QString key = partName(part);
            rows.append({key,
                         {{QStringLiteral("key"), key},
                          {QStringLiteral("label"), look.label},
                          {QStringLiteral("lamp"), look.lamp},
                          {QStringLiteral("word"), look.word}}});
        }
    }
    _parts.apply(rows);
    emit changed();
}

QCoro::Task<void> VoiceEnginePanelModel::refresh() {
    QPointer<VoiceEnginePanelModel> self(this);
    QPointer<VoiceEngine> voice = voiceOf(engine());
    if (!voice)
        co_return;
    // Held locally until both lookups have answered, so the panel never pairs a new list of
    // missing tools with an old phone answer.
    QStringList missing;
    try {
        auto looking = voice->missingTools();
        missing = co_await std::move(looking);
    } catch (const platform::CancelledError&) {
        // The engine is shutting down: there is nothing to show any more.
        co_return;
    }
    // A panel that is gone looks no further.
    if (!self || !voice)
        co_return;
    auto finding = voice->livekitSipProgram();
    const std::optional<QString> sip = co_await std::move(finding);
    // A panel that is gone keeps nothing.
    if (!self)
        co_return;
    _missing = std::move(missing);
    // Starts out false, so the phone install is not offered before a look has found the program
    // absent.
    _phoneMissing = !sip.has_value();
    rebuild();
}

// An empty failure means success. The installing flag is cleared in both cases, otherwise the
// install buttons would stay refused after a failed try.
QCoro::Task<void> VoiceEnginePanelModel::afterInstall(std::optional<QString> failure, QString success) {
    toast(failure.value_or(success));
    _installing = false;
    rebuild();
    auto looking = refresh();
    co_await std::move(looking);
}

QCoro::Task<void> VoiceEnginePanelModel::installVoiceSteps() {
    QPointer<VoiceEnginePanelModel> self(this);
    QPointer<AppState> state = this->state();
    // Set before the first wait, so a second press finds it true in install() or installPhone()
    // and does nothing.
    _installing = true;
    rebuild();
    auto installing = state->appEngine().downloads().installVoiceEngine();
    const std::optional<QString> failure = co_await std::move(installing);
    const QString success = QStringLiteral("Live voice is installed.");
    if (self) {
        auto finishing = afterInstall(failure, success);
        co_await std::move(finishing);
    } else if (state) {
        // The panel was closed during the install, so the application state tells the person how
        // it ended.
        state->toast(failure.value_or(success));
    }
}

QCoro::Task<void> VoiceEnginePanelModel::installPhoneSteps() {
    QPointer<VoiceEnginePanelModel> self(this);
    QPointer<AppState> state = this->state();
    _installing = true;
    rebuild();
    std::optional<QString> failure;
    // Any exception becomes text here, so a failed phone install also reaches afterInstall() and
    // clears the installing flag.
    try {
        VoiceEngine* voice = state ? voiceOf(&state->appEngine()) : nullptr;
        if (!voice)
            throw platform::UserError(QStringLiteral("Live voice runs on the main computer."));
        auto installing = voice->installPhone();
        co_await std::move(installing);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    const QString success = QStringLiteral("Phone calling is installed. Restart live voice to use it.");
    if (self) {
        auto finishing = afterInstall(failure, success);
        co_await std::move(finishing);
    } else if (state) {
        state->toast(failure.value_or(success));
    }
}

// Skips the work when there is no voice engine, so the work may use the engine without testing it.
// It catches what the work itself throws; a task the work started goes on after this returns.
void VoiceEnginePanelModel::guarded(const std::function<void()>& work) {
    try {
        if (voiceOf(engine()))
            work();
    } catch (...) {
        const QString message = platform::failureMessage(std::current_exception());
        qCWarning(lcVoicePanel) << message;
        toast(message);
    }
}

void VoiceEnginePanelModel::install() {
    guarded([this] {
        if (!_installing && showInstallVoice())
            run(installVoiceSteps());
    });
}

void VoiceEnginePanelModel::installPhone() {
    guarded([this] {
        if (!_installing && _phoneMissing)
            run(installPhoneSteps());
    });
}

void VoiceEnginePanelModel::start() {
    guarded([this] {
        // canStart() needs a finished look with nothing missing, so a press before the first
        // answer does nothing.
        if (canStart() && !_ready)
            run(engine()->startVoice());
    });
}

void VoiceEnginePanelModel::stop() {
    // Both pointers may be followed unchecked because guarded() has just found the voice engine.
    guarded([this] { engine()->voiceEngine()->stop(); });
}

} // namespace harlune::desk

#include "moc_voice_engine_panel_model.cpp"
