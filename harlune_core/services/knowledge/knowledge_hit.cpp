/*
 * Converts knowledge hits to JSON and back, and search results to JSON. Writing always produces
 * the full set of members, while reading checks types member by member and keeps the defaults for
 * what does not fit, so the two sides must agree on the key names.
 */
#include "harlune_core/services/knowledge/knowledge_hit.h"

namespace harlune {

namespace {

// A number with a fraction part, even 3.0, is not an integer here and gives 0.
qint64 integerOf(const Json& json, const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

} // namespace

Json KnowledgeHit::toJson() const {
    Json json = Json::object();
    json["chunkId"] = chunkId;
    json["sourceId"] = sourceId;
    json["file"] = platform::toStdString(file);
    // A missing heading or page is written as null, which fails the type test in fromJson and so
    // comes back as no value.
    json["heading"] = heading ? Json(platform::toStdString(*heading)) : Json();
    json["page"] = page ? Json(*page) : Json();
    json["text"] = platform::toStdString(text);
    json["score"] = score;
    json["keyword"] = keyword;
    return json;
}

KnowledgeHit KnowledgeHit::fromJson(const Json& json) {
    KnowledgeHit hit;
    if (!json.is_object())
        return hit;
    hit.chunkId = integerOf(json, "chunkId");
    hit.sourceId = integerOf(json, "sourceId");
    hit.file = platform::stringOf(json.value("file", Json()));
    if (auto heading = json.find("heading"); heading != json.end() && heading->is_string())
        hit.heading = platform::stringOf(*heading);
    if (auto page = json.find("page"); page != json.end() && page->is_number_integer())
        hit.page = page->get<qint64>();
    hit.text = platform::stringOf(json.value("text", Json()));
    if (auto score = json.find("score"); score != json.end() && score->is_number())
        hit.score = score->get<double>();
    // The comparison is typed: 1 or "true" gives false.
    hit.keyword = json.value("keyword", Json()) == true;
    return hit;
}

Json KnowledgeSearchResult::toJson() const {
    Json list = Json::array();
    for (const KnowledgeHit& hit : hits)
        list.push_back(hit.toJson());
    Json json = Json::object();
    json["hits"] = std::move(list);
    json["ms"] = ms;
    return json;
}

} // namespace harlune
