#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// A camera as a source of still frames: start() begins sending frame() for every picture it takes, stop()
// ends it and lets the camera go. Without a camera available() is false and start() reports failed().
class CameraFrames : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CameraFrames() override;

    virtual bool available() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void frame(const QImage& picture);
    void failed(const QString& reason);
};

// The system's first camera through Qt Multimedia, or a source that is unavailable when there is none.
std::unique_ptr<CameraFrames> systemCameraFrames();

} // namespace platform
