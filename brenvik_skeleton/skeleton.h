#pragma once

#include "brenvik_skeleton/skeleton_painter.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QVariantAnimation;

namespace harlune::ui {
class Theme;
}

namespace brenvik {

/**
 * @brief Grey placeholder blocks in the shape of the content a page waits for, with a light band sweeping
 * across them. One accessible element named by `label`; pointer events pass through to what lies beneath.
 * Takes its colours from the theme's brightness and stands still (at the sweep's middle) while motion is
 * reduced, the item is hidden or its window is not shown.
 */
class Skeleton : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SkeletonLayout layout READ layout WRITE setLayout NOTIFY layoutChanged)
    /** @brief What assistive technology announces; pages pass "Loading". */
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    /** @brief Height of the article shape's picture. */
    Q_PROPERTY(qreal heroHeight READ heroHeight WRITE setHeroHeight NOTIFY heroHeightChanged)
    /** @brief The sweep's current time, 0..1 (0.5 while still). */
    Q_PROPERTY(qreal shimmer READ shimmer NOTIFY shimmerChanged)
    /** @brief Whether the band is sweeping. */
    Q_PROPERTY(bool shimmering READ shimmering NOTIFY shimmeringChanged)

public:
    /** @brief The shapes as QML names them (`Skeleton.List`), in the order of brenvik::SkeletonLayout. */
    enum class SkeletonLayout { List, Settings, Orders, Cards, Article, Steps, Chart, Grid, Chat };
    Q_ENUM(SkeletonLayout)

    /** @brief The width taken where the offered width is unbounded. */
    static constexpr qreal unboundedWidth = 280;
    /** @brief One sweep of the band. */
    static constexpr int sweepMs = 1800;

    explicit Skeleton(QQuickItem* parent = nullptr);
    ~Skeleton() override;

    SkeletonLayout layout() const { return _layout; }
    void setLayout(SkeletonLayout layout);
    QString label() const { return _label; }
    void setLabel(const QString& label);
    qreal heroHeight() const { return _heroHeight; }
    void setHeroHeight(qreal height);
    qreal shimmer() const { return _shimmer; }
    bool shimmering() const;
    /** @brief The colours in use (from the theme's brightness). */
    SkeletonColours colours() const { return _painter.colours(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void layoutChanged();
    void labelChanged();
    void heroHeightChanged();
    void shimmerChanged();
    void shimmeringChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void followTheme();
    void followWindow(QQuickWindow* window);
    void updateColours();
    void updateMotion();
    bool stillWanted() const;
    void setShimmer(qreal t);
    void announce();
    QVariantAnimation& sweep();

    SkeletonLayout _layout{SkeletonLayout::List};
    QString _label{};
    qreal _heroHeight{210};
    qreal _shimmer{0.5};
    SkeletonPainter _painter{};
    QVariantAnimation* _sweep{nullptr};
    QPointer<harlune::ui::Theme> _theme{};
    QPointer<QObject> _accessible{};
    QMetaObject::Connection _windowShown{};
    QMetaObject::Connection _windowState{};
};

} // namespace brenvik
