/*
 * Turns drawing calls into the ordered list of JSON steps that makes up a card. Each drawing
 * method builds one step, leaves out optional fields that would have no effect, and hands it to
 * append, the one place where steps are cleaned and stored. Text steps also record the web font
 * they need and return the fit, so a caller can go on from the size reached. The functions at the
 * end pick the typeface and colour from the design and the business's website.
 */
#include "harlune_apps/qr_cards/qr_card_builder.h"

#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_model/apps/look/site_colours.h"
#include "platform/text/ecma_text.h"

#include <cmath>
#include <utility>

namespace harlune {

namespace {

// Blocks are placed from each other's measures, so one undefined number would spread through a card; a
// reader treats a missing length as 0, and so the step is written with 0 rather than with a NaN or an
// infinity that no JSON reader takes.
void builderFiniteNumbers(Json& op) {
    // Only the step's own fields are visited, not numbers nested in a value such as a gradient
    // fill. Integers cannot be infinite or NaN, so the test is limited to floats.
    for (auto& [key, value] : op.items())
        if (value.is_number_float() && !std::isfinite(value.get<double>()))
            value = 0.0;
}

// Brings colours to one spelling, so " #1f4e79 " and "#1F4E79" come out the same.
std::string builderTrimmedColour(const QString& colour) {
    return platform::toStdString(platform::ecma::trim(colour).toUpper());
}

} // namespace

CardBuilder::CardBuilder(QrCardInput cardInput, QrDesign cardDesign, QrFormat cardFormat, QrSymbol cardCode,
                         char level, const QrTemplate& chosenTemplate)
    : input(std::move(cardInput))
    , design(std::move(cardDesign))
    , format(std::move(cardFormat))
    , code(std::move(cardCode))
    , ecl(level)
    , cardTemplate(chosenTemplate) {}

// Computed on first use and then kept, so a later change to the design or input no longer alters
// it. The template receives this builder while _look is still empty; a template that asked for
// builder.look() while making its look would recurse without end.
const CardLook& CardBuilder::look() const {
    if (!_look)
        _look = cardTemplate.look(*this);
    return *_look;
}

void CardBuilder::append(Json op) {
    builderFiniteNumbers(op);
    _ops.push_back(std::move(op));
}

void CardBuilder::rect(Json fill, double x, double y, double w, double h, double r,
                       std::optional<std::string> stroke, double sw) {
    Json op{{"t", "rect"}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"fill", std::move(fill)}};
    // A comparison with NaN is false, so an undefined radius or stroke width is left out here and
    // never reaches the clean-up in append.
    if (r > 0)
        op["r"] = r;
    if (stroke)
        op["stroke"] = std::move(*stroke);
    if (sw > 0)
        op["sw"] = sw;
    append(std::move(op));
}

void CardBuilder::image(const QString& src, double x, double y, double w, double h, const QString& clip,
                        std::optional<std::string> frame, double frameW, double r, double rot) {
    Json op{{"t", "img"}, {"src", platform::toStdString(src)},  {"x", x}, {"y", y}, {"w", w},
            {"h", h},     {"clip", platform::toStdString(clip)}};
    if (r > 0)
        op["r"] = r;
    // Tested against 0 rather than by sign, because a picture may be turned either way.
    if (rot != 0)
        op["rot"] = rot;
    if (frame)
        op["frame"] = std::move(*frame);
    if (frameW > 0)
        op["fw"] = frameW;
    append(std::move(op));
}

void CardBuilder::circle(std::optional<std::string> stroke, double cx, double cy, double r, double sw) {
    Json op{{"t", "circle"}, {"cx", cx}, {"cy", cy}, {"r", r}, {"fill", "#FFFFFF"}};
    if (stroke)
        op["stroke"] = std::move(*stroke);
    if (sw > 0)
        op["sw"] = sw;
    append(std::move(op));
}

// Only builds a fill value to pass to a step such as rect; it adds nothing to the card itself. The
// stops carry no positions, just their order.
Json CardBuilder::gradient(const std::vector<std::string>& stops) {
    Json colours = Json::array();
    for (const std::string& stop : stops)
        colours.push_back(stop);
    return Json{{"type", "linear"}, {"stops", std::move(colours)}, {"angle", 180.0}};
}

void CardBuilder::pattern(const QString& kind, const std::string& colour, double x, double y, double w,
                          double h, double scale, double opacity) {
    Json op{{"t", "pattern"},   {"kind", platform::toStdString(kind)},
            {"x", x},           {"y", y},
            {"w", w},           {"h", h},
            {"colour", colour}, {"scale", scale}};
    if (opacity < 1)
        op["opacity"] = opacity;
    append(std::move(op));
}

void CardBuilder::clip(double cx, double cy, double r) {
    append(Json{{"t", "clip"}, {"shape", "circle"}, {"cx", cx}, {"cy", cy}, {"r", r}});
}

// Fits the text into the box first and writes the result next to the request: the full text, the
// size limits and the line count stay in the step beside the fitted lines, size and squeeze.
CardTextFit CardBuilder::text(const QString& text, const CardType& type, const std::string& colour,
                              const QrBox& box, double maxSize, double minSize, const CardTextStyle& style) {
    useFont(type.fontQuery);
    // The style's optional values tell "not set" from "set to off": a tracking of 0 in the style
    // overrides the 0.22 of Jost, while an unset one keeps it.
    const bool italic = style.italic.value_or(type.italic);
    const double tracking = style.tracking.value_or(type.tracking);
    const bool upper = style.upper.value_or(type.upper);
    const int weight = style.weight.value_or(type.weight);
    // The fit receives the text as typed together with the upper flag, whereas the step's "text"
    // field is upper-cased separately below; both have to follow the same flag or the lines and
    // the text would differ.
    CardTextFit fitted = QrCards::fit(text, type.family, style.lines, upper, box.h, style.leading, maxSize,
                                      minSize, tracking, box.w);

    Json lines = Json::array();
    for (const QString& line : fitted.lines)
        lines.push_back(platform::toStdString(line));
    Json op{{"t", "text"},
            {"text", platform::toStdString(upper ? text.toUpper() : text)},
            {"x", box.x},
            {"y", box.y},
            {"w", box.w},
            {"h", box.h},
            {"font", platform::toStdString(type.family)},
            {"weight", weight}};
    if (italic)
        op["italic"] = true;
    op["size"] = fitted.size;
    op["max"] = maxSize;
    op["min"] = minSize;
    op["lines"] = style.lines;
    op["fit"] = std::move(lines);
    if (fitted.squeeze < 1)
        op["squeeze"] = fitted.squeeze;
    op["colour"] = colour;
    op["align"] = platform::toStdString(style.align);
    op["valign"] = "middle";
    if (tracking != 0)
        op["tracking"] = tracking;
    // Upper-casing never changes the direction, but the original is what the business typed.
    if (QrCards::isRtl(text))
        op["rtl"] = true;
    if (style.rot != 0)
        op["rot"] = style.rot;
    op["leading"] = style.leading;
    append(std::move(op));
    return fitted;
}

// One line without added spacing or capitals, whatever the typeface asks for; its slant still
// applies, because italic is left unset.
CardTextFit CardBuilder::plainText(const QString& text, const CardType& type, const std::string& colour,
                                   int weight, const QrBox& box, double maxSize, double minSize,
                                   const QString& align) {
    CardTextStyle style;
    style.align = align;
    style.lines = 1;
    style.tracking = 0;
    style.upper = false;
    style.weight = weight;
    // The parameter hides the method of the same name, so the call needs this->.
    return this->text(text, type, colour, box, maxSize, minSize, style);
}

void CardBuilder::useFont(const QString& query) {
    // A website without a web font has no query to load; an empty one would only ask the service for nothing.
    if (query.isEmpty() || _fonts.contains(query))
        return;
    // Each query is kept once, in the order of first use.
    _fonts.append(query);
}

std::optional<CardType> websiteType(const CardBuilder& builder) {
    if (builder.design.font != QLatin1String("website"))
        return std::nullopt;
    return CardType{builder.input.siteFamily, builder.input.siteFontQuery, 700, false, false, 0};
}

// The design's accent wins over the website's, and a fixed blue comes last. Text that is not a hex
// colour is passed over without an error, so a mistyped accent gives the website's colour.
std::string accentColour(const CardBuilder& builder) {
    if (isHexColour(platform::toStdString(builder.design.accent)))
        return builderTrimmedColour(builder.design.accent);
    if (isHexColour(platform::toStdString(builder.input.siteAccent)))
        return builderTrimmedColour(builder.input.siteAccent);
    return "#1F4E79";
}

// Repeats the two tests of accentColour and is false exactly when that function returns its fixed
// blue, so the two must change together.
bool hasOwnColour(const CardBuilder& builder) {
    return isHexColour(platform::toStdString(builder.design.accent)) ||
           isHexColour(platform::toStdString(builder.input.siteAccent));
}

} // namespace harlune
