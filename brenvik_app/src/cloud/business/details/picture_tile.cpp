/*
 * Drives a picture tile from the tap to the sent photo. A tap picks a photo, previews it, sends it
 * and, for kinds other than "logo", asks whether to improve it; a yes hands the photo to the
 * improver with a callback that sends the improved one. The tile can be destroyed during any of
 * these waits, so a QPointer to it is tested after them before members are used. The text line and
 * preview are worked out from _status, _busy, _picked and _current when read.
 */
#include "brenvik_app/src/cloud/business/details/picture_tile.h"

#include "brenvik_app/src/cloud/business/details/details_words.h"
#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"
#include "brenvik_app/src/cloud/business/photos/photo_improver.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(tileLog, "brenvik.business.details")
} // namespace

PictureTileState::PictureTileState(QObject* parent)
    : QObject(parent) {}

// The tile's properties share one changed() signal, so each emission makes QML read them all
// again. The equality test here and in the other setters spares that when the same value is set
// twice.
void PictureTileState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    emit changed();
}

void PictureTileState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

void PictureTileState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

void PictureTileState::setLabel(const QString& label) {
    if (_label == label)
        return;
    _label = label;
    emit changed();
}

void PictureTileState::setKind(const QString& kind) {
    if (_kind == kind)
        return;
    _kind = kind;
    emit changed();
}

void PictureTileState::setCurrent(const QString& current) {
    if (_current == current)
        return;
    _current = current;
    emit changed();
}

void PictureTileState::setPictureBase(const QString& base) {
    if (_pictureBase == base)
        return;
    _pictureBase = base;
    emit changed();
}

RpcBusinessApi PictureTileState::api() const {
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

// An empty base is passed as "no base" rather than as an empty text.
std::optional<QString> PictureTileState::resolved() const {
    if (_current.isEmpty())
        return std::nullopt;
    return dishPhotoUrl(_current,
                        _pictureBase.isEmpty() ? std::nullopt : std::optional<QString>(_pictureBase));
}

// A photo picked here wins over `current`, so the preview does not wait for the owner of the tile
// to update that reference.
QString PictureTileState::source() const {
    if (_picked)
        return businessPhotoUrl(*_picked);
    return resolved().value_or(QString());
}

// The order decides: a failure hides the other texts, then comes sending, then the two invitations
// to tap. Resolving the reference, rather than testing it for empty, means one that yields no
// address counts as no picture.
QString PictureTileState::line() const {
    if (_status)
        return *_status;
    if (_busy)
        return detailsWord(_wording, QStringLiteral("Sending…"));
    if (!_picked && !resolved())
        return detailsWord(_wording, QStringLiteral("Tap to add a photo"));
    return detailsWord(_wording, QStringLiteral("Tap to change"));
}

QString PictureTileState::icon() const {
    return _kind == u"logo" ? QStringLiteral("storefront") : QStringLiteral("image_outline");
}

void PictureTileState::tap() {
    if (_busy)
        return;
    QCoro::connect(_tap(), this, [] {});
}

QCoro::Task<void> PictureTileState::_tap() {
    QPointer<PictureTileState> self(this);
    QList<harlune::ui::PickedPhoto> photos;
    const QPointer<QQuickItem> context = _context;
    if (_picker) {
        auto picking = _picker(context);
        photos = co_await std::move(picking);
    } else {
        auto picking = pickBusinessPhotos(context, false);
        photos = co_await std::move(picking);
    }
    // An empty list means nothing was picked. The context is tested again because the item may
    // have gone while the picker was open.
    if (!self || photos.isEmpty() || !_context)
        co_return;
    const QByteArray bytes = photos.front().bytes;
    const RpcBusinessApi front = api();
    // Copied before sending, so a change of the tile's kind during the wait affects neither the
    // upload nor the choice made after it.
    const QString kind = _kind;
    _picked = bytes;
    _busy = true;
    // An earlier failure has to be cleared here, because line() would show it ahead of "Sending…".
    _status.reset();
    emit changed();
    try {
        auto sending = setPicture(front, kind, QString::fromLatin1(bytes.toBase64()));
        co_await std::move(sending);
    } catch (...) {
        // The sentence is built inside the catch, where the current exception is available. A
        // failed upload ends here, without the question about improving.
        const QString sentence = failureSentence(std::current_exception());
        if (self) {
            _status = sentence;
            _busy = false;
            emit changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    _busy = false;
    emit changed();
    // Only a cover is offered the improvement: a logo is drawn, not photographed.
    if (kind == u"logo" || !_context)
        co_return;
    bool wanted = false;
    const QPointer<QQuickItem> asked = _context;
    if (_asker) {
        auto asking = _asker(asked);
        wanted = co_await std::move(asking);
    } else {
        auto asking = askToImprove(asked, false);
        wanted = co_await std::move(asking);
    }
    // Closing the tile while the question is open counts as a no.
    if (!self || !wanted)
        co_return;
    // Looked up only after a yes; without an improver for this engine the sent photo simply stays.
    PhotoImprover* improver = PhotoImprover::of(_engine);
    if (!improver)
        co_return;
    // Holds its own copies of the service object and the kind, so the improved photo replaces the
    // same picture even if the tile has since been given another engine or kind.
    auto onUse = [front, kind, self](QByteArray improved) -> QCoro::Task<void> {
        auto sending = setPicture(front, kind, QString::fromLatin1(improved.toBase64()));
        co_await std::move(sending);
        if (self) {
            // Set only after the upload has succeeded, so the preview keeps the first photo if
            // sending the improved one throws.
            self->_picked = improved;
            emit self->changed();
        }
    };
    improver->start(std::move(onUse), _label, bytes, QStringLiteral("outside"));
    qCInfo(tileLog) << "cover improvement started";
}

} // namespace brenvik

#include "moc_picture_tile.cpp"
