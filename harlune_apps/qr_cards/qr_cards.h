#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace harlune {

// How a text was fitted into its box: the font size, the wrapped lines, the horizontal squeeze of the
// lines (0.8 to 1) and whether the last line was shortened with "…".
struct CardTextFit {
    bool cut = false;
    QStringList lines;
    double size = 0;
    double squeeze = 1;
};

// Text measures of card texts. The builder has no font metrics, so widths are estimates from per-character
// factors of the font family; renderers with real fonts may fit again.
class QrCards {
public:
    // Estimated width in mm of the text at the font size (mm); a surrogate pair counts as one character.
    static double textWidth(const QString& text, const QString& family, double size, double tracking = 0,
                            bool upper = false);

    // Any Hebrew, Arabic, Syriac, Thaana or N'Ko character, or an Arabic or Hebrew presentation form.
    static bool isRtl(const QString& text);

    // The largest size from maxSize down (steps of 6 %, minSize always tried) at which the words wrap into
    // at most `lines` lines inside the box; when none does, the overflow joins the last line at the
    // smallest size, which is squeezed or cut with "…".
    static CardTextFit fit(const QString& text, const QString& family, int lines, bool upper, double boxH,
                           double leading, double maxSize, double minSize, double tracking, double boxW);
};

// A short text a business typed for its card: control characters and angle brackets become spaces, white
// space collapses to single spaces, and the text is cut to at most max characters (code points, so an
// emoji is never split). A missing value gives the empty text; any other non-text value is read as its
// JSON text.
QString cleanCardText(const QString& text, int max);
QString cleanCardText(const Json& value, int max);

// The colour mixed towards black in steps of 12 % until white text on it reaches the contrast min; after
// 12 steps the last colour is returned even when still short of it.
std::string darken(std::string_view colour, double min = 4.6);

} // namespace harlune
