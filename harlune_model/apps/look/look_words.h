#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What lets an owner or a language model change a site's look with words: moods and colour names read
// from a request, the preset catalogue and font list written for prompts, and the check of a look change.
namespace harlune {

// A mood and the stems that signal it, matched as plain substrings of the lower-cased request.
struct MoodWords {
    std::string mood;
    std::vector<std::string> stems;
};

// A colour name an owner may use and the accent it stands for.
struct ColourWord {
    std::string name, colour;
};

// The preset chosen from an owner's words, and "dark", "light" or "" (keep the preset's own mode).
struct StylePick {
    std::string mode, preset;
    bool operator==(const StylePick&) const = default;
};

const std::vector<MoodWords>& moodWords();
const std::vector<ColourWord>& colourWords();

// The best offered preset for the moods of a request; nullopt when it names no mood and does not ask for
// a light look. The preset in force loses a point so that asking for a change changes something.
std::optional<StylePick> pickStyle(std::string_view request, std::string_view styleInForce,
                                   std::string_view kind);
// The colour named last, as a whole word; nullopt when none is named.
std::optional<std::string> colourFromWords(std::string_view text);
// One line per offered preset, those for the kind first.
std::string describePresets(std::string_view kind);
// The choosable font pairs as "id" (name), joined by ", ".
std::string fontNames();
// nullopt when a look change may be applied, else one sentence telling the model what to fix.
std::optional<std::string> checkLookJson(const Json& look);

} // namespace harlune
