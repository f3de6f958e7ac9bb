#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// A decoded receipt picture drawn at the item's size: cropped to fill (thumbnails) or scaled to fit whole.
class ReceiptPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY imageChanged)
    // Rounded corners of the drawn area.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY imageChanged)
    // The picture's width over its height; 1 without a picture.
    Q_PROPERTY(qreal aspect READ aspect NOTIFY imageChanged)

public:
    explicit ReceiptPicture(QQuickItem* parent = nullptr);

    const QImage& image() const { return _image; }
    void setImage(const QImage& image);
    bool crop() const { return _crop; }
    void setCrop(bool crop);
    qreal aspect() const;
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage _image{};
    bool _crop = false;
    qreal _radius = 0;
};

} // namespace brenvik
