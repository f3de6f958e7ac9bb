/*
 * Paints backgrounds for an area of a card through a CardBuilder, as flat or gradient boxes, named
 * patterns or the art picture. The functions hold no state: colours come from builder.look() or
 * are fixed here, and sizes follow builder.format and the area. An area first goes through
 * bleedRect, so that sides lying on the trim are carried out into the bleed and a slightly crooked
 * cut shows no bare edge.
 */
#include "harlune_apps/qr_cards/card_decorations.h"

#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_model/apps/look/site_colours.h"

#include <algorithm>
#include <string>

namespace harlune::card_decorations {

namespace {

// Bands and rules belong to the card's top edge only.
bool decorationAtTop(const QrBox& area) {
    return area.y <= 0.01;
}

double decorationCardSide(const CardBuilder& builder) {
    return std::min(builder.format.w, builder.format.h);
}

} // namespace

void topRule(CardBuilder& builder, const QrBox& area) {
    if (!decorationAtTop(area) || builder.format.round)
        return;
    const QrBox bled = builder.bleedRect(area);
    // The box starts in the bleed, so the bleed is added to the height to leave the wanted rule
    // after trimming. That rule is 1.2% of the card height but at least 1.2: a height of 85 gives
    // 1.02, raised to 1.2, and 150 gives 1.8.
    builder.rect(builder.look().accent, bled.x, bled.y, bled.w,
                 builder.format.bleed + std::max(1.2, 0.012 * builder.format.h));
}

void stripes(CardBuilder& builder, const QrBox& area) {
    const QrBox bled = builder.bleedRect(area);
    // Stripes cover the lower 45% and run down to the bled bottom. With y 0, height 100 and bleed
    // 3 on both edges, top is 55 and the height is -3 + 106 - 55 = 48, ending at 103.
    const double top = area.y + 0.55 * area.h;
    builder.pattern(QStringLiteral("stripes"), mixColour(builder.look().background, "#000000", 0.14), bled.x,
                    top, bled.w, bled.y + bled.h - top, 0.07 * std::min(area.w, area.h));
}

void grain(CardBuilder& builder, const QrBox& area) {
    const QrBox bled = builder.bleedRect(area);
    builder.pattern(QStringLiteral("grain"), "#FFFFFF", bled.x, bled.y, bled.w, bled.h, 0.6, 0.035);
}

void ginghamBand(CardBuilder& builder, const QrBox& area) {
    if (!decorationAtTop(area))
        return;
    const QrBox bled = builder.bleedRect(area);
    builder.pattern(QStringLiteral("gingham"), builder.look().accent, bled.x, bled.y, bled.w,
                    builder.format.bleed + 0.11 * std::min(area.w, area.h),
                    0.045 * decorationCardSide(builder));
}

void halftoneHazard(CardBuilder& builder, const QrBox& area) {
    const QrBox bled = builder.bleedRect(area);
    builder.pattern(QStringLiteral("halftone"), "#000000", bled.x, bled.y, bled.w, bled.h,
                    0.022 * decorationCardSide(builder), 0.09);
    // The hazard band goes on top of the halftone, so it has to be painted second; lower areas
    // keep the halftone alone.
    if (!decorationAtTop(area))
        return;
    const double side = std::min(area.w, area.h);
    builder.pattern(QStringLiteral("hazard"), "#111111", bled.x, bled.y, bled.w,
                    builder.format.bleed + 0.07 * side, 0.077 * side);
}

void cafeDots(CardBuilder& builder, const QrBox& area) {
    const QrBox bled = builder.bleedRect(area);
    builder.pattern(QStringLiteral("dots"), builder.look().accent, bled.x, bled.y, bled.w, bled.h,
                    0.045 * decorationCardSide(builder), 0.12);
}

void colourWash(CardBuilder& builder, const QrBox& area) {
    const QrBox bled = builder.bleedRect(area);
    const std::string& background = builder.look().background;
    builder.rect(CardBuilder::gradient(
                     {mixColour(background, "#FFFFFF", 0.12), mixColour(background, "#000000", 0.18)}),
                 bled.x, bled.y, bled.w, bled.h);
}

void nightDots(CardBuilder& builder, const QrBox& area) {
    const QrBox bled = builder.bleedRect(area);
    builder.pattern(QStringLiteral("dots"), builder.look().accent, bled.x, bled.y, bled.w, bled.h,
                    0.04 * decorationCardSide(builder), 0.18);
}

void artBackground(CardBuilder& builder, const QrBox& area) {
    if (!builder.design.art)
        return;
    const QrBox bled = builder.bleedRect(area);
    builder.image(*builder.design.art, bled.x, bled.y, bled.w, bled.h, QStringLiteral("rect"));
}

} // namespace harlune::card_decorations
