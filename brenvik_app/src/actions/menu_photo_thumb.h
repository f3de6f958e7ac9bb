#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The picture of one saved menu photo entry: its "base64" decoded (empty when absent) and fitted to cover
// 64 by 48, cropped at the centre. Text that is not strictly base64, or bytes that are no readable picture,
// leave it unreadable; MenuPhotoThumb shows the document icon then.
class MenuPhotoPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap entry READ entry WRITE setEntry NOTIFY entryChanged)
    Q_PROPERTY(bool readable READ readable NOTIFY entryChanged)

public:
    static constexpr int thumbWidth = 64;
    static constexpr int thumbHeight = 48;

    explicit MenuPhotoPicture(QQuickItem* parent = nullptr);

    const QVariantMap& entry() const { return _entry; }
    void setEntry(const QVariantMap& entry);
    bool readable() const { return !_picture.isNull(); }
    // The cover-fitted picture, thumbWidth by thumbHeight; null when unreadable.
    const QImage& picture() const { return _picture; }

    void paint(QPainter* painter) override;

    // The entry's picture cover-fitted to thumbWidth by thumbHeight; null when unreadable.
    static QImage thumbOf(const QVariantMap& entry);

signals:
    void entryChanged();

private:
    QVariantMap _entry{};
    QImage _picture{};
};

} // namespace brenvik
