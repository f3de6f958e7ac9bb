/*
 * Reads card designs from JSON, writes them back, and holds the constant format and layout lists
 * that a design's ids are checked against. QrDesign::fromJson goes field by field through the
 * small helpers above it, which replace a value that does not fit with a default; only the three
 * lengths throw a QrCardError. That error passes through fromBody to the caller, while
 * QrDesignStore::load goes through qrStoredDesign, which catches it and gives the default design.
 * QrFormat::of turns a finished design into the measurements to draw with.
 */
#include "harlune_apps/qr_cards/qr_design.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_cards.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/text/ecma_text.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcQrDesign, "harlune.apps.qr_cards")

namespace harlune {
namespace {

// The numbers go by position (width, height, bleed, safe margin, all in millimetres), so swapping
// two of them still compiles. A null sheet leaves the optional empty, and toJson then writes no
// "sheet" key. The narrowest code is not set here: minQr derives it from the id, so a new format
// gets 25 mm unless it is social or named there.
QrFormat qrFixedFormat(const char16_t* id, const char16_t* name, const char16_t* about, double w, double h,
                       double bleed, double safe, bool round, const char16_t* sheet, bool social,
                       bool forTables) {
    QrFormat format;
    format.id = QString::fromUtf16(id);
    format.name = QString::fromUtf16(name);
    format.about = QString::fromUtf16(about);
    format.w = w;
    format.h = h;
    format.bleed = bleed;
    format.safe = safe;
    format.round = round;
    if (sheet)
        format.sheet = QString::fromUtf16(sheet);
    format.social = social;
    format.forTables = forTables;
    return format;
}

// NaN would slip through std::clamp and reach every drawing: it counts as the smallest side.
double qrClampedSide(double value, double min, double max) {
    // Infinities need no case of their own, as clamp brings them to the nearer end.
    return std::isnan(value) ? min : std::clamp(value, min, max);
}

// The pointer leads into the object itself, so it holds only while that object lives unchanged.
// Null means the key is missing; a key holding JSON null gives a real pointer, which callers must
// test separately.
const Json* qrDesignField(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A length of the design: none for missing or null, the number held in range, else the owner's sentence.
std::optional<double> qrDesignLength(const Json& object, const char* key, double min, double max,
                                     const char16_t* refusal) {
    const Json* value = qrDesignField(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    // A Json built in code may hold NaN or an infinity; neither is a size.
    if (!value->is_number() || !std::isfinite(value->get<double>()))
        throw QrCardError(QString::fromUtf16(refusal));
    // A number out of range is moved, not refused: a "qr_mm" of 400 becomes 150 and one of 3
    // becomes 15. A width of -5 becomes 0, which QrFormat::of treats as not set.
    return std::clamp(value->get<double>(), min, max);
}

// An id compared exactly: only a text can equal one.
QString qrDesignId(const Json& object, const char* key) {
    // Anything but a text gives an empty id. No format or layout carries one, so fromJson then
    // keeps its default.
    const Json* value = qrDesignField(object, key);
    return value && value->is_string() ? platform::stringOf(*value) : QString();
}

// Missing and null are both no text; any other value is read as text.
QString qrDesignText(const Json& object, const char* key, int max) {
    const Json* value = qrDesignField(object, key);
    return value && !value->is_null() ? cleanCardText(*value, max) : QString();
}

QString qrDesignAccent(const Json& object) {
    const Json* value = qrDesignField(object, "accent");
    if (!value || value->is_null())
        return QString();
    // Kept trimmed: a colour text with blanks around it reads as black in the colour arithmetic.
    const QString text = platform::ecma::trim(valueText(*value));
    // One spelling per colour, so that designs differing only in letter case compare equal: "
    // #1a2b3c " is kept as "#1A2B3C". A text that is no hex colour becomes empty, meaning no
    // accent, and raises no error.
    return isHexColour(platform::toStdString(text)) ? text.toUpper() : QString();
}

std::optional<QString> qrDesignArt(const Json& object) {
    // \z, not $: PCRE2's $ also matches before a final line break.
    static const QRegularExpression uploaded(QStringLiteral("^/files/[a-z0-9]+\\.(?:png|jpg|jpeg|webp)\\z"));
    // The name may hold only lower-case letters and digits before its ending, so "/files/a/b.png"
    // and "/files/A.png" both give none. A .gif is not taken here, though QrRestaurant::isPicture
    // accepts one.
    const Json* value = qrDesignField(object, "art");
    if (!value || !value->is_string())
        return std::nullopt;
    const QString path = platform::stringOf(*value);
    if (!uploaded.match(path).hasMatch())
        return std::nullopt;
    return path;
}

// Every path returns a design, so a damaged setting costs the owner the saved look but does not
// stop the studio. Each fallback logs the settings key and leaves the stored text as it is.
std::optional<QrDesign> qrStoredDesign(const QString& key, const QString& stored) {
    const std::optional<Json> value = platform::parseJson(stored);
    if (!value) {
        qCWarning(lcQrDesign) << "the saved QR design" << key << "is not JSON; using the default design";
        return QrDesign{};
    }
    // fromJson would give the defaults for a non-object as well, but silently; this test is here
    // for the warning.
    if (!value->is_object()) {
        qCWarning(lcQrDesign) << "the saved QR design" << key
                              << "is not a JSON object; using the default design";
        return QrDesign{};
    }
    // Only the refused lengths are expected here. Any other exception passes on to the caller of
    // load().
    try {
        return QrDesign::fromJson(*value);
    } catch (const QrCardError& error) {
        qCWarning(lcQrDesign) << "the saved QR design" << key << "does not read (" << error.message()
                              << "); using the default design";
        return QrDesign{};
    }
}

} // namespace

// Both directions are tested because either side may be the longer. An 80 × 80 sticker passes; the
// 148 × 105 tent fails at the first test, since 1.15 × 105 is 120.75.
bool QrFormat::nearSquare() const {
    if (w > 1.15 * h)
        return false;
    return h < 1.15 * w;
}

// The ids are compared as text and must match those in all(): renaming one there would quietly
// drop its minimum to 25. Tents, stickers and the own size take 25 whatever their sides, and a
// social picture has no printed minimum.
double QrFormat::minQr() const {
    if (social)
        return 0;
    if (id == QLatin1String("window_a5") || id == QLatin1String("poster_a4"))
        return 35;
    if (id == QLatin1String("insert_a7"))
        return 22;
    return 25;
}

Json QrFormat::toJson() const {
    Json json{{"id", platform::toStdString(id)},
              {"name", platform::toStdString(name)},
              {"about", platform::toStdString(about)},
              {"w", w},
              {"h", h},
              {"bleed", bleed},
              {"safe", safe},
              {"round", round}};
    if (sheet)
        json["sheet"] = platform::toStdString(*sheet);
    json["social"] = social;
    json["for_tables"] = forTables;
    json["min_qr"] = minQr();
    return json;
}

const std::vector<QrFormat>& QrFormat::all() {
    // The small tent must stay first, because of() falls back to front(). A tent's size is one
    // face: an A5 sheet of 148 × 210 mm folds into two faces of 148 × 105. The social picture is
    // 108 × 135 units for 1080 × 1350 pixels, ten pixels to a unit, and has no bleed because
    // nothing is trimmed.
    static const std::vector<QrFormat> formats{
        qrFixedFormat(u"tent_a6", u"Table tent (A6)",
                      u"Printed on A5 and folded in half: stands on the table, readable from both sides.",
                      148, 105, 3, 4, false, u"A5", false, true),
        qrFixedFormat(u"tent_a5", u"Table tent (A5)",
                      u"Printed on A4 and folded in half: a bigger tent for large tables.", 210, 148.5, 3, 4,
                      false, u"A4", false, true),
        qrFixedFormat(u"sticker_round", u"Round table sticker", u"An 8 cm round sticker for the table top.",
                      80, 80, 3, 4, true, nullptr, false, true),
        qrFixedFormat(u"sticker_square", u"Square table sticker",
                      u"An 8 cm square sticker for the table top.", 80, 80, 3, 4, false, nullptr, false,
                      true),
        qrFixedFormat(u"window_a5", u"Window sticker (A5)",
                      u"For the door or window: passers-by order with the app.", 148, 210, 3, 4, false,
                      nullptr, false, false),
        qrFixedFormat(u"poster_a4", u"Poster (A4)", u"For the counter, the wall or a frame.", 210, 297, 3, 4,
                      false, nullptr, false, false),
        qrFixedFormat(
            u"insert_a7", u"Bag insert (A7)",
            u"Goes in every takeaway bag or with the receipt: the next order comes through the app.", 74, 105,
            3, 4, false, nullptr, false, false),
        qrFixedFormat(u"social", u"Instagram post", u"A 1080 × 1350 picture for your social media.", 108, 135,
                      0, 6, false, nullptr, true, false),
    };
    return formats;
}

std::optional<QrFormat> QrFormat::byId(const QString& id) {
    for (const QrFormat& format : all())
        if (format.id == id)
            return format;
    return std::nullopt;
}

// Sides are held in range here too, as a caller may pass numbers that never went through fromJson:
// custom(30, 500) gives a card of 50 × 420 mm.
QrFormat QrFormat::custom(double width, double height) {
    return qrFixedFormat(u"custom", u"Your own size", u"Any size from 5 × 5 cm to A3.",
                         qrClampedSide(width, 50, 420), qrClampedSide(height, 50, 420), 3, 4, false, nullptr,
                         false, true);
}

// Sides of 10 and 100 count as set and give 50 × 100 mm. With a width of 200 and a height of 0 the
// first test fails, byId finds no "custom", and the result is tent_a6.
QrFormat QrFormat::of(const QrDesign& design) {
    if (design.format == QLatin1String("custom") && design.width > 0 && design.height > 0)
        return custom(design.width, design.height);
    return byId(design.format).value_or(all().front());
}

Json QrLayout::toJson() const {
    return Json{{"id", platform::toStdString(id)},
                {"name", platform::toStdString(name)},
                {"about", platform::toStdString(about)}};
}

const std::vector<QrLayout>& QrLayout::all() {
    static const std::vector<QrLayout> layouts{
        {QStringLiteral("one"), QStringLiteral("One piece"),
         QString::fromUtf16(u"The whole card yours: your name, “in Brenvik” under it, and the code.")},
        {QStringLiteral("split"), QStringLiteral("Half and half"),
         QString::fromUtf16(u"Your half, and Brenvik’s half with the app on a phone.")},
        {QStringLiteral("ribbon"), QStringLiteral("Ribbon"),
         QStringLiteral("The whole card yours, with a Brenvik strip at the foot.")},
        {QStringLiteral("compact"), QStringLiteral("Compact"),
         QString::fromUtf16(u"The biggest code, with your name and Brenvik’s badge.")},
    };
    return layouts;
}

bool QrLayout::isKnown(const QString& id) {
    const std::vector<QrLayout>& layouts = all();
    return std::any_of(layouts.begin(), layouts.end(),
                       [&id](const QrLayout& layout) { return layout.id == id; });
}

QrDesign QrDesign::fromJson(const Json& value) {
    QrDesign design;
    if (!value.is_object())
        return design;

    const QString templateId = qrDesignId(value, "template");
    if (QrTemplate::byId(templateId))
        design.templateId = templateId;
    // "custom" is named separately because byId knows the fixed formats only; without it an own
    // size would fall back to tent_a6.
    const QString format = qrDesignId(value, "format");
    if (format == QLatin1String("custom") || QrFormat::byId(format))
        design.format = format;
    const QString layout = qrDesignId(value, "layout");
    if (QrLayout::isKnown(layout))
        design.layout = layout;

    // These three reads are the only ones that refuse a design, and the first bad one gives the
    // message. The sides are read for every format, so a text in "width" refuses even a design for
    // a fixed sticker.
    design.qrMm = qrDesignLength(value, "qr_mm", 15, 150, u"The code size must be a number of millimetres.");
    design.width =
        qrDesignLength(value, "width", 0, 420, u"The card’s width must be a number of millimetres.")
            .value_or(0);
    design.height =
        qrDesignLength(value, "height", 0, 420, u"The card’s height must be a number of millimetres.")
            .value_or(0);

    design.accent = qrDesignAccent(value);
    design.cta = qrDesignText(value, "cta", 60);
    design.offer = qrDesignText(value, "offer", 80);
    // Read without qrDesignText, which would turn a missing kicker into an empty one. An empty
    // kicker is a choice of its own: it is kept, and toJson writes it.
    if (const Json* kicker = qrDesignField(value, "kicker"); kicker && !kicker->is_null())
        design.kicker = cleanCardText(*kicker, 60);
    // The font and the two switches leave their default only for the one exact value. The text
    // "false" in "photos" keeps the photos on.
    if (const Json* font = qrDesignField(value, "font"); font && *font == "website")
        design.font = QStringLiteral("website");
    if (const Json* photos = qrDesignField(value, "photos"); photos && *photos == false)
        design.photos = false;
    if (const Json* logo = qrDesignField(value, "centre_logo"); logo && *logo == true)
        design.centreLogo = true;
    design.art = qrDesignArt(value);
    design.wish = qrDesignText(value, "wish", 300);
    return design;
}

// A "design" that is missing, null or a list gives the defaults, but a bad length inside a real
// one still throws.
QrDesign QrDesign::fromBody(const Json& body) {
    if (body.is_object())
        if (const Json* design = qrDesignField(body, "design"); design && design->is_object())
            return fromJson(*design);
    return fromJson(Json());
}

Json QrDesign::toJson() const {
    Json json{{"template", platform::toStdString(templateId)},
              {"format", platform::toStdString(format)},
              {"layout", platform::toStdString(layout)}};
    if (qrMm)
        json["qr_mm"] = *qrMm;
    // Sides left on a fixed format are not written: a tent_a6 design with a width of 200 comes
    // back from the store with a width of 0 and no longer equals the one saved.
    if (format == QLatin1String("custom")) {
        json["width"] = width;
        json["height"] = height;
    }
    json["accent"] = platform::toStdString(accent);
    json["cta"] = platform::toStdString(cta);
    json["offer"] = platform::toStdString(offer);
    if (kicker)
        json["kicker"] = platform::toStdString(*kicker);
    json["font"] = platform::toStdString(font);
    json["photos"] = photos;
    json["centre_logo"] = centreLogo;
    if (art)
        json["art"] = platform::toStdString(*art);
    json["wish"] = platform::toStdString(wish);
    return json;
}

// App 7 has its design under "app.7.qr_design". Changing this pattern would leave designs saved
// under the old key unread.
QString QrDesignStore::key() const {
    return QStringLiteral("app.%1.qr_design").arg(_appId);
}

// Nothing is checked on the way in. Values are held to their limits when load() reads them, so a
// qrMm of 400 set in code comes back as 150.
void QrDesignStore::save(const QrDesign& design) {
    _db.setSetting(key(), platform::dumpJsonQ(design.toJson()));
}

std::optional<QrDesign> QrDesignStore::load() {
    const QString settingKey = key();
    const std::optional<QString> stored = _db.getSetting(settingKey);
    if (!stored)
        return std::nullopt;
    return qrStoredDesign(settingKey, *stored);
}

} // namespace harlune
