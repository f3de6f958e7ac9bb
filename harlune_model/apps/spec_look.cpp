// The look members of an app's layout: its style, the kind of business it is, how it takes payments, and
// the look its website wears.
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/site_kind.h"

#include <QString>

#include <algorithm>

namespace harlune {

std::string AppSpec::style() const {
    const std::string* value = siteValue("style");
    return value ? *value : "modern";
}

// The template id, cuisine, name, summary and every table id go into one text, so a hint in any of
// them can decide the kind. The spaces between the parts keep the end of one from running into the
// start of the next.
std::string AppSpec::siteKind() const {
    const std::string* cuisine = siteValue("cuisine");
    std::string text = (core ? core->templateId : std::string()) + ' ' +
                       (cuisine ? *cuisine : std::string()) + ' ' + name + ' ' + summary;
    for (const TableSpec& table : tables)
        text += ' ' + table.id;
    return siteKindOf(text);
}

// `cardOnly` only strengthens a "yes" into "only". A stored "only" stays that way whatever the
// flag says, and an unset or other value gives the empty text.
std::string AppSpec::payOnline(bool cardOnly) const {
    const std::string* pay = siteValue("pay_online");
    if (pay && *pay == "yes")
        return cardOnly ? "only" : "yes";
    if (pay && *pay == "only")
        return "only";
    return "";
}

std::string AppSpec::cuisineGuess() const {
    if (core &&
        (core->templateId == "restaurant" || core->templateId == "pizza" || core->templateId == "cafe"))
        return core->templateId;
    const std::string text = name + " " + summary;
    const QString words = QString::fromStdString(text).toLower();
    // This comes before the cafe words, so "Pizza Cafe" gives "pizza".
    if (words.contains(QStringLiteral("pizz")))
        return "pizza";
    for (const QString& cafe : {QStringLiteral("cafe"), QString::fromUtf8("café"), QStringLiteral("coffee"),
                                QStringLiteral("bakery")})
        if (words.contains(cafe))
            return "cafe";
    return "restaurant";
}

std::string AppSpec::defaultStyle() const {
    const std::string* cuisineWords = siteValue("cuisine");
    const std::string words = (cuisineWords ? *cuisineWords : std::string()) + " " + name + " " + summary +
                              " " + (core ? core->templateId : std::string());
    const std::string kind = siteKind();
    const SiteStyle& guessed = SiteStyle::byId(guessCuisine(words));
    // The style guessed from the words is kept only if it lists the site's kind or the kind is
    // "generic". Otherwise the first preset for the kind is taken, so `sitePresetsFor` must give
    // at least one for every other kind.
    if (kind == "generic" ||
        std::find(guessed.kinds.begin(), guessed.kinds.end(), kind) != guessed.kinds.end())
        return guessed.id;
    return sitePresetsFor(kind).front()->id;
}

SiteLook AppSpec::siteLook() const {
    const std::string* design = siteValue("design");
    return SiteLook::of(style(), theme, design ? std::optional<std::string_view>(*design) : std::nullopt);
}

} // namespace harlune
