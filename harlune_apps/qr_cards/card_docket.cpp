/*
 * Grows areas into the bleed and draws the docket, the white slip that carries the QR code, along
 * with the small text lines and offer badge around it. docket() works from top to bottom in
 * fractions of its width w: a header of 0.25 w, a code of 0.85 w and a footer of 0.2 w. It adds
 * its parts in painting order, so later ones cover earlier ones, and leaves the code's place in
 * _codeBox. docketWidth() works out a w that fits a given space, and templatedDocket() fills in
 * the template's shadow and stroke.
 */
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_model/apps/look/site_colours.h"

#include <algorithm>
#include <string>

namespace harlune {

namespace {

// Addresses and hint lines read the same on every template.
const CardType& docketInterType() {
    return card_types::inter();
}

// Within this of the trim an edge counts as lying on it.
constexpr double kDocketEdge = 0.01;

CardTextStyle docketStyle(const QString& align, std::optional<int> weight = std::nullopt) {
    CardTextStyle style;
    style.align = align;
    style.weight = weight;
    return style;
}

} // namespace

// Sides are tested on the original area, so growing one side cannot affect the test for the other.
// Moving the left or top edge out also adds the bleed to the size, which keeps the opposite edge
// in place. On a card 100 wide with bleed 3, x 0 and w 100 become -3 and 106, while x 50 and w 50
// become 50 and 53.
QrBox CardBuilder::bleedRect(const QrBox& area) const {
    const double bleed = format.bleed;
    QrBox grown = area;
    if (area.x <= kDocketEdge) {
        grown.x = -bleed;
        grown.w += bleed;
    }
    if (area.x + area.w >= format.w - kDocketEdge)
        grown.w += bleed;
    if (area.y <= kDocketEdge) {
        grown.y = -bleed;
        grown.h += bleed;
    }
    if (area.y + area.h >= format.h - kDocketEdge)
        grown.h += bleed;
    return grown;
}

std::string CardBuilder::darkAccent() const {
    return darken(mixColour(accentColour(*this), "#000000", 0.45), 10);
}

void CardBuilder::fillDark(const QrBox& area) {
    const QrBox bled = bleedRect(area);
    rect(darkAccent(), bled.x, bled.y, bled.w, bled.h);
}

double CardBuilder::docketWidth(double maxW, double maxH) const {
    const double fits = std::min(maxW, maxH / docketHeight(1));
    if (!design.qrMm)
        return fits;
    // The wanted size is that of the modules alone, but the code box of 0.85 w also holds four
    // quiet modules per side. For n 25 and 20 wanted, the box is 20 * 33 / 25 = 26.4 and the
    // docket 26.4 / 0.85 = 31.1. The available space still caps the result.
    const double n = code.n();
    const double wanted = std::max(*design.qrMm, format.minQr()) * (n + 8) / n / 0.85;
    return std::min(fits, wanted);
}

void CardBuilder::docket(double x, double y, double w, bool notches, const std::string& shadow,
                         std::optional<std::string> stroke, double sw) {
    const CardLook& cardLook = look();
    const double r = w * cardTemplate.docketRound();
    const double m = 0.035 * w;
    if (!shadow.empty())
        rect(shadow, x + m, y + m, w, docketHeight(w), r);

    Json op{{"t", "docket"},        {"x", x}, {"y", y},           {"w", w},
            {"h", docketHeight(w)}, {"r", r}, {"fill", "#FFFFFF"}};
    if (stroke)
        op["stroke"] = std::move(*stroke);
    if (sw > 0)
        op["sw"] = sw;
    // The notches sit where the header ends, at the same 0.25 w that places the top of the code
    // below.
    if (notches)
        op["notch"] = y + 0.25 * w;
    op["nr"] = m;
    op["perf"] = "#C9CDD3";
    append(std::move(op));

    const std::string ink = cardTemplate.docketInk(cardLook);
    const double u = 0.075 * w;
    const double v = 0.85 * w;
    const double o = 0.25 * w;
    if (!input.table) {
        QString label = QStringLiteral("Our menu");
        if (format.id == QLatin1String("window_a5"))
            label = QStringLiteral("Order here");
        else if (format.id == QLatin1String("insert_a7"))
            label = QStringLiteral("Order again");
        text(label, cardLook.nameType, ink, QrBox{x + u, y + 0.14 * o, v, 0.72 * o}, 0.56 * o, 0.3 * o);
    } else {
        CardTextStyle tableWord = docketStyle(QStringLiteral("right"), 700);
        tableWord.tracking = 0.2;
        tableWord.upper = true;
        text(QStringLiteral("Table"), cardLook.labelType, ink, QrBox{x + u, y + 0.18 * o, 0.36 * w, 0.64 * o},
             0.26 * o, 0.14 * o, tableWord);
        CardTextStyle tableLabel = docketStyle(QStringLiteral("left"));
        tableLabel.tracking = 0;
        tableLabel.upper = false;
        tableLabel.italic = false;
        text(*input.table, cardTemplate.tableType(cardLook), ink,
             QrBox{x + u + 0.4 * w, y + 0.06 * o, v - 0.4 * w, 0.9 * o}, 0.82 * o, 0.4 * o, tableLabel);
    }

    const double codeX = x + u;
    const double codeY = y + o;
    const QByteArray& bits = code.bits();
    append(Json{{"t", "qr"},
                {"x", codeX},
                {"y", codeY},
                {"size", v},
                {"n", code.n()},
                {"quiet", 4},
                {"bits", std::string(bits.constData(), std::size_t(bits.size()))},
                {"dark", "#000000"},
                {"light", "#FFFFFF"}});
    // The recorded size includes the quiet zone, not just the modules.
    _codeBox = CodeBox{v, codeX, codeY};

    // The logo hides modules; only the highest error correction can spare them.
    if (ecl == 'H' && input.photos.logo && !input.photos.logo->isEmpty()) {
        // f is the side of one module. The logo spans a fifth of the modules and the white plate
        // adds one module all round, so n 25 at size 33 gives f 1, a logo of 5 and a plate of 7.
        const double f = v / (code.n() + 8);
        const double side = 0.2 * code.n() * f;
        const double cx = codeX + v / 2;
        const double cy = codeY + v / 2;
        const double plate = side + 2 * f;
        rect("#FFFFFF", cx - plate / 2, cy - plate / 2, plate, plate, f);
        image(*input.photos.logo, cx - side / 2, cy - side / 2, side, side, QStringLiteral("round"),
              std::nullopt, 0, 0.18 * side);
    }

    const double c2 = 0.2 * w;
    const double below = codeY + v;
    const QString cta = design.cta.isEmpty() ? defaultCta() : design.cta;
    text(cta, cardLook.ctaType, "#111111", QrBox{x + u, below + 0.02 * c2, v, 0.52 * c2}, 0.36 * c2, 0.2 * c2,
         docketStyle(QStringLiteral("center"), 700));
    const QString hint =
        format.social ? input.address : QStringLiteral("Point your phone camera at the code");
    text(hint, docketInterType(), "#5C6470", QrBox{x + u, below + 0.5 * c2, v, 0.32 * c2}, 0.2 * c2,
         0.13 * c2, docketStyle(QStringLiteral("center"), 500));
}

void CardBuilder::templatedDocket(double x, double y, double w) {
    // docket() draws no shadow for an empty text, so the fallback here gives a template without a
    // shadow colour a faint black one. A round card gets no notches.
    const std::string shadow = cardTemplate.docketShadow();
    docket(x, y, w, !format.round, shadow.empty() ? std::string("#00000026") : shadow,
           cardTemplate.docketStroke(look()), 0.3);
}

QString CardBuilder::defaultCta() const {
    // The order decides: a social format wins over a table, and a table wins over the insert.
    if (format.social)
        return QStringLiteral("Order from our page");
    if (input.table)
        return QStringLiteral("Scan to order & pay");
    if (format.id == QLatin1String("insert_a7"))
        return QStringLiteral("Scan to order next time");
    return QStringLiteral("Scan to see our menu & order");
}

void CardBuilder::productStrip(double x, double y, double w, double h, const QString& align, bool line) {
    const CardLook& cardLook = look();
    plainText(QStringLiteral("Order online"), cardLook.ctaType, "#FFFFFF", 700, QrBox{x, y, w, 0.55 * h},
              0.45 * h, 0.3 * h, align);
    if (line)
        plainText(input.address, docketInterType(), "#FFFFFFB8", 500, QrBox{x, y + 0.58 * h, w, 0.36 * h},
                  0.28 * h, 0.2 * h, align);
}

void CardBuilder::orderOnlineLine(double x, double y, double w, double h, const QString& align) {
    const CardLook& cardLook = look();
    text(QStringLiteral("Order online"), cardLook.ctaType, cardLook.muted, QrBox{x, y, w, h}, 0.7 * h,
         0.4 * h, docketStyle(align, 700));
}

void CardBuilder::addressLine(double x, double y, double w, double h, const QString& align) {
    text(input.address, docketInterType(), look().muted, QrBox{x, y, w, h}, 0.7 * h, 0.45 * h,
         docketStyle(align, 500));
}

void CardBuilder::offerBadge(double cx, double y, double w, double h) {
    if (design.offer.isEmpty())
        return;
    const CardLook& cardLook = look();
    const OfferColours colours = cardTemplate.offerColours(cardLook);
    const double s = 0.5 * h;
    // The pill is the measured text with some slack plus 1.4 h, cut to w. The text box is h
    // narrower, half of h per end, to clear the rounded ends: h 10 and a measured 30 give 35.4 +
    // 14 = 49.4 and a text box of 39.4.
    const double bw =
        std::min(w, 1.18 * QrCards::textWidth(design.offer, cardLook.ctaType.family, s) + 1.4 * h);
    rect(colours.fill, cx - bw / 2, y, bw, h, 0.5 * h);
    text(design.offer, cardLook.ctaType, colours.ink, QrBox{cx - bw / 2 + 0.5 * h, y, bw - h, h}, 0.5 * h,
         0.3 * h, docketStyle(QStringLiteral("center"), 700));
}

} // namespace harlune
