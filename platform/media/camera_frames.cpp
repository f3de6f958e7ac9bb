#include "platform/media/camera_frames.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

class NoCameraFrames : public CameraFrames {
public:
    bool available() const override { return false; }
    void start() override { emit failed(QStringLiteral("This device has no camera.")); }
    void stop() override {}
};

class QtCameraFrames : public CameraFrames {
public:
    explicit QtCameraFrames(const QCameraDevice& device)
        : _camera(device) {
        _session.setCamera(&_camera);
        _session.setVideoSink(&_sink);
        connect(&_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& videoFrame) {
            if (_camera.isActive() && videoFrame.isValid())
                emit frame(videoFrame.toImage());
        });
        connect(&_camera, &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString& reason) { emit failed(reason); });
    }
    bool available() const override { return true; }
    void start() override { _camera.start(); }
    void stop() override { _camera.stop(); }

private:
    QCamera _camera;
    QMediaCaptureSession _session{};
    QVideoSink _sink{};
};

} // namespace

CameraFrames::~CameraFrames() = default;

std::unique_ptr<CameraFrames> systemCameraFrames() {
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        return std::make_unique<NoCameraFrames>();
    return std::make_unique<QtCameraFrames>(QMediaDevices::defaultVideoInput());
}

} // namespace platform

#include "moc_camera_frames.cpp"
