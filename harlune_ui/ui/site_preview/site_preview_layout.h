#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/**
 * @brief Where the live website sits in the space it is given: a phone frame scaled down to fit, a computer
 * screen laid out at computer width and scaled down to the width, or a phone-sized thumbnail scaled to
 * cover. A width or height of 0 or less is unbounded.
 */
class SitePreviewLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(qreal availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY changed)

    Q_PROPERTY(qreal phoneWidth READ phoneWidth CONSTANT)
    Q_PROPERTY(qreal phoneHeight READ phoneHeight CONSTANT)
    Q_PROPERTY(qreal frame READ frame CONSTANT)
    Q_PROPERTY(qreal phoneScale READ phoneScale NOTIFY changed)

    Q_PROPERTY(bool desktopFills READ desktopFills NOTIFY changed)
    Q_PROPERTY(qreal desktopWidth READ desktopWidth NOTIFY changed)
    Q_PROPERTY(qreal desktopHeight READ desktopHeight NOTIFY changed)
    Q_PROPERTY(qreal desktopScale READ desktopScale NOTIFY changed)

    Q_PROPERTY(qreal thumbnailScale READ thumbnailScale NOTIFY changed)
    Q_PROPERTY(qreal thumbnailX READ thumbnailX NOTIFY changed)

public:
    static constexpr qreal phoneW = 390;
    static constexpr qreal phoneH = 844;
    static constexpr qreal frameWidth = 8;
    static constexpr qreal computerWidth = 1280;

    explicit SitePreviewLayout(QObject* parent = nullptr);

    qreal availableWidth() const { return _width; }
    void setAvailableWidth(qreal width);
    qreal availableHeight() const { return _height; }
    void setAvailableHeight(qreal height);

    qreal phoneWidth() const { return phoneW; }
    qreal phoneHeight() const { return phoneH; }
    qreal frame() const { return frameWidth; }
    /** @brief The framed phone's scale: fits the space, never enlarged. */
    qreal phoneScale() const;

    /** @brief The page simply fills the space: it is at least computer width, or the height is unbounded. */
    bool desktopFills() const;
    /** @brief The page's laid-out size before scaling. */
    qreal desktopWidth() const;
    qreal desktopHeight() const;
    qreal desktopScale() const;

    /** @brief The phone-sized page's scale to cover the thumbnail, aligned at the top centre. */
    qreal thumbnailScale() const;
    qreal thumbnailX() const;

Q_SIGNALS:
    void changed();

private:
    qreal _width{0};
    qreal _height{0};
};

} // namespace harlune::ui
