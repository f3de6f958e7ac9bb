#pragma once

#include "brenvik_app/src/views/wordmark.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/**
 * @brief The measures and texts of the brand and of the branded screen, so the views only lay them out: the
 * logo square, the gaps, the wordmark's parts, its shrinking, the width where the screen turns wide.
 */
class BrandMarks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /** @brief The storefront placeholder's colour while the logo is missing. */
    Q_PROPERTY(QColor placeholderInk READ placeholderInk CONSTANT)
    /** @brief Width of the wide screen's side panel. */
    Q_PROPERTY(qreal panelWidth READ panelWidth CONSTANT)
    /** @brief Space between the side panel's brand and what follows it. */
    Q_PROPERTY(qreal panelGap READ panelGap CONSTANT)
    Q_PROPERTY(qreal badgeRadius READ badgeRadius CONSTANT)

public:
    using QObject::QObject;

    static QColor placeholderInk() { return {0x10, 0x23, 0x3A}; }
    static qreal panelWidth() { return 380; }
    static qreal panelGap() { return 40; }
    static qreal badgeRadius() { return 10; }

    /** @brief Side of the logo square for a wordmark of `size` points. */
    Q_INVOKABLE static qreal logoSide(qreal size) { return size * 1.6; }
    Q_INVOKABLE static qreal logoRadius(qreal size) { return size * 0.42; }
    /** @brief Space between the logo and the wordmark. */
    Q_INVOKABLE static qreal gap(qreal size) { return size * 0.5; }
    /** @brief Resource path of the logo: the business one in the business edition, else the general one. */
    Q_INVOKABLE static QString logoPath(bool business);
    Q_INVOKABLE static brenvik::Wordmark wordmark(const QString& wording, bool business) {
        return wordmarkFor(wording, business);
    }
    /**
     * @brief Scale that fits a wordmark `natural` wide into `available`: never above 1 (it never grows),
     * 0 when there is no room at all.
     */
    Q_INVOKABLE static qreal shrink(qreal natural, qreal available);

    /** @brief The branded screen puts the brand on a side panel only when more than 900 wide. */
    Q_INVOKABLE static bool wide(qreal width) { return width > 900; }
    /** @brief Outer margin of the content: 48 wide, 24 narrow. */
    Q_INVOKABLE static qreal margin(qreal width) { return wide(width) ? 48 : 24; }
    /** @brief Width of the content column: the room between the margins, at most `maxWidth`. */
    Q_INVOKABLE static qreal columnWidth(qreal room, qreal maxWidth);
    /** @brief The side panel's line when the screen gives no view of its own. */
    Q_INVOKABLE static QString tagline(const QString& wording);
};

} // namespace brenvik
