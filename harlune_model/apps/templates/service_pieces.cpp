#include "harlune_model/apps/templates/service_pieces.h"

#include <utility>

namespace harlune::templates {

SetupQuestion openingHoursQuestion(const std::string& hours) {
    return {.question = "When are you open?", .kind = "hours", .hint = "e.g. " + hours, .answer = hours};
}

Json holidayClosures() {
    return Json::array({Json{{"reason", "Christmas"}, {"date", "2026-12-25"}, {"until", "2026-12-26"}},
                        Json{{"reason", "New Year\u2019s Day"}, {"date", "2027-01-01"}}});
}

Json openingHoursRow(std::string opens, std::string closes, std::string days) {
    return Json{{"opens", std::move(opens)}, {"closes", std::move(closes)}, {"days", std::move(days)}};
}

Json reviewRow(std::string name, int stars, std::string quote, std::string source) {
    return Json{{"name", std::move(name)},
                {"rating", stars},
                {"quote", std::move(quote)},
                {"source", std::move(source)}};
}

Json popularList(std::string table, std::string title) {
    Json block = listBlock(std::move(table), std::move(title), false);
    block["only"] = "popular";
    return block;
}

Json priceList(std::string table, std::string title) {
    Json block = listBlock(std::move(table), std::move(title));
    block["layout"] = "menu";
    return block;
}

Json testimonialsBlock(std::string title) {
    return Json{{"type", "testimonials"}, {"table", "reviews"}, {"title", std::move(title)}};
}

Json availabilityBlock(std::string table, std::string title) {
    return Json{{"type", "availability"}, {"table", std::move(table)}, {"title", std::move(title)}};
}

Json findUsBlock(std::string title, std::string directions) {
    return Json{{"type", "contact"}, {"title", std::move(title)}, {"text", std::move(directions)}};
}

} // namespace harlune::templates
