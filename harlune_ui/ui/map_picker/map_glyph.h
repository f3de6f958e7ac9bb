#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/**
 * @brief The map's own drawn marks: "pin" (the location marker with its soft shadow, its point at the
 * bottom middle), "place" (a small outline marker for result rows) and "search" (a magnifier).
 */
class MapGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    /** @brief Draws the pin's shadow (blur radius in pixels; 0 for none). */
    Q_PROPERTY(qreal shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY lookChanged)

public:
    explicit MapGlyph(QQuickItem* parent = nullptr);

    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    QColor color() const { return _color; }
    void setColor(const QColor& color);
    qreal shadowBlur() const { return _shadowBlur; }
    void setShadowBlur(qreal blur);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    QString _kind{QStringLiteral("pin")};
    QColor _color{0xE5, 0x48, 0x4D};
    qreal _shadowBlur = 0;
};

} // namespace harlune::ui
