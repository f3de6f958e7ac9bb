/*
 * Turns a free-text request into a changed copy of an app's spec, settling what it can with word
 * patterns before asking the model. changeSpec is the way in: it tries heroTweaks, then the table
 * QR switch, then has the model pick a part and hands that to changePart. When describeChanges
 * sees no difference, other parts are tried from the same starting spec. changeDetails does the
 * work for the "site" part. Specs travel by value, so a caller's own spec stays as it was until it
 * takes the returned one.
 */
#include "harlune_apps/manager/change_routing.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/look_changes.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_model/apps/builder/design_prompts.h"
#include "harlune_model/apps/builder/part_prompts.h"
#include "harlune_model/apps/core/change_notes.h"
#include "platform/json/json.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace harlune {

namespace {

bool routeMatches(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(text).hasMatch();
}

// Gives a pointer into site itself, or null when the key is absent, so site must not change while
// it is in use. heroTweaks keeps to this by writing to a copy.
const std::string* routeSetting(const SiteSettings& site, const std::string& key) {
    for (const auto& [name, value] : site) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

void routeSet(SiteSettings& site, const std::string& key, std::string value) {
    for (auto& entry : site) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    site.emplace_back(key, std::move(value));
}

void routeRemove(SiteSettings& site, const std::string& key) {
    std::erase_if(site, [&](const auto& entry) { return entry.first == key; });
}

} // namespace

// Height and focus edits can combine with a shade, because the branches share one copy. "Make the
// cover smaller and lighter" with no stored height gives hero_height "medium" and hero_shade
// "light".
std::optional<SiteSettings> heroTweaks(const QString& request, const SiteSettings& site) {
    static const QRegularExpression coverWords(QStringLiteral(
        R"(\b(cover|hero|banner|header|top (picture|photo|image|pic)|main (picture|photo|image)|(picture|photo|image|pic)s? (at|on) the top|background (picture|photo|image))\b)"));
    static const QRegularExpression otherWords(
        QStringLiteral(R"(\b(gallery|menu|logo|item|dish|product|page)s?\b)"));
    static const QRegularExpression pictureWords(QStringLiteral(R"(\b(picture|photo|image|pic)s?\b)"));
    static const QRegularExpression tooBig(QStringLiteral(
        R"(\btoo (hi\w*|tall|big|large|long)\b|\b(smaller|shorter|less (high|tall)|not so (high|tall|big))\b|\b(takes?|taking|fills?) (up )?(the )?(whole|all|full|entire|too much)|\btoo much (space|room))"));
    static const QRegularExpression tooSmall(QStringLiteral(
        R"(\btoo (small|short|low|little)\b|\b(bigger|taller|larger|higher)\b|\bfull ?screen\b)"));
    static const QRegularExpression showTop(QStringLiteral(
        R"(\b(show|see) (more of )?the (top|upper)|\bmove (it|the (picture|photo|image|pic)) down\b|(top|head|heads) (is |are )?(cut|cropped))"));
    static const QRegularExpression showBottom(QStringLiteral(
        R"(\b(show|see) (more of )?the (bottom|lower)|\bmove (it|the (picture|photo|image|pic)) up\b|(bottom|feet|table) (is |are )?(cut|cropped))"));
    static const QRegularExpression unreadableWords(QStringLiteral(
        R"((can'?t|cannot|can not|couldn'?t|hard to|difficult to|unable to|don'?t|doesn'?t|\bt) (see|read)\b|\b(not|isn'?t|aren'?t) (visible|readable|clear)|\b(hidden|invisible|unreadable|lost|disappears?)\b)"));
    static const QRegularExpression textWords(
        QStringLiteral(R"(\b(name|nema|nmae|title|heading|text|words|writing|letters|slogan)\b)"));
    static const QRegularExpression tooDark(QStringLiteral(R"(\b(too dark|darker than|lighter|brighter)\b)"));
    static const QRegularExpression tooLight(QStringLiteral(R"(\b(too (light|bright)|darker)\b)"));

    QString t = request.toLower();
    // The patterns expect a straight apostrophe. Without this swap, "isn’t readable" typed with a
    // curly one would not match unreadableWords.
    t.replace(QChar(0x2019), QLatin1Char('\''));

    const bool cover = routeMatches(coverWords, t);
    const bool other = routeMatches(otherWords, t);
    // A cover word decides on its own. A plain picture word counts as the cover when no other part
    // is named: "make the picture smaller" is taken, "make the gallery pictures smaller" is not.
    bool picture = cover;
    if (!cover)
        picture = !other && routeMatches(pictureWords, t);

    SiteSettings copy = site;
    static const std::array<std::string, 3> heights{"short", "medium", "tall"};
    const std::string* stored = routeSetting(site, "hero_height");
    // With nothing stored the cover counts as tall, index 2; a stored word outside the list counts
    // as short, index 0.
    int h = 2;
    if (stored) {
        const auto found = std::find(heights.begin(), heights.end(), *stored);
        h = found == heights.end() ? 0 : static_cast<int>(found - heights.begin());
    }
    bool changed = false;

    if (picture) {
        if (routeMatches(tooBig, t)) {
            // One step down, stopping at short. From "tall" this gives "medium"; from "short" the
            // word stays the same, so changed stays false and the request can go on to the later
            // steps.
            const std::string& lower = heights[static_cast<std::size_t>(std::max(h - 1, 0))];
            changed = !stored || *stored != lower;
            routeSet(copy, "hero_height", lower);
        } else if (routeMatches(tooSmall, t)) {
            routeSet(copy, "hero_height", heights[static_cast<std::size_t>(std::min(h + 1, 2))]);
            changed = true;
        }
        if (routeMatches(showTop, t)) {
            routeSet(copy, "hero_focus", "top");
            changed = true;
        } else if (routeMatches(showBottom, t)) {
            routeSet(copy, "hero_focus", "bottom");
            changed = true;
        }
    }

    const bool unreadable = routeMatches(unreadableWords, t);
    const bool words = routeMatches(textWords, t);
    // Comes before the dark and light wishes: with a hero set, "can't read the name, the cover is
    // too dark" gets a strong shade and not a light one.
    if (unreadable && (cover || (words && !other)) && routeSetting(site, "hero")) {
        routeSet(copy, "hero_shade", "strong");
        return copy;
    }
    // Tested before tooLight because the two overlap: "darker than" matches both patterns, and
    // this order gives it the light shade.
    if (picture && routeMatches(tooDark, t)) {
        routeSet(copy, "hero_shade", "light");
        return copy;
    }
    if (picture && routeMatches(tooLight, t)) {
        routeSet(copy, "hero_shade", "strong");
        return copy;
    }
    if (changed)
        return copy;
    return std::nullopt;
}

namespace AppBuilder {

// Sends the current name and details to the model as one JSON object and merges the answer back
// key by key. spec is held by value, so it stays valid while the answer is awaited.
QCoro::Task<AppSpec> changeDetails(AskFunction ask, AppSpec spec, QString request) {
    static const std::array<std::string, 7> detailKeys{"tagline", "about",  "address", "phone",
                                                       "email",   "footer", "currency"};
    Json details = Json::object();
    details["name"] = spec.name;
    for (const std::string& key : detailKeys) {
        const std::string* value = spec.siteValue(key);
        details[key] = value ? *value : std::string();
    }
    const QString prompt = QStringLiteral("The website of \"") + platform::toQString(spec.name) +
                           QStringLiteral("\" (") + platform::toQString(spec.summary) +
                           QStringLiteral(") has these details:\n") + platform::dumpJsonQ(details) +
                           QStringLiteral("\nThe user wants: \"") + request +
                           QStringLiteral("\"\nReturn all details after the change, same JSON keys.");
    const Json answer = co_await askForJson(std::move(ask), prompt);

    // An answer that is not a string is turned into its JSON text, so a phone given as the number
    // 5551234 becomes "5551234".
    const auto textOf = [](const Json& value) {
        const std::string raw = value.is_string() ? value.get<std::string>() : platform::dumpJson(value);
        return platform::toQString(raw).trimmed();
    };
    for (const std::string& key : detailKeys) {
        QString text;
        // A missing or null key means no change and falls back to the old value, while a blank
        // string means removal. Without the null check, the word "null" would be taken as the
        // text.
        if (answer.is_object() && answer.contains(key) && !answer[key].is_null())
            text = textOf(answer[key]);
        else
            text = platform::toQString(details[key].get<std::string>()).trimmed();
        if (text.isEmpty()) {
            routeRemove(spec.site, key);
            continue;
        }
        // A value the site cannot take (a currency it does not know) leaves the old detail in place.
        if (const std::optional<std::string> clean =
                AppSpec::cleanSiteValue(key, platform::toStdString(text)))
            routeSet(spec.site, key, *clean);
    }
    // Unlike the details, an empty name is ignored, so the app keeps the one it has.
    if (answer.is_object() && answer.contains("name") && !answer["name"].is_null()) {
        const QString name = textOf(answer["name"]);
        if (!name.isEmpty())
            spec.name = platform::toStdString(name);
    }
    co_return spec;
}

} // namespace AppBuilder

// Routing

QCoro::Task<AppSpec> AppsManager::changeSpec(AppSpec spec, QString request) {
    static const QRegularExpression qrWords(
        QStringLiteral(R"(\b(qr|bar ?codes?|scan)\b|order(ing)? (from|at) (the|their|your|each) table)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression offWords(
        QStringLiteral(R"(\b(no|stop|remove|turn off|switch off|disable|don'?t|without)\b)"),
        QRegularExpression::CaseInsensitiveOption);

    if (std::optional<SiteSettings> tweaked = heroTweaks(request, spec.site)) {
        spec.site = std::move(*tweaked);
        co_return spec;
    }
    // Needs both the wording and a result from TableQr::of; otherwise the request goes on to the
    // model. Off is stored as the absence of table_qr, so "remove the QR codes" deletes the key.
    if (routeMatches(qrWords, request) && TableQr::of(spec, true)) {
        if (routeMatches(offWords, request))
            routeRemove(spec.site, "table_qr");
        else
            routeSet(spec.site, "table_qr", "yes");
        co_return spec;
    }

    const std::string wanted = platform::toStdString(request);
    const AppBuilder::PartPick picked = co_await AppBuilder::pickPart(_functions.ask, spec, wanted);
    std::optional<QString> pickedTarget;
    if (picked.target)
        pickedTarget = platform::toQString(*picked.target);
    const QString pickedKind = platform::toQString(picked.kind);
    AppSpec first = co_await changePart(spec, request, pickedKind, pickedTarget);
    if (!describeChanges(spec, first).empty())
        co_return first;

    // The fallbacks are the look, the site details and the first page not marked manager, minus
    // the part already picked. After a picked table, all of them are open.
    std::vector<AppBuilder::PartPick> candidates{{"look", std::nullopt}, {"site", std::nullopt}};
    const auto customerPage = std::find_if(spec.pages.begin(), spec.pages.end(),
                                           [](const PageSpec& page) { return !page.manager; });
    if (customerPage != spec.pages.end())
        candidates.push_back(AppBuilder::PartPick{"page", customerPage->id});
    for (const AppBuilder::PartPick& candidate : candidates) {
        if (candidate == picked)
            continue;
        std::optional<QString> target;
        if (candidate.target)
            target = platform::toQString(*candidate.target);
        const QString kind = platform::toQString(candidate.kind);
        try {
            // Each try starts from the unchanged spec, so a fruitless one leaves nothing behind,
            // and the first with a describable difference wins. Errors of the first pick above are
            // not caught here and reach the caller.
            AppSpec tried = co_await changePart(spec, request, kind, target);
            if (!describeChanges(spec, tried).empty())
                co_return tried;
        } catch (const std::exception&) {
            // A fallback that fails is as good as one that changes nothing: the next one is tried.
        }
    }
    co_return first;
}

// Dispatches on kind: look and site ignore target, table and page use it as an id, and any other
// kind is treated as a wish for a new part through addPart.
QCoro::Task<AppSpec> AppsManager::changePart(AppSpec spec, QString request, QString kind,
                                             std::optional<QString> target) {
    const std::string wanted = platform::toStdString(request);
    const std::string id = platform::toStdString(target.value_or(QString()));
    if (kind == QLatin1String("look")) {
        AppSpec changed = co_await AppBuilder::changeLook(_functions.ask, spec, request);
        co_return changed;
    }
    if (kind == QLatin1String("site")) {
        AppSpec changed = co_await AppBuilder::changeDetails(_functions.ask, spec, request);
        co_return changed;
    }
    if (kind == QLatin1String("table")) {
        std::vector<FieldSpec> fields = co_await AppBuilder::changeFields(_functions.ask, spec, id, wanted);
        for (TableSpec& table : spec.tables) {
            // An empty field list leaves the table as it was, so an answer without fields cannot
            // strip it.
            if (table.id == id && !fields.empty())
                table.fields = fields;
        }
        co_return spec.cleaned();
    }
    if (kind == QLatin1String("page")) {
        std::vector<Block> blocks = co_await AppBuilder::changePage(_functions.ask, spec, id, wanted);
        for (PageSpec& page : spec.pages) {
            if (page.id == id)
                page.blocks = blocks;
        }
        co_return spec;
    }
    AppSpec added = co_await AppBuilder::addPart(_functions.ask, spec, wanted);
    co_return added;
}

} // namespace harlune
