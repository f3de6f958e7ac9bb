/*
 * Draws cards split into an own half (logo, name, kicker, photos, offer) and a dark product half
 * (strip and docket). The side-by-side and stacked layouts work out just the two boxes and a unit
 * u, then hand them to the halves they share in SplitLayout. Those halves place their content
 * through the CardBuilder in painting order, so what is drawn later lies on top. The card's
 * template supplies the background, panel, photo treatment and frame around that content.
 */
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_layouts.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_cards.h"

#include <algorithm>

namespace harlune {

namespace {

enum class SplitAlign { left, center, right };

// The centre case leaves the switch and returns below it, so the function has a value on every
// path; without a default label a compiler can still warn about an enumerator that is not handled.
QString splitAlignText(SplitAlign align) {
    switch (align) {
    case SplitAlign::left:
        return QStringLiteral("left");
    case SplitAlign::right:
        return QStringLiteral("right");
    case SplitAlign::center:
        break;
    }
    return QStringLiteral("center");
}

// The x of a box of width w placed in (x, x + room) by the alignment.
double splitAlignedX(SplitAlign align, double x, double room, double w) {
    // With x 10, room 80 and w 20 the results are 10 for left, 70 for right and 40 for center. A
    // centred box wider than the room sticks out evenly on both sides.
    switch (align) {
    case SplitAlign::left:
        return x;
    case SplitAlign::right:
        return x + room - w;
    case SplitAlign::center:
        break;
    }
    return x + (room - w) / 2;
}

} // namespace

void SideBySideLayout::draw(CardBuilder& builder) const {
    const double w = builder.format.w;
    const double h = builder.format.h;
    // On a 148 × 105 card u is 1.05, the own half is 66.6 wide and the product half takes the
    // remaining 81.4, so the halves meet without a gap.
    const double u = h / 100;
    ownHalf(builder, QrBox{0, 0, 0.45 * w, h}, u);
    productHalf(builder, QrBox{0.45 * w, 0, w - 0.45 * w, h}, u);
}

void StackedLayout::draw(CardBuilder& builder) const {
    const QrFormat& format = builder.format;
    const double w = format.w;
    const double h = format.h;
    const double u = w / 100;
    // This must stay the same margin as in productHalf, because the estimate below stands for the
    // space that half will use.
    const double margin = std::max(5 * u, format.safe + 1.5);
    const double wanted =
        std::max(builder.design.qrMm.value_or(0), 1.1 * format.minQr()) * docketPerCode(builder);
    // The own half gives the product half room for the wanted code, within 0.3 … 0.47 of the card.
    const double below = 2 * margin + std::min(11 * u, 0.0742 * h) + 5 * u + std::max(3.6 * u, 2.6) +
                         CardBuilder::docketHeight(wanted);
    // The floor is applied last: with h 200 and below 150 the difference is 50, yet the own half
    // gets 60. In below, 0.0742 h is productHalf's strip limit of 0.14 taken of the 0.53 h left
    // when the own half is at its largest.
    const double own = std::max(0.3 * h, std::min(0.47 * h, h - below));
    ownHalf(builder, QrBox{0, 0, w, own}, u);
    productHalf(builder, QrBox{0, own, w, h - own}, u);
}

std::optional<QString> SplitLayout::heroPhoto(const CardBuilder& builder) {
    if (!builder.design.photos)
        return std::nullopt;
    const QrPhotos& photos = builder.input.photos;
    // An empty hero string counts as no hero, and then the first dish alone is tried: a later
    // dish's photo is not looked for.
    if (photos.hero && !photos.hero->isEmpty())
        return photos.hero;
    if (!photos.dishes.empty() && !photos.dishes.front().photo.isEmpty())
        return photos.dishes.front().photo;
    return std::nullopt;
}

void SplitLayout::productHalf(CardBuilder& builder, const QrBox& area, double u) const {
    builder.fillDark(area);
    const double a = std::max(5 * u, builder.format.safe + 1.5);
    const double stripH = std::min(11 * u, 0.14 * area.h);
    builder.productStrip(area.x + a, area.y + a, area.w - 2 * a, stripH, QStringLiteral("left"), true);

    // The docket gets what is left between the strip and the bottom margin. Its width is chosen
    // from both the width and the height of that room, and it is then centred in it both ways.
    const double top = area.y + a + stripH + 3 * u;
    const double bottom = area.y + area.h - a;
    const double docketW = builder.docketWidth(area.w - 2 * a, bottom - top);
    builder.docket(area.x + (area.w - docketW) / 2,
                   top + (bottom - top - CardBuilder::docketHeight(docketW)) / 2, docketW);
}

void SplitLayout::ownHalf(CardBuilder& builder, const QrBox& area, double u) const {
    const QrTemplate& cardTemplate = builder.cardTemplate;
    const QrDesign& design = builder.design;
    const CardLook& look = builder.look();

    // The background comes first and the frame last, so the frame stays visible over a photo that
    // fills the half.
    cardTemplate.background(builder, area);

    const double m = std::max(6 * u, builder.format.safe + 1.5);
    const double top = area.y + cardTemplate.topInset(area);
    // Content starts 0.8 m below the template's inset and d ends it 0.8 m above the area's bottom,
    // which is where the 1.6 m comes from.
    const double d = area.y + area.h - top - 1.6 * m;
    const double contentX = area.x + m;
    const double c = area.w - 2 * m;
    const double firstY = top + 0.8 * m;

    const std::optional<QString> hero = heroPhoto(builder);
    const bool fill = hero && cardTemplate.photoFills();
    std::string nameColour = look.nameColour;
    std::string kickerColour = cardTemplate.kickerColour(look);
    if (fill) {
        const QrBox photoBox = builder.bleedRect(area);
        builder.image(*hero, photoBox.x, photoBox.y, photoBox.w, photoBox.h);
        // The scrim's colours replace the look's name and kicker colours, which were chosen for
        // the plain background and not for a photo.
        ScrimColours onPhoto = cardTemplate.photoScrim(builder, photoBox, area.y + 0.25 * area.h);
        nameColour = std::move(onPhoto.nameColour);
        kickerColour = std::move(onPhoto.kickerColour);
    }

    const bool tall = area.h > area.w;
    const SplitAlign align = tall
                                 ? (QrCards::isRtl(builder.input.name) ? SplitAlign::right : SplitAlign::left)
                                 : SplitAlign::center;
    const QString alignText = splitAlignText(align);

    const QString kicker = kickerText(builder);
    const bool upperName = look.nameType.upper;
    const double logoH = canDrawLogo(builder) && !fill ? std::min(14 * u, 0.2 * d) : 0;
    const double nameH = std::min(d * (tall ? 0.34 : 0.3), upperName ? 19 * u : 15 * u);
    const double kickerH = kicker.isEmpty() ? 0 : std::min(5 * u, 0.08 * d);
    const double offerH = design.offer.isEmpty() ? 0 : std::min(8 * u, 0.12 * d);
    const double gap = 2.5 * u;
    const double blockF = logoH + nameH + kickerH;
    // The three gaps are those spent on the way down: 1 after the logo, 0.4 after the name, 1
    // before the photos and 0.6 after them. Change them together, or the block overruns d.
    const double blockH = blockF + offerH + 3 * gap;

    // Dish photos take the room the block leaves; a photo filling the half leaves none.
    const double photoRoom = fill ? 0 : std::max(0.0, d - blockH);
    QStringList dishes;
    if (design.photos) {
        const std::size_t most = tall ? 2 : 3;
        const auto& listed = builder.input.photos.dishes;
        for (std::size_t i = 0; i < listed.size() && i < most; ++i)
            dishes.append(listed[i].photo);
    }
    if (dishes.isEmpty() && hero)
        dishes.append(*hero);
    // A row lower than 12 u is left out. When it is shown it takes exactly the spare room, so
    // fullH equals d and the block starts at firstY.
    const bool showRow = photoRoom >= 12 * u && !dishes.isEmpty();
    const double fullH = blockH + (showRow ? photoRoom : 0);

    // Over a filling photo the block sits at the bottom; otherwise it is centred in the height.
    double y = fill ? firstY + d - fullH : firstY + std::max(0.0, (d - fullH) / 2);
    // The panel is drawn before the texts so that they lie on it. Its 1.4 gaps match the gap after
    // the logo and the 0.4 after the name, so it ends at the kicker's foot when there is a logo.
    cardTemplate.panel(builder, QrBox{contentX, y, c, blockF + 1.4 * gap}, u);

    if (logoH > 0) {
        logoDisc(builder, splitAlignedX(align, contentX, c, logoH), y, logoH, u);
        y += logoH + gap;
    }

    CardTextStyle nameStyle;
    nameStyle.align = alignText;
    nameStyle.lines = tall ? 3 : 2;
    nameStyle.leading = upperName ? 0.95 : 1.04;
    nameStyle.rot = cardTemplate.nameTilt();
    builder.text(builder.input.name, look.nameType, nameColour, QrBox{contentX, y, c, nameH},
                 (upperName ? 0.88 : 0.7) * nameH, 0.24 * nameH, nameStyle);
    y += nameH + 0.4 * gap;

    if (kickerH > 0) {
        CardTextStyle kickerStyle;
        kickerStyle.align = alignText;
        kickerStyle.weight = 600;
        kickerStyle.tracking = 0.14;
        kickerStyle.upper = true;
        builder.text(kicker, cardTemplate.kickerType(look), kickerColour, QrBox{contentX, y, c, kickerH},
                     0.66 * kickerH, 0.4 * kickerH, kickerStyle);
        y += kickerH;
    }
    y += gap;

    if (showRow) {
        photoRow(builder, dishes, alignText, contentX, y, c, photoRoom);
        y += photoRoom + 0.6 * gap;
    }
    if (offerH > 0) {
        const double badgeW = offerBadgeWidth(builder, c, offerH);
        // splitAlignedX gives the badge's left edge, so half its width is added to pass its
        // middle.
        builder.offerBadge(splitAlignedX(align, contentX, c, badgeW) + badgeW / 2, y, badgeW, 0.85 * offerH);
    }

    cardTemplate.frame(builder, area, tall, u);
}

void SplitLayout::photoRow(CardBuilder& builder, const QStringList& photos, const QString& align, double x,
                           double y, double w, double h) const {
    const auto k = double(photos.size());
    if (photos.isEmpty())
        return;
    const double gap = 0.04 * w;
    // The squares are limited by the height or by the width. With w 100, h 40 and two photos the
    // gap is 4 and the side is min(40, 48) = 40, so the row is 84 wide and starts 8 in when
    // centred. An empty list has returned before this division.
    const double side = std::min(h, (w - (k - 1) * gap) / k);
    const double row = k * side + (k - 1) * gap;
    double px = x + (w - row) / 2;
    if (align == QLatin1String("left"))
        px = x;
    else if (align == QLatin1String("right"))
        px = x + w - row;
    const double py = y + (h - side) / 2;
    for (int i = 0; i < photos.size(); ++i) {
        builder.cardTemplate.dishPhoto(builder, photos[i], i, px, py, side);
        px += side + gap;
    }
}

} // namespace harlune
