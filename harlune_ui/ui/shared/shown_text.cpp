/*
 * Copies text unit by unit, dropping direction controls, and stops at the limit, so the cost
 * follows the limit rather than the input's length.
 */
#include "harlune_ui/ui/shared/shown_text.h"

#include <algorithm>

namespace harlune::ui {

namespace {

bool isDirectionControl(char16_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
           u == 0x061C;
}

} // namespace

QString shownText(const QString& text, qsizetype longest) {
    QString shown;
    shown.reserve(std::min(text.size(), longest + 1));
    for (const QChar c : text) {
        if (isDirectionControl(c.unicode()))
            continue;
        // Checked after the controls are skipped, so they never count: with `longest` 3, "abcd"
        // becomes "abc…".
        if (shown.size() >= longest) {
            // Never end on half of a surrogate pair.
            if (!shown.isEmpty() && shown.back().isHighSurrogate())
                shown.chop(1);
            shown += QChar(0x2026);
            break;
        }
        shown += c;
    }
    return shown;
}

} // namespace harlune::ui
