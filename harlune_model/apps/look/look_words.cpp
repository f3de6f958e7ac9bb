/*
 * Reads look wishes out of plain words and checks look changes given as JSON. pickStyle turns a
 * request into moods, adds a wish for dark or light, and scores the offered presets against both;
 * colourFromWords looks for colour names in the same kind of text. describePresets and fontNames
 * write out the choices, and checkLookJson accepts or refuses an answer against the same preset
 * and font lists. The word tables are static and shared by reference.
 */
#include "harlune_model/apps/look/look_words.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace harlune {

namespace {

// Start of the last place where `word` stands as a whole word (ASCII word characters only, so letters
// of other scripts count as boundaries); npos when it never does.
std::size_t lastWholeWord(std::string_view text, std::string_view word) {
    // Searches from the end and steps back past hits inside longer words: in "red hired" the hit
    // at 6 follows a letter and is rejected, then the one at 0 is returned.
    std::size_t at = text.rfind(word);
    while (at != std::string_view::npos) {
        const bool startsWord = at == 0 || !isWordByte(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool endsWord = end == text.size() || !isWordByte(text[end]);
        if (startsWord && endsWord)
            return at;
        // At 0 there is nothing further back, and at - 1 would wrap to npos and restart the search
        // from the end without ever stopping.
        if (at == 0)
            break;
        at = text.rfind(word, at - 1);
    }
    return std::string_view::npos;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A look value as text: strings as written, missing and null as empty, anything else as its JSON.
std::string lookText(const Json& look, const char* key) {
    const auto found = look.find(key);
    if (found == look.end())
        return std::string();
    return renderedText(*found);
}

} // namespace

const std::vector<MoodWords>& moodWords() {
    // Stems match inside words, so "luxur" covers luxury and luxurious, and one word can signal
    // two moods: "fresher" gives modern and, through "fresh", also fresh. A mood earns points in
    // pickStyle only if presets list it under the same name; "dark" is handled apart from the
    // others there.
    static const std::vector<MoodWords> moods{
        {"modern",
         {"modern", "contemporary", "sleek", "up to date", "up-to-date", "trendy", "current", "new look",
          "fresher"}},
        {"elegant",
         {"elegant", "classy", "sophisticated", "refined", "upscale", "posh", "stylish", "chic", "graceful"}},
        {"luxurious",
         {"luxur", "premium", "high-end", "high end", "fancy", "expensive", "exclusive", "gold"}},
        {"warm", {"warm", "cosy", "cozy", "homely", "welcoming", "inviting"}},
        {"friendly", {"friendly", "approachable", "family"}},
        {"bold", {"bold", "loud", "vibrant", "punchy", "striking", "eye-catching", "strong", "confident"}},
        {"fun", {"fun", "playful", "young", "lively", "energetic", "casual"}},
        {"minimal", {"minimal", "simple", "plain", "uncluttered", "less cluttered", "cleaner", "clean"}},
        {"fresh", {"fresh", "healthy", "green", "leafy", "organic"}},
        {"calm", {"calm", "relaxed", "soft", "gentle", "peaceful", "quiet", "airy"}},
        {"traditional",
         {"traditional", "classic", "authentic", "old-school", "old school", "heritage", "cultural",
          "persian", "italian"}},
        {"professional", {"professional", "corporate", "trustworthy", "serious", "business-like"}},
        {"dark", {"dark", "black", "night", "moody"}},
    };
    return moods;
}

const std::vector<ColourWord>& colourWords() {
    static const std::vector<ColourWord> colours{
        {"gold", "#C9A227"},     {"golden", "#C9A227"},    {"silver", "#8E9AAF"},   {"bronze", "#A97142"},
        {"copper", "#B87333"},   {"black", "#111111"},     {"navy", "#1E3A8A"},     {"blue", "#2563EB"},
        {"sky", "#0EA5E9"},      {"turquoise", "#14B8A6"}, {"teal", "#0D9488"},     {"green", "#16A34A"},
        {"emerald", "#059669"},  {"olive", "#6B7A2F"},     {"mint", "#10B981"},     {"lime", "#84CC16"},
        {"red", "#DC2626"},      {"maroon", "#7F1D1D"},    {"burgundy", "#800020"}, {"wine", "#7B1E3A"},
        {"pink", "#DB2777"},     {"rose", "#E11D48"},      {"purple", "#7C3AED"},   {"violet", "#8B5CF6"},
        {"lavender", "#8B7FD1"}, {"orange", "#EA580C"},    {"coral", "#F26B5B"},    {"yellow", "#EAB308"},
        {"brown", "#8B5E3C"},    {"beige", "#B8A07E"},     {"grey", "#64748B"},     {"gray", "#64748B"},
    };
    return colours;
}

std::optional<StylePick> pickStyle(std::string_view request, std::string_view styleInForce,
                                   std::string_view kind) {
    const std::string text = lowerAscii(request);
    std::vector<std::string> moods;
    for (const MoodWords& entry : moodWords())
        if (std::any_of(entry.stems.begin(), entry.stems.end(),
                        [&text](const std::string& stem) { return text.find(stem) != std::string::npos; }))
            moods.push_back(entry.mood);
    // A refusal such as "not dark" cancels the wish but leaves "dark" in moods. The request
    // therefore still gets a pick, decided by its other moods, the kind and the preset in force.
    const bool dark =
        contains(moods, "dark") && !containsAny(text, {"not dark", "no dark", "less dark", "lighter"});
    bool light = false;
    // Matched as whole words, so "highlight" or "delight" does not ask for a light look; that is
    // why "lighter" needs its own entry. A dark wish wins over a light one.
    for (const std::string_view word : {"light", "bright", "white", "lighter"})
        light = light || (!dark && lastWholeWord(text, word) != std::string_view::npos);
    if (moods.empty() && !light)
        return std::nullopt;
    const SiteStyle* inForce = &SiteStyle::byId(styleInForce);
    // Starts as null so that the first preset is taken whatever it scores; a score of 0 or -1
    // would not beat the starting 0.
    const SiteStyle* best = nullptr;
    int bestScore = 0;
    for (const SiteStyle* preset : sitePresets()) {
        // Three points for each shared mood, two for the kind, two for the wished mode, minus one
        // if in force. For "warm and dark", a dark preset with the warm mood and the right kind
        // gets 3 + 2 + 2 = 7, or 6 when it is already in use. One mood outweighs the kind alone,
        // but not kind and mode together.
        int score = 0;
        for (const std::string& mood : moods)
            if (mood != "dark" && contains(preset->moods, mood))
                score += 3;
        if (contains(preset->kinds, kind))
            score += 2;
        if ((dark && preset->dark) || (light && !preset->dark))
            score += 2;
        // Compares addresses, not ids, so SiteStyle::byId has to return the same object that
        // sitePresets points to.
        if (preset == inForce)
            score -= 1;
        // Strictly greater: on a tie the earlier preset stays.
        if (!best || score > bestScore) {
            best = preset;
            bestScore = score;
        }
    }
    // The mode is set only when the winner's own mode goes against the wish; otherwise it stays
    // empty and the preset decides. best is set here as long as at least one preset is offered.
    std::string mode;
    if (dark && !best->dark)
        mode = "dark";
    else if (light && best->dark)
        mode = "light";
    // Both fields are strings, so swapping them would still compile: the mode comes first, then
    // the preset id.
    return StylePick{mode, best->id};
}

std::optional<std::string> colourFromWords(std::string_view text) {
    const std::string lower = lowerAscii(text);
    const ColourWord* latest = nullptr;
    std::size_t latestAt = 0;
    for (const ColourWord& word : colourWords()) {
        const std::size_t at = lastWholeWord(lower, word.name);
        // The position in the text decides, not the table order: in "navy blue with gold" the hits
        // are at 0, 5 and 15, so gold wins. Two names cannot tie, because whole words starting at
        // the same place are the same word.
        if (at != std::string_view::npos && (!latest || at > latestAt)) {
            latest = &word;
            latestAt = at;
        }
    }
    if (!latest)
        return std::nullopt;
    return latest->colour;
}

std::string describePresets(std::string_view kind) {
    std::vector<std::string> lines;
    // No full stop is added after about, so that text must bring its own; one is added after
    // goodFor.
    for (const SiteStyle* preset : sitePresetsFor(kind))
        lines.push_back("- \"" + preset->id + "\" " + preset->name + (preset->dark ? " (dark)" : "") + ": " +
                        preset->about + " Good for: " + preset->goodFor +
                        ". Mood: " + joinTexts(preset->moods, ", ") + ".");
    return joinTexts(lines, "\n");
}

std::string fontNames() {
    std::vector<std::string> names;
    for (const FontPair& pair : fontPairs())
        names.push_back("\"" + pair.id + "\" (" + pair.name + ")");
    return joinTexts(names, ", ");
}

std::optional<std::string> checkLookJson(const Json& look) {
    // Anything but an object has no keys, so it fails where a missing preset does.
    static const Json noKeys = Json::object();
    const Json& map = look.is_object() ? look : noKeys;
    // "why" and "style" are accepted although the refusal below does not list them. Values of
    // "why" and the cover keys are not looked at here.
    static constexpr std::array<std::string_view, 11> allowedKeys{
        "preset",       "accent",      "mode",        "corners", "density", "fonts",
        "cover_height", "cover_focus", "cover_shade", "why",     "style"};
    std::vector<std::string> strangers;
    // Collects all unknown keys before answering, so one reply names them together. The later
    // checks stop at the first problem.
    for (const auto& [key, value] : map.items())
        if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end())
            strangers.push_back(key);
    if (!strangers.empty())
        return "Only these can change: preset, accent, mode, corners, density, fonts (and cover_height, "
               "cover_focus, cover_shade). No custom colours, fonts, gradients or CSS (" +
               joinTexts(strangers, ", ") + ").";

    const auto presetValue = map.find("preset");
    // "style" stands in when "preset" is missing or null. An empty "preset" still counts as given,
    // so "style" is not consulted then.
    const bool hasPreset = presetValue != map.end() && !presetValue->is_null();
    const std::string preset = lookText(map, hasPreset ? "preset" : "style");
    const std::vector<const SiteStyle*>& offered = sitePresets();
    // The id must match exactly; unlike the values below, it is not trimmed first.
    if (std::none_of(offered.begin(), offered.end(),
                     [&preset](const SiteStyle* s) { return s->id == preset; })) {
        std::vector<std::string> ids;
        for (const SiteStyle* style : offered)
            ids.push_back(style->id);
        return "Pick \"preset\" from: " + joinTexts(ids, ", ") + ".";
    }

    // A value that is not a string is checked as its JSON text, so the number 123 is refused for
    // lacking the '#'.
    const std::string accent = trimText(lookText(map, "accent"));
    if (!accent.empty() && !isHexColour(accent))
        return "\"accent\" is a colour as #rrggbb, or \"\" for the preset's own.";

    for (const char* key : {"mode", "corners", "density"}) {
        // Spaces around the word are forgiven but capitals are not: " dark " passes and "Dark" is
        // refused.
        const std::string value = trimText(lookText(map, key));
        const std::vector<std::string>& allowed = designWords(key);
        if (!value.empty() && !contains(allowed, value))
            return "\"" + std::string(key) + "\" is one of " + joinTexts(allowed, ", ") +
                   " (or \"\" for the preset's own).";
    }

    const std::string fonts = trimText(lookText(map, "fonts"));
    if (!fonts.empty() && !FontPair::byId(fonts)) {
        std::vector<std::string> ids;
        for (const FontPair& pair : fontPairs())
            ids.push_back(pair.id);
        return "\"fonts\" is one of " + joinTexts(ids, ", ") +
               " (or \"\" for the preset's own): at most two fonts, "
               "never others.";
    }
    return std::nullopt;
}

} // namespace harlune
