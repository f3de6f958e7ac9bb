/*
 * Turns a wish about a website's look into a changed spec. In changeLook the prompt describes the
 * current look, the model answers in JSON, and the owner's own words then correct the answer's
 * mode and accent before it is applied together with the cover photo's settings. If the ask ends
 * in BuildError, an answer built from the words alone takes the same path. setStyle applies a
 * given style and colour with no model. Both finish at the design check, which throws before
 * changeLook returns a spec or setStyle saves one.
 */
#include "harlune_apps/manager/look_changes.h"

#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_model/apps/core/look_answers.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_check.h"
#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/look/look_words.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/build_error.h"
#include "platform/json/json.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace harlune {

namespace {

// The cover photo's settings: the answer's key, the site's key, the values taken and the default.
struct CoverKey {
    const char* answer;
    const char* site;
    std::array<const char*, 3> values;
    const char* fallback;
};

// The fallbacks repeat the ones lookPrompt passes to siteOr ("tall", "center", "normal"). Change
// them together, or the prompt reports a different default from the one changeLook leaves
// unwritten.
const std::array<CoverKey, 3>& coverKeys() {
    static const std::array<CoverKey, 3> keys{{
        {"cover_height", "hero_height", {"short", "medium", "tall"}, "tall"},
        {"cover_focus", "hero_focus", {"top", "center", "bottom"}, "center"},
        {"cover_shade", "hero_shade", {"light", "normal", "strong"}, "normal"},
    }};
    return keys;
}

QString lookText(const std::string& text) {
    return platform::toQString(text);
}

// Only a missing key gives the fallback; a stored empty string comes back as it is.
std::string siteOr(const AppSpec& spec, std::string_view key, const std::string& fallback) {
    const std::string* value = spec.siteValue(key);
    return value ? *value : fallback;
}

QString lookPrompt(const AppSpec& spec, const QString& request) {
    const SiteLook look = spec.siteLook();
    const std::string kind = spec.siteKind();
    const SiteStyle& current = *look.style;
    // A legacy style is presented under the id of the style retiredStyle gives for it, so the
    // prompt doesn't name the legacy id as the current preset.
    const bool retired = current.legacy;
    const std::string presetNow = retired ? retiredStyle(current.id).id : current.id;
    const std::string* cuisine = spec.siteValue("cuisine");
    // The look may have no font pair; the prompt then shows an empty name between the quotes.
    const std::string fonts = look.fonts ? look.fonts->id : std::string();

    QString prompt = QStringLiteral(
        "Website design rules (follow them whenever you change how a website looks):\n1. Pick ONE preset "
        "that "
        "matches the brand: the kind of business, its cuisine or trade, and the mood the owner asks for. "
        "Presets are complete, tested designs.\n2. Adjust only within the tokens: accent (one main colour), "
        "mode (light/dark), corners (sharp/soft/round), density (compact/cosy/airy), fonts (a font pair from "
        "the list). Never invent colours, fonts, gradients, shadows or CSS.\n3. Readability first: every "
        "text "
        "keeps WCAG AA contrast (4.5:1). An owner's colour is kept but made a little darker or lighter when "
        "needed; say so.\n4. At most two fonts (the pair). One accent colour; everything else is "
        "neutral.\n5. "
        "Generous whitespace and consistent spacing from the scale; content in one aligned column on phones, "
        "max-width containers on wide screens.\n6. Real photos over decoration: a strong cover photo, dish "
        "photos on the menu, no clutter, no garish gradients or effects.\n7. The menu stays easy to read: "
        "clear sections, prices lined up on the right.\n8. One clear call to action (Order / Book) in the "
        "cover and the top bar.\n9. The owner's explicit wishes win (a colour, dark, a font style), kept "
        "accessible.\n10. Change the look only when the owner asks; then explain your choice in one short "
        "sentence.");
    prompt += QStringLiteral("\n\nThe website: \"") + lookText(spec.name) + QStringLiteral("\" (") +
              lookText(spec.summary.empty() ? kind : spec.summary) + QStringLiteral("); a ") +
              lookText(kind) + QStringLiteral(" business");
    if (cuisine)
        prompt += QStringLiteral(", food: ") + lookText(*cuisine);
    prompt += QStringLiteral(".\nIts look now: preset \"") + lookText(presetNow) + QStringLiteral("\"");
    if (retired)
        prompt += QStringLiteral(" (closest to its old look)");
    // This accent is the palette's. The colour stored in spec.theme is quoted separately further
    // down, as "none" when it is empty, so the model can tell a stored colour from the look's own.
    prompt += QStringLiteral(", accent ") + lookText(look.palette.accent) + QStringLiteral(", mode ") +
              (look.palette.dark ? QStringLiteral("dark") : QStringLiteral("light")) +
              QStringLiteral(", corners ") + lookText(look.corners()) + QStringLiteral(", density ") +
              lookText(look.density()) + QStringLiteral(", fonts \"") + lookText(fonts);
    prompt += QStringLiteral("\".\nPresets (style ids), best for this business first:\n") +
              lookText(describePresets(kind)) + QStringLiteral("\nFont pairs: ") + lookText(fontNames());
    prompt +=
        QStringLiteral(".\nThe owner wants: \"") + request +
        QStringLiteral("\"\nIf they name a colour, \"accent\" must be that colour (e.g. gold #C9A227). If "
                       "they don't, \"accent\" is \"\" (the preset's own) unless they want to keep "
                       "theirs (") +
        (spec.theme.empty() ? QStringLiteral("none") : lookText(spec.theme));
    prompt +=
        QStringLiteral(
            ").\nKeep \"mode\", \"corners\", \"density\" and \"fonts\" as they are unless asked (\"\" = "
            "the preset's own).\nThe cover photo at the top of the home page: \"cover_height\" is "
            "\"short\", \"medium\" or \"tall\" (now ") +
        lookText(siteOr(spec, "hero_height", "tall")) +
        QStringLiteral("); \"cover_focus\" which part of the photo shows: \"top\", \"center\" or "
                       "\"bottom\" (now ") +
        lookText(siteOr(spec, "hero_focus", "center")) +
        QStringLiteral("); \"cover_shade\" how dark it is under the words on it: \"light\", \"normal\" "
                       "or \"strong\" (now ") +
        lookText(siteOr(spec, "hero_shade", "normal"));
    // These key names are a contract with changeLook, which reads "preset", "mode" and "accent",
    // and with coverKeys, which lists the three cover keys. A key renamed here alone would no
    // longer be found there.
    prompt += QStringLiteral(
        "). Change them only if asked.\nJSON: "
        "{\"preset\":\"one of the style ids\",\"accent\":\"#rrggbb or "
        "empty\",\"mode\":\"light|dark|\",\"corners\":\"sharp|soft|round|\",\"density\":\"compact|cosy|airy|"
        "\","
        "\"fonts\":\"a font pair id or empty\",\"cover_height\":\"\u2026\",\"cover_focus\":\"\u2026\","
        "\"cover_shade\":\"\u2026\",\"why\":\"one short sentence for the owner\"}");
    return prompt;
}

// Handed to askForJson as its check: no value means the answer is acceptable, a text says what is
// wrong with it.
std::optional<QString> lookComplaint(const Json& answer) {
    const std::optional<std::string> complaint = checkLookJson(answer);
    if (!complaint)
        return std::nullopt;
    return lookText(*complaint);
}

// The answer the owner's words alone give when the model never answered acceptably.
Json answerFromWords(const AppSpec& spec, const QString& request, const std::string& style,
                     const std::string& kind, const DesignChoice& design) {
    // The preset comes from the words if they point to one, else the current style stays. A legacy
    // style is not carried on: the spec's default style takes its place.
    const std::optional<StylePick> pick = pickStyle(platform::toStdString(request), style, kind);
    std::string preset;
    if (pick && !pick->preset.empty())
        preset = pick->preset;
    else if (!SiteStyle::byId(style).legacy)
        preset = style;
    else
        preset = spec.defaultStyle();
    const std::string mode = pick && !pick->mode.empty() ? pick->mode : design.mode;
    // No accent and no cover keys are given, so chooseAccent settles the colour from the request
    // and the stored theme.
    return Json{{"preset", preset}, {"mode", mode}};
}

// Expects lower-cased text, as the patterns are case-sensitive. Whole words count: "a black page"
// is a dark wish, "darker" is not, and "less dark" cancels the wish.
bool darkWish(const QString& low) {
    static const QRegularExpression wish(QStringLiteral("\\b(dark|black|night)\\b"));
    static const QRegularExpression notWish(QStringLiteral("\\bnot dark|\\bno dark|less dark"));
    return wish.match(low).hasMatch() && !notWish.match(low).hasMatch();
}

// Expects lower-cased text too. The words dark or black cancel the wish, so "white text on black"
// counts as dark only.
bool lightWish(const QString& low) {
    static const QRegularExpression wish(QStringLiteral("\\b(light|bright|white)\\b( background| theme)?"));
    static const QRegularExpression dark(QStringLiteral("\\b(dark|black)\\b"));
    return wish.match(low).hasMatch() && !dark.match(low).hasMatch();
}

// The accent: a colour the request writes out, else one it names, else the model's unless it only repeated
// the old colour for a new preset.
std::string chooseAccent(const AppSpec& spec, const QString& request, const QString& low, const Json& answer,
                         const std::string& preset, const std::string& style) {
    // Searched in the request as typed, so the colour keeps its letter case. Exactly six digits
    // are needed: "#C9A227" is found, while "#C9A22744" is not, because no word boundary follows
    // the sixth digit.
    static const QRegularExpression hex(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    if (const QRegularExpressionMatch written = hex.match(request); written.hasMatch())
        return platform::toStdString(written.captured(0));
    if (std::optional<std::string> named = colourFromWords(platform::toStdString(low)))
        return *named;
    const std::string offered = textOf(at(answer, "accent"));
    // With no stored theme the accent in use is the style's own, so that is what a repeated colour
    // is compared with.
    const std::string currentAccent = spec.theme.empty() ? spec.siteLook().style->accent : spec.theme;
    // With a new preset, an offer equal to the old accent is taken as a repeat, not a choice. If
    // the theme is #C9A227 and the answer says "#c9a227", the result is empty, which stands for
    // the new preset's own accent.
    if (preset != style && equalsIgnoringCase(offered, currentAccent))
        return std::string();
    if (isHexColour(offered))
        return offered;
    // Without a usable offer, an unchanged preset keeps the stored theme, while a new one starts
    // from its own accent.
    if (preset == style)
        return spec.theme;
    return std::string();
}

// BuildError with the check's problems joined by one blank, when it has any.
void refuseUnreadable(const DesignCheck& check) {
    // Warnings on a design that passes are not reported from here.
    if (check.ok())
        return;
    QStringList problems;
    for (const std::string& problem : check.warnings)
        problems.append(lookText(problem));
    throw BuildError(problems.join(QLatin1Char(' ')));
}

} // namespace

namespace AppBuilder {

// The parameters are taken by value so that they live in the coroutine's frame and stay valid
// across the wait for the model.
QCoro::Task<AppSpec> changeLook(AskFunction ask, AppSpec spec, QString request) {
    const std::string kind = spec.siteKind();
    const std::string style = spec.style();
    const std::string* designText = spec.siteValue("design");
    const DesignChoice design =
        DesignChoice::parse(designText ? std::optional<std::string_view>(*designText) : std::nullopt);
    const QString low = request.toLower();

    QString prompt = lookPrompt(spec, request);
    AskForJsonOptions options;
    options.check = lookComplaint;
    Json answer;
    // Only BuildError leads to the fallback; any other exception ends the change.
    try {
        answer = co_await askForJson(std::move(ask), std::move(prompt), std::move(options));
    } catch (const BuildError&) {
        answer = answerFromWords(spec, request, style, kind, design);
    }

    const Json& chosen = firstOf(answer, {"preset", "style"});
    std::string preset = renderedText(chosen);
    const Json& modeAnswer = at(answer, "mode");
    // A missing mode and an empty one differ: missing keeps the mode of the stored design, while
    // "" is an answer and means the preset's own mode.
    std::string mode = modeAnswer.is_null() ? design.mode : textOf(modeAnswer);

    // A dark wish is met by a dark preset where the words lead to one, and then the mode is
    // cleared so that the preset's own applies. Otherwise the chosen preset stays and is switched
    // to dark mode. If the preset is dark already, only a "light" mode that would undo it is
    // removed.
    if (darkWish(low)) {
        if (!SiteStyle::byId(preset).dark) {
            const std::optional<StylePick> pick = pickStyle(platform::toStdString(request), style, kind);
            if (pick && SiteStyle::byId(pick->preset).dark) {
                preset = pick->preset;
                mode.clear();
            } else {
                mode = "dark";
            }
        } else if (mode == "light") {
            mode.clear();
        }
    }
    // Both wishes can hold at once: "bright night theme" passes both tests, since night doesn't
    // cancel a light wish. This block runs second, so light wins: a dark preset gets mode "light",
    // and a light preset loses a "dark" mode.
    if (lightWish(low)) {
        if (!SiteStyle::byId(preset).dark) {
            if (mode == "dark")
                mode.clear();
        } else if (mode != "light") {
            mode = "light";
        }
    }
    // Must follow the corrections above, because the choice depends on whether the final preset
    // differs from the current style.
    const std::string accent = chooseAccent(spec, request, low, answer, preset, style);

    // Working on a copy keeps the answer's other keys, such as corners, density and fonts, while
    // the three corrected ones are overwritten. An answer that is not an object counts as empty.
    Json applied = answer.is_object() ? answer : Json::object();
    applied["preset"] = preset;
    applied["mode"] = mode;
    applied["accent"] = accent;
    AppSpec changed = withLook(spec, applied);

    for (const CoverKey& cover : coverKeys()) {
        // Compared in lower case, so "Tall" is stored as "tall". A value outside the list is
        // ignored and writes nothing.
        const QString value = lookText(renderedText(at(applied, cover.answer))).toLower();
        for (const char* allowed : cover.values)
            if (value == QLatin1String(allowed))
                putSiteValue(changed.site, cover.site, platform::toStdString(value));
    }
    // Defaults are not written into a site that never had them.
    for (const CoverKey& cover : coverKeys()) {
        const std::string* now = changed.siteValue(cover.site);
        // The test looks at the old spec: a site without "hero_height" stays without it when the
        // answer is "tall", but one that had "short" gets "tall" written.
        if (now && *now == cover.fallback && !spec.siteValue(cover.site))
            putSiteValue(changed.site, cover.site, std::nullopt);
    }

    DesignCheck check = DesignCheck::of(changed, spec);
    refuseUnreadable(check);
    // The check's spec is returned, not the one passed in. The move is spelled out because a
    // member of a local variable is not moved implicitly.
    co_return std::move(check.spec);
}

} // namespace AppBuilder

// An unknown app and an app without a usable spec are refused with the same message.
QCoro::Task<void> AppsManager::setStyle(qint64 id, QString styleId, std::optional<QString> accent) {
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        throw AppStateError(QStringLiteral("No such app."));
    const std::optional<AppSpec> before = specOf(*row);
    if (!before)
        throw AppStateError(QStringLiteral("No such app."));
    AppSpec changed = *before;
    putSiteValue(changed.site, "style", platform::toStdString(styleId));
    // Leaving the colour out goes back to the preset's own accent.
    const QString colour = accent ? accent->trimmed() : QString();
    // A hex colour is stored in upper case, so " #c9a227 " becomes "#C9A227". Other text is stored
    // trimmed but otherwise unchanged, and no colour gives an empty theme.
    changed.theme =
        platform::toStdString(isHexColour(platform::toStdString(colour)) ? colour.toUpper() : colour);
    DesignCheck check = DesignCheck::of(changed, *before);
    refuseUnreadable(check);
    // Reached only when the check passed, so a refused style leaves the saved spec as it was.
    co_await saveSpec(id, std::move(check.spec));
}

} // namespace harlune
