#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace platform {
class MediaRoom;
class MediaRoomListener;
class MicrophoneTrack;
} // namespace platform

namespace harlune::desk {

// The call this device took from a ring: it joins the call's media room with the join details the engine
// holds as the view is made, talks with the microphone on, and ends when the caller leaves, the room goes
// or the person hangs up. Ending leaves the room once; the view's going away ends the call too.
class PassedCallModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString passedBy READ passedBy NOTIFY changed)
    // Empty when the person has no note.
    Q_PROPERTY(QString brief READ brief NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY changed)
public:
    static constexpr qsizetype maxName = 200;
    static constexpr qsizetype maxBrief = 1000;

    explicit PassedCallModel(QObject* parent = nullptr);
    ~PassedCallModel() override;

    QString status() const { return _status; }
    QString passedBy() const;
    QString brief() const;
    bool muted() const { return _muted; }
    QString muteLabel() const { return _muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"); }

    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void hangUp();

protected:
    void attached() override;

private:
    QCoro::Task<void> join(Json details);
    // Leaves the room once; clears the engine's passed call while the view is still shown.
    void end(bool viewShown);

    Json _details = Json::object();
    QString _status = QStringLiteral("Connecting…");
    std::shared_ptr<platform::MediaRoom> _room;
    std::unique_ptr<platform::MediaRoomListener> _listener;
    std::shared_ptr<platform::MicrophoneTrack> _microphone;
    bool _ended = false;
    bool _muted = false;
};

} // namespace harlune::desk
