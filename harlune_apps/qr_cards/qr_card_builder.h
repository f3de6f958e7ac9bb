#pragma once

#include "harlune_apps/qr_cards/card_look.h"
#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_box.h"
#include "harlune_apps/qr_cards/qr_card_input.h"
#include "harlune_apps/qr_cards/qr_cards.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace harlune {

class QrTemplate;

// Where the code square (with its quiet zone) sits on the card, mm.
struct CodeBox {
    double size = 0;
    double x = 0;
    double y = 0;
};

// How a card text is set beyond its box and size bounds; what is not given comes from the typeface.
struct CardTextStyle {
    QString align = QStringLiteral("center"); // "left", "center" or "right"
    std::optional<bool> italic{};
    double leading = 1.08;
    int lines = 1;
    double rot = 0;
    std::optional<double> tracking{};
    std::optional<bool> upper{};
    std::optional<int> weight{};
};

// Collects the drawing steps of one card, in painting order, in millimetres on the card. One builder per
// card: made by buildQrCard, filled by one layout, read once to write the document.
class CardBuilder {
public:
    CardBuilder(QrCardInput input, QrDesign design, QrFormat format, QrSymbol code, char ecl,
                const QrTemplate& cardTemplate);
    CardBuilder(const CardBuilder&) = delete;
    CardBuilder& operator=(const CardBuilder&) = delete;

    const QrCardInput input;
    const QrDesign design;
    const QrFormat format;
    const QrSymbol code;
    const char ecl; // 'M' or 'H'
    const QrTemplate& cardTemplate;

    // The steps so far (a JSON array), the web-font queries they use in first-use order, and the code's
    // place once the docket has drawn it.
    const Json& ops() const { return _ops; }
    const QStringList& fonts() const { return _fonts; }
    const std::optional<CodeBox>& codeBox() const { return _codeBox; }
    // The card's look, made by the template on first use and kept.
    const CardLook& look() const;

    // The basic steps. fill is a colour text or a gradient; keys with default values are left out.
    void rect(Json fill, double x, double y, double w, double h, double r = 0,
              std::optional<std::string> stroke = std::nullopt, double sw = 0);
    void image(const QString& src, double x, double y, double w, double h,
               const QString& clip = QStringLiteral("rect"), std::optional<std::string> frame = std::nullopt,
               double frameW = 0, double r = 0, double rot = 0);
    // A white circle, stroked when a stroke is given (the plates and rings behind round photos).
    void circle(std::optional<std::string> stroke, double cx, double cy, double r, double sw);
    // A top-to-bottom linear gradient fill.
    static Json gradient(const std::vector<std::string>& stops);
    void pattern(const QString& kind, const std::string& colour, double x, double y, double w, double h,
                 double scale, double opacity = 1);
    // Every later step is clipped to the circle (the round sticker).
    void clip(double cx, double cy, double r);
    // Fits the text into the box with estimated widths and appends its step; adds the type's font.
    CardTextFit text(const QString& text, const CardType& type, const std::string& colour, const QrBox& box,
                     double maxSize, double minSize, const CardTextStyle& style = {});
    // One line, no tracking, no upper case.
    CardTextFit plainText(const QString& text, const CardType& type, const std::string& colour, int weight,
                          const QrBox& box, double maxSize, double minSize,
                          const QString& align = QStringLiteral("center"));
    // Adds a web-font query to the document's fonts (once).
    void useFont(const QString& query);

    // The area grown by the bleed on every side that lies on the card's edge (within 0.01 mm).
    QrBox bleedRect(const QrBox& area) const;
    // The accent mixed 45 % towards black, darkened to contrast 10 with white.
    std::string darkAccent() const;
    // The dark accent over the bleed-extended area.
    void fillDark(const QrBox& area);

    // The code docket: a white ticket with its header, the code, the call to action and the hint line.
    static double docketHeight(double w) { return 1.3 * w; }
    // The docket width for a box: as large as fits, or sized for the design's code size (never below the
    // format's minimum, never beyond the box).
    double docketWidth(double maxW, double maxH) const;
    void docket(double x, double y, double w, bool notches = true, const std::string& shadow = {},
                std::optional<std::string> stroke = std::nullopt, double sw = 0);
    // The docket with the template's stroke and shadow, notched unless the card is round.
    void templatedDocket(double x, double y, double w);
    // The call to action when the design has none.
    QString defaultCta() const;
    // The dark strip's "Order online" and, with `line`, the site's address under it.
    void productStrip(double x, double y, double w, double h, const QString& align = QStringLiteral("left"),
                      bool line = true);
    void orderOnlineLine(double x, double y, double w, double h,
                         const QString& align = QStringLiteral("center"));
    void addressLine(double x, double y, double w, double h, const QString& align = QStringLiteral("center"));
    // The offer as a pill centred on cx; nothing when the design has no offer.
    void offerBadge(double cx, double y, double w, double h);

private:
    void append(Json op);

    Json _ops = Json::array();
    QStringList _fonts;
    std::optional<CodeBox> _codeBox;
    mutable std::optional<CardLook> _look;
};

// The website's heading font at weight 700 when the design asks for it; none otherwise.
std::optional<CardType> websiteType(const CardBuilder& builder);
// The design's colour, else the site's, upper case; "#1F4E79" when neither is "#RRGGBB".
std::string accentColour(const CardBuilder& builder);
// The design or the site has a "#RRGGBB" colour of its own.
bool hasOwnColour(const CardBuilder& builder);

} // namespace harlune
