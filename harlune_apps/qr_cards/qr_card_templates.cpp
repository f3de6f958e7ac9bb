/*
 * Defines the looks of the cards as QrTemplate subclasses, built once as shared constants and
 * reached by id or through the catalogue. The builder asks look() for a card's colours and types,
 * which come from the accent and the website's font, and keeps the answer. The other hooks then
 * add steps to the builder or answer style questions from that look. look() runs while the builder
 * is still making its look, so it must read the inputs and never call builder.look(). The base
 * class defaults stand at the end, so a subclass overrides only what differs.
 */
#include "harlune_apps/qr_cards/qr_card_templates.h"

#include "harlune_apps/qr_cards/card_decorations.h"
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_cards.h"
#include "harlune_model/apps/look/site_colours.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harlune {
namespace {

constexpr const char* kTemplateWhite = "#FFFFFF";
constexpr const char* kTemplateInk = "#111111";
// Alpha 00 makes the fill fully transparent, so a rect drawn with it shows its stroke only.
constexpr const char* kTemplateOutlineOnly = "#00000000";

// Compares the text exactly, so it holds only for a colour spelled "#FFFFFF" in upper case.
bool templateInkIsWhite(const std::string& colour) {
    return colour == kTemplateWhite;
}

// The template's own name type unless the design asks for the website's font.
CardType templateNameType(const CardBuilder& builder, const CardType& own) {
    if (std::optional<CardType> site = websiteType(builder))
        return *site;
    return own;
}

// The five colours are plain strings in a row, so a swapped pair would still compile. The
// call-to-action type serves for labels as well.
CardLook templateLookOf(std::string background, std::string nameColour, std::string muted, std::string accent,
                        std::string onAccent, bool dark, CardType nameType, const CardType& ctaType) {
    CardLook look;
    look.background = std::move(background);
    look.nameColour = std::move(nameColour);
    look.muted = std::move(muted);
    look.accent = std::move(accent);
    look.onAccent = std::move(onAccent);
    look.dark = dark;
    look.nameType = std::move(nameType);
    look.ctaType = ctaType;
    look.labelType = ctaType;
    return look;
}

// A white plate with a ring, the photo cut round inside it.
void templatePlate(CardBuilder& builder, const QString& src, double x, double y, double size,
                   const std::string& ring) {
    // The photo is inset by 6 % on each side, which leaves a white rim inside the ring. At size 20
    // the plate has radius 10, the ring is 0.3 wide and the photo is 17.6 across, starting 1.2 in.
    builder.circle(ring, x + size / 2, y + size / 2, size / 2, 0.015 * size);
    builder.image(src, x + 0.06 * size, y + 0.06 * size, 0.88 * size, 0.88 * size, QStringLiteral("circle"));
}

// Extra top room for a band drawn along the card's top edge.
double templateBandInset(const QrBox& area, double fraction) {
    // Only an area that touches the card's top edge gets the inset; one further down has y above
    // 0.01 and gets 0. A 60 × 90 area at the top with fraction 0.11 gets 6.6 mm, taken from the
    // shorter side.
    return area.y <= 0.01 ? fraction * std::min(area.w, area.h) : 0;
}

class CleanTemplate final : public QrTemplate {
public:
    CleanTemplate()
        : QrTemplate(QStringLiteral("clean"), QStringLiteral("Clean"),
                     QStringLiteral("White, calm and modern: your name in your website’s font.")) {}

    CardLook look(const CardBuilder& builder) const override {
        // The name is always in the website's font; the design asking for it only lowers the weight.
        CardType own{builder.input.siteFamily, builder.input.siteFontQuery, 750, false, false, 0};
        // The accent is darkened because white is set on it as the on-accent colour.
        return templateLookOf(kTemplateWhite, "#14171C", "#5C6470", darken(accentColour(builder)),
                              kTemplateWhite, false, templateNameType(builder, own), card_types::inter());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::topRule(builder, area);
    }
    // The docket is a white ticket on a white card here, so this pale outline is what makes its
    // edge visible.
    std::optional<std::string> docketStroke(const CardLook&) const override { return "#E2E5EA"; }
};

// The colours are fixed: accentColour is not asked, so neither the design's nor the site's colour
// changes this card. The website's font can still replace the name type.
class MonoTemplate final : public QrTemplate {
public:
    MonoTemplate()
        : QrTemplate(QStringLiteral("mono"), QStringLiteral("Minimal"),
                     QStringLiteral("Black on white, a fine frame and nothing else: it goes anywhere.")) {}

    CardLook look(const CardBuilder& builder) const override {
        return templateLookOf(kTemplateWhite, kTemplateInk, "#6B6F76", kTemplateInk, kTemplateWhite, false,
                              templateNameType(builder, card_types::spaceGrotesk()), card_types::inter());
    }
    // The closed flag is ignored, so the full rectangle is drawn for the area in either case.
    void frame(CardBuilder& builder, const QrBox& area, bool, double unit) const override {
        // The builder's circular clip would cut the corners off a rectangular frame on a round
        // card.
        if (builder.format.round)
            return;
        // The frame keeps at least format.safe from the area's edge. With safe 4, unit 1 gives an
        // inset of 4 and unit 2 gives 6.
        const double inset = std::max(3 * unit, builder.format.safe);
        builder.rect(kTemplateOutlineOnly, area.x + inset, area.y + inset, area.w - 2 * inset,
                     area.h - 2 * inset, 0, kTemplateInk, std::max(0.25, 0.25 * unit));
    }
    std::optional<std::string> docketStroke(const CardLook&) const override { return kTemplateInk; }
    double docketRound() const override { return 0; }
};

// The card's own colour becomes the paper, and the remaining colours follow from whether black or
// white ink reads on it.
class BoldTemplate final : public QrTemplate {
public:
    BoldTemplate()
        : QrTemplate(QStringLiteral("bold"), QStringLiteral("Bold"),
                     QStringLiteral("Your photo or colour edge to edge, big condensed type.")) {}

    CardLook look(const CardBuilder& builder) const override {
        const std::string accent = accentColour(builder);
        // A very light colour cannot carry a loud card; it is darkened just enough for white to read.
        const std::string paper = luminance(accent) > 0.6 ? darken(accent, 3) : accent;
        // The ink must be chosen from the paper after any darkening, not from the raw accent, or
        // it could be the wrong one for the final colour.
        const std::string ink = inkOn(paper);
        const bool white = templateInkIsWhite(ink);
        // The accent is the opposite of the ink: white ink goes with a near-black accent, dark ink
        // with a white one. The dark flag follows the ink, so it is set just when the ink is
        // white.
        return templateLookOf(paper, ink, mixColour(ink, paper, 0.25), white ? kTemplateInk : kTemplateWhite,
                              white ? kTemplateWhite : kTemplateInk, white,
                              templateNameType(builder, card_types::anton()), card_types::spaceGrotesk());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::stripes(builder, area);
    }
    bool photoFills() const override { return true; }
    // Fixed because the accent can be white in this look, and the base's choice of the accent
    // would then vanish on the white docket.
    std::string docketInk(const CardLook&) const override { return kTemplateInk; }
    std::string docketShadow() const override { return kTemplateInk; }
    OfferColours offerColours(const CardLook&) const override { return {kTemplateInk, kTemplateWhite}; }
    void dishPhoto(CardBuilder& builder, const QString& src, int, double x, double y,
                   double size) const override {
        templatePlate(builder, src, x, y, size, kTemplateInk);
    }
};

// The darkened accent is the paper, and white takes the role of the accent. Steps that need the
// brand colour must therefore read onAccent.
class FreshTemplate final : public QrTemplate {
public:
    FreshTemplate()
        : QrTemplate(QStringLiteral("fresh"), QStringLiteral("Fresh"),
                     QStringLiteral("Your colour fading top to bottom, round and friendly.")) {}

    CardLook look(const CardBuilder& builder) const override {
        const std::string paper = darken(accentColour(builder));
        // The muted colour is white at alpha D9, about 85 %, so some of the paper shows through
        // it.
        return templateLookOf(paper, kTemplateWhite, "#FFFFFFD9", kTemplateWhite, paper, true,
                              templateNameType(builder, card_types::nunito()), card_types::nunito());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::colourWash(builder, area);
    }
    // The accent is white here and would not show on the white docket, so the ink is the paper
    // colour held in onAccent.
    std::string docketInk(const CardLook& look) const override { return look.onAccent; }
    double docketRound() const override { return 0.1; }
    OfferColours offerColours(const CardLook& look) const override { return {kTemplateWhite, look.onAccent}; }
};

class ElegantTemplate final : public QrTemplate {
public:
    ElegantTemplate()
        : QrTemplate(QStringLiteral("elegant"), QStringLiteral("Elegant dark"),
                     QStringLiteral("Deep charcoal, a gold frame and fine serif type.")) {}

    CardLook look(const CardBuilder& builder) const override {
        const std::string accent = accentColour(builder);
        // Only 8 % of the accent goes into the charcoal, so the paper stays dark for any brand
        // colour.
        const std::string paper = mixColour("#141518", accent, 0.08);
        // Near-black colours would vanish on the charcoal, so they start from gold.
        const std::string base = luminance(accent) < 0.08 ? std::string("#C9A96E") : accent;
        // The accent is drawn 55 % of the way to gold, so a trace of the brand colour remains in
        // it.
        std::string gold = mixColour(base, "#C9A96E", 0.55);
        // Lightens by 15 % steps until the gold reaches contrast 6 on the paper. The cap of 12
        // steps bounds the loop; by then only about 14 % of the starting colour is left (0.85 to
        // the 12th power), the rest being cream.
        for (int step = 0; step < 12 && contrastRatio(gold, paper) < 6; ++step)
            gold = mixColour(gold, "#F3ECE0", 0.15);
        return templateLookOf(paper, "#F3ECE0", mixColour("#F3ECE0", paper, 0.35), gold, "#141518", true,
                              templateNameType(builder, card_types::cormorantGaramond()), card_types::jost());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::grain(builder, area);
    }
    void frame(CardBuilder& builder, const QrBox& area, bool closed, double unit) const override {
        const double inset = std::max(3.5 * unit, builder.format.safe);
        // Open, the frame runs on past the area's bottom edge into the next one.
        const double height = closed ? area.h - 2 * inset : area.h - inset;
        // With an area 100 high and an inset of 5, the closed frame is 90 high and ends 5 above
        // the bottom. The open one is 95 high, so its lower side lies on the area's bottom edge.
        builder.rect(kTemplateOutlineOnly, area.x + inset, area.y + inset, area.w - 2 * inset, height, 0,
                     builder.look().accent, std::max(0.25, 0.3 * unit));
    }
    bool photoFills() const override { return true; }
    ScrimColours photoScrim(CardBuilder& builder, const QrBox& area, double fromY) const override {
        const CardLook& look = builder.look();
        // Fades from the transparent background colour to the solid one, so the photo melts into
        // the card. Appending "00" as alpha needs a background of the plain "#RRGGBB" form, which
        // the look above provides.
        builder.rect(CardBuilder::gradient({look.background + "00", look.background}), area.x, fromY, area.w,
                     area.y + area.h - fromY);
        return {look.nameColour, look.accent};
    }
    CardType kickerType(const CardLook&) const override { return card_types::jost(); }
    std::string kickerColour(const CardLook& look) const override { return look.accent; }
    CardType tableType(const CardLook&) const override { return card_types::jost(); }
    // The accent was lightened to read on charcoal and would be weak on the white docket, so the
    // ink is a fixed near-black.
    std::string docketInk(const CardLook&) const override { return "#1B1B1B"; }
    std::optional<std::string> docketStroke(const CardLook& look) const override { return look.accent; }
    OfferColours offerColours(const CardLook& look) const override { return {look.accent, "#141518"}; }
    void dishPhoto(CardBuilder& builder, const QString& src, int, double x, double y,
                   double size) const override {
        templatePlate(builder, src, x, y, size, builder.look().accent);
    }
};

// Near-black paper with the accent used as light: the kicker and the docket's outline take the
// glow, while the docket's ink stays dark.
class NightTemplate final : public QrTemplate {
public:
    NightTemplate()
        : QrTemplate(QStringLiteral("night"), QStringLiteral("Late night"),
                     QStringLiteral("Near black with your colour glowing: for bars and late kitchens.")) {}

    CardLook look(const CardBuilder& builder) const override {
        std::string glow = accentColour(builder);
        // Mixes the glow towards white until it has contrast 5 on the paper, at most 12 times. The
        // colour tested against must stay the same as the background passed below, or the check
        // measures the wrong pair.
        for (int step = 0; step < 12 && contrastRatio(glow, "#0E0F13") < 5; ++step)
            glow = mixColour(glow, kTemplateWhite, 0.15);
        return templateLookOf("#0E0F13", kTemplateWhite, "#FFFFFFB3", glow, "#0E0F13", true,
                              templateNameType(builder, card_types::anton()), card_types::spaceGrotesk());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::nightDots(builder, area);
    }
    std::string kickerColour(const CardLook& look) const override { return look.accent; }
    // The glow is light by construction, so the base's accent ink would read poorly on the white
    // docket.
    std::string docketInk(const CardLook&) const override { return kTemplateInk; }
    std::optional<std::string> docketStroke(const CardLook& look) const override { return look.accent; }
    std::string docketShadow() const override { return "#00000000"; }
};

class BistroTemplate final : public QrTemplate {
public:
    BistroTemplate()
        : QrTemplate(
              QStringLiteral("bistro"), QStringLiteral("Warm bistro"),
              QStringLiteral("A checked tablecloth band, warm paper and your best dishes on plates.")) {}

    CardLook look(const CardBuilder& builder) const override {
        // Without the hasOwnColour test a business with no colour would get accentColour's blue
        // "#1F4E79" instead of this template's red. Either way the result is darkened to contrast
        // 5.5, since white is set on it.
        const std::string red =
            darken(hasOwnColour(builder) ? accentColour(builder) : std::string("#8E2A2A"), 5.5);
        // The name is the same red taken 35 % towards black, so it follows the brand colour but
        // stays darker than the accent.
        return templateLookOf("#FBF5EC", mixColour(red, "#000000", 0.35), "#6F5E52", red, kTemplateWhite,
                              false, templateNameType(builder, card_types::dmSerifDisplay()),
                              card_types::workSans());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::ginghamBand(builder, area);
    }
    // Reserves room for the tablecloth band, so that the content starts below it; the fraction has
    // to stay in step with the band that is drawn.
    double topInset(const QrBox& area) const override { return templateBandInset(area, 0.11); }
    CardType tableType(const CardLook& look) const override { return look.nameType; }
    std::optional<std::string> docketStroke(const CardLook& look) const override { return look.accent; }
    void dishPhoto(CardBuilder& builder, const QString& src, int, double x, double y,
                   double size) const override {
        // The plate's ring is the accent mixed 60 % towards white, a paler line than the docket's
        // outline.
        templatePlate(builder, src, x, y, size, mixColour(builder.look().accent, kTemplateWhite, 0.6));
    }
};

// A loud paper colour with near-black as the accent, whichever ink the paper needs.
class StreetTemplate final : public QrTemplate {
public:
    StreetTemplate()
        : QrTemplate(QStringLiteral("street"), QStringLiteral("Street food"),
                     QStringLiteral(
                         "Loud and stamped, your food in polaroids: for burgers, wraps and late nights.")) {}

    CardLook look(const CardBuilder& builder) const override {
        // Only a colour chosen for the card replaces the yellow; the site's own colour does not.
        const std::string paper =
            builder.design.accent.isEmpty() ? std::string("#FFC531") : accentColour(builder);
        const bool white = templateInkIsWhite(inkOn(paper));
        // The name and the muted text follow the ink that reads on the paper, the muted one at
        // alpha CC, which is 80 %. On the default yellow, if dark ink is chosen, onAccent is the
        // yellow itself, so text on the black accent repeats the paper.
        return templateLookOf(paper, white ? kTemplateWhite : kTemplateInk, white ? "#FFFFFFCC" : "#111111CC",
                              kTemplateInk, white ? std::string(kTemplateWhite) : paper, white,
                              templateNameType(builder, card_types::anton()), card_types::spaceGrotesk());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::halftoneHazard(builder, area);
    }
    double topInset(const QrBox& area) const override { return templateBandInset(area, 0.07); }
    double nameTilt() const override { return -2.5; }
    std::string docketInk(const CardLook&) const override { return kTemplateInk; }
    std::string docketShadow() const override { return kTemplateInk; }
    double docketRound() const override { return 0.02; }
    OfferColours offerColours(const CardLook&) const override { return {kTemplateInk, kTemplateWhite}; }
    // The index matters here: even photos are turned by -5 and odd ones by 4, so neighbours in a
    // row lean different ways.
    void dishPhoto(CardBuilder& builder, const QString& src, int index, double x, double y,
                   double size) const override {
        // The picture is smaller than its square, which leaves room for the white frame and the
        // turn. At size 20 it is 17.6 × 16, placed 1.2 across and 0.8 down, with a frame 1 wide.
        builder.image(src, x + 0.06 * size, y + 0.04 * size, 0.88 * size, 0.8 * size, QStringLiteral("rect"),
                      std::string(kTemplateWhite), 0.05 * size, 0, index % 2 != 0 ? 4 : -5);
    }
};

// Paper, ink and accent are all mixed from the one brand colour, so the card keeps a single hue.
class CafeTemplate final : public QrTemplate {
public:
    CafeTemplate()
        : QrTemplate(QStringLiteral("cafe"), QStringLiteral("Café"),
                     QStringLiteral("Soft colour, your photos in arched windows, round shapes.")) {}

    CardLook look(const CardBuilder& builder) const override {
        const std::string accent = accentColour(builder);
        // 84 % white keeps the paper pale even when the accent is strong.
        const std::string paper = mixColour(accent, kTemplateWhite, 0.84);
        // The accent first goes 45 % towards near-black and is then darkened to contrast 9, so a
        // light brand colour still gives readable ink.
        const std::string ink = darken(mixColour(accent, "#1B1B1B", 0.45), 9);
        return templateLookOf(paper, ink, mixColour(ink, paper, 0.3), darken(accent), kTemplateWhite, false,
                              templateNameType(builder, card_types::fraunces()), card_types::nunito());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::cafeDots(builder, area);
    }
    CardType tableType(const CardLook& look) const override { return look.nameType; }
    double docketRound() const override { return 0.09; }
    void dishPhoto(CardBuilder& builder, const QString& src, int, double x, double y,
                   double size) const override {
        // The arch is narrower than its square and centred in it: at size 25 it is 19 wide and 25
        // high, with 3 free on each side.
        builder.image(src, x + 0.12 * size, y, 0.76 * size, size, QStringLiteral("arch"),
                      std::string(kTemplateWhite), 0.035 * size);
    }
};

// Sets its content over an art background, so this is the one template here that draws a panel
// behind it.
class AiTemplate final : public QrTemplate {
public:
    AiTemplate()
        : QrTemplate(QStringLiteral("ai"), QStringLiteral("Designed with AI"),
                     QStringLiteral(
                         "A background made for your restaurant, with the code on its own clean panel.")) {}

    CardLook look(const CardBuilder& builder) const override {
        const std::string accent = accentColour(builder);
        // The name colour is mixed half and half with near-black before it is darkened to contrast
        // 10, so it stays dark whatever the brand colour is.
        return templateLookOf("#FBF8F3", darken(mixColour(accent, "#141414", 0.5), 10), "#5C6470",
                              darken(accent), kTemplateWhite, false,
                              templateNameType(builder, card_types::fraunces()), card_types::inter());
    }
    void background(CardBuilder& builder, const QrBox& area) const override {
        card_decorations::artBackground(builder, area);
    }
    void panel(CardBuilder& builder, const QrBox& area, double unit) const override {
        // Grows the area by 2 units on every side and fills it with white at alpha E0, about 88 %,
        // so the art shows through only faintly. With unit 1, an area of 60 × 20 gives a panel of
        // 64 × 24 with corners of radius 3.
        builder.rect("#FFFFFFE0", area.x - 2 * unit, area.y - 2 * unit, area.w + 4 * unit, area.h + 4 * unit,
                     3 * unit);
    }
};

// Made on first use, so other files' static objects may ask for templates safely.
struct QrTemplateConstants {
    // Members are initialised in declaration order, and the list below points at these objects
    // inside the same struct. A copy of the struct would keep pointers into the first one, so it
    // is used by reference only.
    CleanTemplate clean;
    MonoTemplate mono;
    BoldTemplate bold;
    FreshTemplate fresh;
    ElegantTemplate elegant;
    NightTemplate night;
    BistroTemplate bistro;
    StreetTemplate street;
    CafeTemplate cafe;
    AiTemplate ai;
    // The catalogue in list order, then the AI template, which is found by id only.
    std::vector<const QrTemplate*> all{&clean, &mono,   &bold,   &fresh, &elegant,
                                       &night, &bistro, &street, &cafe,  &ai};
};

// The one instance lives until the program ends, so pointers and references to its templates can
// be kept by callers during normal running.
const QrTemplateConstants& qrTemplateConstants() {
    static const QrTemplateConstants constants;
    return constants;
}

} // namespace

Json QrTemplate::toJson() const {
    return Json{{"id", platform::toStdString(id)},
                {"name", platform::toStdString(name)},
                {"about", platform::toStdString(about)}};
}

const std::vector<const QrTemplate*>& QrTemplate::catalogue() {
    // Drops the last entry, which leaves nine of the ten. The AI template must therefore stay
    // last: one added after it would be hidden itself and put the AI template in the list.
    static const std::vector<const QrTemplate*> listed(qrTemplateConstants().all.begin(),
                                                       qrTemplateConstants().all.end() - 1);
    return listed;
}

// Searches the full list, so "ai" is found although the catalogue leaves it out. The match is
// case-sensitive; an unknown id gives null, which buildQrCard replaces with clean().
const QrTemplate* QrTemplate::byId(const QString& id) {
    for (const QrTemplate* entry : qrTemplateConstants().all)
        if (entry->id == id)
            return entry;
    return nullptr;
}

const QrTemplate& QrTemplate::clean() {
    return qrTemplateConstants().clean;
}

// The three painting hooks add nothing by default, so a template without decoration, frame or
// panel needs no code for them.
void QrTemplate::background(CardBuilder&, const QrBox&) const {}

void QrTemplate::frame(CardBuilder&, const QrBox&, bool, double) const {}

void QrTemplate::panel(CardBuilder&, const QrBox&, double) const {}

double QrTemplate::topInset(const QrBox&) const {
    return 0;
}

double QrTemplate::nameTilt() const {
    return 0;
}

CardType QrTemplate::kickerType(const CardLook& look) const {
    return look.ctaType;
}

std::string QrTemplate::kickerColour(const CardLook& look) const {
    return look.muted;
}

// Does not depend on the look, so the type may be neither the name nor the label type; its web
// font joins the document when text() is called with it.
CardType QrTemplate::tableType(const CardLook&) const {
    return card_types::anton();
}

// Suits looks whose accent is dark. A template with a light accent has to override this, because
// the docket is white.
std::string QrTemplate::docketInk(const CardLook& look) const {
    return look.accent;
}

std::optional<std::string> QrTemplate::docketStroke(const CardLook&) const {
    return std::nullopt;
}

std::string QrTemplate::docketShadow() const {
    return {};
}

double QrTemplate::docketRound() const {
    return 0.05;
}

OfferColours QrTemplate::offerColours(const CardLook& look) const {
    // The offer's colours are a contrasting pair by way of the look: the accent and the colour
    // meant to be set on it.
    return {look.accent, look.onAccent};
}

bool QrTemplate::photoFills() const {
    return false;
}

ScrimColours QrTemplate::photoScrim(CardBuilder& builder, const QrBox& area, double fromY) const {
    // fromY is a position on the card, not an offset into the area: with y 10, height 80 and fromY
    // 50 the fade is 40 high and ends at the area's bottom edge. It runs from clear to black at
    // about 85 %, which lets the white colours returned below read on a bright photo.
    builder.rect(CardBuilder::gradient({"#00000000", "#000000D9"}), area.x, fromY, area.w,
                 area.y + area.h - fromY);
    return {"#FFFFFF", "#FFFFFFD9"};
}

void QrTemplate::dishPhoto(CardBuilder& builder, const QString& src, int, double x, double y,
                           double size) const {
    // Ignores the index, so each dish looks alike: a square photo without a frame, its corners
    // rounded by 4 mm at size 25.
    builder.image(src, x, y, size, size, QStringLiteral("round"), std::nullopt, 0, 0.16 * size);
}

} // namespace harlune
