/*
 * Takes a template's own story out of one page block at a time. A small table says which keys of
 * which block types hold such text. Each entry the block has is compared with the template's plan,
 * either word for word or with the sample business's name swapped for a name the app has had. A
 * match discards the block, puts the business's name in as the headline or erases the key; text
 * without a match stays as it is.
 */
#include "harlune_model/apps/templates/sample_texts.h"

#include "harlune_model/apps/spec_text.h"

#include <string_view>

namespace harlune {

namespace {

// Where the template keeps its story in a block: the key of a block type, whether the whole block is the
// story, and whether only the template's first page counts (its headline; other pages' headings only name
// the page).
struct StoryPart {
    std::string_view type;
    const char* key;
    bool wholeBlock;
    bool firstPageOnly;
};

// A block type may have several entries, each checked on its own: a hero can lose its sample text
// and keep a headline the owner wrote.
constexpr StoryPart storyParts[] = {{"hero", "title", false, true},
                                    {"hero", "text", false, false},
                                    {"features", "text", true, false},
                                    {"text", "text", true, false},
                                    {"contact", "text", false, false}};

// Looks through the template's blocks of the same type wherever they stand, not at one position,
// so a block that has been moved is still recognised.
bool plannedHere(const AppTemplate& from, const StoryPart& part, const std::string& shown,
                 const std::vector<std::string>& names) {
    const Json& pages = at(from.plan, "pages");
    if (!pages.is_array())
        return false;
    const std::string sampleName = textOf(at(from.plan, "name"));
    for (const Json& page : pages) {
        const Json& blocks = at(page, "blocks");
        if (blocks.is_array())
            for (const Json& block : blocks) {
                if (textOf(at(block, "type")) != part.type)
                    continue;
                const std::string planned = textOf(at(block, part.key));
                if (planned.empty())
                    continue;
                if (planned == shown)
                    return true;
                // Without a sample name there is nothing to swap, so only the word-for-word
                // comparison above counts.
                if (sampleName.empty())
                    continue;
                for (const std::string& name : names) {
                    Json renamed(planned);
                    renameTexts(renamed, sampleName, name);
                    if (trimText(renamed.get_ref<const std::string&>()) == shown)
                        return true;
                }
            }
        if (part.firstPageOnly)
            return false;
    }
    return false;
}

} // namespace

std::optional<Json> withoutSampleTexts(const AppTemplate& from, Json block, const std::string& name,
                                       const std::vector<std::string>& earlierNames) {
    if (!block.is_object())
        return block;
    std::vector<std::string> names{name};
    names.insert(names.end(), earlierNames.begin(), earlierNames.end());
    const std::string type = textOf(at(block, "type"));
    for (const StoryPart& part : storyParts) {
        const bool headline = std::string_view(part.key) == "title";
        // With no name to put in its place, a sample headline is left standing.
        if (part.type != type || !block.contains(part.key) || (headline && name.empty()))
            continue;
        const std::string shown = textOf(block[part.key]);
        if (shown.empty() || shown == name || !plannedHere(from, part, shown, names))
            continue;
        if (part.wholeBlock)
            return std::nullopt;
        // A hero keeps a headline: the block reader drops one without.
        if (headline)
            block[part.key] = name;
        else
            block.erase(part.key);
    }
    return block;
}

} // namespace harlune
