#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief Breakpoint and insets of the two-pane full-window layout of the sign-in page and the set-up. */
class FullScreenLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal sideWidth READ sideWidth CONSTANT)
    Q_PROPERTY(qreal maxContentWidth READ maxContentWidth CONSTANT)

public:
    static constexpr qreal breakpoint = 900;

    using QObject::QObject;

    qreal sideWidth() const { return 400; }
    qreal maxContentWidth() const { return 720; }
    /** @brief The side panel shows only on windows wider than the breakpoint. */
    Q_INVOKABLE bool showsSide(qreal width) const { return width > breakpoint; }
    /** @brief Left and right inset of the main area. */
    Q_INVOKABLE qreal mainInset(qreal width) const { return showsSide(width) ? 64 : 22; }
};

} // namespace harlune::ui
