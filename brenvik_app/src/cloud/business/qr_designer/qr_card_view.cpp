#include "brenvik_app/src/cloud/business/qr_designer/qr_card_view.h"

#include <QLoggingCategory>
#include <QPainter>

#include <exception>

Q_LOGGING_CATEGORY(qrCardViewLog, "brenvik.business.qr")

namespace brenvik {

QrCardView::QrCardView(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QVariant QrCardView::picture() const {
    return _picture ? QVariant::fromValue(QrCardPictureRef{_picture}) : QVariant();
}

void QrCardView::setPicture(const QVariant& picture) {
    std::shared_ptr<const QrCardPicture> next =
        picture.canConvert<QrCardPictureRef>() ? picture.value<QrCardPictureRef>().picture : nullptr;
    if (next == _picture)
        return;
    // A new picture of the same document, pictures and bleed draws the same card: no repaint.
    const bool repaint = !next || !_picture || next->shouldRepaint(*_picture);
    _picture = std::move(next);
    emit pictureChanged();
    if (repaint)
        update();
}

void QrCardView::paint(QPainter* painter) {
    if (!_picture || !painter)
        return;
    ++_paints;
    try {
        _picture->draw(*painter, QSizeF(width(), height()));
    } catch (const std::exception& error) {
        // The steps before the failing one stay on screen; the export reports the same card's error.
        qCWarning(qrCardViewLog) << "The QR card stopped drawing:" << error.what();
    }
}

} // namespace brenvik

#include "moc_qr_card_view.cpp"
