// The look members of an app's layout: its style, the kind of business it is, and the look its website
// wears.
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/look/site_look.h"

#include <QString>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace harlune {

namespace {

QString lowerUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
}

// The words of the texts, lower case, each with a space on both sides: a stem " hair" then finds "hair",
// "hairdresser" and "haircuts" but not "chair"; a stem with a space after it (" spa ") one word only.
QString wordsOf(const std::vector<std::string_view>& texts) {
    QString words = QStringLiteral(" ");
    for (const std::string_view text : texts) {
        for (const QChar c : lowerUtf8(text)) {
            if (c.isLetterOrNumber() || c == QLatin1Char('&'))
                words += c;
            else if (!words.endsWith(QLatin1Char(' ')))
                words += QLatin1Char(' ');
        }
        if (!words.endsWith(QLatin1Char(' ')))
            words += QLatin1Char(' ');
    }
    return words;
}

// Kinds in the order they are tested: a narrower kind before a broader one that shares its words (a
// barber shop is no shop, a coffee shop's menu no restaurant's).
const std::vector<std::pair<const char*, std::vector<QString>>>& kindStems() {
    static const std::vector<std::pair<const char*, std::vector<QString>>> kinds = [] {
        const std::vector<std::pair<const char*, std::vector<const char*>>> words = {
            {"barber", {" barber", " beard", " tattoo", " grooming", " shave"}},
            {"salon",
             {" salon", " hair", " beauty", " nail", " spa ", " lash", " brow ", " brows ", " eyebrow",
              " stylist", " manicure", " pedicure"}},
            {"cafe",
             {" cafe", " café", " coffee", " bakery", " patisserie", " dessert", " ice cream", " gelato",
              " juice", " smoothie", " tea ", " tearoom", " brunch", " cake", " espresso", " barista",
              " doughnut", " donut", " waffle"}},
            {"restaurant",
             {" restaurant", " pizz",      " bistro",    " kitchen", " takeaway", " take away", " diner",
              " grill",      " kebab",     " burger",    " food",    " dish",     " menu",      " sushi",
              " curry",      " trattoria", " brasserie", " eatery",  " tapas",    " steak"}},
            {"travel",
             {" hotel", " guest house", " guesthouse", " b&b", " holiday", " travel", " tour", " cottage",
              " villa", " hostel"}},
            {"fitness",
             {" gym", " fitness", " pilates", " workout", " trainer", " personal training", " boxing",
              " crossfit", " martial"}},
            {"health",
             {" clinic", " doctor", " dentist", " dental", " therap", " physio", " health", " wellness",
              " massage", " yoga", " patient", " pharmacy", " osteopath"}},
            {"shop", {" shop", " store", " boutique", " product", " retail", " florist", " gift"}},
        };
        std::vector<std::pair<const char*, std::vector<QString>>> stems;
        for (const auto& [kind, list] : words) {
            std::vector<QString> utf16;
            for (const char* stem : list)
                utf16.push_back(QString::fromUtf8(stem));
            stems.emplace_back(kind, std::move(utf16));
        }
        return stems;
    }();
    return kinds;
}

} // namespace

std::string AppSpec::style() const {
    const std::string* value = siteValue("style");
    return value ? *value : "modern";
}

std::string AppSpec::styleHints() const {
    // The template says most about a business, then the owner's own words, then its tables: the first of
    // these whose words name a kind decides.
    std::vector<std::string_view> tableWords;
    for (const TableSpec& table : tables) {
        tableWords.push_back(table.id);
        tableWords.push_back(table.title);
    }
    const std::string* cuisineWords = siteValue("cuisine");
    const std::vector<std::vector<std::string_view>> sources = {
        {core ? std::string_view(core->templateId) : std::string_view()},
        {cuisineWords ? std::string_view(*cuisineWords) : std::string_view(), name, summary},
        tableWords};
    for (const std::vector<std::string_view>& source : sources) {
        const QString words = wordsOf(source);
        for (const auto& [kind, stems] : kindStems())
            if (std::any_of(stems.begin(), stems.end(),
                            [&words](const QString& stem) { return words.contains(stem); }))
                return kind;
    }
    return "generic";
}

std::string AppSpec::cuisine() const {
    if (core &&
        (core->templateId == "restaurant" || core->templateId == "pizza" || core->templateId == "cafe"))
        return core->templateId;
    const QString words = lowerUtf8(name + " " + summary);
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
    const std::string kind = styleHints();
    const SiteStyle& guessed = SiteStyle::byId(guessCuisine(words));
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
