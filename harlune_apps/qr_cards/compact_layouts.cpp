/*
 * Lays out two small card forms, each with a light ground meeting a dark one and the docket lying
 * across the seam. Every position is derived from the card's size and the docket's size, so the
 * docket is measured before the blocks around it are placed. Steps go to the builder in painting
 * order: grounds first, then name, docket and product strip.
 */
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_layouts.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"

#include <algorithm>

namespace harlune {

namespace {

// The docket of the sticker and compact cards lifts off the card with a soft shadow.
const std::string kLiftedDocketShadow = "#00000033";

} // namespace

void StickerLayout::draw(CardBuilder& builder) const {
    const QrFormat& format = builder.format;
    const CardLook& look = builder.look();
    const double w = format.w;
    const double h = format.h;
    const double u = w / 100;
    const bool round = format.round;

    const double nameTop = round ? 11 * u : 7 * u;
    const double nameH = round ? 8.5 * u : 10 * u;
    const double docketTop = nameTop + nameH + 1.5 * u;
    // The height offered is what remains under the name, less 9u and the safe edge. The strip
    // below needs 7.5u of that (a 1.5u gap and 6u of height), which leaves 1.5u of air. On a
    // square 100 mm card with no safe edge, docketTop is 18.5 and the docket may be 72.5 mm high.
    const double docketW = builder.docketWidth(0.48 * w, h - docketTop - 9 * u - format.safe);
    const double docketH = CardBuilder::docketHeight(docketW);
    // Taken from the docket's own height, so the seam always passes behind it, a little below its
    // middle.
    const double split = docketTop + 0.55 * docketH;

    builder.cardTemplate.background(builder, QrBox{0, 0, w, split});
    builder.fillDark(QrBox{0, split, w, h - split});

    // A disc is narrow near its top: 11u down, a circle 100u across is only about 62.6u wide, so
    // the name gets 60u.
    const double nameW = round ? 60 * u : w - 14 * u;
    const double nameX = (w - nameW) / 2;
    builder.cardTemplate.panel(builder, QrBox{nameX, nameTop + 0.5 * u, nameW, nameH - u}, u);
    CardTextStyle nameStyle;
    nameStyle.lines = 2;
    nameStyle.leading = look.nameType.upper ? 0.95 : 1.04;
    builder.text(builder.input.name, look.nameType, look.nameColour, QrBox{nameX, nameTop, nameW, nameH},
                 0.62 * nameH, 3.2 * u, nameStyle);

    builder.docket((w - docketW) / 2, docketTop, docketW, !round, kLiftedDocketShadow);

    const double stripW = round ? 36 * u : w - 16 * u;
    builder.productStrip((w - stripW) / 2, docketTop + docketH + 1.5 * u, stripW, 6 * u,
                         QStringLiteral("center"), false);
}

void CompactLayout::draw(CardBuilder& builder) const {
    const QrFormat& format = builder.format;
    const CardLook& look = builder.look();
    const double w = format.w;
    const double h = format.h;
    const double side = std::min(w, h);
    const double u = side / 100;
    // The margin is 5% of the shorter side but at least 1 mm inside the safe edge. With a 40 mm
    // side and a safe edge of 3 mm, 5u is only 2, so g becomes 4.
    const double g = std::max(5 * u, format.safe + 1);
    if (w > 1.15 * h) {
        drawWide(builder, g);
        return;
    }

    builder.cardTemplate.background(builder, QrBox{0, 0, w, h / 2});
    builder.fillDark(QrBox{0, h / 2, w, h / 2});

    const double nameH = std::max(0.14 * side, format.safe + 6);
    // The docket is centred on the card, so the name's height is set aside twice, above and below,
    // although the strip uses only 0.8 of it. On a 50 mm square with a safe edge of 2, nameH is 8
    // and g is 3, leaving 50 - 16 - 6 = 28 mm.
    const double docketW = builder.docketWidth(w - 2 * g, h - 2 * nameH - 2 * g);
    const double nameTop = std::max(0.6 * g, format.safe + 1);
    const double nameW = format.round ? 0.6 * w : w - 2 * g;

    CardTextStyle nameStyle;
    nameStyle.lines = 2;
    nameStyle.leading = 1;
    builder.text(builder.input.name, look.nameType, look.nameColour,
                 QrBox{(w - nameW) / 2, nameTop, nameW, nameH}, 0.6 * nameH, 0.3 * nameH, nameStyle);

    builder.docket((w - docketW) / 2, (h - CardBuilder::docketHeight(docketW)) / 2, docketW, true,
                   kLiftedDocketShadow, std::nullopt, 0.3);

    const double stripW = std::min(nameW, 60 * u);
    // The strip ends nameTop above the bottom edge, mirroring the distance of the name from the
    // top.
    builder.productStrip((w - stripW) / 2, h - nameTop - 0.8 * nameH, stripW, 0.8 * nameH,
                         QStringLiteral("center"), false);
}

// Puts name, docket and strip side by side instead of stacked. The margin g comes from draw, so
// both arrangements keep the same distance to the safe edge.
void CompactLayout::drawWide(CardBuilder& builder, double g) const {
    const CardLook& look = builder.look();
    const double w = builder.format.w;
    const double h = builder.format.h;

    builder.cardTemplate.background(builder, QrBox{0, 0, w / 2, h});
    builder.fillDark(QrBox{w / 2, 0, w / 2, h});

    // The docket straddles the middle, between the light and the dark half.
    const double docketW = builder.docketWidth(0.4 * w, h - 2 * g);
    builder.docket((w - docketW) / 2, (h - CardBuilder::docketHeight(docketW)) / 2, docketW, true,
                   kLiftedDocketShadow, std::nullopt, 0.3);

    // Each side column is the space beside the docket less a margin at both ends. With w 100, a
    // docket of 40 and g 3, it is 24 mm.
    const double sideW = (w - docketW) / 2 - 2 * g;
    const double nameH = std::min(0.4 * h, 0.9 * sideW);
    CardTextStyle nameStyle;
    nameStyle.lines = 3;
    nameStyle.leading = 1;
    builder.text(builder.input.name, look.nameType, look.nameColour, QrBox{g, (h - nameH) / 2, sideW, nameH},
                 0.32 * nameH, 0.16 * nameH, nameStyle);

    builder.productStrip(w / 2 + docketW / 2 + g, (h - 0.45 * nameH) / 2, sideW, 0.45 * nameH,
                         QStringLiteral("center"), false);
}

} // namespace harlune
