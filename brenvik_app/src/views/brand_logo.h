#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/** @brief A logo from the brand image cache, clipped to a rounded square over an optional backdrop. */
class BrandLogo : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /** @brief Resource or file path of the image (read through the brand image cache). */
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    /** @brief Filled behind the image inside the rounded square; transparent by default. */
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
    /** @brief Whether the image is there to draw; the view shows its placeholder otherwise. */
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit BrandLogo(QQuickItem* parent = nullptr);

    QString source() const { return _source; }
    void setSource(const QString& source);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);
    QColor backdrop() const { return _backdrop; }
    void setBackdrop(const QColor& backdrop);
    bool ready() const { return !_image.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void radiusChanged();
    void backdropChanged();
    void readyChanged();

private:
    QString _source{};
    qreal _radius{0};
    QColor _backdrop{Qt::transparent};
    QImage _image{};
};

} // namespace brenvik
