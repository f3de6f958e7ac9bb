#pragma once

#include "platform/media/camera_frames.h"
#include "platform/media/media_room.h"

#include <QImage>
#include <QList>

namespace platform::testing {

// A camera that takes the pictures a test gives it: while started, send() emits the next one (round and
// round). `position` says which camera of the device it stands for.
class ScriptedCamera : public CameraFrames {
public:
    explicit ScriptedCamera(CameraPosition position, QList<QImage> pictures = {}, bool present = true)
        : _position(position)
        , _pictures(std::move(pictures))
        , _present(present) {}

    CameraPosition position() const { return _position; }
    bool running() const { return _running; }
    int starts() const { return _starts; }

    bool available() const override { return _present; }
    void start() override {
        if (!_present) {
            emit failed(QStringLiteral("This device has no camera."));
            return;
        }
        _running = true;
        ++_starts;
    }
    void stop() override { _running = false; }

    // Emits the next picture; false (nothing sent) while stopped or without pictures.
    bool send() {
        if (!_running || _pictures.isEmpty())
            return false;
        const QImage picture = _pictures[_next];
        _next = (_next + 1) % _pictures.size();
        emit frame(picture);
        return true;
    }

private:
    CameraPosition _position = CameraPosition::front;
    QList<QImage> _pictures;
    bool _present = true;
    bool _running = false;
    int _starts = 0;
    qsizetype _next = 0;
};

} // namespace platform::testing
