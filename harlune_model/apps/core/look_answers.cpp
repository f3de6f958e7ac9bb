/*
 * Lays look answers over the look an app has and returns a changed copy. withLook parses the
 * stored design, replaces the parts that were answered, and writes style, design and theme back,
 * leaving the app it was given unchanged.
 */
#include "harlune_model/apps/core/look_answers.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"

#include <QString>

namespace harlune {

namespace {

// Keeps two cases apart: nullopt means that fonts weren't answered, while an empty text means that
// the answer names no known pair.
std::optional<std::string> fontsAnswer(const Json& answers) {
    if (!answers.is_object() || !answers.contains("fonts"))
        return std::nullopt;
    std::string fonts = textOf(answers.at("fonts"));
    return FontPair::byId(fonts) ? fonts : std::string();
}

std::string upperAccent(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUpper().toStdString();
}

} // namespace

AppSpec withLook(const AppSpec& spec, const Json& answers) {
    const std::string* oldDesign = spec.siteValue("design");
    const DesignChoice design =
        DesignChoice::parse(oldDesign ? std::optional<std::string_view>(*oldDesign) : std::nullopt)
            .copyWith(lookAnswer(answers, "mode", designWords("mode")),
                      lookAnswer(answers, "corners", designWords("corners")),
                      lookAnswer(answers, "density", designWords("density")), fontsAnswer(answers));

    const Json& chosen = firstOf(answers, {"preset", "style"});
    AppSpec result = spec;
    // Without a preset or style answer, the app's present style is written back.
    putSiteValue(result.site, "style", chosen.is_null() ? spec.style() : renderedText(chosen));
    const std::string encoded = design.encode();
    // An empty encoding is passed on as no value rather than as an empty text.
    putSiteValue(result.site, "design", encoded.empty() ? std::nullopt : std::optional<std::string>(encoded));

    if (answers.is_object() && answers.contains("accent")) {
        const std::string accent = textOf(answers.at("accent"));
        // A valid colour is stored in upper case; any other answer empties the theme.
        result.theme = isHexColour(accent) ? upperAccent(accent) : std::string();
    }
    return result;
}

} // namespace harlune
