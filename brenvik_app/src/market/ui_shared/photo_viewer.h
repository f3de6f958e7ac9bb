#pragma once

#include "platform/core/notifier.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The full-screen viewer of claim photos: which photo shows, its "n of m" title and its zoom.
class PhotoViewerState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The photos' encoded bytes, in the order shown.
    Q_PROPERTY(QVariantList photos READ photoList WRITE setPhotoList NOTIFY changed)
    // The photo the viewer opens at; the viewer shows it as soon as it has photos.
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(int at READ at NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // "2 of 3"; empty for a single photo.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY changed)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY changed)
public:
    static constexpr qreal largestZoom = 5.0;

    explicit PhotoViewerState(QObject* parent = nullptr)
        : Notifier(parent) {}

    QVariantList photoList() const;
    void setPhotoList(const QVariantList& photos);
    void setPhotos(const QList<QByteArray>& photos);
    QByteArray photo(int index) const { return _photos.value(index); }
    int first() const { return _first; }
    void setFirst(int first);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    int at() const { return _at; }
    int count() const { return int(_photos.size()); }
    QString title() const;
    QString closeLabel() const;
    qreal zoom() const { return _zoom; }
    // Between whole size and five times it.
    void setZoom(qreal zoom);

    // Turns to the photo; out of range is ignored. Turning resets the zoom.
    Q_INVOKABLE void show(int index);
    Q_INVOKABLE void next() { show(_at + 1); }
    Q_INVOKABLE void previous() { show(_at - 1); }
    Q_INVOKABLE QByteArray photoAt(int index) const { return photo(index); }

private:
    void openAtFirst();

    QList<QByteArray> _photos{};
    int _first = 0;
    int _at = 0;
    QString _wording{QStringLiteral("en")};
    qreal _zoom = 1.0;
};

// One photo drawn whole, scaled to fit and centred, from its encoded bytes (no blank frame while it loads:
// the bytes are decoded when set).
class PhotoPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY bytesChanged)
public:
    explicit PhotoPicture(QQuickItem* parent = nullptr);

    QByteArray bytes() const { return _bytes; }
    void setBytes(const QByteArray& bytes);
    bool loaded() const { return !_image.isNull(); }
    void paint(QPainter* painter) override;

signals:
    void bytesChanged();

private:
    QByteArray _bytes{};
    QImage _image{};
};

} // namespace brenvik
