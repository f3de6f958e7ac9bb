/*
 * Holds what the user prepares for the next question: typed text, pictures and a voice message
 * that becomes text. Buttons start coroutines through launch(), which turns escaping failures into
 * toasts. The flags _picking, _recording and _transcribing are set before the first wait, so a
 * second press sees them. A box can be destroyed while a coroutine waits, so each one checks a
 * QPointer to it before touching members again.
 */
#include "harlune_ui/ui/pages/chat/chat_input.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/shared/failure_sentence.h"
#include "platform/core/user_error.h"
#include "platform/media/sound_recorder.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(chatInputLog, "harlune.ui.chat.input")

QString sourceOf(const QByteArray& bytes) {
    // The image view decodes it off the event loop (asynchronous, scaled to the thumbnail).
    return QStringLiteral("data:image;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

ChatInput::ChatInput(QObject* parent)
    : QObject(parent) {}

ChatInput::~ChatInput() {
    // A recording still running when the box goes is ended; its note is removed once the recorder let go.
    if (!_recording || !_model)
        return;
    // The lambda captures nothing: owner and note are parameters, which live in the coroutine's
    // frame, while captures would die with the lambda as the destructor returns. Moving the note
    // in keeps its file until the recorder has stopped.
    auto stopping = [](QPointer<AppModel> owner, VoiceNoteFile note) -> QCoro::Task<void> {
        try {
            if (owner) {
                auto stop = owner->soundRecorder().stop();
                co_await std::move(stop);
            }
        } catch (const std::exception& failure) {
            qCWarning(chatInputLog) << "ending the voice message:" << failure.what();
        }
        note.remove();
    };
    // The model is the context, since this object is already going away.
    QCoro::connect(stopping(_model, std::move(_note)), _model.data(), [] {});
}

void ChatInput::setModel(AppModel* model) {
    _model = model;
}

void ChatInput::setPicker(std::shared_ptr<FilePicker> picker) {
    _picker = std::move(picker);
}

void ChatInput::setLabels(const ChatPageLabels& labels) {
    _labels = labels;
    Q_EMIT changed();
}

void ChatInput::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT changed();
}

void ChatInput::setText(const QString& text) {
    if (_text == text)
        return;
    // Read before _text changes, to compare with the answer afterwards: "" to "h" flips it, "h" to
    // "hi" does not.
    const bool could = canSend();
    _text = text;
    Q_EMIT textChanged();
    // Typing only changes the buttons when the answer to "is there something to send" changes.
    if (could != canSend())
        Q_EMIT changed();
}

// Text of spaces alone counts as nothing, while a picture without text is enough.
bool ChatInput::canSend() const {
    return !_text.trimmed().isEmpty() || !_pictures.isEmpty();
}

QVariantList ChatInput::pictureList() const {
    QVariantList out;
    for (qsizetype i = 0; i < _pictures.size(); ++i) {
        // Index and key are positions, not identities: once picture 0 is removed, the former
        // picture 1 is listed as "remove-picture-0".
        out.append(QVariantMap{{QStringLiteral("name"), _pictures.at(i).name},
                               {QStringLiteral("source"), _sources.value(i)},
                               {QStringLiteral("index"), static_cast<int>(i)},
                               {QStringLiteral("key"), QStringLiteral("remove-picture-%1").arg(i)}});
    }
    return out;
}

QString ChatInput::hint() const {
    if (_recording)
        return _labels.listening;
    if (_transcribing)
        return _labels.transcribing;
    return _labels.message;
}

QList<PickedPhoto> ChatInput::takePictures() {
    QList<PickedPhoto> taken = std::move(_pictures);
    // A moved-from list has no promised content, so it is emptied explicitly. _sources goes with
    // it, because both lists must stay in step by index.
    _pictures.clear();
    _sources.clear();
    Q_EMIT changed();
    return taken;
}

void ChatInput::removePicture(int index) {
    if (index < 0 || index >= _pictures.size())
        return;
    _pictures.removeAt(index);
    _sources.removeAt(index);
    Q_EMIT changed();
}

// Only asks: text and pictures stay until the page takes or changes them. Nothing is emitted while
// a voice message is recorded or written out.
void ChatInput::send() {
    if (showSend())
        Q_EMIT sendRequested();
}

bool ChatInput::enterPressed(bool shift) {
    if (shift)
        return false;
    send();
    // Taken even when nothing was sent, so Enter without Shift never adds a line break.
    return true;
}

void ChatInput::toast(const QString& text) {
    if (_model)
        _model->toast(text);
    else
        qCWarning(chatInputLog) << "no model for the message:" << text;
}

void ChatInput::launch(QCoro::Task<void> task) {
    // Each task shows its own failures; what escapes it still reaches the person instead of vanishing.
    QPointer<ChatInput> self(this);
    // Task and box pointer are parameters rather than captures, so they live as long as the
    // coroutine does.
    auto guarded = [](QCoro::Task<void> inner, QPointer<ChatInput> box) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (const std::exception& failure) {
            if (box)
                box->toast(failureSentence(failure));
        } catch (...) {
            qCWarning(chatInputLog) << "an unknown failure in the chat input";
        }
    };
    QCoro::connect(guarded(std::move(task), self), this, [] {});
}

void ChatInput::attach() {
    launch(attachTask());
}

void ChatInput::attachFrom(QObject* view) {
    auto* context = qobject_cast<QQuickItem*>(view);
    // A chooser that is already set is kept. If none can be made from this view, attachTask()
    // throws and launch() shows the sentence.
    if (!_picker && context) {
        if (QQmlEngine* engine = qmlEngine(context)) {
            QQuickItem* over = context->window() ? context->window()->contentItem() : context;
            _picker = std::make_shared<QuickFilePicker>(*engine, over);
        }
    }
    attach();
}

QCoro::Task<void> ChatInput::attachTask() {
    if (_busy || _picking)
        co_return;
    if (_pictures.size() >= maxPictures) {
        toast(_labels.tooManyPictures(maxPictures));
        co_return;
    }
    if (!_picker)
        throw platform::UserError(QStringLiteral("Pictures cannot be chosen here."));
    QPointer<ChatInput> self(this);
    // This copy keeps the chooser alive during the wait, even if setPicker() replaces it or the
    // box is destroyed.
    std::shared_ptr<FilePicker> picker = _picker;
    PickOptions options;
    options.many = true;
    // Only the free places are offered: with one picture attached, two more may be chosen.
    options.max = maxPictures - static_cast<int>(_pictures.size());
    _picking = true;
    QList<PickedPhoto> picked;
    try {
        auto picking = pickPhotos(*picker, options);
        picked = co_await std::move(picking);
    } catch (...) {
        // Without this reset, a failed choice would block the picture button for good. The failure
        // itself goes on to launch().
        if (self)
            _picking = false;
        throw;
    }
    if (!self)
        co_return;
    _picking = false;
    if (picked.isEmpty())
        co_return;
    bool leftOut = false;
    // The limits are checked again for each photo, against the list as it is after the wait. A
    // photo of exactly maxPictureBytes still fits.
    for (const PickedPhoto& photo : picked) {
        // Checked on the size alone: a huge file is never decoded here.
        if (photo.bytes.size() > maxPictureBytes || _pictures.size() >= maxPictures) {
            leftOut = leftOut || photo.bytes.size() > maxPictureBytes;
            continue;
        }
        _pictures.append(photo);
        _sources.append(sourceOf(photo.bytes));
    }
    if (leftOut)
        toast(_labels.pictureTooBig);
    Q_EMIT changed();
}

void ChatInput::voice() {
    launch(voiceTask());
}

QCoro::Task<void> ChatInput::voiceTask() {
    // Tested before _busy, so a running recording can be ended even if an answer has started
    // meanwhile.
    if (_recording) {
        auto finishing = finishRecording();
        co_await std::move(finishing);
    } else if (!_busy && !_transcribing) {
        auto starting = startRecording();
        co_await std::move(starting);
    }
}

QCoro::Task<void> ChatInput::startRecording() {
    if (!_model)
        co_return;
    QPointer<ChatInput> self(this);
    VoiceNoteFile note;
    try {
        note = VoiceNoteFile::create(QStringLiteral("hl_note_%1_").arg(QDateTime::currentMSecsSinceEpoch()));
    } catch (const std::exception& failure) {
        toast(failureSentence(failure));
        co_return;
    }
    try {
        // Copied out first, because the note is moved into _note before the recorder gets the
        // path.
        const QString path = note.path();
        // Marked at once, so a second press cannot start another recording meanwhile.
        _recording = true;
        _note = std::move(note);
        Q_EMIT changed();
        auto starting = _model->soundRecorder().start(path);
        co_await std::move(starting);
    } catch (const std::exception& failure) {
        qCInfo(chatInputLog) << "the microphone did not start:" << failure.what();
        if (!self)
            co_return;
        // Undoes the early marking, so the next press tries a new recording instead of ending one
        // that never began.
        _recording = false;
        _note.remove();
        Q_EMIT changed();
        // The recorder refuses when the microphone may not be used (or there is none).
        toast(_labels.micRefused);
    }
}

QCoro::Task<void> ChatInput::finishRecording() {
    QPointer<ChatInput> self(this);
    QPointer<AppModel> owner(_model);
    // The note is this call's from here: it is removed when the call ends, whatever happens.
    VoiceNoteFile note = std::move(_note);
    // Both flags change before the signal and the first wait: the hint goes straight from
    // listening to writing out, and voiceTask() starts no new recording meanwhile.
    _recording = false;
    _transcribing = true;
    Q_EMIT changed();
    try {
        if (!owner)
            throw platform::UserError(QStringLiteral("The voice message could not be written out."));
        // The recorder must have stopped before the note is handed over for transcription.
        auto stopping = owner->soundRecorder().stop();
        co_await std::move(stopping);
        if (!self || !owner)
            co_return;
        const QString path = note.path();
        auto hearing = owner->transcribeVoiceNote(path);
        const QString heard = co_await std::move(hearing);
        if (!self)
            co_return;
        const QString words = heard.trimmed();
        if (words.isEmpty()) {
            toast(_labels.notCaught);
        } else {
            // Replaces whatever was typed. It comes before the signal so that listeners find the
            // words in text(); _transcribing is still true then, so showSend() is false while they
            // run.
            setText(QStringLiteral("🎤 ") + words);
            Q_EMIT voiceWords(words);
        }
    } catch (const std::exception& failure) {
        if (self)
            toast(failureSentence(failure));
    }
    // Checked again, because the code reacting to the signals above may have destroyed the box.
    if (!self)
        co_return;
    _transcribing = false;
    Q_EMIT changed();
}

} // namespace harlune::ui

#include "moc_chat_input.cpp"
