/*
 * Builds the style chips, the colour swatches and the design patch of a chosen style from two
 * fixed tables. The chips are the styles whose template the studio data offers. The swatches and
 * the colour name come from one shared option list, so the name shown always belongs to the
 * selected swatch. An empty accent stands for the website's own colour throughout.
 */
#include "brenvik_app/src/cloud/business/qr_designer/styles.h"

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_words.h"
#include "platform/json/json_fields.h"

#include <QColor>
#include <QVariantMap>

namespace brenvik {

// Each colour here is also in qrPalette, so choosing a style selects a palette swatch and adds no
// "Current colour" entry.
const std::array<QrStyle, 4> _styles{{
    {"#1E6B52", "clean", "Simple", false},
    {"#B74426", "bold", "Bold", false},
    {"#573D70", "elegant", "Elegant", false},
    {"#805239", "cafe", "Cosy café", true},
}};

// Hex values stay upper-case and distinct: the accent is upper-cased before it is compared with
// them, so a lower-case entry would never match.
const std::array<QrPaletteColour, 10> qrPalette{{
    {"#1E6B52", "Forest green"},
    {"#456B3C", "Olive green"},
    {"#146F74", "Teal"},
    {"#24558A", "Ocean blue"},
    {"#25334D", "Navy"},
    {"#573D70", "Plum"},
    {"#963F53", "Berry"},
    {"#B74426", "Terracotta"},
    {"#916713", "Mustard"},
    {"#805239", "Coffee"},
}};

namespace {

bool qrStudioOffers(const Json& studio, const char* templateId) {
    const Json& templates = platform::fields::member(studio, "templates");
    if (!templates.is_array())
        return false;
    for (const Json& entry : templates) {
        // Compared as Json values, so an id that is not a string simply fails to match.
        if (entry.is_object() && platform::fields::member(entry, "id") == Json(templateId))
            return true;
    }
    return false;
}

struct QrSwatchOption {
    QString value;
    QString name;
};

// Expects `current` already upper-cased, as both callers pass it.
std::vector<QrSwatchOption> qrSwatchOptions(const QString& current, const QString& wording) {
    std::vector<QrSwatchOption> options{{QString(), qrWord(wording, "Your website’s colour")}};
    // An empty accent is covered by the website entry above, so it must not add a second one at
    // the end.
    bool listed = current.isEmpty();
    for (const QrPaletteColour& colour : qrPalette) {
        const QString hex = QString::fromLatin1(colour.hex);
        options.push_back({hex, qrWord(wording, colour.name)});
        listed = listed || hex == current;
    }
    // "#1E6B52" is Forest green, which leaves 11 options; "#123ABC" is in no entry and becomes the
    // twelfth.
    if (!listed)
        options.push_back({current, qrWord(wording, "Current colour")});
    return options;
}

} // namespace

QVariantList qrStyleChips(const Json& studio, const Json& design, const QString& wording) {
    const Json& chosen = platform::fields::member(design, "template");
    QVariantList chips;
    for (const QrStyle& style : _styles) {
        if (!qrStudioOffers(studio, style.id))
            continue;
        const QString id = QString::fromLatin1(style.id);
        chips.append(QVariantMap{{QStringLiteral("id"), id},
                                 {QStringLiteral("key"), QStringLiteral("qr-style-") + id},
                                 {QStringLiteral("name"), qrWord(wording, style.name)},
                                 {QStringLiteral("colour"), QString::fromLatin1(style.colour)},
                                 {QStringLiteral("selected"), chosen == Json(style.id)}});
    }
    return chips;
}

// The patch carries "art" as null instead of leaving it out, since a key that is absent would tell
// the merge nothing about the background.
Json qrStylePatch(const QString& id) {
    for (const QrStyle& style : _styles) {
        if (id == QLatin1String(style.id))
            return Json{{"template", style.id},
                        {"accent", style.colour},
                        {"photos", style.photos},
                        {"font", "template"},
                        {"art", nullptr}};
    }
    return Json::object();
}

QVariantList qrColourSwatches(const QString& accent, const QString& wording) {
    const QString current = accent.toUpper();
    QVariantList swatches;
    for (const QrSwatchOption& option : qrSwatchOptions(current, wording)) {
        // Exactly one swatch is selected, because the options are distinct and the list always
        // includes the current value.
        const bool selected = option.value == current;
        QString fill;
        // HexArgb writes the alpha first, the order in which QML reads eight-digit colour strings.
        if (!option.value.isEmpty())
            fill = QrCardPicture::colour(Json(platform::toStdString(option.value))).name(QColor::HexArgb);
        const QString icon = selected                 ? QStringLiteral("check")
                             : option.value.isEmpty() ? QStringLiteral("public")
                                                      : QString();
        swatches.append(QVariantMap{{QStringLiteral("value"), option.value},
                                    {QStringLiteral("key"), QStringLiteral("qr-swatch-") + option.value},
                                    {QStringLiteral("name"), option.name},
                                    {QStringLiteral("fill"), fill},
                                    {QStringLiteral("selected"), selected},
                                    {QStringLiteral("icon"), icon}});
    }
    return swatches;
}

// The accent may come in any letter case: "#24558a" gives the worded "Ocean blue".
QString qrColourName(const QString& accent, const QString& wording) {
    const QString current = accent.toUpper();
    for (const QrSwatchOption& option : qrSwatchOptions(current, wording)) {
        if (option.value == current)
            return option.name;
    }
    return qrWord(wording, "Current colour");
}

} // namespace brenvik
