// The talk page of a companion device: clips recorded here, heard and answered by the main computer.
#include "harlune/ui/desktop/companion/remote_talk.h"

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/companion/remote_link.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/media/sound_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <exception>
#include <optional>

namespace harlune::desk {
namespace {

const QString kUnderstanding = QStringLiteral("Understanding\u2026");
const QString kThinking = QStringLiteral("Thinking\u2026");

// Recorder and sender both derive the path here, so the folder is all that has to be handed on.
QString clipPath(const QTemporaryDir& folder) {
    return QDir(folder.path()).filePath(QStringLiteral("mic.wav"));
}

// Ends a recording nobody waits for any more; its folder goes once the recorder let go of the file.
QCoro::Task<void> dropRecording(QPointer<AppState> owner, std::unique_ptr<QTemporaryDir> folder) {
    // With the owner gone or nothing recording there is nothing to stop, and the folder is simply
    // removed.
    if (owner && owner->soundRecorder().recording()) {
        try {
            auto stopping = owner->soundRecorder().stop();
            co_await std::move(stopping);
        } catch (...) {
            qCInfo(lcRemote) << "A dropped recording did not stop:"
                             << platform::failureMessage(std::current_exception());
        }
    }
    folder.reset();
}

} // namespace

RemoteTalkModel::RemoteTalkModel(QObject* parent)
    : DeskViewModel(parent) {}

// Covers a page closed in mid-playback or mid-recording. A start or stop still being awaited is
// not handled here: those coroutines hold the folder themselves and notice that the model is gone.
RemoteTalkModel::~RemoteTalkModel() {
    AppState* owner = state();
    if (!owner || !owner->attached())
        return;
    if (_playing)
        owner->appEngine().speech().stop();
    // Stopping takes an await, which a destructor cannot do, so the folder moves into a task that
    // refers to the app state and not to this model.
    if (_recording)
        platform::startGuarded(owner, dropRecording(QPointer<AppState>(owner), std::move(_clipFolder)));
}

QString RemoteTalkModel::statusLine() const {
    // A note hides the recording state, which is why startRecording clears it before "Listening…"
    // can show.
    if (!_note.isEmpty())
        return _note;
    return _recording ? QStringLiteral("Listening\u2026 tap to send") : QStringLiteral("Tap to talk");
}

QVariantList RemoteTalkModel::lines() const {
    QVariantList list;
    list.reserve(qsizetype(_lines.size()));
    for (const auto& [speaker, text] : _lines)
        list.append(QVariantMap{{QStringLiteral("speaker"), speaker},
                                {QStringLiteral("text"), harlune::ui::shownText(text, maxShown)}});
    return list;
}

void RemoteTalkModel::setNote(QString note) {
    _note = std::move(note);
    emit changed();
}

void RemoteTalkModel::_mic() {
    // _micWorking covers the awaits of starting and stopping, _busy the time a clip is with the
    // main computer. A tap during either is ignored, so two recordings cannot overlap.
    if (_busy || _micWorking || !state() || !state()->attached())
        return;
    if (_recording)
        run(stopRecording());
    else
        run(startRecording());
}

QCoro::Task<void> RemoteTalkModel::startRecording() {
    QPointer<RemoteTalkModel> self(this);
    // Kept apart from the model: if the page closes during the await, the recorder must still be
    // reachable to be stopped.
    QPointer<AppState> owner(state());
    _micWorking = true;
    _note.clear();
    // The reply still playing would be recorded too.
    engine()->speech().stop();
    _playing = false;
    // mkdtemp: a random name and a folder only this user can enter.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/hlXXXXXX"));
    if (!folder->isValid()) {
        _micWorking = false;
        setNote(QStringLiteral("A folder for the recording could not be made."));
        co_return;
    }
    bool refused = false;
    try {
        auto starting = owner->soundRecorder().start(clipPath(*folder));
        co_await std::move(starting);
    } catch (...) {
        refused = true;
        qCInfo(lcRemote) << "The microphone did not start:"
                         << platform::failureMessage(std::current_exception());
    }
    // Until this check the folder belongs to the coroutine, not to the model, so the destructor
    // could not have cleaned up this recording.
    if (!self) {
        // The page went while the microphone opened.
        if (!refused) {
            auto dropping = dropRecording(owner, std::move(folder));
            co_await std::move(dropping);
        }
        co_return;
    }
    _micWorking = false;
    if (refused) {
        setNote(QStringLiteral("Allow microphone access in Settings."));
        co_return;
    }
    // Folder and flag are set together and given up together in stopRecording: _clipFolder is
    // filled exactly while _recording is true.
    _clipFolder = std::move(folder);
    _recording = true;
    emit changed();
}

QCoro::Task<void> RemoteTalkModel::stopRecording() {
    QPointer<RemoteTalkModel> self(this);
    QPointer<AppState> owner(state());
    // Held here from now on: it goes when this ends, unless the clip goes on to be sent.
    std::unique_ptr<QTemporaryDir> folder = std::move(_clipFolder);
    _micWorking = true;
    // Cleared before the await, so a page closed meanwhile does not make the destructor stop the
    // recorder a second time.
    _recording = false;
    emit changed();
    std::optional<QString> failure;
    try {
        auto stopping = owner->soundRecorder().stop();
        co_await std::move(stopping);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // No await comes between this and _sendClip setting _busy, so a tap cannot slip in between the
    // two flags.
    _micWorking = false;
    if (failure) {
        setNote(*failure);
        co_return;
    }
    const QString path = folder ? clipPath(*folder) : QString();
    // The size is 0 for a missing file as well as for an empty one. Such a clip is dropped without
    // a note and the page returns to "Tap to talk".
    if (path.isEmpty() || QFileInfo(path).size() <= 0) {
        emit changed();
        co_return;
    }
    auto sending = _sendClip(path, std::move(folder));
    co_await std::move(sending);
}

// Owns the folder that path lies in, so the file exists until it has been read here.
QCoro::Task<void> RemoteTalkModel::_sendClip(QString path, std::unique_ptr<QTemporaryDir> folder) {
    QPointer<RemoteTalkModel> self(this);
    _busy = true;
    setNote(kUnderstanding);
    QByteArray clip;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        clip = file.readAll();
    // Closed before the folder goes, because Windows does not remove a file that is still open.
    file.close();
    // The voice is in memory now: it leaves the disk before the main computer answers.
    folder.reset();

    Json answer;
    std::optional<QString> failure;
    if (clip.isEmpty()) {
        failure = QStringLiteral("The recording could not be read.");
    } else {
        try {
            // _history is whatever the computer last returned, sent back unchanged. Base64 makes
            // four characters of three bytes, so a clip of 96000 bytes travels as 128000
            // characters.
            Json body{{"history", _history}, {"audio", clip.toBase64().toStdString()}};
            auto posting = askHost(engine(), QStringLiteral("talk"), std::move(body));
            answer = co_await std::move(posting);
            if (!answer.is_object())
                failure = unreadableAnswer;
        } catch (...) {
            failure = platform::failureMessage(std::current_exception());
        }
    }
    if (!self)
        co_return;
    if (failure) {
        // History and lines stay as they were, so the next clip continues from the last exchange
        // that worked.
        _note = *failure;
    } else {
        // Without a history array in the answer the previous one is kept.
        if (answer.contains("history") && answer["history"].is_array())
            _history = answer["history"];
        const QString heard = answerText(answer, "heard").trimmed();
        const QString reply = answerText(answer, "reply").trimmed();
        if (!heard.isEmpty())
            _lines.emplace_back(QStringLiteral("You"), heard);
        if (!reply.isEmpty())
            _lines.emplace_back(QStringLiteral("Duz"), reply);
        // A reply may still have been added above; the note just tells that no words were
        // recognised.
        if (heard.isEmpty())
            _note = QStringLiteral("I didn’t catch that.");
        const Json audio = answer.value("audio", Json());
        if (audio.is_string() && !audio.get_ref<const std::string&>().empty()) {
            // With the abort option a stray character makes the whole decode fail; by default Qt
            // would skip it and return damaged sound.
            const auto decoded =
                QByteArray::fromBase64Encoding(QByteArray::fromStdString(audio.get_ref<const std::string&>()),
                                               QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                run(playReply(decoded.decoded));
            else
                qCInfo(lcRemote) << "The spoken reply could not be decoded.";
        }
    }
    _busy = false;
    if (_note == kThinking || _note == kUnderstanding)
        _note.clear();
    emit changed();
}

QCoro::Task<void> RemoteTalkModel::playReply(QByteArray wav) {
    QPointer<RemoteTalkModel> self(this);
    QPointer<AppState> owner(state());
    // Removed again when the clip has played, or could not.
    harlune::ui::VoiceNoteFile file = harlune::ui::VoiceNoteFile::create(QStringLiteral("hl_reply_"));
    QFile out(file.path());
    // QFile buffers its writes, so a full count from write is not enough; flush shows whether the
    // bytes could be handed to the system, for example on a full disk.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(wav) != wav.size() || !out.flush())
        throw platform::UserError(QStringLiteral("The spoken reply could not be played."));
    out.close();
    _playing = true;
    // The exception is held back so that _playing can be reset first; it is then passed on to
    // whoever runs this task.
    std::exception_ptr failure;
    try {
        auto playing = owner->appEngine().speech().play(file.path(), workCancel());
        co_await std::move(playing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have closed during playback, and _playing went with it.
    if (self)
        _playing = false;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace harlune::desk

#include "moc_remote_talk.cpp"
