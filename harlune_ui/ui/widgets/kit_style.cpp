/*
 * Holds the kit's visual rules as functions without state: names become enumeration values, and
 * these select colours and sizes, while widths are compared with fixed breakpoints. Theme colours
 * come in as arguments, and the `fixed` colours are used where the theme has no say. Inputs that
 * match nothing fall back to a usable default instead of failing, so QML gets a style even for a
 * mistyped name.
 */
#include "harlune_ui/ui/widgets/kit_style.h"

#include <QMetaEnum>
#include <algorithm>

namespace harlune::ui {
namespace {

// Looks the name up in the enumeration's meta-object, with exact case. Unknown names become value
// 0, which makes the first enumerator the default: neutral, normal and on. Reordering an
// enumeration therefore changes its fallback.
template <typename E>
E fromName(const QString& name) {
    bool ok = false;
    const int value = QMetaEnum::fromType<E>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? E(value) : E(0);
}

template <typename E>
QString textOf(const char* prefix, E value) {
    return QString::fromLatin1(prefix) + QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

} // namespace

QString enumText(BtnKind kind) {
    return textOf("BtnKind.", kind);
}

QString enumText(LampState state) {
    return textOf("LampState.", state);
}

Tone toneFromName(const QString& name) {
    return fromName<Tone>(name);
}

BtnKind btnKindFromName(const QString& name) {
    return fromName<BtnKind>(name);
}

LampState lampStateFromName(const QString& name) {
    return fromName<LampState>(name);
}

PillStyle pillStyle(const HLColors& c, Tone tone) {
    switch (tone) {
    case Tone::green:
        return {c.greenSoft, c.greenInk, false};
    case Tone::amber:
        return {c.amberSoft, c.amberInk, false};
    case Tone::red:
        return {c.redSoft, c.redInk, false};
    case Tone::blue:
        return {c.blueSoft, c.blueInk, false};
    case Tone::neutral:
        break;
    }
    // Neutral leaves the switch and ends here, as the only tone with a border.
    return {c.pageBg, c.inkMuted, true};
}

BtnStyle btnStyle(const HLColors& c, const HLAccent& accent, BtnKind kind, bool small, bool big,
                  bool enabled) {
    BtnStyle style;
    switch (kind) {
    case BtnKind::normal:
        style.fill = c.surface, style.ink = c.ink, style.border = c.lineColor;
        break;
    case BtnKind::primary:
        style.fill = accent.accentPrimary, style.ink = accent.accentOnPrimary,
        style.border = accent.accentPrimary;
        break;
    case BtnKind::amber:
        style.fill = fixed::amber, style.ink = fixed::navy, style.border = fixed::amber;
        break;
    case BtnKind::green:
        style.fill = fixed::green, style.ink = Qt::white, style.border = fixed::green;
        break;
    case BtnKind::danger:
        style.fill = fixed::red, style.ink = Qt::white, style.border = fixed::red;
        break;
    case BtnKind::ghost:
        style.fill = Qt::transparent, style.ink = c.ink, style.border = Qt::transparent;
        break;
    }
    // When neither flag is set, the defaults in BtnStyle stay: height 34, inset 14, label 13 and
    // icon 16.
    if (small) {
        style.height = 28, style.inset = 10, style.labelSize = 12.5, style.iconSize = 14;
    } else if (big) {
        style.height = 42, style.inset = 20, style.labelSize = 14, style.iconSize = 16;
    }
    // Runs after the kind has chosen its colours, because it derives from them. The border is left
    // as it was, and a transparent ghost fill stays transparent, since half of alpha 0 is 0.
    if (!enabled) {
        style.fill = disabledFill(style.fill);
        style.ink = disabledInk(style.ink);
    }
    return style;
}

QColor lampColor(LampState state) {
    switch (state) {
    case LampState::on:
        return fixed::green;
    case LampState::ring:
        return fixed::amber;
    case LampState::off:
        return fixed::grey;
    case LampState::err:
        return fixed::red;
    }
    // Reached only for a value outside the enumerators, which a cast from an integer can produce.
    return fixed::grey;
}

QColor lampGlow(LampState state) {
    if (state == LampState::off)
        return Qt::transparent;
    QColor glow = lampColor(state);
    glow.setAlphaF(0.25f);
    return glow;
}

bool lampBlinks(LampState state, bool reducedMotion) {
    return state == LampState::ring && !reducedMotion;
}

qreal lampOpacity(bool blinking, qreal phase) {
    // The dim half begins at exactly 0.5. A lamp that does not blink stays at full opacity
    // whatever the phase.
    return blinking && phase >= 0.5 ? 0.3 : 1.0;
}

int gridColumns(qreal width, int columns) {
    // Exactly 640 already gets the requested count. The lower bound of 1 covers zero or negative
    // counts and keeps gridCellWidth() from dividing by zero.
    return width < 640 ? 1 : std::max(1, columns);
}

qreal gridCellWidth(qreal width, int columns, qreal gap) {
    const int count = gridColumns(width, columns);
    // Gaps lie only between cells: width 1000 with 3 columns and gap 20 gives (1000 - 40) / 3 =
    // 320. When the gaps alone exceed the width, the result is 0 and not negative.
    return std::max<qreal>(0, (width - (count - 1) * gap) / count);
}

bool stacksBelow(qreal width, qreal breakpoint) {
    return width < breakpoint;
}

bool pageHeadInRow(qreal width) {
    // Exactly 760 does not count as wide enough.
    return width > 760;
}

int shownIndex(const QStringList& keys, const QString& current) {
    const qsizetype index = keys.indexOf(current);
    return index < 0 ? 0 : int(index);
}

qreal clampFraction(qreal value) {
    // Comparisons with NaN are false, so the negated test catches it; `value <= 0` would let NaN
    // through to the result.
    if (!(value > 0)) // also NaN
        return 0;
    return std::min<qreal>(value, 1);
}

QColor mixColors(const QColor& a, const QColor& b, qreal t) {
    // Straight interpolation: from 0.2 to 0.6 at t 0.25 gives 0.3. Alpha is blended the same way
    // as the colours.
    const auto channel = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

QColor disabledFill(const QColor& fill) {
    QColor out = fill;
    // Scales the existing alpha, so a fill at 0.8 goes to 0.4 and a translucent one gets fainter
    // still.
    out.setAlphaF(fill.alphaF() * 0.5f);
    return out;
}

QColor disabledInk(const QColor& ink) {
    QColor out = ink;
    // Replaces the alpha instead of scaling it, so the result is 0.6 whatever the ink had before.
    out.setAlphaF(0.6f);
    return out;
}

} // namespace harlune::ui

#include "moc_kit_style.cpp"
