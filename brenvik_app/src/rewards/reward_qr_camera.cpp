/*
 * Reads a QR code from the device camera and hands its text to the coroutine waiting in scan().
 * Each scan shows the page, starts the frames and suspends until finish() emits closed. Meanwhile
 * onFrame passes one frame at a time to decode, which reads it on a worker thread and comes back
 * to this object to judge the outcome. The flags for shown, returned and decoding decide whether a
 * frame or a late answer still counts.
 */
#include "brenvik_app/src/rewards/reward_qr_camera.h"

#include "brenvik_app/src/rewards/rewards_till_words.h"
#include "platform/async/start_guarded.h"
#include "platform/media/camera_frames.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <ZXing/ReadBarcode.h>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcRewardCamera, "brenvik.rewards")

} // namespace

// Touches no state outside its argument, which lets decode run it on a worker thread.
std::optional<QString> rewardCodeIn(const QImage& frame) {
    if (frame.isNull())
        return std::nullopt;
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    // The view points into grey's pixels without copying them, so grey must outlive the read. The
    // row stride is passed because QImage pads rows to four bytes: a grey row 638 pixels wide
    // takes 640 bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Results found = ZXing::ReadBarcodes(view, hints);
    // Only the first code of the frame counts; a longer or empty one is not a rewards QR.
    if (found.empty() || !found.front().isValid())
        return std::nullopt;
    const QString text = QString::fromStdString(found.front().text());
    if (text.isEmpty() || text.size() > kRewardCodeLimit)
        return std::nullopt;
    return text;
}

LiveRewardQrCamera::LiveRewardQrCamera(std::unique_ptr<platform::CameraFrames> frames, QObject* parent)
    : QObject(parent)
    , _frames(frames ? std::move(frames) : platform::systemCameraFrames()) {
    connect(_frames.get(), &platform::CameraFrames::frame, this, &LiveRewardQrCamera::onFrame);
    connect(_frames.get(), &platform::CameraFrames::failed, this, [this](const QString& reason) {
        qCWarning(lcRewardCamera) << "The camera could not start:" << reason;
        // A failure matters only while the page is open. It does not end the scan: the page stays
        // up with its unavailable text until back() closes it.
        if (_shown && !_unavailable) {
            _unavailable = true;
            emit changed();
        }
    });
}

LiveRewardQrCamera::~LiveRewardQrCamera() {
    _frames->stop();
}

void LiveRewardQrCamera::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap LiveRewardQrCamera::words() const {
    return tillWords(_wording);
}

QCoro::Task<std::optional<QString>> LiveRewardQrCamera::scan() {
    // A second call during an open scan returns nothing at once and leaves the first scan's state
    // alone.
    if (_shown)
        co_return std::nullopt;
    QPointer<LiveRewardQrCamera> self(this);
    _shown = true;
    _returned = false;
    _result.reset();
    _unavailable = !_frames->available();
    emit changed();
    if (!_unavailable)
        _frames->start();
    auto closing = qCoro(this, &LiveRewardQrCamera::closed);
    co_await std::move(closing);
    // The object may have been destroyed while this coroutine was suspended, so self is checked
    // before the member is read.
    if (!self)
        co_return std::nullopt;
    // A copy: QCoro moves from what co_return is given, which would empty the member.
    auto result = _result;
    co_return result;
}

void LiveRewardQrCamera::back() {
    if (_shown)
        finish(std::nullopt);
}

void LiveRewardQrCamera::onFrame(const QImage& frame) {
    // Frames come faster than they decode: one at a time, the rest are dropped.
    if (!_shown || _returned || _decoding)
        return;
    // Set before the decode starts and cleared when it ends, so a frame arriving in between is
    // dropped rather than queued.
    _decoding = true;
    platform::startGuarded(this, decode(frame));
}

QCoro::Task<void> LiveRewardQrCamera::decode(QImage frame) {
    QPointer<LiveRewardQrCamera> self(this);
    std::optional<QString> code;
    try {
        // The lambda's copy of the QImage shares the pixel data and keeps it alive on the worker
        // thread.
        QFuture<std::optional<QString>> reading = QtConcurrent::run([frame] { return rewardCodeIn(frame); });
        code = co_await reading;
    } catch (const std::exception& failure) {
        qCWarning(lcRewardCamera) << "A frame did not decode:" << failure.what();
    }
    if (!self)
        co_return;
    // Reached after a failed decode too, since the exception is caught above; if the flag stayed
    // set, onFrame would drop every later frame.
    _decoding = false;
    // If back() has closed the page during the decode, shown is false and the code is dropped.
    if (code && _shown && !_returned)
        finish(code);
}

// The order matters: emitting closed resumes scan(), which reads the result, so the result and
// flags are settled first. No member is touched after that signal, as its receivers may delete
// this object.
void LiveRewardQrCamera::finish(std::optional<QString> code) {
    _returned = true;
    _frames->stop();
    _result = std::move(code);
    _shown = false;
    _unavailable = false;
    emit changed();
    emit closed();
}

} // namespace brenvik

#include "moc_reward_qr_camera.cpp"
