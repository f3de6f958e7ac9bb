#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/** @brief One text style: family with its fallbacks, size in logical pixels, weight, colour, line height. */
struct CloudTextStyle {
    Q_GADGET
    QML_VALUE_TYPE(cloudTextStyle)
    QML_UNCREATABLE("Text styles come from CloudStyle.theme")
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(QString family MEMBER family CONSTANT)
    Q_PROPERTY(QStringList fallback MEMBER fallback CONSTANT)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)

public:
    QColor color{};
    qreal size{14};
    /** On the 100..900 scale QFont::Weight uses. */
    int weight{QFont::Normal};
    QString family{};
    /** Families asked for the letters the first one lacks, in order. */
    QStringList fallback{};
    /** A multiple of the size; 0 keeps the font's own spacing. */
    qreal lineHeight{0};

    /** @brief The font to draw with: the family followed by its fallbacks, the size in points on this screen.
     */
    QFont font() const;
    /** @brief The same style with these fallbacks after the ones it already has. */
    CloudTextStyle withFallback(const QStringList& families) const;
    CloudTextStyle withColor(const QColor& ink) const;

    bool operator==(const CloudTextStyle&) const = default;
};

/** @brief The two text styles the cloud views draw with beyond their own: running text and labels. */
struct CloudTextTheme {
    Q_GADGET
    QML_VALUE_TYPE(cloudTextTheme)
    QML_UNCREATABLE("Text themes come from CloudStyle.theme")
    Q_PROPERTY(brenvik::CloudTextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(brenvik::CloudTextStyle labelLarge MEMBER labelLarge CONSTANT)

public:
    CloudTextStyle bodyMedium{};
    CloudTextStyle labelLarge{};

    CloudTextTheme withFallback(const QStringList& families) const;

    bool operator==(const CloudTextTheme&) const = default;
};

/** @brief An outline; a width of 0 means none. */
struct CloudBorder {
    Q_GADGET
    QML_VALUE_TYPE(cloudBorder)
    QML_UNCREATABLE("Borders come from CloudStyle.theme")
    Q_PROPERTY(qreal width MEMBER width CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool inside MEMBER inside CONSTANT)
    Q_PROPERTY(bool present READ present CONSTANT)

public:
    qreal width{0};
    QColor color{Qt::transparent};
    /** Drawn within the outline, so the ring never changes the button's size. */
    bool inside{true};

    bool present() const { return width > 0; }

    bool operator==(const CloudBorder&) const = default;
};

/** @brief A kind of button: its outline by keyboard focus and its label style. */
struct CloudButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(cloudButtonStyle)
    QML_UNCREATABLE("Button styles come from CloudStyle.theme")
    Q_PROPERTY(brenvik::CloudBorder border MEMBER border CONSTANT)
    Q_PROPERTY(brenvik::CloudBorder focusBorder MEMBER focusBorder CONSTANT)
    Q_PROPERTY(brenvik::CloudTextStyle text MEMBER text CONSTANT)

public:
    /** The button's own outline, in every state but keyboard focus. */
    CloudBorder border{};
    CloudBorder focusBorder{};
    CloudTextStyle text{};

    Q_INVOKABLE brenvik::CloudBorder borderFor(bool keyboardFocus) const {
        return keyboardFocus ? focusBorder : border;
    }

    bool operator==(const CloudButtonStyle&) const = default;
};

/** @brief The message bars that float over the pages. */
struct CloudSnackBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(cloudSnackBarStyle)
    QML_UNCREATABLE("Snack bar styles come from CloudStyle.theme")
    Q_PROPERTY(bool floating MEMBER floating CONSTANT)
    Q_PROPERTY(qreal width MEMBER width CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor action MEMBER action CONSTANT)
    Q_PROPERTY(QColor disabledAction MEMBER disabledAction CONSTANT)
    Q_PROPERTY(QColor closeIcon MEMBER closeIcon CONSTANT)
    Q_PROPERTY(brenvik::CloudTextStyle content MEMBER content CONSTANT)

public:
    bool floating{true};
    qreal width{0};
    QColor background{};
    QColor action{};
    QColor disabledAction{};
    QColor closeIcon{};
    CloudTextStyle content{};

    bool operator==(const CloudSnackBarStyle&) const = default;
};

/** @brief The bar above a page: flat, on the surface, with a line below it. */
struct CloudAppBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(cloudAppBarStyle)
    QML_UNCREATABLE("App bar styles come from CloudStyle.theme")
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(qreal elevation MEMBER elevation CONSTANT)
    Q_PROPERTY(qreal scrolledUnderElevation MEMBER scrolledUnderElevation CONSTANT)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)
    Q_PROPERTY(brenvik::CloudBorder bottomBorder MEMBER bottomBorder CONSTANT)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle CONSTANT)
    Q_PROPERTY(qreal toolbarHeight MEMBER toolbarHeight CONSTANT)
    Q_PROPERTY(brenvik::CloudTextStyle title MEMBER title CONSTANT)

public:
    QColor background{};
    QColor foreground{};
    qreal elevation{0};
    qreal scrolledUnderElevation{0};
    QColor surfaceTint{Qt::transparent};
    /** Only the bottom edge has a line. */
    CloudBorder bottomBorder{};
    bool centerTitle{false};
    qreal toolbarHeight{56};
    CloudTextStyle title{};

    bool operator==(const CloudAppBarStyle&) const = default;
};

/** @brief The bottom navigation bar of narrow screens. */
struct CloudNavigationBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(cloudNavigationBarStyle)
    QML_UNCREATABLE("Navigation bar styles come from CloudStyle.theme")
    Q_PROPERTY(qreal height MEMBER height CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(qreal elevation MEMBER elevation CONSTANT)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)
    Q_PROPERTY(QColor indicator MEMBER indicator CONSTANT)
    Q_PROPERTY(bool alwaysShowLabels MEMBER alwaysShowLabels CONSTANT)

public:
    qreal height{64};
    QColor background{};
    qreal elevation{0};
    QColor surfaceTint{Qt::transparent};
    /** Behind the selected item's icon. */
    QColor indicator{};
    bool alwaysShowLabels{true};
    CloudTextStyle label{};
    CloudTextStyle selectedLabel{};
    QColor icon{};
    QColor selectedIcon{};

    Q_INVOKABLE brenvik::CloudTextStyle labelFor(bool selected) const {
        return selected ? selectedLabel : label;
    }
    Q_INVOKABLE QColor iconFor(bool selected) const { return selected ? selectedIcon : icon; }

    bool operator==(const CloudNavigationBarStyle&) const = default;
};

} // namespace brenvik
