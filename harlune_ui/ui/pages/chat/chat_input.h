#pragma once

#include "harlune_ui/ui/pages/chat/chat_page_labels.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "harlune_ui/ui/shared/voice_note_file.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace harlune::ui {

class AppModel;

/**
 * @brief The chat's input box: the typed text, the pictures for the next question and the voice message.
 * The page owns the question: it listens to sendRequested() (Enter or the send button) and voiceWords()
 * (a heard voice message, already put into the text as "🎤 " + the words), reads text() and takePictures(),
 * and tells the box whether an answer is running with setBusy().
 */
class ChatInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the chat page holds its input")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY changed)
    /** @brief Something to send: the trimmed text is not empty or a picture is attached. */
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    /** @brief The send arrow shows: `canSend` and no voice message is being recorded or written out. */
    Q_PROPERTY(bool showSend READ showSend NOTIFY changed)
    /** @brief One map per attached picture: name, source (a "data:" address), index, and key
     * ("remove-picture-" + index). */
    Q_PROPERTY(QVariantList pictures READ pictureList NOTIFY changed)
    /** @brief The text field's hint: listening, writing out, or the normal one. */
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool attachEnabled READ attachEnabled NOTIFY changed)
    Q_PROPERTY(harlune::ui::ChatPageLabels labels READ labels NOTIFY changed)

public:
    static constexpr int maxPictures = 3;
    static constexpr qsizetype maxPictureBytes = 6'291'456;

    explicit ChatInput(QObject* parent = nullptr);
    ~ChatInput() override;

    /** @brief The model whose microphone, speech recognition and toasts the box uses. */
    void setModel(AppModel* model);
    /** @brief The file chooser for pictures; without one, attachFrom() makes the window's own. */
    void setPicker(std::shared_ptr<FilePicker> picker);
    void setLabels(const ChatPageLabels& labels);
    /** @brief An answer is running: no pictures can be added and the microphone does nothing. */
    void setBusy(bool busy);

    QString text() const { return _text; }
    void setText(const QString& text);
    bool busy() const { return _busy; }
    bool recording() const { return _recording; }
    bool transcribing() const { return _transcribing; }
    bool canSend() const;
    bool showSend() const { return canSend() && !_recording && !_transcribing; }
    QVariantList pictureList() const;
    QString hint() const;
    bool attachEnabled() const { return !_busy; }
    const ChatPageLabels& labels() const { return _labels; }

    const QList<PickedPhoto>& pictures() const { return _pictures; }
    /** @brief The attached pictures, removed from the box (the page sends them with the question). */
    QList<PickedPhoto> takePictures();

    /** @brief The picture button. */
    Q_INVOKABLE void attach();
    /** @brief The picture button of a view: without a file chooser set, the view's window gets one. */
    Q_INVOKABLE void attachFrom(QObject* view);
    Q_INVOKABLE void removePicture(int index);
    /** @brief The microphone: starts a recording, or ends it and writes it out. */
    Q_INVOKABLE void voice();
    /** @brief The send button, and Enter without Shift: asks the page to send when there is something. */
    Q_INVOKABLE void send();
    /** @brief A key press of Enter in the field; true when it was taken (no Shift), false to type a line. */
    Q_INVOKABLE bool enterPressed(bool shift);

    QCoro::Task<void> attachTask();
    QCoro::Task<void> voiceTask();

Q_SIGNALS:
    void textChanged();
    void changed();
    void sendRequested();
    /** @brief A voice message was heard; the text is already "🎤 " + `words`. */
    void voiceWords(QString words);

private:
    QCoro::Task<void> startRecording();
    QCoro::Task<void> finishRecording();
    void toast(const QString& text);
    void launch(QCoro::Task<void> task);

    QPointer<AppModel> _model{};
    std::shared_ptr<FilePicker> _picker{};
    ChatPageLabels _labels{};
    QString _text{};
    bool _busy{false};
    bool _recording{false};
    bool _transcribing{false};
    bool _picking{false};
    QList<PickedPhoto> _pictures{};
    /** The sources of `_pictures`, made once per picture. */
    QStringList _sources{};
    VoiceNoteFile _note{};
};

} // namespace harlune::ui
