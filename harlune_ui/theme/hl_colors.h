/*
 * Defines the colour types that C++ and QML share, plus constants that stay the same in both
 * brightnesses. Both structs are aggregates that hl_colors.cpp fills by position, and buildTheme
 * takes the colours of inputs, dividers and snack bars from them. The properties read the members
 * directly, so a new role needs a member and a property to reach QML.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief The fourteen colour roles of one brightness; only the two constants below exist. */
struct HLColors {
    // Q_GADGET ends in private access, so the members need the public section below; with private
    // data the struct could not be filled from a braced list.
    Q_GADGET
    QML_VALUE_TYPE(hlColors)
    QML_UNCREATABLE("Colour tokens come from Theme.colors")
    Q_PROPERTY(QColor pageBg MEMBER pageBg CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor inkMuted MEMBER inkMuted CONSTANT)
    Q_PROPERTY(QColor lineColor MEMBER lineColor CONSTANT)
    Q_PROPERTY(QColor amberSoft MEMBER amberSoft CONSTANT)
    Q_PROPERTY(QColor greenSoft MEMBER greenSoft CONSTANT)
    Q_PROPERTY(QColor redSoft MEMBER redSoft CONSTANT)
    Q_PROPERTY(QColor blueSoft MEMBER blueSoft CONSTANT)
    Q_PROPERTY(QColor amberInk MEMBER amberInk CONSTANT)
    Q_PROPERTY(QColor greenInk MEMBER greenInk CONSTANT)
    Q_PROPERTY(QColor redInk MEMBER redInk CONSTANT)
    Q_PROPERTY(QColor blueInk MEMBER blueInk CONSTANT)
    Q_PROPERTY(QColor navy MEMBER navy CONSTANT)

public:
    // The member order is a contract that light(), dark(), roles() and lerp() rely on. buildTheme
    // uses this role as the scaffold colour.
    QColor pageBg{};
    QColor surface{};
    QColor ink{};
    // Becomes the hint colour of inputs.
    QColor inkMuted{};
    // Serves both as divider and as the border of an input.
    QColor lineColor{};
    QColor amberSoft{};
    QColor greenSoft{};
    QColor redSoft{};
    QColor blueSoft{};
    QColor amberInk{};
    QColor greenInk{};
    QColor redInk{};
    QColor blueInk{};
    // Follows the brightness, unlike fixed::navy, which equals the light value #10233A.
    QColor navy{};

    static const HLColors& light();
    static const HLColors& dark();

    /** @brief The roles in their fixed order, for tests and interpolation. */
    QList<QColor> roles() const;
    /** @brief A blend used while the appearance animates from one set to the other (t in 0..1). */
    static HLColors lerp(const HLColors& a, const HLColors& b, double t);

    // Compares the stored colours exactly, so a blend that is off by a rounding step is not equal
    // to a constant.
    bool operator==(const HLColors&) const = default;
};

/** @brief The nine colours of one side of the application (business or customer) in one brightness. */
struct HLAccent {
    Q_GADGET
    QML_VALUE_TYPE(hlAccent)
    QML_UNCREATABLE("Accents come from Theme.accent")
    Q_PROPERTY(QColor accentBase MEMBER accentBase CONSTANT)
    Q_PROPERTY(QColor accentRaised MEMBER accentRaised CONSTANT)
    Q_PROPERTY(QColor accentFocus MEMBER accentFocus CONSTANT)
    Q_PROPERTY(QColor accentText MEMBER accentText CONSTANT)
    Q_PROPERTY(QColor accentMuted MEMBER accentMuted CONSTANT)
    Q_PROPERTY(QColor accentPrimary MEMBER accentPrimary CONSTANT)
    Q_PROPERTY(QColor accentOnPrimary MEMBER accentOnPrimary CONSTANT)
    Q_PROPERTY(QColor accentHighlight MEMBER accentHighlight CONSTANT)
    Q_PROPERTY(QColor accentOnHighlight MEMBER accentOnHighlight CONSTANT)

public:
    // Also the background of snack bars.
    QColor accentBase{};
    QColor accentRaised{};
    // Becomes the border of an input that has the focus.
    QColor accentFocus{};
    QColor accentText{};
    QColor accentMuted{};
    // Together with accentOnPrimary this replaces the theme's primary pair.
    QColor accentPrimary{};
    QColor accentOnPrimary{};
    QColor accentHighlight{};
    QColor accentOnHighlight{};

    static const HLAccent& businessLight();
    static const HLAccent& businessDark();
    static const HLAccent& customerLight();
    static const HLAccent& customerDark();

    QList<QColor> roles() const;
    static HLAccent lerp(const HLAccent& a, const HLAccent& b, double t);

    bool operator==(const HLAccent&) const = default;
};

/** @brief Colours that do not follow the brightness. */
namespace fixed {
inline const QColor amber{0xF2, 0xA9, 0x3B};
// The track of a switch that is on, in both brightnesses; switchOff is its counterpart.
inline const QColor green{0x2B, 0xB6, 0x73};
inline const QColor red{0xE5, 0x48, 0x4D};
inline const QColor grey{0x81, 0x93, 0xA8};
inline const QColor switchOff{0xC3, 0xCC, 0xD7};
inline const QColor blue{0x22, 0x40, 0x6A};
inline const QColor navy{0x10, 0x23, 0x3A};
// This and the next two equal the business accent's text, raised and muted colours, but they stay
// when the accent changes.
inline const QColor sidebarText{0xC9, 0xD6, 0xE6};
inline const QColor sidebarHover{0x18, 0x31, 0x50};
inline const QColor sidebarMuted{0x6F, 0x86, 0xA3};
inline const QColor answeringGreen{0x5B, 0xE3, 0x9A};
inline const QColor sidebarHint{0x8F, 0xA6, 0xC2};
} // namespace fixed

} // namespace harlune::ui
