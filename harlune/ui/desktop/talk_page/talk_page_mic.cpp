// The recorded turn of the talk page: a clip from the microphone, heard by whisper.cpp, sent as a message.
// The clip holds the owner's voice, so it is removed as soon as it was heard or could not be.
#include "harlune/ui/desktop/talk_page/talk_page_model.h"

#include "harlune/state/app_state.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "platform/async/start_guarded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace harlune::desk {

QString talkHearingLanguage(const std::optional<QString>& agentLanguage, QString model) {
    if (agentLanguage == QStringLiteral("English"))
        return QStringLiteral("en");
    // The model's name without its file ending: "ggml-base.en.bin" is an English-only model.
    if (model.endsWith(QLatin1String(".bin")))
        model.chop(4);
    return model.endsWith(QLatin1String(".en")) ? QStringLiteral("en") : QStringLiteral("auto");
}

void TalkPageModel::toggleMic() {
    if (_busy || _micWorking || !state() || !state()->attached())
        return;
    if (_listening)
        run(finishRecording());
    else
        run(startRecording());
}

void TalkPageModel::dropClip() {
    if (!_clip.isEmpty())
        QFile::remove(_clip);
    _clip.clear();
}

QCoro::Task<void> TalkPageModel::startRecording() {
    QPointer<TalkPageModel> self(this);
    QPointer<AppState> owner(state());
    _micWorking = true;
    Speech& speech = engine()->speech();
    std::optional<QString> program;
    std::optional<QString> failure;
    try {
        auto finding = speech.whisperProgram();
        program = co_await std::move(finding);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self || !owner)
        co_return;
    if (failure) {
        _micWorking = false;
        toast(*failure);
        co_return;
    }
    if (!program) {
        _micWorking = false;
        toast(QStringLiteral("Hearing needs whisper.cpp. You can still type below."));
        co_return;
    }
    // This platform asks no microphone permission: it counts as granted.
    speech.stop();
    // In the process's own folder that only this user can enter: a name others can guess must not be
    // one they can plant a link at.
    QString path;
    try {
        path = QDir(harlune::ui::VoiceNoteFile::folder())
                   .filePath(QStringLiteral("hl_mic_") + QString::number(engine()->clock().nowMs()) +
                             QStringLiteral(".wav"));
        _clip = path;
        auto starting = owner->soundRecorder().start(path);
        co_await std::move(starting);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self) {
        // The page went while the microphone opened.
        if (owner && !failure && owner->soundRecorder().recording()) {
            auto ending = owner->soundRecorder().stop();
            co_await std::move(ending);
        }
        QFile::remove(path);
        co_return;
    }
    _micWorking = false;
    if (failure) {
        dropClip();
        emit changed();
        toast(*failure);
        co_return;
    }
    _listening = true;
    emit changed();
}

QCoro::Task<void> TalkPageModel::finishRecording() {
    QPointer<TalkPageModel> self(this);
    QPointer<AppState> owner(state());
    const QString path = _clip;
    _micWorking = true;
    _listening = false;
    _status = QStringLiteral("Understanding\u2026");
    emit changed();
    auto done = [self](std::optional<QString> toastText) {
        if (!self)
            return;
        self->_micWorking = false;
        self->_status.reset();
        emit self->changed();
        if (toastText)
            self->toast(*toastText);
    };

    std::optional<QString> failure;
    try {
        auto stopping = owner->soundRecorder().stop();
        co_await std::move(stopping);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self || !owner) {
        QFile::remove(path);
        co_return;
    }
    if (failure || path.isEmpty() || !QFileInfo::exists(path)) {
        dropClip();
        done(failure);
        co_return;
    }
    AppEngine& current = *engine();
    const QString sttModel = current.downloads().sttModel();
    const std::optional<QString> model = current.speech().whisperModelPath(sttModel);
    if (!model) {
        dropClip();
        done(QStringLiteral("Download a hearing model first (Voice & hearing)."));
        co_return;
    }
    QString heard;
    try {
        // Leaving the page ends the hearing engine too.
        auto hearing = current.speech().transcribe(
            path, talkHearingLanguage(_agent ? jsonText(*_agent, "language") : std::nullopt, sttModel),
            *model, workCancel());
        heard = co_await std::move(hearing);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    QFile::remove(path);
    if (!self)
        co_return;
    if (_clip == path)
        _clip.clear();
    if (failure) {
        done(failure);
        co_return;
    }
    if (heard.trimmed().isEmpty()) {
        done(QStringLiteral("I didn\u2019t catch that. Try again a little closer to the microphone."));
        co_return;
    }
    done(std::nullopt);
    send(heard);
}

} // namespace harlune::desk
