#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

namespace harlune::desk {

// Spoken talk with the main computer's assistant: the microphone records a clip here, the main computer
// hears it and answers, and its spoken reply plays here. The clip holds the person's voice: its folder goes
// as soon as the clip was read for sending, when the recording failed, and with the page.
class RemoteTalkModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // The line under the button: the note, else what a tap does.
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // {speaker, text} of each line heard or said, oldest first.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
public:
    // Longest line shown.
    static constexpr qsizetype maxShown = 4000;

    explicit RemoteTalkModel(QObject* parent = nullptr);
    // A recording under way is dropped and the reply stops playing.
    ~RemoteTalkModel() override;

    bool recording() const { return _recording; }
    bool busy() const { return _busy; }
    QString note() const { return _note; }
    QString statusLine() const;
    QVariantList lines() const;
    const Json& history() const { return _history; }
    // The folder of the clip being recorded or sent; empty when there is none.
    QString clipFolder() const { return _clipFolder ? _clipFolder->path() : QString(); }

    // Starts a recording, or ends it and sends the clip; nothing while a clip is out.
    Q_INVOKABLE void _mic();

private:
    QCoro::Task<void> startRecording();
    QCoro::Task<void> stopRecording();
    QCoro::Task<void> _sendClip(QString path, std::unique_ptr<QTemporaryDir> folder);
    QCoro::Task<void> playReply(QByteArray wav);
    void setNote(QString note);

    bool _recording = false;
    // The microphone is opening or closing: taps wait.
    bool _micWorking = false;
    bool _busy = false;
    bool _playing = false;
    QString _note;
    std::vector<std::pair<QString, QString>> _lines;
    Json _history = Json::array();
    std::unique_ptr<QTemporaryDir> _clipFolder;
};

} // namespace harlune::desk
