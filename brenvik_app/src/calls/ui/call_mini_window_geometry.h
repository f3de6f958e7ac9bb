#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace brenvik {

enum class PipCorner { topLeft, topRight, bottomLeft, bottomRight };
enum class PipEdge { none, left, right };

// "PipCorner.topLeft" and so on.
QString pipCornerText(PipCorner corner);
// "PipEdge.none", "PipEdge.left", "PipEdge.right".
QString pipEdgeText(PipEdge edge);

// The corner every video mini window of the process starts in; each drag that ends moves it.
class PipSessionPosition {
public:
    static PipCorner corner();
    static void setCorner(PipCorner corner);
};

// Where the video mini window sits and how big it is, and how taps, long presses and drags or pinches change
// that. Sizes are the longer side of the window; the area is the layer's inside its insets.
class CallMiniWindowGeometry {
public:
    static constexpr std::array<qreal, 3> sizes{160, 220, 280};
    // Left free at the bottom of the area for the app's own bars.
    static constexpr qreal bottomReserve = 96;
    static constexpr qreal cornerInset = 16;
    // What stays on screen of a window tucked into an edge.
    static constexpr qreal tuckedVisible = 26;
    static constexpr qreal defaultAspect = 0.5625;
    static constexpr qreal minAspect = 0.5;
    static constexpr qreal maxAspect = 1.9;

    // The layer's area inside its insets, and the published size of the video shown large (none: unknown).
    void setArea(QSizeF area) { _area = area; }
    void setVideoDimensions(std::optional<QSize> dimensions) { _dimensions = dimensions; }

    // The area the window moves in: the given one less the bottom reserve, never below 0.
    QSizeF area() const;
    // Width over height of the video shown large, clamped; the default when unknown.
    qreal aspect() const;
    qreal baseSize() const { return sizes[static_cast<std::size_t>(_sizeIndex)]; }
    QSizeF windowSize() const;
    QPointF position() const;
    QRectF rect() const { return {position(), windowSize()}; }

    int sizeIndex() const { return _sizeIndex; }
    PipEdge edge() const { return _edge; }
    // A drag or pinch is going on: the window follows the finger without animating.
    bool dragging() const { return _dragOffset.has_value(); }

    // Untucks a tucked window and answers false; otherwise answers true: the call screen comes back.
    bool tap();
    // The next size: 160 → 220 → 280 → 160.
    void longPress();
    void gestureStart();
    // `translation` is how far the focal point moved since the gesture began; `scale` the pinch's scale.
    void gestureMove(QPointF translation, qreal scale);
    // Tucks into an edge or picks the corner of the drop's quadrant, remembered for the process.
    void gestureEnd();

private:
    QPointF cornerPosition(PipCorner corner, QSizeF window) const;
    QPointF clamped(QPointF position, QSizeF window) const;

    QSizeF _area{};
    std::optional<QSize> _dimensions{};
    int _sizeIndex = 0;
    std::optional<QPointF> _dragOffset{};
    PipEdge _edge = PipEdge::none;
    qreal _edgeTop = 0;
    qreal _pinchStartSize = sizes[0];
    QPointF _gestureOrigin{};
};

} // namespace brenvik
