#include "brenvik_app/src/claims/evidence_photo.h"

#include "brenvik_app/src/claims/claim_words.h"
#include "brenvik_app/src/cloud/api.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QUrl>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(evidencePhotoLog, "brenvik.claims.evidence")

} // namespace

std::optional<QString> evidencePhotoPath(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const QStringView segment : QStringView(path).split(QLatin1Char('/'))) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == u"." || decoded == u"..")
            return std::nullopt;
    }
    if (!url.hasQuery())
        return path;
    return path + QLatin1Char('?') + url.query(QUrl::FullyEncoded);
}

EvidencePhoto::EvidencePhoto(ControlApi& api, QString address, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _address(std::move(address)) {}

EvidencePhoto::~EvidencePhoto() = default;

void EvidencePhoto::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QString EvidencePhoto::statusText() const {
    switch (_state) {
    case State::Idle:
    case State::Loading:
        return claimText(QStringLiteral("Loading photo…"), _wording);
    case State::Failed:
        return claimText(QStringLiteral("Photo unavailable or expired. Reopen evidence to refresh."),
                         _wording);
    case State::Undecodable:
        return claimText(QStringLiteral("Photo unavailable."), _wording);
    case State::Ready:
        break;
    }
    return {};
}

void EvidencePhoto::show() {
    platform::startGuarded(this, fetch(), [](const QString& message) {
        qCWarning(evidencePhotoLog) << "[claims] evidence photo failed:" << message;
    });
}

QCoro::Task<void> EvidencePhoto::fetch() {
    if (_state != State::Idle)
        co_return;
    const std::weak_ptr<int> alive = _alive;
    _state = State::Loading;
    emit changed();
    const std::optional<QString> path = evidencePhotoPath(_address);
    QByteArray bytes;
    bool failed = !path;
    if (path) {
        try {
            auto fetching = _api.getBytes(*path);
            bytes = co_await std::move(fetching);
        } catch (const std::exception& error) {
            qCInfo(evidencePhotoLog) << "[claims] evidence photo not fetched:" << error.what();
            failed = true;
        }
    }
    if (alive.expired())
        co_return;
    if (failed) {
        _state = State::Failed;
    } else {
        _image = QImage::fromData(bytes);
        _state = _image.isNull() ? State::Undecodable : State::Ready;
    }
    emit changed();
}

} // namespace brenvik
