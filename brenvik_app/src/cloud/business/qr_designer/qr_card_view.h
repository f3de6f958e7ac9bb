#pragma once

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"

#include <QMetaType>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

/** @brief A card picture carried through a QVariant to the view that paints it. */
struct QrCardPictureRef {
    Q_GADGET

public:
    std::shared_ptr<const QrCardPicture> picture;

    bool operator==(const QrCardPictureRef&) const = default;
};

/**
 * @brief Paints a QrCardPicture into its own box (the caller sizes it in the card's proportions). It
 * repaints only when the new picture says so; a malformed card stops at its failing step and is logged.
 */
class QrCardView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /** @brief A QrCardPictureRef, or nothing to paint. */
    Q_PROPERTY(QVariant picture READ picture WRITE setPicture NOTIFY pictureChanged)

public:
    explicit QrCardView(QQuickItem* parent = nullptr);

    QVariant picture() const;
    void setPicture(const QVariant& picture);
    /** @brief How many times paint() drew a card, so tests see a skipped repaint. */
    int paints() const { return _paints; }

    void paint(QPainter* painter) override;

signals:
    void pictureChanged();

private:
    std::shared_ptr<const QrCardPicture> _picture;
    int _paints = 0;
};

} // namespace brenvik

Q_DECLARE_METATYPE(brenvik::QrCardPictureRef)
