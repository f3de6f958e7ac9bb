/*
 * Draws a card on a single ground, either as one centred column or, when the card is clearly wider
 * than high, as a text column beside the docket. The shared margins and the optional dark strip at
 * the foot are settled first, and the chosen arrangement then works in the area above the strip.
 * Both arrangements measure their blocks before drawing and use a height of 0 for a block that is
 * left out.
 */
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_layouts.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_cards.h"

#include <algorithm>
#include <limits>

namespace harlune {

void OnePieceLayout::draw(CardBuilder& builder) const {
    const QrFormat& format = builder.format;
    const double w = format.w;
    const double h = format.h;
    const double u = std::min(w, h) / 100;
    // The margin is 6% of the shorter side but stays at least 1.5 mm inside the safe edge, which
    // decides on small cards.
    const double m = std::max(6 * u, format.safe + 1.5);
    const double stripH = ribbon ? std::max(14 * u, format.safe + 9) : 0;
    const QrBox own{0, 0, w, h - stripH};
    const bool wide = w > 1.15 * h;

    builder.cardTemplate.background(builder, own);
    builder.cardTemplate.frame(builder, own, wide, u);

    if (ribbon) {
        builder.fillDark(QrBox{0, h - stripH, w, stripH});
        // On a disc the strip's ends are cut away, so its text keeps to the middle and rises a little.
        const double lift = format.round ? 0.25 * stripH : 0;
        // The height inside the strip that text may use, after the safe edge, 1.5 mm and the lift
        // are taken off. On a flat 100 by 150 mm card with a safe edge of 3, stripH is 14 and band
        // is 9.5; the text is 7.84 high and starts at 137.33.
        const double band = stripH - format.safe - 1.5 - lift;
        const double textH = std::min(stripH * (format.round ? 0.5 : 0.56), band);
        const double textW = format.round ? 0.42 * w : w - 2 * m;
        builder.productStrip((w - textW) / 2, h - stripH + 0.5 + (band - textH) / 2, textW, textH,
                             QStringLiteral("center"), !format.round && w > 90);
    }

    // The shape was judged on the whole card, but the arrangement receives the height without the
    // strip, so everything it places stays above the strip.
    if (wide)
        drawWide(builder, own.w, own.h, u, m);
    else
        drawTall(builder, own.w, own.h, u, m);
}

// Works in three passes: give every block its wanted height, give up blocks until the docket is
// large enough, then place what is left from top to bottom. The a and b passed in are the width
// and height of the area above the strip.
void OnePieceLayout::drawTall(CardBuilder& builder, double a, double b, double u, double m) const {
    const QrFormat& format = builder.format;
    const QrDesign& design = builder.design;
    const QrTemplate& cardTemplate = builder.cardTemplate;
    const CardLook& look = builder.look();
    const bool round = format.round;

    const double top = round ? 9 * u : m;
    // On a disc the column is 62% of the width, so that its ends stay clear of the curved edge.
    const double f = round ? 0.62 * a : a - 2 * m;
    const double x0 = (a - f) / 2;
    const double footer = ribbon ? 0 : std::max(3.6 * u, 2.6);
    const double bottom = round && !ribbon ? 10 * u : (ribbon ? m * 0.7 : m);

    const QString kicker = kickerText(builder);
    // From here on a height of 0 means the block is absent: it is neither drawn nor counted, and a
    // logo or offer loses its gap too. That is why dropping a block later only takes setting its
    // height to 0.
    double logoH = canDrawLogo(builder) && !round ? std::min(13 * u, 0.09 * b) : 0;
    double nameH = std::min(round ? 9 * u : 12 * u, 0.12 * b);
    const double orderH = ribbon ? 0 : (round ? 5.5 * u : 6.5 * u);
    double kickerH = !kicker.isEmpty() && !round ? 4.5 * u : 0;
    double offerH = !design.offer.isEmpty() && !round ? 7 * u : 0;
    const double gap = 2 * u;

    const double room = b - bottom - footer - top;
    // Captures by reference, so each call sees the heights as the loop below has left them. One
    // gap always stands above the docket; a logo and an offer bring one more each.
    const auto available = [&] {
        const int gaps = 1 + (logoH > 0 ? 1 : 0) + (offerH > 0 ? 1 : 0);
        return room - logoH - nameH - orderH - kickerH - offerH - gaps * gap;
    };
    const double limit = round ? 0.5 * a : f;

    // The wanted docket: the design's code size, or a little over the format's minimum. A design size the
    // docket is never allowed to pass is all it can reach, so giving up blocks for more would gain nothing.
    double wanted = std::max(design.qrMm.value_or(0), 1.05 * format.minQr()) * docketPerCode(builder);
    if (design.qrMm) {
        constexpr double unbounded = std::numeric_limits<double>::max();
        wanted = std::min(wanted, builder.docketWidth(unbounded, unbounded));
    }
    // Gives up the logo, then the kicker, then the offer, and only then shrinks the name to three
    // quarters; it stops as soon as the docket reaches the wanted width. A step for a block that
    // is already absent changes nothing and the next one follows. After the fourth step the docket
    // takes whatever width fits.
    for (int step = 0; step < 4 && builder.docketWidth(limit, available()) < wanted; ++step) {
        switch (step) {
        case 0:
            logoH = 0;
            break;
        case 1:
            kickerH = 0;
            break;
        case 2:
            offerH = 0;
            break;
        default:
            nameH *= 0.75;
            break;
        }
    }

    const double left = available();
    const double docketW = builder.docketWidth(limit, left);
    const double docketH = CardBuilder::docketHeight(docketW);
    // Leftover height is split in three: above the first block, above the docket and below it.
    // With 90 mm left and a docket 60 high, each share is 10. The lower bound of 0 keeps blocks
    // from moving upwards when the docket fills the space.
    const double spare = std::max(0.0, (left - docketH) / 3);

    double y = top + spare;
    // The panel goes in before the texts it lies behind, and its height adds up the same blocks
    // that y steps over below; a block added to one must be added to the other.
    cardTemplate.panel(builder, QrBox{x0, y, f, logoH + nameH + orderH + kickerH + (logoH > 0 ? gap : 0)}, u);
    if (logoH > 0) {
        logoDisc(builder, (a - logoH) / 2, y, logoH, u);
        y += logoH + gap;
    }

    const bool upperName = look.nameType.upper;
    CardTextStyle nameStyle;
    nameStyle.lines = 2;
    nameStyle.leading = upperName ? 0.95 : 1.04;
    builder.text(builder.input.name, look.nameType, look.nameColour, QrBox{x0, y, f, nameH},
                 (upperName ? 0.88 : 0.72) * nameH, 0.3 * nameH, nameStyle);
    y += nameH;

    if (orderH > 0) {
        builder.orderOnlineLine(x0, y, f, orderH, QStringLiteral("center"));
        y += orderH;
    }
    if (kickerH > 0) {
        CardTextStyle kickerStyle;
        kickerStyle.weight = 600;
        kickerStyle.tracking = 0.14;
        kickerStyle.upper = true;
        builder.text(kicker, cardTemplate.kickerType(look), cardTemplate.kickerColour(look),
                     QrBox{x0, y, f, kickerH}, 0.62 * kickerH, 0.4 * kickerH, kickerStyle);
        y += kickerH;
    }

    const double docketY = y + gap + spare;
    builder.templatedDocket((a - docketW) / 2, docketY, docketW);

    if (offerH > 0)
        builder.offerBadge(a / 2, docketY + docketH + gap, offerBadgeWidth(builder, f, offerH),
                           0.85 * offerH);
    // The address hangs from the bottom edge rather than from y, so it keeps its place whatever
    // the docket's size.
    if (footer > 0)
        builder.addressLine(x0, b - m - footer, f, footer, QStringLiteral("center"));
}

// The docket has a column of its own here, so its size does not depend on the texts and no block
// has to be given up for it.
void OnePieceLayout::drawWide(CardBuilder& builder, double a, double b, double u, double m) const {
    const QrDesign& design = builder.design;
    const QrTemplate& cardTemplate = builder.cardTemplate;
    const CardLook& look = builder.look();

    // Text column, docket column and three margins add up to the full width. With a 100 and m 6, e
    // is 46 and c is 36: texts run from 6 to 52 and the docket's column from 58 to 94.
    const double e = 0.52 * a - m;
    const double c = a - e - 3 * m;
    const double docketW = builder.docketWidth(c, b - 2 * m);
    builder.templatedDocket(a - m - (c + docketW) / 2, (b - CardBuilder::docketHeight(docketW)) / 2, docketW);

    const QString kicker = kickerText(builder);
    const double footer = ribbon ? 0 : std::max(3.6 * u, 2.6);
    const double logoH = canDrawLogo(builder) ? std::min(16 * u, 0.16 * b) : 0;
    const double orderH = ribbon ? 0 : 0.075 * b;
    const double kickerH = kicker.isEmpty() ? 0 : 0.05 * b;
    const double offerH = design.offer.isEmpty() ? 0 : 0.075 * b;
    const double nameH = 0.22 * b;
    const double gap = 2.5 * u;

    const double blockH =
        logoH + (logoH > 0 ? gap : 0) + nameH + orderH + kickerH + (offerH > 0 ? gap + offerH : 0);
    // Centres the block in the height above the footer; a block too tall for that starts at the
    // margin instead of running off the top.
    double y = std::max(m, (b - footer - blockH) / 2);
    cardTemplate.panel(builder, QrBox{m, y, e, blockH}, u);

    // The direction of the name decides the side for the whole column, so logo, texts, badge and
    // address line up on one edge.
    const bool right = QrCards::isRtl(builder.input.name);
    const QString align = right ? QStringLiteral("right") : QStringLiteral("left");

    if (logoH > 0) {
        logoDisc(builder, right ? m + e - logoH : m, y, logoH, u);
        y += logoH + gap;
    }

    const bool upperName = look.nameType.upper;
    CardTextStyle nameStyle;
    nameStyle.align = align;
    nameStyle.lines = 2;
    nameStyle.leading = upperName ? 0.95 : 1.04;
    nameStyle.rot = cardTemplate.nameTilt();
    builder.text(builder.input.name, look.nameType, look.nameColour, QrBox{m, y, e, nameH},
                 (upperName ? 0.6 : 0.46) * nameH, 0.2 * nameH, nameStyle);
    y += nameH;

    if (orderH > 0) {
        builder.orderOnlineLine(m, y, e, orderH, align);
        y += orderH;
    }
    if (kickerH > 0) {
        CardTextStyle kickerStyle;
        kickerStyle.align = align;
        kickerStyle.weight = 600;
        kickerStyle.tracking = 0.14;
        kickerStyle.upper = true;
        builder.text(kicker, cardTemplate.kickerType(look), cardTemplate.kickerColour(look),
                     QrBox{m, y, e, kickerH}, 0.62 * kickerH, 0.4 * kickerH, kickerStyle);
        y += kickerH;
    }
    if (offerH > 0) {
        const double badgeW = offerBadgeWidth(builder, e, offerH);
        // The badge is placed by its centre, unlike the boxes around it, so half its width is
        // added to or taken from the column's edge.
        builder.offerBadge(right ? m + e - badgeW / 2 : m + badgeW / 2, y + gap, badgeW, 0.85 * offerH);
    }
    if (footer > 0)
        builder.addressLine(m, b - m - footer, e, footer, align);
}

} // namespace harlune
