/*
 * Turns a style id and an accent into the colours, shapes and texts of a small site preview.
 * Setting either one resolves the whole look again and stores the style and its palette, while the
 * name and verb only affect texts worked out on request. The getters combine those stored values
 * with the style's settings, and one `changed` signal covers them all.
 */
#include "harlune_ui/ui/site_preview/preset_look.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/site_look.h"

#include <algorithm>

namespace harlune::ui {

namespace {

QColor paletteColour(const std::string& text) {
    return hexColor(QString::fromStdString(text));
}

// `over` laid at `share` opacity on the opaque `base`.
QColor blend(const QColor& base, const QColor& over, qreal share) {
    // Works per channel and gives an opaque colour. A share of 0.04 of black on white gives 0.96
    // in each channel, a very light grey.
    return QColor::fromRgbF(float(base.redF() * (1 - share) + over.redF() * share),
                            float(base.greenF() * (1 - share) + over.greenF() * share),
                            float(base.blueF() * (1 - share) + over.blueF() * share));
}

QColor argb(quint32 value) {
    // `fromRgba` keeps the alpha byte, which the QColor constructor taking a QRgb would ignore;
    // the translucent shades below depend on it.
    return QColor::fromRgba(value);
}

} // namespace

// Takes exactly six hex digits with or without a leading #, so "#1a2B3c" becomes opaque 1A2B3C.
// Anything else, including empty text and the short form "#fff", gives a mid grey.
QColor hexColor(QStringView text) {
    const QStringView digits = text.startsWith(u'#') ? text.mid(1) : text;
    const bool hex =
        digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
    if (!hex)
        return argb(0xFF888888);
    return argb(0xFF000000u | digits.toUInt(nullptr, 16));
}

PresetLook::PresetLook(QObject* parent)
    : QObject(parent) {
    // Sets `_style` before any getter can run, since `style()` dereferences it without a test.
    recompute();
}

PresetLook::~PresetLook() = default;

void PresetLook::setStyleId(const QString& id) {
    if (id == _styleId)
        return;
    _styleId = id;
    recompute();
}

void PresetLook::setAccent(const QString& accent) {
    if (accent == _accent)
        return;
    _accent = accent;
    recompute();
}

void PresetLook::setName(const QString& name) {
    if (name == _name)
        return;
    _name = name;
    Q_EMIT changed();
}

void PresetLook::setVerb(const QString& verb) {
    if (verb == _verb)
        return;
    _verb = verb;
    Q_EMIT changed();
}

const SiteStyle& PresetLook::style() const {
    return *_style;
}

// The style pointer is kept after the local look is gone, so the style itself has to live longer
// than this call. Without a font pair the id is empty and both pair flags are false. The signal
// comes last, so listeners read a complete look.
void PresetLook::recompute() {
    const std::string id = _styleId.toStdString();
    const std::string accent = _accent.toStdString();
    const SiteLook look = SiteLook::of(id, accent);
    _style = look.style;
    const std::string pair = look.fonts ? look.fonts->id : std::string();
    _pairSerif = look.fonts && look.fonts->serif;
    _pairHeavy = pair == "street" || pair == "condensed";
    _background = paletteColour(look.palette.bg);
    _surface = paletteColour(look.palette.surface);
    _ink = paletteColour(look.palette.ink);
    _muted = paletteColour(look.palette.muted);
    _line = paletteColour(look.palette.line);
    _accentColour = paletteColour(look.palette.accent);
    _onAccent = paletteColour(look.palette.onAccent);
    _dark = look.palette.dark;
    Q_EMIT changed();
}

QString PresetLook::title() const {
    return QString::fromStdString(style().name);
}

QString PresetLook::goodFor() const {
    return QString::fromStdString(style().goodFor);
}

qreal PresetLook::radius() const {
    return std::clamp(style().radius, 0, 12);
}

qreal PresetLook::buttonRadius() const {
    if (style().button == "pill")
        return 99;
    if (style().button == "square")
        return 2;
    // Follows the card radius within limits: 0 gives 2, 4 gives 5, and 12 would give 11 but is
    // held at 10.
    return std::clamp(radius() * 0.75 + 2, 2.0, 10.0);
}

bool PresetLook::upper() const {
    return style().navUpper || style().button == "square";
}

QString PresetLook::shownName() const {
    // A name made only of spaces counts as empty and falls back to the style's title.
    const QString trimmed = _name.trimmed();
    return trimmed.isEmpty() ? title() : trimmed;
}

QString PresetLook::nameText() const {
    return upper() ? shownName().toUpper() : shownName();
}

QString PresetLook::orderText() const {
    return upper() ? QStringLiteral("ORDER") : QStringLiteral("Order");
}

QString PresetLook::heroButtonText() const {
    // An upper-case style ignores the verb; otherwise "Book" gives "Book now".
    return upper() ? QStringLiteral("ORDER NOW") : _verb + QStringLiteral(" now");
}

QString PresetLook::menuText() const {
    return upper() ? QStringLiteral("MENU") : QStringLiteral("Menu");
}

bool PresetLook::headSerif() const {
    return _pairSerif;
}

int PresetLook::headWeight() const {
    // The comparison and the heavy pair are joined before the choice is made, so either one is
    // enough for 800. A weight of exactly 700 counts as heavy.
    return style().headWeight > 699 || _pairHeavy ? 800 : 600;
}

qreal PresetLook::headSpacing() const {
    return _pairHeavy ? 0.4 : -0.2;
}

QColor PresetLook::barColour() const {
    return style().nav == "blur" ? _background : _surface;
}

bool PresetLook::heroCentred() const {
    return style().hero == "center";
}

QColor PresetLook::shadeTop() const {
    // The first byte is the alpha: a scrim is about 42% black at the top against 18% otherwise. At
    // the bottom it is the lighter one, 66% against 76%.
    return argb(style().heroOverlay == "scrim" ? 0x6B000000 : 0x2E000000);
}

QColor PresetLook::shadeBottom() const {
    return argb(style().heroOverlay == "scrim" ? 0xA8000000 : 0xC2000000);
}

QColor PresetLook::tileColour() const {
    return style().card == "flat" ? blend(_surface, _ink, 0.04) : _surface;
}

bool PresetLook::tileBorder() const {
    // Dark palettes get a border whatever the card type, and `tileShadow` gives them no shadow.
    return style().card == "outlined" || _dark;
}

bool PresetLook::tileShadow() const {
    return style().card == "elevated" && !_dark;
}

QColor PresetLook::barUnderTiles() const {
    QColor colour = _muted;
    colour.setAlphaF(0.5f);
    return colour;
}

QColor PresetLook::swatchStart(int hue) const {
    // `%` keeps the sign in C++, so 360 is added and the remainder taken again: -30 becomes 330
    // and 360 becomes 0.
    return QColor::fromHslF(float(((hue % 360) + 360) % 360) / 360.f, 0.45f, 0.55f);
}

QColor PresetLook::swatchEnd(int hue) const {
    // The shift of 25 degrees is added before wrapping, so a hue of 350 ends at 15.
    return QColor::fromHslF(float((((hue + 25) % 360) + 360) % 360) / 360.f, 0.5f, 0.35f);
}

} // namespace harlune::ui

#include "moc_preset_look.cpp"
