/*
 * Converts between the stored design text and the four fields of a DesignChoice, and reads single
 * look answers. Parsing is forgiving: it splits the text, keeps the last value seen for a known
 * key and only then tests it against designWords or the font pairs, so a bad value ends as an
 * empty field, not an error. Encoding writes just the filled fields. The results of lookAnswer fit
 * copyWith directly, since both take a missing optional as "keep" and an empty text as "clear".
 */
#include "harlune_model/apps/look/design_choice.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>

namespace harlune {

namespace {

std::string allowedOrEmpty(std::string value, std::string_view key) {
    const std::vector<std::string>& allowed = designWords(key);
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? value : std::string();
}

} // namespace

// Keys are matched exactly. An unknown key gets an empty list, so allowedOrEmpty rejects whatever
// value comes with it. The lists are static, which keeps the returned references valid.
const std::vector<std::string>& designWords(std::string_view key) {
    static const std::vector<std::string> modes{"light", "dark"};
    static const std::vector<std::string> corners{"sharp", "soft", "round"};
    static const std::vector<std::string> densities{"compact", "cosy", "airy"};
    static const std::vector<std::string> none;
    if (key == "mode")
        return modes;
    if (key == "corners")
        return corners;
    if (key == "density")
        return densities;
    return none;
}

DesignChoice DesignChoice::parse(std::optional<std::string_view> text) {
    const std::string_view source = text.value_or(std::string_view());
    std::string mode, corners, density, fonts;
    std::size_t start = 0;
    // start becomes end + 1, so after the last part it passes source.size() and the loop ends; an
    // empty source gives one empty part, which is skipped.
    while (start <= source.size()) {
        std::size_t end = source.find_first_of(";,", start);
        if (end == std::string_view::npos)
            end = source.size();
        const std::string_view part = source.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = part.find('=');
        // A part needs exactly one '=': "dark" and "mode=dark=1" are both skipped.
        if (equals == std::string_view::npos || part.find('=', equals + 1) != std::string_view::npos)
            continue;
        const std::string key = lowerAscii(trimView(part.substr(0, equals)));
        std::string value = lowerAscii(trimView(part.substr(equals + 1)));
        if (key == "mode")
            mode = std::move(value);
        else if (key == "corners")
            corners = std::move(value);
        else if (key == "density")
            density = std::move(value);
        else if (key == "fonts")
            fonts = std::move(value);
    }
    // Values are tested after the loop, so the last one counts even when it is unknown:
    // "mode=dark;mode=blue" leaves mode empty, not dark.
    const bool choosable = FontPair::byId(fonts) != nullptr;
    return DesignChoice{
        allowedOrEmpty(std::move(mode), "mode"), allowedOrEmpty(std::move(corners), "corners"),
        allowedOrEmpty(std::move(density), "density"), choosable ? std::move(fonts) : std::string()};
}

std::string DesignChoice::encode() const {
    std::string text;
    const std::pair<const char*, const std::string*> fields[] = {
        {"mode=", &mode}, {"corners=", &corners}, {"density=", &density}, {"fonts=", &fonts}};
    for (const auto& [key, value] : fields) {
        if (value->empty())
            continue;
        if (!text.empty())
            text += ';';
        text += key;
        text += *value;
    }
    return text;
}

bool DesignChoice::isEmpty() const {
    return mode.empty() && corners.empty() && density.empty() && fonts.empty();
}

DesignChoice DesignChoice::copyWith(std::optional<std::string> newMode, std::optional<std::string> newCorners,
                                    std::optional<std::string> newDensity,
                                    std::optional<std::string> newFonts) const {
    return DesignChoice{newMode.value_or(mode), newCorners.value_or(corners), newDensity.value_or(density),
                        newFonts.value_or(fonts)};
}

std::optional<std::string> lookAnswer(const Json& answers, std::string_view key,
                                      const std::vector<std::string>& allowed) {
    if (!answers.is_object())
        return std::nullopt;
    const auto found = answers.find(std::string(key));
    if (found == answers.end())
        return std::nullopt;
    std::string answer = textOf(*found);
    // The comparison is case-sensitive, unlike parse: "Dark" is not among the words for mode and
    // comes back as the empty text.
    if (std::find(allowed.begin(), allowed.end(), answer) == allowed.end())
        return std::string();
    return answer;
}

} // namespace harlune
