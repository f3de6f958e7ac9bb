#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// A picture from bytes or an image, decoded once and painted to fit its box keeping its shape.
class ClaimPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY pictureChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY pictureChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY pictureChanged)
public:
    explicit ClaimPicture(QQuickItem* parent = nullptr);

    QByteArray bytes() const { return _bytes; }
    void setBytes(const QByteArray& bytes);
    QImage image() const { return _image; }
    void setImage(const QImage& image);
    bool empty() const { return _image.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void pictureChanged();

private:
    QByteArray _bytes{};
    QImage _image{};
};

} // namespace brenvik
