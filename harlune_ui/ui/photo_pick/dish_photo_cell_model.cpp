/*
 * Drives the cell that shows a dish's photo and lets the user pick or remove it. The photo text is
 * sorted into a state, which decides the icon and caption; base64 data is also decoded away from
 * the event loop into a square picture. A pick or removal does not change _dish here: it goes out
 * through the _edit callback, and a new dish comes in through setDish. A generation counter drops
 * decodes that were overtaken, and dispose() ends picking and editing.
 */
#include "harlune_ui/ui/photo_pick/dish_photo_cell_model.h"

#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QtMath>

#include <algorithm>
#include <optional>

namespace harlune::ui {
namespace {

// Standard padded base64 only, as a pick stores it; anything else is not picture data this cell can show.
std::optional<QByteArray> strictBase64(const std::string& text) {
    // Refuses text without its padding: "YWI=" passes and decodes to "ab", while "YWI" has 3
    // characters and fails.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto result =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                       QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

const QString addPhotoIcon = QStringLiteral("add_a_photo");
const QString imageIcon = QStringLiteral("image_outline");
const QString notSupportedIcon = QStringLiteral("image_not_supported_outline");

} // namespace

DishPhotoCellModel::DishPhotoCellModel(MenuDish dish, DishPhotoWording wording, PhotoChooser chooser,
                                       Edit edit, QObject* parent)
    : QObject(parent)
    , _dish(std::move(dish))
    , _wording(std::move(wording))
    , _chooser(std::move(chooser))
    , _edit(std::move(edit)) {
    // Comes last because it reads the members set above and may start a decode.
    classify();
}

void DishPhotoCellModel::setDish(MenuDish dish) {
    // Compared before the move below overwrites the old dish. A change of name or price alone then
    // costs no new decode.
    const bool samePhoto = dish.photo == _dish.photo;
    _dish = std::move(dish);
    if (!samePhoto)
        classify();
    Q_EMIT changed();
}

// The object may live on after this, for instance while a pick is still waiting; the flag makes
// that pick end without an edit. Clearing the callbacks releases whatever they captured.
void DishPhotoCellModel::dispose() {
    _disposed = true;
    _edit = nullptr;
    _chooser = nullptr;
}

QString DishPhotoCellModel::key() const {
    return QStringLiteral("dish-photo-") + QString::fromStdString(_dish.name);
}

// An empty name means there is a picture to show, or one still being decoded.
QString DishPhotoCellModel::iconName() const {
    switch (_state) {
    case State::Empty:
        return addPhotoIcon;
    case State::Reference:
    case State::NotBase64:
        return imageIcon;
    case State::Unreadable:
        return _wording.marksUnreadable ? notSupportedIcon : imageIcon;
    case State::Picture:
        break;
    }
    return QString();
}

QString DishPhotoCellModel::caption() const {
    switch (_state) {
    case State::Empty:
        return _wording.addPhoto;
    case State::Reference:
    case State::NotBase64:
        return _wording.photo;
    case State::Unreadable:
        return _wording.marksUnreadable ? QString() : _wording.photo;
    case State::Picture:
        break;
    }
    return QString();
}

// The caption is empty for a picture and for a marked unreadable photo, so the general photo
// wording stands in and the cell still has a name.
QString DishPhotoCellModel::accessibleName() const {
    const QString shown = caption();
    return shown.isEmpty() ? _wording.photo : shown;
}

void DishPhotoCellModel::classify() {
    // Raised even when nothing is decoded, so a decode still running for the previous photo cannot
    // put its picture into a cell that is now empty.
    ++_generation;
    // Only a photo for which hasBadPhoto returns true goes on to be decoded; other text that is
    // not empty counts as a reference.
    if (_dish.photo.empty() || !MenuDish::hasBadPhoto(_dish)) {
        _state = _dish.photo.empty() ? State::Empty : State::Reference;
        _picture = QImage();
        return;
    }
    std::optional<QByteArray> bytes = strictBase64(_dish.photo);
    if (!bytes) {
        _state = State::NotBase64;
        _picture = QImage();
        return;
    }
    // The picture shown so far stays until the new one is decoded.
    _state = State::Picture;
    // The task gets the generation of this call, to compare it when the picture is ready.
    platform::startGuarded(this, decode(std::move(*bytes), _generation));
}

QCoro::Task<void> DishPhotoCellModel::decode(QByteArray bytes, quint64 generation) {
    QPointer<DishPhotoCellModel> self(this);
    // The work owns its bytes and calls a static function, so it does not touch the cell, which
    // may be destroyed meanwhile.
    auto decoding =
        platform::runOffLoop([bytes = std::move(bytes)]() { return coverSquare(bytes, pictureSide); });
    const QImage image = co_await std::move(decoding);
    // If the photo changes while generation 1 is decoding, the counter is at 2 when that result
    // arrives, and it is dropped. The self test must come first, since the counter is a member.
    if (!self || generation != self->_generation)
        co_return;
    if (image.isNull()) {
        _state = State::Unreadable;
        _picture = QImage();
    } else {
        _picture = image;
    }
    Q_EMIT changed();
}

// Scales the picture until it covers the square and cuts out the middle. For a side of 128, a 4096
// x 2048 photo has scale max(1/32, 1/16) = 1/16, is decoded at 256 x 128 and loses 64 pixels at
// the left and right.
QImage DishPhotoCellModel::coverSquare(const QByteArray& bytes, int side) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // Applies the orientation stored in the photo. The size read below is the one before that
    // turn, but as the target is square, the same scale fits either way.
    reader.setAutoTransform(true);
    // Decode a large photo near the square's size where the format can, instead of at full size.
    const QSize size = reader.size();
    if (size.width() > 0 && size.height() > 0 && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const qreal scale = std::max(qreal(side) / size.width(), qreal(side) / size.height());
        // Only shrinks; a smaller photo is enlarged by scaled() below. Rounding up keeps both
        // sides from falling short of the square.
        if (scale < 1.0)
            reader.setScaledSize(QSize(qCeil(size.width() * scale), qCeil(size.height() * scale)));
    }
    QImage image = reader.read();
    // A null image makes decode() mark the photo as unreadable.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QImage();
    image = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void DishPhotoCellModel::pick() {
    if (_disposed)
        return;
    platform::startGuarded(this, pickPhoto(), [this](QString message) { Q_EMIT pickFailed(message); });
}

QCoro::Task<void> DishPhotoCellModel::pickPhoto() {
    QPointer<DishPhotoCellModel> self(this);
    if (_disposed || !_chooser)
        co_return;
    // A copy: the chooser's state must live as long as the pick, whatever happens to the cell.
    const PhotoChooser chooser = _chooser;
    auto choosing = chooser();
    const QList<PickedPhoto> picked = co_await std::move(choosing);
    // An empty list means nothing was chosen, and the photo stays as it is. The cell may have been
    // destroyed or disposed during the wait, so this is tested after both waits.
    if (!self || self->_disposed || picked.isEmpty())
        co_return;
    auto preparing = photoForUpload(picked.first().bytes, uploadWidth);
    const QString base64 = co_await std::move(preparing);
    if (!self || self->_disposed)
        co_return;
    const std::string photo = base64.toStdString();
    // The change refers to a local string, so the _edit callback must apply it before it returns
    // and not keep it for later.
    edit([&photo](MenuDish& dish) { dish.photo = photo; });
}

void DishPhotoCellModel::remove() {
    // Without a photo there is nothing to clear, so no edit is sent.
    if (_dish.photo.empty())
        return;
    edit([](MenuDish& dish) { dish.photo.clear(); });
}

void DishPhotoCellModel::edit(const std::function<void(MenuDish&)>& change) {
    if (_disposed || !_edit)
        return;
    // The row may replace or drop this cell while it rebuilds: call a copy.
    const Edit apply = _edit;
    apply(change);
}

} // namespace harlune::ui

#include "moc_dish_photo_cell_model.cpp"
