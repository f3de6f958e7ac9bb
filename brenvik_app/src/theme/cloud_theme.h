#pragma once

#include "brenvik_app/src/theme/cloud_theme_parts.h"
#include "harlune_ui/theme/hl_theme.h"

namespace brenvik {

/**
 * @brief The business application's look for one brightness: the engine UI's base theme with the business
 * accent, plus the Persian font fallback, the amber keyboard-focus ring on buttons, the app bar, the bottom
 * navigation bar and the message bars.
 */
struct CloudTheme {
    Q_GADGET
    QML_VALUE_TYPE(cloudTheme)
    QML_UNCREATABLE("The theme comes from CloudStyle.theme")
    Q_PROPERTY(bool dark READ isDark CONSTANT)
    Q_PROPERTY(harlune::ui::HLTheme base MEMBER base CONSTANT)
    Q_PROPERTY(harlune::ui::HLColors colors READ colors CONSTANT)
    Q_PROPERTY(harlune::ui::HLAccent accent READ accent CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QStringList fontFallback MEMBER fontFallback CONSTANT)
    Q_PROPERTY(brenvik::CloudTextTheme textTheme MEMBER textTheme CONSTANT)
    Q_PROPERTY(brenvik::CloudTextTheme primaryTextTheme MEMBER primaryTextTheme CONSTANT)
    Q_PROPERTY(QColor focusColor MEMBER focusColor CONSTANT)
    Q_PROPERTY(brenvik::CloudSnackBarStyle snackBar MEMBER snackBar CONSTANT)
    Q_PROPERTY(brenvik::CloudAppBarStyle appBar MEMBER appBar CONSTANT)
    Q_PROPERTY(brenvik::CloudNavigationBarStyle navigationBar MEMBER navigationBar CONSTANT)
    Q_PROPERTY(brenvik::CloudButtonStyle filledButton MEMBER filledButton CONSTANT)
    Q_PROPERTY(brenvik::CloudButtonStyle elevatedButton MEMBER elevatedButton CONSTANT)
    Q_PROPERTY(brenvik::CloudButtonStyle outlinedButton MEMBER outlinedButton CONSTANT)
    Q_PROPERTY(brenvik::CloudButtonStyle textButton MEMBER textButton CONSTANT)
    Q_PROPERTY(brenvik::CloudButtonStyle iconButton MEMBER iconButton CONSTANT)

public:
    /** Colour scheme, page background, inputs, switches, divider and the colour tokens stay the base's. */
    harlune::ui::HLTheme base{};
    QString fontFamily{};
    QStringList fontFallback{};
    CloudTextTheme textTheme{};
    CloudTextTheme primaryTextTheme{};
    QColor focusColor{};
    CloudSnackBarStyle snackBar{};
    CloudAppBarStyle appBar{};
    CloudNavigationBarStyle navigationBar{};
    CloudButtonStyle filledButton{};
    CloudButtonStyle elevatedButton{};
    CloudButtonStyle outlinedButton{};
    CloudButtonStyle textButton{};
    CloudButtonStyle iconButton{};

    bool isDark() const { return base.isDark(); }
    harlune::ui::HLColors colors() const { return base.colors; }
    harlune::ui::HLAccent accent() const { return base.themeAccent(); }

    bool operator==(const CloudTheme&) const = default;
};

/** @brief The theme for a brightness; pure, so the same brightness always gives an equal theme. */
CloudTheme cloudTheme(harlune::ui::Brightness brightness);
inline CloudTheme cloudTheme(bool dark) {
    return cloudTheme(dark ? harlune::ui::Brightness::dark : harlune::ui::Brightness::light);
}

/** @brief The family Persian letters fall back to where "Plex" has none. */
inline const QString persianFallback = QStringLiteral("Vazirmatn");

/**
 * @brief Backs the Persian fallback with the Arabic-script face this machine ships when it has no face of
 * that name; idempotent.
 */
void installCloudFonts();

} // namespace brenvik
