/*
 * Loads one picture through the API client and moves it from Idle to Loading and then to Ready,
 * Failed or Undecodable. show() starts fetch() and logs what escapes it, while fetch() itself
 * turns an exception of the request into Failed. A view follows changed(), emitted on entering
 * Loading and again with the final state.
 */
#include "brenvik_app/src/claims/fetched_photo.h"

#include "brenvik_app/src/cloud/api.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

FetchedPhoto::FetchedPhoto(ControlApi& api, std::optional<QString> path,
                           QMessageLogger::CategoryFunction logCategory, const char* what, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _path(std::move(path))
    , _log(logCategory)
    , _what(what) {}

FetchedPhoto::~FetchedPhoto() = default;

void FetchedPhoto::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void FetchedPhoto::show() {
    // By value: the handler may run after the photo is gone.
    const QMessageLogger::CategoryFunction category = _log;
    const char* const what = _what;
    platform::startGuarded(this, fetch(), [category, what](const QString& message) {
        qCWarning(category) << what << "failed:" << message;
    });
}

QCoro::Task<void> FetchedPhoto::fetch() {
    // Nothing sets Idle again, so a failed or undecodable photo is not asked for a second time
    // either.
    if (_state != State::Idle)
        co_return;
    // Copies: the photo may be gone once the fetch returns.
    const std::weak_ptr<int> alive = _alive;
    const QMessageLogger::CategoryFunction category = _log;
    const char* const what = _what;
    _state = State::Loading;
    emit changed();
    QByteArray bytes;
    bool failed = !_path;
    if (_path) {
        try {
            auto fetching = _api.getBytes(*_path);
            bytes = co_await std::move(fetching);
        } catch (const std::exception& error) {
            qCInfo(category) << what << "not fetched:" << error.what();
            failed = true;
        }
    }
    // The pointer expires with the photo's members, so none of them may be touched before this
    // check.
    if (alive.expired())
        co_return;
    if (failed) {
        _state = State::Failed;
    } else {
        // Bytes that are no readable picture, also an empty answer, give a null image and so
        // Undecodable, not Failed.
        _image = QImage::fromData(bytes);
        _state = _image.isNull() ? State::Undecodable : State::Ready;
    }
    emit changed();
}

} // namespace brenvik

#include "moc_fetched_photo.cpp"
