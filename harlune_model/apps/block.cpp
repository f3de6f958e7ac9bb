/*
 * Turns loosely written JSON descriptions of page blocks into canonical maps, and names a block in
 * a few words for people. Block::fromJson resolves the type through the synonym table and hands
 * the value to the builder for that kind; types without a builder of their own go to tableBlock.
 * The builders copy out only the keys they know, so other keys are dropped. A table id is
 * normalised but not looked up here, which is why describe has to cope with ids the app does not
 * have.
 */
#include "harlune_model/apps/block.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/spec_text.h"

#include <QString>

#include <utility>
#include <vector>

namespace harlune {

namespace {

// Canonical type and the names models and older specs use for it.
const std::vector<std::pair<const char*, std::vector<const char*>>>& typeNames() {
    // Each row repeats its canonical name among the synonyms, because canonicalType searches only
    // the second part. Names must be written in the form slugId gives, such as "find_us".
    static const std::vector<std::pair<const char*, std::vector<const char*>>> names{
        {"hero", {"hero", "banner", "header", "cover"}},
        {"text", {"text", "heading", "paragraph", "markdown", "html", "intro"}},
        {"list", {"list", "table", "grid", "cards", "search", "catalog", "menu"}},
        {"form", {"form", "create", "add", "booking", "order", "input"}},
        {"info", {"info", "details", "single", "record", "hours"}},
        {"availability", {"availability", "free", "slots", "calendar", "schedule", "timetable"}},
        {"stay", {"stay", "stays", "room_finder", "free_rooms", "rooms_free", "room_availability", "dates"}},
        {"gallery", {"gallery", "photos", "images", "pictures", "carousel"}},
        {"testimonials", {"testimonials", "testimonial", "reviews", "quotes"}},
        {"contact", {"contact", "map", "location", "find_us", "contact_us"}},
        {"features", {"features", "highlights", "benefits", "why_us", "icons"}},
    };
    return names;
}

// Rows are tried from the top and the first exact match wins, so "banner" gives "hero" and "table"
// gives "list". The result points to a string literal and stays valid; nullptr means the name is
// unknown.
const char* canonicalType(const std::string& name) {
    for (const auto& [type, names] : typeNames())
        for (const char* candidate : names)
            if (name == candidate)
                return type;
    return nullptr;
}

// A banner needs a title, and "text" may stand in for it; without either there is no block.
std::optional<Block> hero(const Json& map) {
    const std::string title = textOf(firstOf(map, {"title", "heading", "text"}));
    if (title.empty())
        return std::nullopt;
    Block block;
    block.map["type"] = "hero";
    block.map["title"] = title;
    const std::pair<const char*, const Json*> parts[] = {{"text", &firstOf(map, {"text", "subtitle"})},
                                                         {"button", &at(map, "button")},
                                                         {"link", &at(map, "link")},
                                                         {"image", &at(map, "image")}};
    for (const auto& [key, value] : parts) {
        const std::string text = textOf(*value);
        // When "text" served as the title it turns up again here: {"text":"Welcome"} gives the
        // title "Welcome" and no second copy below it.
        if (text.empty() || text == title)
            continue;
        const std::string_view name = key;
        // A picture that is not a usable reference costs only the picture, not the whole banner.
        if (name == "image" && !isImageRef(text))
            continue;
        // The link is the id of a page, so it gets the id form; the other parts keep their
        // wording.
        block.map[key] = name == "link" ? slugIdOf(text) : text;
    }
    return block;
}

// Unlike the other builders this one accepts an empty map, since a contact block is useful without
// any text of its own.
std::optional<Block> contact(const Json& map) {
    Block block;
    block.map["type"] = "contact";
    putText(block.map, "title", cutText(textOf(firstOf(map, {"title", "heading"})), 600));
    putText(block.map, "text", cutText(textOf(at(map, "text")), 600));
    return block;
}

// Gives at most 12 trimmed, non-empty lines, one per feature card. Ready text wins; the item list
// is read only when there is none, and is first joined into the same line form so that one loop
// tidies both.
std::string featureLines(const Json& map) {
    std::string text = textOf(firstOf(map, {"text", "content"}));
    const Json& items = firstOf(map, {"items", "features"});
    if (text.empty() && items.is_array()) {
        for (const Json& item : items) {
            std::string line;
            if (item.is_object()) {
                const std::string name = textOf(firstOf(item, {"title", "name"}));
                const std::string about = textOf(firstOf(item, {"text", "description"}));
                // With one part missing, the sum is simply the other part, without a stray colon;
                // with both it is "Parking: free".
                line = name.empty() || about.empty() ? name + about : name + ": " + about;
            } else {
                line = textOf(item);
            }
            if (line.empty())
                continue;
            if (!text.empty())
                text += '\n';
            text += line;
        }
    }
    std::string lines;
    int count = 0;
    std::size_t start = 0;
    // Blank lines do not count towards the 12. For "a\n\nb" the starts are 0, 2 and 3, then 5
    // passes the size of 4 and ends the loop, leaving "a\nb".
    while (start <= text.size() && count < 12) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = trimView(std::string_view(text).substr(start, end - start));
        if (!line.empty()) {
            if (!lines.empty())
                lines += '\n';
            lines += line;
            ++count;
        }
        start = end + 1;
    }
    return lines;
}

std::optional<Block> features(const Json& map) {
    const std::string lines = featureLines(map);
    if (lines.empty())
        return std::nullopt;
    Block block;
    block.map["type"] = "features";
    block.map["text"] = cutText(lines, 2000);
    putText(block.map, "title", textOf(firstOf(map, {"title", "heading"})));
    return block;
}

// Pictures can come from a table, from a list of references or from both; at least one of the two
// must remain.
std::optional<Block> gallery(const Json& map) {
    Block block;
    block.map["type"] = "gallery";
    putText(block.map, "title", textOf(firstOf(map, {"title", "heading"})));
    const Json& source = firstOf(map, {"table", "source"});
    if (!textOf(source).empty())
        block.map["table"] = slugId(source);
    const Json& pictures = firstOf(map, {"images", "photos"});
    if (pictures.is_array()) {
        Json images = Json::array();
        for (const Json& item : pictures) {
            const std::string ref = textOf(item.is_object() ? firstOf(item, {"url", "src"}) : item);
            if (isImageRef(ref))
                images.push_back(ref);
            // Counts the accepted references, so unusable entries do not use up the 24 places.
            if (images.size() == 24)
                break;
        }
        // An empty list is left out, because the test below takes the presence of the key as proof
        // of content.
        if (!images.empty())
            block.map["images"] = std::move(images);
    }
    if (!block.map.contains("table") && !block.map.contains("images"))
        return std::nullopt;
    return block;
}

// A title alone is enough: it becomes the text when no other key supplies one.
std::optional<Block> text(const Json& map) {
    const std::string text = textOf(firstOf(map, {"text", "content", "body", "title"}));
    if (text.empty())
        return std::nullopt;
    Block block;
    block.map["type"] = "text";
    block.map["text"] = cutText(text, 2000);
    return block;
}

// Returns nullptr for any other layout, and the key is then left out. The word "timetable" has two
// uses: as a layout it is a look of a list, as a block type it means "availability".
const char* layoutOf(const Json& map) {
    const std::string layout = slugId(firstOf(map, {"layout", "style"}), "");
    if (layout == "menu")
        return "menu";
    if (layout == "timetable" || layout == "schedule" || layout == "week" || layout == "weekly")
        return "timetable";
    return nullptr;
}

// Builds every kind that shows or fills a table. The type must already be canonical, since it is
// stored as given and compared below.
std::optional<Block> tableBlock(const char* type, const Json& map) {
    const Json& source = firstOf(map, {"table", "source", "data"});
    if (source.is_null())
        return std::nullopt;
    const std::string_view kind = type;
    Block block;
    block.map["type"] = type;
    block.map["table"] = slugId(source);
    putText(block.map, "title", textOf(firstOf(map, {"title", "heading"})));
    const Json& fields = at(map, "fields");
    if (fields.is_array()) {
        Json ids = Json::array();
        // A field may be a bare name or an object with an id or name; the given order is kept.
        for (const Json& item : fields)
            ids.push_back(slugId(item.is_object() ? firstOf(item, {"id", "name"}) : item));
        block.map["fields"] = std::move(ids);
    }
    if (kind == "list") {
        // Search is on unless the map turns it off. The contains test must come first, because
        // reading a missing key of a const map with [] is not allowed.
        block.map["search"] = !map.contains("search") || flagOf(map["search"]);
        if (const char* layout = layoutOf(map))
            block.map["layout"] = layout;
        if (!textOf(at(map, "only")).empty())
            block.map["only"] = slugId(map["only"]);
    } else if (kind == "form") {
        putText(block.map, "submit", textOf(firstOf(map, {"submit", "button"})));
        putText(block.map, "thanks", textOf(firstOf(map, {"thanks", "success", "message"})));
    }
    return block;
}

} // namespace

std::optional<Block> Block::fromJson(const Json& value) {
    if (value.is_string()) {
        Block block;
        block.map["type"] = "text";
        block.map["text"] = value;
        return block;
    }
    if (!value.is_object())
        return std::nullopt;
    // A missing type counts as "text", while a type that is present but unknown gives no block.
    const char* type = canonicalType(slugId(at(value, "type"), "text"));
    if (type == nullptr)
        return std::nullopt;
    const std::string_view kind = type;
    if (kind == "hero")
        return hero(value);
    if (kind == "contact")
        return contact(value);
    if (kind == "features")
        return features(value);
    if (kind == "gallery")
        return gallery(value);
    if (kind == "text")
        return text(value);
    return tableBlock(type, value);
}

std::string Block::type() const {
    const Json& type = at(map, "type");
    return type.is_string() ? type.get<std::string>() : std::string();
}

std::optional<std::string> Block::table() const {
    const Json& table = at(map, "table");
    if (!table.is_string())
        return std::nullopt;
    return table.get<std::string>();
}

std::string Block::describe(const AppSpec& spec) const {
    const std::string kind = type();
    const std::optional<std::string> id = table();
    // Stands in for the title when the block names no table.
    std::string title = "?";
    if (id) {
        const TableSpec* found = spec.table(*id);
        // The detour through QString lowers letters beyond ASCII too. A table the app does not
        // have is named by its id.
        title = found ? QString::fromStdString(found->title).toLower().toStdString() : *id;
    }
    if (kind == "hero")
        return "banner";
    if (kind == "text")
        return "text";
    if (kind == "contact")
        return "contact details and map link";
    if (kind == "features")
        return "highlights";
    if (kind == "gallery")
        return id ? "photo gallery of " + title : "photo gallery";
    if (kind == "testimonials")
        return "reviews from " + title;
    const Json& layout = at(map, "layout");
    if (kind == "list" && layout == "menu")
        return "menu of " + title;
    if (kind == "list" && layout == "timetable")
        return "weekly timetable of " + title;
    if (kind == "stay")
        return "free rooms for chosen dates, for " + title;
    if (kind == "availability")
        return "free times of " + title;
    // Only "info" needs another word here; a plain list becomes "list of dishes" and a form "form
    // of bookings".
    return (kind == "info" ? std::string("details") : kind) + " of " + title;
}

} // namespace harlune
