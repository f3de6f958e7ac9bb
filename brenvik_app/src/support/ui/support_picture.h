#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// A picture from bytes or an image, decoded once, painted to fit its box keeping its shape, its corners
// rounded by `radius`.
class SupportPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY pictureChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY pictureChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY pictureChanged)
    // Width over height of the picture; 1 without one.
    Q_PROPERTY(qreal aspect READ aspect NOTIFY pictureChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit SupportPicture(QQuickItem* parent = nullptr);

    const QByteArray& bytes() const { return _bytes; }
    void setBytes(const QByteArray& bytes);
    const QImage& image() const { return _image; }
    void setImage(const QImage& image);
    bool empty() const { return _image.isNull(); }
    qreal aspect() const;
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void pictureChanged();
    void radiusChanged();

private:
    QByteArray _bytes{};
    QImage _image{};
    qreal _radius = 0;
};

} // namespace brenvik
