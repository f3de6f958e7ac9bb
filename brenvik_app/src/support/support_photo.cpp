/*
 * Adds the support wording to a fetched photo: the base class is given the path and log category
 * and holds the state, and this class turns that state into a sentence for the bubble.
 */
#include "brenvik_app/src/support/support_photo.h"

#include "brenvik_app/src/support/support_page_words.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(supportPhotoLog, "brenvik.support.photo")

} // namespace

// The base is initialised before the member, so it receives the path while the parameter is still
// intact, and only then is it moved.
SupportPhoto::SupportPhoto(ControlApi& api, QString mediaPath, QObject* parent)
    : FetchedPhoto(api, mediaPath, &supportPhotoLog, "[support] photo", parent)
    , _mediaPath(std::move(mediaPath)) {}

SupportPhoto::~SupportPhoto() = default;

QString SupportPhoto::statusText() const {
    // There is no default branch, so a compiler that checks switches can point out a state added
    // later.
    switch (state()) {
    case State::Failed:
        return supportText(QStringLiteral("Photo unavailable. Reopen the conversation to try again."),
                           wording());
    case State::Undecodable:
        return supportText(QStringLiteral("Photo could not be displayed."), wording());
    case State::Idle:
    case State::Loading:
    case State::Ready:
        break;
    }
    return {};
}

QString SupportPhoto::loadingLabel() const {
    return supportText(QStringLiteral("Loading"), wording());
}

} // namespace brenvik

#include "moc_support_photo.cpp"
