#pragma once

#include "harlune_ui/theme/hl_colors.h"

#include <QFont>
#include <optional>

namespace harlune::ui {

enum class Brightness { light, dark };

/** @brief The complete application theme: the tokens plus what inputs, switches and snack bars derive. */
struct HLTheme {
    Q_GADGET
    QML_VALUE_TYPE(hlTheme)
    QML_UNCREATABLE("Themes come from buildTheme")
    Q_PROPERTY(bool dark READ isDark CONSTANT)
    Q_PROPERTY(harlune::ui::HLColors colors MEMBER colors CONSTANT)
    Q_PROPERTY(harlune::ui::HLAccent accent READ themeAccent CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor scaffold MEMBER scaffold CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor bodyColor MEMBER bodyColor CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QColor inputFill MEMBER inputFill CONSTANT)
    Q_PROPERTY(QColor inputHint MEMBER inputHint CONSTANT)
    Q_PROPERTY(QColor inputBorder MEMBER inputBorder CONSTANT)
    Q_PROPERTY(qreal inputBorderWidth MEMBER inputBorderWidth CONSTANT)
    Q_PROPERTY(QColor inputFocusBorder MEMBER inputFocusBorder CONSTANT)
    Q_PROPERTY(qreal inputFocusBorderWidth MEMBER inputFocusBorderWidth CONSTANT)
    Q_PROPERTY(qreal inputRadius MEMBER inputRadius CONSTANT)
    Q_PROPERTY(qreal inputInset MEMBER inputInset CONSTANT)
    Q_PROPERTY(QColor switchThumb MEMBER switchThumb CONSTANT)
    Q_PROPERTY(QColor switchTrackOn MEMBER switchTrackOn CONSTANT)
    Q_PROPERTY(QColor switchTrackOff MEMBER switchTrackOff CONSTANT)
    Q_PROPERTY(QColor snackBackground MEMBER snackBackground CONSTANT)
    Q_PROPERTY(qreal snackWidth MEMBER snackWidth CONSTANT)
    Q_PROPERTY(bool snackFloating MEMBER snackFloating CONSTANT)

public:
    Brightness brightness{Brightness::light};
    HLColors colors{HLColors::light()};
    /** Absent only in a theme not made by buildTheme; themeAccent falls back then. */
    std::optional<HLAccent> accent{};
    QColor primary{};
    QColor onPrimary{};
    QColor surface{};
    QColor onSurface{};
    QColor scaffold{};
    QColor divider{};
    QColor bodyColor{};
    QString fontFamily{};
    QColor inputFill{};
    QColor inputHint{};
    QColor inputBorder{};
    qreal inputBorderWidth{1};
    QColor inputFocusBorder{};
    qreal inputFocusBorderWidth{1.5};
    qreal inputRadius{6};
    qreal inputInset{12};
    QColor switchThumb{Qt::white};
    QColor switchTrackOn{};
    QColor switchTrackOff{};
    QColor snackBackground{};
    qreal snackWidth{460};
    bool snackFloating{true};

    bool isDark() const { return brightness == Brightness::dark; }
    /** @brief The accent the theme carries, else the business accent of its brightness. */
    HLAccent themeAccent() const;

    bool operator==(const HLTheme&) const = default;
};

/** @brief Builds the theme for a brightness and an accent; pure. */
HLTheme buildTheme(Brightness brightness, const HLAccent& accent);

/** @brief The font of page and section titles at a size (its colour is the tokens' ink). */
QFont titleFont(qreal size);

/** @brief Converts a size in logical pixels to the point size Qt fonts take on this screen. */
qreal pointsPerPixel();

/** @brief The family names the views use; installFonts() backs them with installed faces. */
namespace families {
inline const QString plex = QStringLiteral("Plex");
inline const QString plexMono = QStringLiteral("PlexMono");
inline const QString bricolage = QStringLiteral("Bricolage");
inline const QString persian = QStringLiteral("Noto Sans Arabic");
} // namespace families

/** @brief Maps the three family names onto installed faces, with the Arabic-script face as fallback. */
void installFonts();

} // namespace harlune::ui
