/*
 * Turns the designer's two JSON documents, the studio's offers and the current design, into the
 * rows and background tiles of the customise form. Each row is a map with its label, current state
 * and whether it is shown and enabled; while the form is busy every row is disabled. Pickers
 * resolve their value against the offered options, so a design value that is no longer offered is
 * not displayed. Separate helpers convert field text to and from JSON and format the price.
 * Nothing here changes the design.
 */
#include "brenvik_app/src/cloud/business/qr_designer/customise.h"

#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_words.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace brenvik {

namespace {

namespace fields = platform::fields;

QVariantList qrPickerItems(const std::vector<QrPickerOption>& options) {
    QVariantList items;
    for (const QrPickerOption& option : options)
        items.append(
            QVariantMap{{QStringLiteral("value"), option.id}, {QStringLiteral("label"), option.name}});
    return items;
}

// Builds a picker row. Its key contains the value shown, for example "qr-format-custom", so the
// key changes with the selection and not only with the field.
QVariantMap qrPickerRow(const char* designKey, const QString& label,
                        const std::vector<QrPickerOption>& options, const Json& design, bool busy) {
    const QString shown = QrCustomise::shownValue(options, design, designKey);
    return {
        {QStringLiteral("key"), QStringLiteral("qr-") + QLatin1String(designKey) + QLatin1Char('-') + shown},
        {QStringLiteral("designKey"), QLatin1String(designKey)},
        {QStringLiteral("label"), label},
        {QStringLiteral("value"), shown},
        {QStringLiteral("items"), qrPickerItems(options)},
        {QStringLiteral("shown"), true},
        {QStringLiteral("enabled"), !busy}};
}

// Builds a text field row. The number flag, the "mm" suffix and the length limit follow from the
// design key, so a new numeric field has to be added to isNumberField to get its suffix.
QVariantMap qrFieldRow(const char* designKey, const QString& label, bool shown, bool busy,
                       const QString& wording) {
    const QString key = QLatin1String(designKey);
    const bool number = QrCustomise::isNumberField(key);
    QVariantMap row{{QStringLiteral("key"), QStringLiteral("qr-") + key},
                    {QStringLiteral("designKey"), key},
                    {QStringLiteral("label"), label},
                    {QStringLiteral("maxLength"), QrCustomise::maxLength(key)},
                    {QStringLiteral("number"), number},
                    {QStringLiteral("suffix"), number ? qrWord(wording, "mm") : QString()},
                    {QStringLiteral("help"),
                     key == u"qr_mm" ? qrWord(wording, "Leave blank for automatic sizing") : QString()},
                    {QStringLiteral("shown"), shown},
                    {QStringLiteral("enabled"), !busy}};
    return row;
}

// The caller works out the checked state, because the switches differ in what an unset value
// means.
QVariantMap qrSwitchRow(const char* designKey, const QString& label, bool checked, bool busy) {
    return {{QStringLiteral("key"), QStringLiteral("qr-") + QLatin1String(designKey)},
            {QStringLiteral("designKey"), QLatin1String(designKey)},
            {QStringLiteral("label"), label},
            {QStringLiteral("checked"), checked},
            {QStringLiteral("shown"), true},
            {QStringLiteral("enabled"), !busy}};
}

// Takes the full key as given and has no design key, since a button starts an action and holds no
// value of the design.
QVariantMap qrButtonRow(const char* key, const QString& label, bool shown, bool busy) {
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("shown"), shown},
            {QStringLiteral("enabled"), !busy}};
}

} // namespace

// Limits the characters per field. Seven fits a colour such as "#1B1B1B"; a key not named here,
// like "offer" or "width", gets 80.
int QrCustomise::maxLength(const QString& designKey) {
    if (designKey == u"accent")
        return 7;
    if (designKey == u"cta" || designKey == u"kicker")
        return 60;
    if (designKey == u"wish")
        return 300;
    return 80;
}

bool QrCustomise::isNumberField(const QString& designKey) {
    return designKey == u"width" || designKey == u"height" || designKey == u"qr_mm";
}

// Reads id and name pairs from a list; anything but an array gives no options. Entries that are
// not objects or have no id are skipped, and ids are turned into text so that a numeric id can be
// matched later.
std::vector<QrPickerOption> QrCustomise::options(const Json& list) {
    std::vector<QrPickerOption> options;
    if (!list.is_array())
        return options;
    for (const Json& entry : list) {
        if (!entry.is_object() || !fields::has(entry, "id"))
            continue;
        const QString id = fields::textForm(fields::member(entry, "id"));
        const QString name = fields::textForm(fields::member(entry, "name"));
        // Ids stay unique. A repeated id keeps its first place but takes the later name: a/One,
        // b/Two, a/Three becomes a/Three, b/Two.
        const auto found = std::find_if(options.begin(), options.end(),
                                        [&id](const QrPickerOption& option) { return option.id == id; });
        if (found != options.end())
            found->name = name;
        else
            options.push_back({id, name});
    }
    return options;
}

// Gives the id a picker displays: the design's value if it is among the options, otherwise the
// first option. With fonts "template" and "website", a stored "serif" shows as "template". The
// design itself keeps its value. No options give an empty text.
QString QrCustomise::shownValue(const std::vector<QrPickerOption>& options, const Json& design,
                                const char* key) {
    if (options.empty())
        return {};
    const Json& value = fields::member(design, key);
    if (!value.is_null()) {
        const QString text = fields::textForm(value);
        for (const QrPickerOption& option : options) {
            if (option.id == text)
                return text;
        }
    }
    return options.front().id;
}

QVariantMap QrCustomise::rows(const Json& studio, const Json& design, bool busy, const QString& wording) {
    // Read from the design itself and not from the picker's fallback, so width and height appear
    // only when the design really says "custom".
    const bool custom = fields::member(design, "format") == Json("custom");
    // The studio offers generated backgrounds only if it has an "ai" object; without one the wish
    // field and the create button are hidden.
    const bool ai = fields::member(studio, "ai").is_object();
    const std::vector<QrPickerOption> fonts{{QStringLiteral("template"), qrWord(wording, "Design font")},
                                            {QStringLiteral("website"), qrWord(wording, "Website font")}};
    // Hidden rows are put in as well, marked as not shown, so the set of keys is the same for
    // every studio and design.
    QVariantMap rows;
    rows[QStringLiteral("template")] = qrPickerRow(
        "template", qrWord(wording, "Design"), options(fields::member(studio, "templates")), design, busy);
    rows[QStringLiteral("format")] = qrPickerRow("format", qrWord(wording, "Print format"),
                                                 options(fields::member(studio, "formats")), design, busy);
    rows[QStringLiteral("layout")] = qrPickerRow("layout", qrWord(wording, "Layout"),
                                                 options(fields::member(studio, "layouts")), design, busy);
    rows[QStringLiteral("width")] = qrFieldRow("width", qrWord(wording, "Width"), custom, busy, wording);
    rows[QStringLiteral("height")] = qrFieldRow("height", qrWord(wording, "Height"), custom, busy, wording);
    rows[QStringLiteral("font")] = qrPickerRow("font", qrWord(wording, "Name font"), fonts, design, busy);
    rows[QStringLiteral("accent")] =
        qrFieldRow("accent", qrWord(wording, "Advanced colour (hex code)"), true, busy, wording);
    rows[QStringLiteral("cta")] =
        qrFieldRow("cta", qrWord(wording, "Message by the code"), true, busy, wording);
    rows[QStringLiteral("offer")] = qrFieldRow("offer", qrWord(wording, "Offer line"), true, busy, wording);
    rows[QStringLiteral("kicker")] =
        qrFieldRow("kicker", qrWord(wording, "Line under your name"), true, busy, wording);
    rows[QStringLiteral("qr_mm")] = qrFieldRow("qr_mm", qrWord(wording, "Code size"), true, busy, wording);
    // Photos are on unless the design says false, so an unset value counts as on.
    rows[QStringLiteral("photos")] = qrSwitchRow("photos", qrWord(wording, "Use your photos"),
                                                 fields::member(design, "photos") != Json(false), busy);
    // The reverse of the photos switch: only a literal true turns the logo on, and an unset value
    // counts as off.
    rows[QStringLiteral("centre_logo")] =
        qrSwitchRow("centre_logo", qrWord(wording, "Logo in the code"),
                    fields::member(design, "centre_logo") == Json(true), busy);
    rows[QStringLiteral("wish")] =
        qrFieldRow("wish", qrWord(wording, "Describe a new background"), ai, busy, wording);
    rows[QStringLiteral("createArt")] = qrButtonRow(
        "qr-create-backgrounds",
        qrWordWith(wording, "Create backgrounds · {price}", {{"price", priceText(studio)}}), ai, busy);
    // Offered only while the design has a background to remove, whether or not the studio can
    // create new ones.
    rows[QStringLiteral("removeArt")] = qrButtonRow(
        "qr-remove-background", qrWord(wording, "Remove background"), fields::has(design, "art"), busy);
    return rows;
}

// Lists the studio's variations as tiles, in their given order; if there is no array of them, the
// list is empty.
QVariantList QrCustomise::backgrounds(const Json& studio, const Json& design, bool busy,
                                      const QString& wording) {
    QVariantList entries;
    const Json& variations = fields::member(studio, "variations");
    if (!variations.is_array())
        return entries;
    // The selected tile is found by comparing art by value, so two variations with equal art are
    // both marked. The null check below stops a variation without art from looking selected when
    // the design has none.
    const Json& chosen = fields::member(design, "art");
    int position = 0;
    for (const Json& variation : variations) {
        if (!variation.is_object())
            continue;
        // Counted after the skip, so titles and keys run without gaps: an object, a number and
        // another object give backgrounds 1 and 2.
        ++position;
        const Json& art = fields::member(variation, "art");
        entries.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("qr-background-%1").arg(position)},
                                   {QStringLiteral("title"), qrWordWith(wording, "Background {n}",
                                                                        {{"n", QString::number(position)}})},
                                   {QStringLiteral("art"), platform::toVariant(art)},
                                   {QStringLiteral("selected"), !chosen.is_null() && chosen == art},
                                   {QStringLiteral("enabled"), !busy}});
    }
    return entries;
}

// Text that does not parse as a number gives JSON null and not zero, so an unset size stays
// distinct from a size of 0.
Json QrCustomise::numberValue(const QString& text) {
    const std::optional<double> number = BusinessNumberInput::parseNumber(text);
    return number ? Json(*number) : Json();
}

// The price comes in pence and is shown in pounds with two decimals: 250 becomes "£2.50". A price
// that is missing or not a number reads "£0.00".
QString QrCustomise::priceText(const Json& studio) {
    const Json& pence = fields::member(fields::member(studio, "ai"), "price_pence");
    const double amount = pence.is_number() ? pence.get<double>() : 0.0;
    return QStringLiteral("£") + QString::number(amount / 100.0, 'f', 2);
}

QString QrCustomise::fieldText(const Json& design, const char* key) {
    const Json& value = fields::member(design, key);
    if (value.is_null())
        return {};
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    // Fifteen significant digits hide binary rounding noise and drop trailing zeros: 88.9 reads
    // "88.9" and 105.0 reads "105".
    if (value.is_number_float())
        return QString::number(value.get<double>(), 'g', 15);
    return fields::textForm(value);
}

} // namespace brenvik
