#pragma once

#include "platform/media/camera_frames.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

// The longest code the till takes from the camera; anything longer is not a rewards QR.
inline constexpr int kRewardCodeLimit = 240;

// Where the till and the scanner set-up get a code from the camera: the text read, or nothing when the
// person went back.
class RewardQrCamera {
public:
    virtual ~RewardQrCamera() = default;
    virtual QCoro::Task<std::optional<QString>> scan() = 0;
};

// The text of the first QR code ZXing-cpp finds in the frame, when it has one of 1 to 240 characters.
std::optional<QString> rewardCodeIn(const QImage& frame);

// The device camera as the till uses it: scan() shows the camera page (shown) and starts the frames; the
// first frame holding an accepted code closes it with that text, "Back to scanner" closes it with none.
// Without a camera the page shows the camera-access text instead (unavailable). Closing stops the camera.
class LiveRewardQrCamera : public QObject, public RewardQrCamera {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rewards page makes its camera.")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Without frames, the system's camera (or none).
    explicit LiveRewardQrCamera(std::unique_ptr<platform::CameraFrames> frames = nullptr,
                                QObject* parent = nullptr);
    ~LiveRewardQrCamera() override;

    QCoro::Task<std::optional<QString>> scan() override;

    bool shown() const { return _shown; }
    bool unavailable() const { return _unavailable; }
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantMap words() const;
    platform::CameraFrames& frames() const { return *_frames; }

    // "Back to scanner", or the page left: closes with no code.
    Q_INVOKABLE void back();

signals:
    void changed();
    void closed();

private:
    void onFrame(const QImage& frame);
    QCoro::Task<void> decode(QImage frame);
    void finish(std::optional<QString> code);

    std::unique_ptr<platform::CameraFrames> _frames;
    QString _wording = QStringLiteral("en");
    bool _shown = false;
    bool _unavailable = false;
    bool _returned = false;
    bool _decoding = false;
    std::optional<QString> _result{};
};

} // namespace brenvik
