/*
 * Picks the layout for a card and holds the small helpers that layouts share. The helpers read the
 * design, the inputs and the look from the builder; logoDisc alone adds steps to it, while the
 * others only answer with a text, a number or a yes or no.
 */
#include "harlune_apps/qr_cards/qr_card_layouts.h"

#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_cards.h"
#include "harlune_model/apps/look/site_colours.h"

#include <algorithm>

namespace harlune {

const CardLayout& CardLayout::forCard(const QrFormat& format, const QrDesign& design) {
    static const CompactLayout compact;
    static const OnePieceLayout onePiece{false};
    static const OnePieceLayout withRibbon{true};
    static const StickerLayout sticker;
    static const SideBySideLayout sideBySide;
    static const StackedLayout stacked;

    if (design.layout == QLatin1String("compact"))
        return compact;
    if (design.layout == QLatin1String("one"))
        return onePiece;
    if (design.layout == QLatin1String("ribbon"))
        return withRibbon;
    if (format.nearSquare())
        return sticker;
    // Near-square formats have already returned. An 85 × 55 mm card that gets here goes side by
    // side, since 85 is more than 1.15 × 55 = 63.25.
    if (format.w > 1.15 * format.h)
        return sideBySide;
    return stacked;
}

bool CardLayout::canDrawLogo(const CardBuilder& builder) {
    const auto& logo = builder.input.photos.logo;
    return builder.design.photos && logo && !logo->isEmpty();
}

void CardLayout::logoDisc(CardBuilder& builder, double x, double y, double s, double u) {
    const CardLook& look = builder.look();
    std::optional<std::string> ring;
    if (!look.dark)
        ring = mixColour(look.accent, "#FFFFFF", 0.7);
    builder.circle(ring, x + s / 2, y + s / 2, s / 2 + 0.6 * u, 0.25 * u);
    builder.image(builder.input.photos.logo.value_or(QString()), x, y, s, s, QStringLiteral("circle"));
}

QString CardLayout::kickerText(const CardBuilder& builder) {
    return builder.design.kicker.value_or(builder.input.tagline);
}

double CardLayout::offerBadgeWidth(const CardBuilder& builder, double maxW, double offerH) {
    const double textW =
        QrCards::textWidth(builder.design.offer, builder.look().ctaType.family, 0.425 * offerH);
    // A text 20 mm wide with offerH 10 needs 23.6 + 12 = 35.6 mm; a longer offer stops at maxW.
    return std::min(maxW, 1.18 * textW + 1.2 * offerH);
}

double CardLayout::docketPerCode(const CardBuilder& builder) {
    const double n = builder.code.n();
    // With n 25 this is 33 / 25 / 0.85, about 1.55, so a 20 mm code needs a docket some 31 mm
    // wide.
    return (n + 8) / n / 0.85;
}

} // namespace harlune
