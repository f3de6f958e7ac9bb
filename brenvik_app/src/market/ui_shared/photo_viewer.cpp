/*
 * Keeps the state of a photo viewer and paints one photo fitted into its item. Setting the photos
 * or the first index goes through openAtFirst(), while show() turns pages within the range; both
 * put the zoom back to 1. Changes of the viewer's state are announced through the one notifier
 * signal, on which the title and label are worked out afresh.
 */
#include "brenvik_app/src/market/ui_shared/photo_viewer.h"

#include "brenvik_app/src/market/ui_shared/market_shared_words.h"

#include <QPainter>

#include <algorithm>

namespace brenvik {

QVariantList PhotoViewerState::photoList() const {
    QVariantList list;
    for (const QByteArray& bytes : _photos)
        list << bytes;
    return list;
}

void PhotoViewerState::setPhotoList(const QVariantList& photos) {
    QList<QByteArray> bytes;
    for (const QVariant& photo : photos)
        bytes << photo.toByteArray();
    setPhotos(bytes);
}

void PhotoViewerState::setPhotos(const QList<QByteArray>& photos) {
    _photos = photos;
    openAtFirst();
}

void PhotoViewerState::setFirst(int first) {
    _first = first;
    openAtFirst();
}

// Called by both setters, so photos and first may be set in either order: first = 2 without photos
// gives 0, then 2 once three photos arrive. With three photos a first of 7 opens index 2, while
// _first itself keeps the 7.
void PhotoViewerState::openAtFirst() {
    // The opener's choice holds, not always the first photo.
    _at = _photos.isEmpty() ? 0 : std::clamp(_first, 0, int(_photos.size()) - 1);
    _zoom = 1.0;
    notifyListeners();
}

void PhotoViewerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString PhotoViewerState::title() const {
    if (_photos.size() < 2)
        return {};
    // _at counts from zero, so index 1 of three photos reads "2 of 3". Digits are converted after
    // joining, which covers both numbers.
    return marketSharedDigits(_wording, QString::number(_at + 1) +
                                            marketSharedWord(QStringLiteral("of"), _wording) +
                                            QString::number(_photos.size()));
}

QString PhotoViewerState::closeLabel() const {
    return marketSharedWord(QStringLiteral("close"), _wording);
}

void PhotoViewerState::setZoom(qreal zoom) {
    const qreal clamped = std::clamp(zoom, 1.0, largestZoom);
    // Both values are at least 1, so the relative comparison never meets zero, where it would not
    // work.
    if (qFuzzyCompare(clamped, _zoom))
        return;
    _zoom = clamped;
    notifyListeners();
}

void PhotoViewerState::show(int index) {
    // next() on the last photo and previous() on the first end here, so paging does not wrap
    // round. Showing the current photo again keeps its zoom.
    if (index < 0 || index >= _photos.size() || index == _at)
        return;
    _at = index;
    _zoom = 1.0;
    notifyListeners();
}

PhotoPicture::PhotoPicture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {}

void PhotoPicture::setBytes(const QByteArray& bytes) {
    if (bytes == _bytes)
        return;
    _bytes = bytes;
    // Decoded before bytesChanged goes out, so loaded() already answers for the new bytes.
    // Undecodable bytes give a null image, and paint() then draws nothing.
    _image = QImage::fromData(bytes);
    update();
    emit bytesChanged();
}

void PhotoPicture::paint(QPainter* painter) {
    if (_image.isNull())
        return;
    // A 1000x500 photo in a 400x400 item is fitted to 400x200 and drawn from (0, 100).
    const QSizeF fitted = QSizeF(_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, _image);
}

} // namespace brenvik

#include "moc_photo_viewer.cpp"
