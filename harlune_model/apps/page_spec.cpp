/*
 * Reads and writes one page of an app. PageSpec::fromJson lets readEntryMap turn a bare text into
 * a map, then readPage takes the head and the blocks from it. A page without a usable id is
 * refused, while unreadable blocks are merely dropped.
 */
#include "harlune_model/apps/page_spec.h"

#include "harlune_model/apps/named_entries.h"
#include "harlune_model/apps/spec_text.h"

namespace harlune {

namespace {

std::optional<PageSpec> readPage(const Json& value) {
    std::optional<EntryHead> head = readEntryHead(value);
    if (!head)
        return std::nullopt;
    PageSpec page;
    page.id = std::move(head->id);
    page.title = std::move(head->title);
    page.purpose = std::move(head->purpose);
    page.manager = flagOf(firstOf(value, {"manager", "admin"}));
    const Json& blocks = at(value, "blocks");
    if (blocks.is_array()) {
        for (const Json& element : blocks) {
            // The limit counts blocks that were read, so refused elements do not use up any of the
            // 12 places.
            if (page.blocks.size() == 12)
                break;
            if (std::optional<Block> block = Block::fromJson(element))
                page.blocks.push_back(std::move(*block));
        }
    }
    return page;
}

} // namespace

std::optional<PageSpec> PageSpec::fromJson(const Json& value) {
    return readEntryMap(value, readPage);
}

Json PageSpec::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["title"] = title;
    if (!purpose.empty())
        json["purpose"] = purpose;
    if (manager)
        json["manager"] = true;
    // Written even when empty, unlike purpose and manager.
    Json list = Json::array();
    for (const Block& block : blocks)
        list.push_back(block.map);
    json["blocks"] = std::move(list);
    return json;
}

} // namespace harlune
