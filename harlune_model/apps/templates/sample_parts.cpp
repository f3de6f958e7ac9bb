/*
 * Small builders for questions, fields, page blocks and sample rows that the templates put
 * together. They are independent of one another and keep no state.
 */
#include "harlune_model/apps/templates/sample_parts.h"

#include <utility>

namespace harlune::templates::parts {

std::string photo(std::string_view id) {
    // The view is turned into a std::string first because a literal and a string_view cannot be
    // joined with + directly.
    return "unsplash:" + std::string(id);
}

// The range is used twice, so it is copied, not moved: "09:00-18:00" gives the hint "e.g.
// 09:00-18:00" and the preset answer "09:00-18:00".
SetupQuestion hoursQuestion(std::string range) {
    return {.question = "When are you open?", .kind = "hours", .hint = "e.g. " + range, .answer = range};
}

SetupQuestion siteQuestion(std::string question, std::string field, std::string hint) {
    return {
        .question = std::move(question), .kind = "site", .hint = std::move(hint), .field = std::move(field)};
}

Json statusField(std::vector<std::string> stages) {
    return specField("status", "Status", "choice", {.options = std::move(stages), .manager = true});
}

Json testimonialsBlock(std::string title) {
    return Json{{"type", "testimonials"}, {"table", "reviews"}, {"title", std::move(title)}};
}

// Without directions the block has no "text" key at all.
Json contactBlock(std::string title, std::optional<std::string> directions) {
    Json block{{"type", "contact"}, {"title", std::move(title)}};
    if (directions)
        block["text"] = std::move(*directions);
    return block;
}

// Site, tables and pages share one type, so swapping them compiles and merely files them under the
// wrong keys.
Json plan(std::string name, std::string summary, Json site, Json tables, Json pages) {
    return Json{{"name", std::move(name)},
                {"summary", std::move(summary)},
                {"site", std::move(site)},
                {"tables", std::move(tables)},
                {"pages", std::move(pages)}};
}

Json reviewRow(std::string name, int rating, std::string quote, std::string source) {
    return Json{{"name", std::move(name)},
                {"rating", rating},
                {"quote", std::move(quote)},
                {"source", std::move(source)}};
}

Json openingHoursRow(std::string opens, std::string closes, std::string days) {
    return Json{{"opens", std::move(opens)}, {"closes", std::move(closes)}, {"days", std::move(days)}};
}

// A closure of one day simply has no "until" key, as in the second row.
Json usualClosedDays() {
    return Json::array({Json{{"reason", "Christmas"}, {"date", "2026-12-25"}, {"until", "2026-12-26"}},
                        Json{{"reason", "New Year\u2019s Day"}, {"date", "2027-01-01"}}});
}

} // namespace harlune::templates::parts
