/*
 * Parses the lexicon line by line and throws at the first line it can't use, so the caller gets
 * either the whole lexicon or none of it. Blank lines are skipped.
 */
#include "harlune_ui/ui/pages/knowledge/pronunciation_text.h"

#include "platform/core/user_error.h"

#include <QRegularExpression>

#include <algorithm>

namespace harlune::ui {

Pronunciations parsePronunciations(const QString& text) {
    // The pair \r\n stands first so that it counts as one break; the rest are the single-character
    // line ends.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{000B}\\x{000C}"
                                                             "\\x{0085}\\x{2028}\\x{2029}]"));
    Pronunciations lexicon;
    for (const QString& line : text.split(lineBreak)) {
        if (line.trimmed().isEmpty())
            continue;
        // The first "=" divides the line: "a = b = c" gives the word "a" and the spoken form "b =
        // c".
        const qsizetype equals = line.indexOf(u'=');
        // Without "=" the index is -1, and left(-1) would return the whole line; 0 gives an empty
        // word.
        const QString word = line.left(std::max<qsizetype>(equals, 0)).trimmed();
        const QString spoken = line.mid(equals + 1).trimmed();
        // Blanks alone on one side are no more usable than nothing there.
        if (equals <= 0 || equals == line.size() - 1 || word.isEmpty() || spoken.isEmpty())
            throw platform::UserError(QStringLiteral("Use name = how to say it, one per line."));
        if (word.size() > Pronunciations::maxWordLength || spoken.size() > Pronunciations::maxSpokenLength ||
            lexicon.entries.size() >= Pronunciations::maxEntries)
            throw platform::UserError(QStringLiteral("Use up to 100 short pronunciation entries."));
        auto same = std::find_if(lexicon.entries.begin(), lexicon.entries.end(),
                                 [&](const Pronunciations::Entry& entry) { return entry.first == word; });
        if (same != lexicon.entries.end())
            same->second = spoken;
        else
            lexicon.entries.append({word, spoken});
    }
    return lexicon;
}

} // namespace harlune::ui
