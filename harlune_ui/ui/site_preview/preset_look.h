#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace harlune {
struct SiteStyle;
}

namespace harlune::ui {

/** @brief "#RRGGBB" (the "#" may be missing) as an opaque colour; anything else is grey #888888. */
QColor hexColor(QStringView text);

/**
 * @brief What a style preset's miniature home page wears, worked out from the preset alone: its palette
 * (with the chosen accent), corners, button shape, letter case, heading face, bar, hero shade and dish
 * tiles. The miniature only draws these values.
 */
class PresetLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The preset's id; an unknown id is the default preset. */
    Q_PROPERTY(QString styleId READ styleId WRITE setStyleId NOTIFY changed)
    /** @brief "#RRGGBB", or empty for the preset's own accent. */
    Q_PROPERTY(QString accent READ accent WRITE setAccent NOTIFY changed)
    /** @brief The business name; blank shows the preset's name. */
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    /** @brief The action word of the hero button. */
    Q_PROPERTY(QString verb READ verb WRITE setVerb NOTIFY changed)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString goodFor READ goodFor NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor line READ line NOTIFY changed)
    Q_PROPERTY(QColor accentColour READ accentColour NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)

    Q_PROPERTY(qreal radius READ radius NOTIFY changed)
    Q_PROPERTY(qreal buttonRadius READ buttonRadius NOTIFY changed)
    Q_PROPERTY(bool upper READ upper NOTIFY changed)
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    /** @brief The name as the top bar and hero write it (upper case when the preset asks). */
    Q_PROPERTY(QString nameText READ nameText NOTIFY changed)
    Q_PROPERTY(QString orderText READ orderText NOTIFY changed)
    Q_PROPERTY(QString heroButtonText READ heroButtonText NOTIFY changed)
    Q_PROPERTY(QString menuText READ menuText NOTIFY changed)

    Q_PROPERTY(bool headSerif READ headSerif NOTIFY changed)
    Q_PROPERTY(int headWeight READ headWeight NOTIFY changed)
    Q_PROPERTY(qreal headSpacing READ headSpacing NOTIFY changed)
    Q_PROPERTY(qreal headLineHeight READ headLineHeight CONSTANT)

    Q_PROPERTY(QColor barColour READ barColour NOTIFY changed)
    Q_PROPERTY(bool heroCentred READ heroCentred NOTIFY changed)
    Q_PROPERTY(QColor shadeTop READ shadeTop NOTIFY changed)
    Q_PROPERTY(QColor shadeBottom READ shadeBottom NOTIFY changed)

    Q_PROPERTY(QColor tileColour READ tileColour NOTIFY changed)
    Q_PROPERTY(qreal tileRadius READ tileRadius NOTIFY changed)
    Q_PROPERTY(bool tileBorder READ tileBorder NOTIFY changed)
    Q_PROPERTY(bool tileShadow READ tileShadow NOTIFY changed)
    Q_PROPERTY(qreal swatchRadius READ swatchRadius NOTIFY changed)
    Q_PROPERTY(QColor barUnderTiles READ barUnderTiles NOTIFY changed)

public:
    static constexpr qreal lineHeight = 1.1;

    explicit PresetLook(QObject* parent = nullptr);
    ~PresetLook() override;

    QString styleId() const { return _styleId; }
    void setStyleId(const QString& id);
    QString accent() const { return _accent; }
    void setAccent(const QString& accent);
    QString name() const { return _name; }
    void setName(const QString& name);
    QString verb() const { return _verb; }
    void setVerb(const QString& verb);

    QString title() const;
    QString goodFor() const;
    QColor background() const { return _background; }
    QColor surface() const { return _surface; }
    QColor ink() const { return _ink; }
    QColor muted() const { return _muted; }
    QColor line() const { return _line; }
    QColor accentColour() const { return _accentColour; }
    QColor onAccent() const { return _onAccent; }
    bool dark() const { return _dark; }

    qreal radius() const;
    qreal buttonRadius() const;
    bool upper() const;
    QString shownName() const;
    QString nameText() const;
    QString orderText() const;
    QString heroButtonText() const;
    QString menuText() const;

    bool headSerif() const;
    int headWeight() const;
    qreal headSpacing() const;
    qreal headLineHeight() const { return lineHeight; }

    QColor barColour() const;
    bool heroCentred() const;
    QColor shadeTop() const;
    QColor shadeBottom() const;

    QColor tileColour() const;
    qreal tileRadius() const { return radius() * 0.6; }
    bool tileBorder() const;
    bool tileShadow() const;
    qreal swatchRadius() const { return radius() * 0.4; }
    QColor barUnderTiles() const;

    /** @brief The two ends of a dish swatch's left-to-right gradient for a hue in degrees. */
    Q_INVOKABLE QColor swatchStart(int hue) const;
    Q_INVOKABLE QColor swatchEnd(int hue) const;

Q_SIGNALS:
    void changed();

private:
    void recompute();
    const SiteStyle& style() const;

    QString _styleId{};
    QString _accent{};
    QString _name{};
    QString _verb{QStringLiteral("Order")};
    const SiteStyle* _style{nullptr};
    bool _pairHeavy{false};
    bool _pairSerif{false};
    QColor _background{};
    QColor _surface{};
    QColor _ink{};
    QColor _muted{};
    QColor _line{};
    QColor _accentColour{};
    QColor _onAccent{};
    bool _dark{false};
};

} // namespace harlune::ui
