#pragma once

#include "harlune_ui/ui/widgets/kit_style.h"

#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief The UI kit's decisions (colours by tone and kind, sizes, breakpoints) for the QML components. */
class Kit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE harlune::ui::PillStyle pill(const harlune::ui::HLColors& colors, const QString& tone) const;
    Q_INVOKABLE harlune::ui::BtnStyle btn(const harlune::ui::HLColors& colors,
                                          const harlune::ui::HLAccent& accent, const QString& kind,
                                          bool small, bool big, bool enabled) const;
    Q_INVOKABLE QColor lampColor(const QString& state) const;
    Q_INVOKABLE QColor lampGlow(const QString& state) const;
    Q_INVOKABLE int gridColumns(qreal width, int columns) const;
    Q_INVOKABLE qreal gridCellWidth(qreal width, int columns, qreal gap) const;
    Q_INVOKABLE bool stacks(qreal width, qreal breakpoint) const;
    Q_INVOKABLE bool pageHeadInRow(qreal width) const;
    /** @brief Index of the current value among items [{value, label}], else 0. */
    Q_INVOKABLE int shownIndex(const QVariantList& items, const QVariant& current) const;
    Q_INVOKABLE qreal clamp(qreal value) const;
    Q_INVOKABLE QString upper(const QString& text) const { return text.toUpper(); }
    /** @brief Shows a one-line message in the nearest snack bar above the page; null without one. */
    Q_INVOKABLE QObject* showSnack(QQuickItem* page, const QString& text) const;
    /** @brief The colour t of the way from a to b. */
    Q_INVOKABLE QColor mix(const QColor& a, const QColor& b, qreal t) const;
};

} // namespace harlune::ui
