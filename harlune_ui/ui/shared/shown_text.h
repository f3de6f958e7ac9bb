#pragma once

#include <QString>

namespace harlune::ui {

// Outside text (a caller's name, a line's label, a summary) as a page shows it inside its own rows: without
// the direction controls that would reorder the text around it, and cut with "…" after `longest` UTF-16
// units so a huge value costs no layout time.
QString shownText(const QString& text, qsizetype longest = 300);

} // namespace harlune::ui
