#pragma once

#include "harlune_ui/theme/hl_colors.h"

#include <QStringList>
#include <optional>

namespace harlune::ui {

Q_NAMESPACE

/** Status tones of a Pill; the order picks the colours. */
enum class Tone { neutral, green, amber, red, blue };
Q_ENUM_NS(Tone)

/** The one button style's kinds. */
enum class BtnKind { normal, primary, amber, green, danger, ghost };
Q_ENUM_NS(BtnKind)

/** States of the status dot. */
enum class LampState { on, ring, off, err };
Q_ENUM_NS(LampState)

/** @brief "BtnKind.primary", "LampState.ring": the text form of the enumerations. */
QString enumText(BtnKind kind);
QString enumText(LampState state);
/** @brief Reads a value name ("green"); unknown names give the first value. */
Tone toneFromName(const QString& name);
BtnKind btnKindFromName(const QString& name);
LampState lampStateFromName(const QString& name);

struct PillStyle {
    Q_GADGET
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(bool bordered MEMBER bordered CONSTANT)
public:
    QColor fill{};
    QColor ink{};
    bool bordered{false};
};

struct BtnStyle {
    Q_GADGET
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(qreal height MEMBER height CONSTANT)
    Q_PROPERTY(qreal inset MEMBER inset CONSTANT)
    Q_PROPERTY(qreal labelSize MEMBER labelSize CONSTANT)
    Q_PROPERTY(qreal iconSize MEMBER iconSize CONSTANT)
public:
    QColor fill{};
    QColor ink{};
    QColor border{};
    qreal height{34};
    qreal inset{14};
    qreal labelSize{13};
    qreal iconSize{16};
};

PillStyle pillStyle(const HLColors& colors, Tone tone);
/** @brief Colours and size of a button; the small flag wins over the big one. */
BtnStyle btnStyle(const HLColors& colors, const HLAccent& accent, BtnKind kind, bool small, bool big,
                  bool enabled);

QColor lampColor(LampState state);
/** @brief The halo colour; transparent for a lamp that is off. */
QColor lampGlow(LampState state);
/** @brief Only a ringing lamp blinks, and never when the platform asks for fewer animations. */
bool lampBlinks(LampState state, bool reducedMotion);
/** @brief Opacity at a point of the one-second clock (phase 0..1): full in the first half, 0.3 after. */
qreal lampOpacity(bool blinking, qreal phase);

/** @brief One column below 640, else the given count. */
int gridColumns(qreal width, int columns);
qreal gridCellWidth(qreal width, int columns, qreal gap);
/** @brief Rows with trailing parts stack below their breakpoint. */
bool stacksBelow(qreal width, qreal breakpoint);
/** @brief Page heads put their actions beside the title only above 760. */
bool pageHeadInRow(qreal width);
/** @brief The entry a drop-down shows: the current value's, else the first. */
int shownIndex(const QStringList& keys, const QString& current);
qreal clampFraction(qreal value);
/** @brief The colour t (0..1) of the way from a to b, channel by channel. */
QColor mixColors(const QColor& a, const QColor& b, qreal t);
/** @brief Disabled button colours: the fill at half its alpha, text and icon at alpha 0.6. */
QColor disabledFill(const QColor& fill);
QColor disabledInk(const QColor& ink);

} // namespace harlune::ui
