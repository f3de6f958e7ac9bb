/*
 * Reduces a photo's address to a path and query that can be fetched from the API base, and words
 * the photo's state for the view. The fetching and its states come from FetchedPhoto, which
 * receives the reduced path, or none, on construction.
 */
#include "brenvik_app/src/claims/evidence_photo.h"

#include "brenvik_app/src/claims/claim_words.h"

#include <QLoggingCategory>
#include <QUrl>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(evidencePhotoLog, "brenvik.claims.evidence")

} // namespace

std::optional<QString> evidencePhotoPath(const QString& address) {
    // Strict parsing makes a malformed address invalid instead of repairing it; an empty one is
    // invalid too.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const QStringView segment : QStringView(path).split(QLatin1Char('/'))) {
        // Decoded before the comparison, so "%2e%2e" is refused just like "..".
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == u"." || decoded == u"..")
            return std::nullopt;
    }
    if (!url.hasQuery())
        return path;
    return path + QLatin1Char('?') + url.query(QUrl::FullyEncoded);
}

// The base is initialised before _address, so evidencePhotoPath() reads the address before it is
// moved away.
EvidencePhoto::EvidencePhoto(ControlApi& api, QString address, QObject* parent)
    : FetchedPhoto(api, evidencePhotoPath(address), &evidencePhotoLog, "[claims] evidence photo", parent)
    , _address(std::move(address)) {}

EvidencePhoto::~EvidencePhoto() = default;

QString EvidencePhoto::statusText() const {
    switch (state()) {
    // Idle reads as loading, so the view has a text before the request starts.
    case State::Idle:
    case State::Loading:
        return claimText(QStringLiteral("Loading photo…"), wording());
    case State::Failed:
        return claimText(QStringLiteral("Photo unavailable or expired. Reopen evidence to refresh."),
                         wording());
    case State::Undecodable:
        return claimText(QStringLiteral("Photo unavailable."), wording());
    case State::Ready:
        break;
    }
    return {};
}

} // namespace brenvik

#include "moc_evidence_photo.cpp"
