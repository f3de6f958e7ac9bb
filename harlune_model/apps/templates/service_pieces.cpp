/*
 * Builds these page blocks as JSON: both lists start from listBlock and get one more key each,
 * while the availability block is written out directly, its table and title moved in.
 */
#include "harlune_model/apps/templates/service_pieces.h"

#include <utility>

namespace harlune::templates {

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

Json availabilityBlock(std::string table, std::string title) {
    return Json{{"type", "availability"}, {"table", std::move(table)}, {"title", std::move(title)}};
}

} // namespace harlune::templates
