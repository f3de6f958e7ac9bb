#pragma once

#include "harlune_ui/theme/hl_theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief The current theme as QML sees it: the tokens, the accent, the fixed colours and the fonts. */
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /** @brief Dark appearance; switching it repaints every view. */
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    /** @brief Uses the customer side's accent instead of the business one. */
    Q_PROPERTY(bool customer READ customer WRITE setCustomer NOTIFY changed)
    /** @brief Set when the platform asks for fewer animations. */
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    Q_PROPERTY(harlune::ui::HLTheme theme READ theme NOTIFY changed)
    Q_PROPERTY(harlune::ui::HLColors colors READ colors NOTIFY changed)
    Q_PROPERTY(harlune::ui::HLAccent accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor navy READ navy CONSTANT)
    Q_PROPERTY(QColor switchOff READ switchOff CONSTANT)
    Q_PROPERTY(QString plex READ plex CONSTANT)
    Q_PROPERTY(QString plexMono READ plexMono CONSTANT)
    Q_PROPERTY(QString bricolage READ bricolage CONSTANT)
    /** @brief Multiply a size in logical pixels by this to get a font point size. */
    Q_PROPERTY(qreal pt READ pt CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);

    bool dark() const { return _dark; }
    void setDark(bool dark);
    bool customer() const { return _customer; }
    void setCustomer(bool customer);
    bool reducedMotion() const { return _reducedMotion; }
    void setReducedMotion(bool reduced);

    const HLTheme& theme() const { return _theme; }
    HLColors colors() const { return _theme.colors; }
    HLAccent accent() const { return _theme.themeAccent(); }

    QColor amber() const { return fixed::amber; }
    QColor green() const { return fixed::green; }
    QColor red() const { return fixed::red; }
    QColor grey() const { return fixed::grey; }
    QColor blue() const { return fixed::blue; }
    QColor navy() const { return fixed::navy; }
    QColor switchOff() const { return fixed::switchOff; }
    QString plex() const { return families::plex; }
    QString plexMono() const { return families::plexMono; }
    QString bricolage() const { return families::bricolage; }
    qreal pt() const { return _pt; }

    /** @brief The title style's font at a size in logical pixels (colour: colors.ink). */
    Q_INVOKABLE QFont titleFont(qreal size) const { return harlune::ui::titleFont(size); }
    /** @brief A colour with its alpha replaced (0..1). */
    Q_INVOKABLE QColor alpha(const QColor& color, qreal alpha) const;

Q_SIGNALS:
    void changed();
    void reducedMotionChanged();

private:
    void rebuild();

    bool _dark{false};
    bool _customer{false};
    bool _reducedMotion{false};
    qreal _pt{0.75};
    HLTheme _theme{};
};

} // namespace harlune::ui
