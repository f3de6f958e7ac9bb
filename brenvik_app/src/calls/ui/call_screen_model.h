#pragma once

#include "brenvik_app/src/calls/call_controller.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
class Notifier;
} // namespace platform

namespace brenvik {

class CallVideo;

// What the call views show of the call on screen, over the process's call controller: the in-call screen,
// the return bar and the mini window's videos, in the wording ("en", "fa", "faDigits"). The clock of a
// connected call ticks each second while it is on screen (the call screen or the return bar). It brings a
// minimised call screen back when the application comes to the foreground again.
class CallScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The CallController; set from QML, or given at construction.
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY controllerChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

    Q_PROPERTY(bool hasCall READ hasCall NOTIFY changed)
    Q_PROPERTY(bool minimised READ minimised NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString callerName READ callerName NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The state line: the call's state until it connects, then the running clock.
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    // The return bar's line: "Connecting…" until the call connects, then the clock.
    Q_PROPERTY(QString returnStateText READ returnStateText NOTIFY changed)
    Q_PROPERTY(QString returnText READ returnText NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool speaker READ speaker NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed)
    Q_PROPERTY(bool cameraWanted READ cameraWanted NOTIFY changed)
    // The large video fills the screen once a video call connected.
    Q_PROPERTY(bool showLargeVideo READ showLargeVideo NOTIFY changed)
    Q_PROPERTY(QString largeTrackId READ largeTrackId NOTIFY changed)
    Q_PROPERTY(bool largeMirrored READ largeMirrored NOTIFY changed)
    Q_PROPERTY(QString smallTrackId READ smallTrackId NOTIFY changed)
    Q_PROPERTY(bool smallMirrored READ smallMirrored NOTIFY changed)

public:
    explicit CallScreenModel(QObject* parent = nullptr);
    explicit CallScreenModel(CallController& controller, QObject* parent = nullptr);
    ~CallScreenModel() override;

    CallController* controller() const { return _controller; }
    void setController(CallController* controller);
    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);

    // The clock's time and the tick's timer; the system's until set. Both outlive the model.
    void setClock(const platform::Clock& clock, platform::ClockTimers& timers);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool rightToLeft() const;
    QVariantMap words() const;

    bool hasCall() const;
    bool minimised() const;
    bool connected() const;
    QString callerName() const;
    QString subtitle() const;
    QString stateText() const;
    QString returnStateText() const;
    QString returnText() const;
    bool muted() const;
    bool speaker() const;
    QString notice() const;

    // The video of the call on screen, or null; what the video views draw from.
    CallVideo* video() const;
    bool hasVideo() const { return video() != nullptr; }
    bool cameraWanted() const;
    bool showLargeVideo() const;
    QString largeTrackId() const;
    bool largeMirrored() const;
    QString smallTrackId() const;
    bool smallMirrored() const;
    // The published size of the video shown large, for the mini window's shape.
    std::optional<QSize> largeDimensions() const;
    // The tick of the clock is running.
    bool ticking() const;

    Q_INVOKABLE void minimise();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleSpeaker();
    Q_INVOKABLE void hangUp();
    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void switchCamera();
    Q_INVOKABLE void swapVideos();
    // The application's life-cycle hook (Qt::ApplicationState); reports from the application arrive here
    // too. Coming back to the foreground restores a minimised call screen.
    Q_INVOKABLE void setApplicationState(int state);

signals:
    void changed();
    void controllerChanged();
    // A new picture of one of the call's tracks arrived.
    void framesArrived();

private:
    void _controllerChanged();
    void _watchVideo();
    void _unwatchVideo();
    void _syncTick();
    void _tick();

    QPointer<CallController> _controller{};
    quint64 _controllerListener = 0;
    QString _wording = QStringLiteral("en");
    const platform::Clock* _clock = nullptr;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    quint64 _tickTimer = 0;
    CallVideo* _video = nullptr;
    QPointer<platform::Notifier> _videoChanges{};
    QPointer<platform::Notifier> _videoFrames{};
    quint64 _videoChangesListener = 0;
    quint64 _videoFramesListener = 0;
    int _applicationState = -1;
};

} // namespace brenvik
