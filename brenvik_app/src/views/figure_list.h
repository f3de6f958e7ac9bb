#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace brenvik {

/**
 * @brief The base of a label/value list: knows how wide the label column is. Given a width, the labels take
 * 55 per cent of it, never less than 120 nor more than 220; left to size itself (in a row or a horizontal
 * scroll), the list gives its labels the full 220.
 */
class FigureList : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal labelWidth READ labelWidth NOTIFY labelWidthChanged)
    /** @brief Whether someone gave the list its width (else it sizes itself to its rows). */
    Q_PROPERTY(bool bounded READ bounded NOTIFY labelWidthChanged)

public:
    explicit FigureList(QQuickItem* parent = nullptr);

    qreal labelWidth() const { return _labelWidth; }
    bool bounded() const { return _bounded; }

    static constexpr qreal unboundedLabelWidth = 220;
    /** @brief The label column for an available width; none means the width is not limited. */
    static qreal labelWidthFor(std::optional<qreal> available);

Q_SIGNALS:
    void labelWidthChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    void measure();

    qreal _labelWidth{unboundedLabelWidth};
    bool _bounded{false};
};

} // namespace brenvik
