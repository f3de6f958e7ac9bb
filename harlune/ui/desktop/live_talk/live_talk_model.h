#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune/ui/desktop/live_talk/live_transcript.h"
#include "platform/async/clock_timers.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace platform {
class MediaRoom;
class MediaRoomListener;
struct MediaParticipant;
struct MediaTranscription;
} // namespace platform

namespace harlune::desk {

// The media handles of one conversation; shared with the work that closes them, which may outlive the view.
struct LiveRoom {
    std::unique_ptr<platform::MediaRoom> room;
    std::unique_ptr<platform::MediaRoomListener> listener;
    // Left and disposed; nothing more is asked of it.
    bool closed = false;
    ~LiveRoom();
};

// Hands-free talk with the voice agent in a room of this computer's media server: joins with the
// microphone on, follows the agent's state (the microphone goes quiet while the agent speaks unless the
// person may talk over it), keeps the live transcript, mutes and interrupts, holds the live voice's
// settings, and stores each finished conversation in the call list as a test call.
class LiveTalkModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "owner" or "caller"; changing it ends a conversation under way.
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    // The assistant's name in the panel's texts.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // Empty while idle, a progress text while starting, "live" while the conversation runs.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString agentState READ agentState NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool agentSpeaking READ agentSpeaking NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList languageChoices READ languageChoices CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QVariantList voiceChoices READ voiceChoices NOTIFY changed)
    Q_PROPERTY(QString voice READ voice NOTIFY changed)
    Q_PROPERTY(QVariantList thinkingChoices READ thinkingChoices CONSTANT)
    Q_PROPERTY(QString thinking READ thinking NOTIFY changed)
    Q_PROPERTY(QVariantList otherModelChoices READ otherModelChoices NOTIFY changed)
    Q_PROPERTY(QString otherModel READ otherModel NOTIFY changed)
    Q_PROPERTY(bool bargeIn READ bargeIn NOTIFY changed)
    Q_PROPERTY(QVariantList ambientChoices READ ambientChoices CONSTANT)
    Q_PROPERTY(QString ambient READ ambient NOTIFY changed)
    Q_PROPERTY(QString talkOverLabel READ talkOverLabel NOTIFY changed)
    Q_PROPERTY(QString talkOverTip READ talkOverTip NOTIFY changed)
    // The voice engine's last error while no conversation is live; empty otherwise.
    Q_PROPERTY(QString engineError READ engineError NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* transcript READ transcript CONSTANT)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kMicrophoneDelay{350};
    static constexpr std::chrono::milliseconds kInterruptTimeout{15'000};

    explicit LiveTalkModel(QObject* parent = nullptr);
    // Leaving ends the conversation: it is stored and its room closed after the view is gone.
    ~LiveTalkModel() override;

    const QString& mode() const { return _mode; }
    void setMode(const QString& mode);
    const QString& name() const { return _name; }
    void setName(const QString& name);
    QString status() const { return _status.value_or(QString()); }
    const QString& agentState() const { return _agentState; }
    bool muted() const { return _muted; }
    bool live() const { return _status == kLive; }
    bool starting() const { return _status.has_value() && !live(); }
    bool agentSpeaking() const { return live() && _agentState == QStringLiteral("speaking"); }
    QString statusLine() const;
    QString buttonLabel() const;
    bool settingsEnabled() const { return !_status.has_value(); }
    QVariantList languageChoices() const;
    QString language() const;
    QVariantList voiceChoices() const;
    QString voice() const;
    QVariantList thinkingChoices() const;
    QString thinking() const;
    QVariantList otherModelChoices() const;
    QString otherModel() const;
    bool bargeIn() const;
    QVariantList ambientChoices() const;
    QString ambient() const;
    QString talkOverLabel() const;
    QString talkOverTip() const;
    QString engineError() const;
    QAbstractItemModel* transcript() const { return _lines; }
    LiveTranscript& lines() const { return *_lines; }
    QString emptyLine() const;
    // A conversation's room exists (from joining until it ends).
    bool hasRoom() const { return _room != nullptr; }
    bool microphonePending() const;

    // The circular button: starts while idle, ends while live, nothing while starting.
    Q_INVOKABLE void press();
    Q_INVOKABLE void interrupt();
    Q_INVOKABLE void mute();
    // Empties the transcript; cleared lines are not stored with the call.
    Q_INVOKABLE void clearTranscript();
    Q_INVOKABLE void chooseLanguage(const QString& code);
    Q_INVOKABLE void chooseVoice(const QString& voiceId);
    // "thinking", "otherModel", "ambient" or "bargeIn" ("1" on).
    Q_INVOKABLE void saveSetting(const QString& key, const QString& value);

    QCoro::Task<void> begin();
    // With `update`, the panel shows idle afterwards; leaving the page ends without it.
    QCoro::Task<void> end(bool update = true);
    // Asks the agent to stop speaking; the microphone comes back unless muted, whatever the agent answers.
    QCoro::Task<void> interruptAgent();
    QCoro::Task<void> toggleMute();

signals:
    void modeChanged();
    // A transcript line came or grew: the list follows its end.
    void transcriptMoved();

private:
    static inline const QString kLive = QStringLiteral("live");

    void listenTo(const std::shared_ptr<LiveRoom>& live);
    void onAttributes(const platform::MediaParticipant& participant,
                      const QMap<QString, QString>& attributes);
    void onTranscription(const platform::MediaTranscription& message);
    void applyMicrophoneRule();
    void cancelMicrophoneTimer();
    void startMicrophone(bool on);
    // Takes the room and stores the conversation; what is left to close is returned.
    std::shared_ptr<LiveRoom> takeRoom();
    void storeCall();

    QString _mode;
    QString _name;
    std::optional<QString> _status;
    QString _agentState;
    bool _muted = false;
    LiveTranscript* _lines = nullptr;
    std::shared_ptr<LiveRoom> _room;
    std::optional<QString> _agentIdentity;
    QPointer<AppState> _timerOwner;
    platform::ClockTimers::Id _micTimer = 0;
    std::optional<qint64> _startedMs;
    QPointer<AppState> _app;
};

} // namespace harlune::desk
