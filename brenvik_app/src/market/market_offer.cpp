/*
 * Reads one offer of a place and writes it back, filling gaps with defaults so that an incomplete
 * offer still shows. It accepts every channel; Place::fromJson drops the website offers
 * afterwards. Optional conditions left out in writing come back as absent when read again.
 */
#include "brenvik_app/src/market/market_offer.h"

#include "brenvik_app/src/market/market_json_reading.h"

namespace brenvik::market {

Offer Offer::fromJson(const Json& object) {
    Offer offer;
    offer.id = idText(member(object, "id"));
    offer.title = textOf(member(object, "title"));
    // Falls back on the title, which therefore has to be read first.
    offer.badge = textOr(member(object, "badge"), offer.title);
    offer.kind = textOf(member(object, "kind"));
    offer.channel = textOr(member(object, "channel"), QStringLiteral("both"));
    offer.value = intOrNull(member(object, "value")).value_or(0);
    offer.minSpendPence = intOrNull(member(object, "min_spend_pence")).value_or(0);
    offer.firstOrder = isYes(member(object, "first_order"));
    offer.onItems = isYes(member(object, "on_items"));
    // Kept optional because 0 days is a different answer from no such condition, whereas a missing
    // value or minimum spend simply counts as 0.
    offer.lapsedDays = intOrNull(member(object, "lapsed_days"));
    // A null entry becomes the text "null" instead of being skipped, so the list keeps its length.
    for (const Json& type : listOrEmpty(member(object, "types")))
        offer.types.push_back(idText(type));
    offer.starts = textOrNull(member(object, "starts"));
    offer.ends = textOrNull(member(object, "ends"));
    offer.from = textOrNull(member(object, "from"));
    offer.until = textOrNull(member(object, "until"));
    offer.days = dayList(member(object, "days"));
    return offer;
}

Json Offer::toJson() const {
    Json json{{"id", jsonText(id)},       {"title", jsonText(title)}, {"badge", jsonText(badge)},
              {"kind", jsonText(kind)},   {"value", value},           {"min_spend_pence", minSpendPence},
              {"first_order", firstOrder}};
    if (lapsedDays)
        json["lapsed_days"] = *lapsedDays;
    json["channel"] = jsonText(channel);
    Json typeTexts = Json::array();
    for (const QString& type : types)
        typeTexts.push_back(jsonText(type));
    json["types"] = std::move(typeTexts);
    if (starts)
        json["starts"] = jsonText(*starts);
    if (ends)
        json["ends"] = jsonText(*ends);
    // An empty list is left out, and a missing key reads back as an empty list, so nothing is
    // lost.
    if (!days.empty())
        json["days"] = days;
    if (from)
        json["from"] = jsonText(*from);
    if (until)
        json["until"] = jsonText(*until);
    json["on_items"] = onItems;
    return json;
}

} // namespace brenvik::market
