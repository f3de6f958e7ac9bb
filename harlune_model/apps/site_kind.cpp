/*
 * Sorts free text into one word for a kind of business by trying a fixed list of patterns from top
 * to bottom and stopping at the first that occurs. siteKindOf lower-cases the text once and walks
 * the list, which kinds() builds on its first call and shares with later ones. The order of the
 * rows therefore settles texts that speak of two trades.
 */
#include "harlune_model/apps/site_kind.h"

#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

namespace harlune {

namespace {

// Stems match anywhere in the lower-case text unless bounded by \b ("spa", "hair" and "tour" as words).
// "brow" leaves out "browse", "browsing" and "brown": sites that let customers browse are no salons.
const std::vector<std::pair<const char*, QRegularExpression>>& kinds() {
    static const std::vector<std::pair<const char*, QRegularExpression>> patterns = [] {
        // Row order is the precedence: "hotel gym" fits both travel and fitness and comes out as
        // travel, because that row stands higher. The look-ahead after "brow" still lets "brows"
        // through, as it refuses an "s" only when "e" or "ing" follows.
        const std::pair<const char*, const char*> words[] = {
            {"barber", "barber|tattoo|grooming"},
            {"salon", "salon|\\bspa\\b|beauty|nail|lash|brow(?!s(?:e|ing)|n)|hairdress|\\bhair\\b"},
            {"cafe", "caf[e\u00e9]|coffee|bakery|patisserie|brunch|dessert|ice cream|gelato|juice|smoothie|"
                     "\u06a9\u0627\u0641\u0647"},
            {"restaurant",
             "restaurant|pizz|trattoria|takeaway|take-away|kebab|burger|bistro|grill|diner|menu|"
             "dish|cuisine|food|kitchen|\u0631\u0633\u062a\u0648\u0631\u0627\u0646"},
            {"travel", "hotel|guest ?house|b&b|holiday|travel|\\btour\\b|tours|stay|rooms|villa|cottage"},
            {"fitness", "gym|fitness|crossfit|boxing|martial|pilates|class timetable"},
            {"health", "clinic|dent|doctor|therap|physio|yoga|wellness|health|tutor"},
            {"shop", "shop|store|grocer|boutique|market|florist"},
        };
        std::vector<std::pair<const char*, QRegularExpression>> list;
        for (const auto& [kind, pattern] : words)
            list.emplace_back(kind, QRegularExpression(QString::fromUtf8(pattern)));
        return list;
    }();
    return patterns;
}

} // namespace

std::string siteKindOf(std::string_view text) {
    // The patterns are lower case and match case-sensitively, so without toLower "Hotel" would end
    // as generic. The length is passed because a string_view need not end in a zero byte.
    const QString lower = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    for (const auto& [kind, pattern] : kinds())
        if (pattern.match(lower).hasMatch())
            return kind;
    return "generic";
}

} // namespace harlune
