#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/**
 * @brief What the sketch of a business's website draws, worked out from the setup answers: the style's
 * colours (with the chosen accent), its corners and heading face, and the menu's first categories and
 * dishes with their marks and prices. The view only draws these values.
 */
class SiteSketch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString styleId READ styleId WRITE setStyleId NOTIFY changed)
    /** @brief "#RRGGBB", or empty for the style's own. */
    Q_PROPERTY(QString accent READ accent WRITE setAccent NOTIFY changed)
    /** @brief The dishes as their JSON maps. */
    Q_PROPERTY(QVariantList dishes READ dishes WRITE setDishes NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)

    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor line READ line NOTIFY changed)
    Q_PROPERTY(QColor accentColour READ accentColour NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    /** @brief The style's own corner radius, held in 0..16. */
    Q_PROPERTY(int radius READ radius NOTIFY changed)
    Q_PROPERTY(bool serif READ serif NOTIFY changed)
    /** @brief At most four: {title, dishes: [{name, description, price}]}, at most four dishes each. */
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    /** @brief "…and 2 more categories", or empty. */
    Q_PROPERTY(QString moreLine READ moreLine NOTIFY changed)

public:
    using QObject::QObject;

    QString styleId() const { return _styleId; }
    void setStyleId(const QString& id);
    QString accent() const { return _accent; }
    void setAccent(const QString& accent);
    QVariantList dishes() const { return _dishes; }
    void setDishes(const QVariantList& dishes);
    QString currency() const { return _currency; }
    void setCurrency(const QString& currency);

    QColor background() const;
    QColor surface() const;
    QColor ink() const;
    QColor muted() const;
    QColor line() const;
    QColor accentColour() const;
    QColor onAccent() const;
    int radius() const;
    bool serif() const;
    QVariantList sections() const;
    QString moreLine() const;

Q_SIGNALS:
    void changed();

private:
    QString _styleId{};
    QString _accent{};
    QVariantList _dishes{};
    QString _currency{QStringLiteral("\u00a3")};
};

} // namespace harlune::ui
