/*
 * Turns the base64 text of a saved photo entry into a small image once, when the entry is set, and
 * paints that kept image from then on. The new picture is in place before the change signal goes
 * out, so a reader of either property sees matching values. Each failed decoding step ends in a
 * null image, for which nothing is painted.
 */
#include "brenvik_app/src/actions/menu_photo_thumb.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace brenvik {

MenuPhotoPicture::MenuPhotoPicture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setImplicitSize(thumbWidth, thumbHeight);
}

void MenuPhotoPicture::setEntry(const QVariantMap& entry) {
    if (entry == _entry)
        return;
    _entry = entry;
    _picture = thumbOf(_entry);
    update();
    emit entryChanged();
}

QImage MenuPhotoPicture::thumbOf(const QVariantMap& entry) {
    const QByteArray text = entry.value(QStringLiteral("base64")).toString().toLatin1();
    // Qt lets a last group of one character pass, which no encoder writes.
    if (text.size() % 4 == 1)
        return {};
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Pictures a phone takes decode scaled down where the format allows it; only the thumbnail is kept.
    if (full.isValid() && full.width() > thumbWidth * 4 && full.height() > thumbHeight * 4)
        reader.setScaledSize(full.scaled(thumbWidth * 4, thumbHeight * 4, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QImage covering =
        image.scaled(thumbWidth, thumbHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Half of the overhang goes from each end: 100 by 100 covers as 64 by 64, so the crop starts
    // at 0, 8.
    return covering.copy((covering.width() - thumbWidth) / 2, (covering.height() - thumbHeight) / 2,
                         thumbWidth, thumbHeight);
}

void MenuPhotoPicture::paint(QPainter* painter) {
    if (_picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), _picture);
}

} // namespace brenvik

#include "moc_menu_photo_thumb.cpp"
